#pragma once

// How the page draws a window's table: the desktop's scheme colours, light
// or dark as the browser's colour scheme is, the contrast rule, the faces.

#include <string>
#include <utility>

#include "forms/forms.h"
#include "forms/rules.h"

namespace forms {

void setDarkScheme(bool dark);
// The scheme's colours as the page's style sheet variables --scheme-N take
// them, and the open list's highlight as --scheme-highlight and
// --scheme-highlight-text.
std::string schemeColours();

// #rrggbb
std::string css(const Rgb& colour);
// A scheme colour stays a variable of the page's style sheet, which follows
// the scheme by itself.
std::string cssOf(Colour colour);
// A label's text and background colours under the scheme now in force.
std::pair<std::string, std::string> labelCss(const Control& label, const FormDefinition& form);

}  // namespace forms
