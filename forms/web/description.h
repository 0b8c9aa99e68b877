#pragma once

// A window's table as the page's script builds it: every control with its
// place in pixels, face, colours, stacking and what screen readers hear, and
// the window's tab order, in one JSON object.

#include <string>
#include <string_view>

#include "forms/forms.h"

namespace forms {

std::string describe(int id, const FormDefinition& definition);

// A text as a JSON string, quotes included.
std::string jsonText(std::string_view text);

}  // namespace forms
