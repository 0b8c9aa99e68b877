#pragma once

// What screen readers hear of our windows: roles, names, and the values said
// as handlers write them. Private to the desktop's backend.

#include <QString>

#include "forms/forms.h"

namespace forms {

class Window;

// Screen readers learn what the windows and the pictures are, and that
// covered labels are not there to be read.
void installAccessibility();

// What is said of a value a handler just wrote into a control of the window.
QString spokenText(const Window& form, const Control& c, const QString& value);

}  // namespace forms
