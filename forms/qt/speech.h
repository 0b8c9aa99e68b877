#pragma once

// What screen readers hear of our windows: roles, names, and the values said
// as handlers write them. Private to the desktop's backend.

#include "forms/forms.h"

namespace forms {

// Screen readers learn what the windows and the pictures are, and that
// covered labels are not there to be read.
void installAccessibility();

}  // namespace forms
