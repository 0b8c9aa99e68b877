#pragma once

// What screen readers hear of our windows on the desktop. Private to the
// desktop's backend.
// - Implements: roles and names of the windows and pictures, covered labels
//   hidden, values said as handlers write them, the window's controls in its
//   reading order (forms/rules.h).
// - Departs: Qt's bridge passes a changed name as an object, which Orca does
//   not say, so a written value is a notification shown afresh.

#include "forms/forms.h"

namespace forms {

// Screen readers learn what the windows and the pictures are, and that
// covered labels are not there to be read.
void installAccessibility();

}  // namespace forms
