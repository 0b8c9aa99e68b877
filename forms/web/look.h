#pragma once

// The page's look of a window's table: the desktop's scheme colours, light or
// dark as the browser's colour scheme is.
// - Implements: the scheme's colours and the open list's highlight as style
//   sheet variables, fixed colours as CSS, the labels' colours under the
//   rules.
// - Departs: a browser shows no desktop palette, so the scheme is the page's
//   own stand-in for it.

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
