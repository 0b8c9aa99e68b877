#pragma once

// A window's table as the page's script builds it, in one JSON object.
// - Implements: every control with its place in pixels, face, line spacing,
//   colours, stacking, what screen readers hear and the list's keys, and the
//   window's tab order and reading lines, all from forms/rules.h and
//   forms/list_keys.h.
// - Departs: the page decides nothing of these; it draws them.

#include <string>
#include <string_view>

#include "forms/forms.h"

namespace forms {

std::string describe(int id, const FormDefinition& definition);

// A text as a JSON string, quotes included.
std::string jsonText(std::string_view text);

}  // namespace forms
