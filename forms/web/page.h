#pragma once

// The browser's side of start-up.
// - Implements: the page is ready for the program once its script has
//   loaded; `start` opens the start-up window, now and each time the user
//   starts the program again after its last window closed.
// - Departs: the program does not end with its last window: the page offers
//   to start it again.

namespace forms {

void startPage(void (*start)());

}  // namespace forms
