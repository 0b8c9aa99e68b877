// The page itself: the desktop's colour scheme, fitting it to the page as
// that changes size, the note once the last window has closed and its
// button that starts the program again, and the program's start.
// - Implements: the scheme's colours as the program gives them, the ended
//   note and restart, the program's start.
// - Decides itself: the tab's title between windows (the program's name
//   alone once the last has closed).

import {announce, desktop, endedNote, endedText, programLoaded, programName, restart, send} from "./program.js";
import {fit} from "./windows.js";

// The desktop's scheme colours, as the program chose them for the
// browser's colour scheme.
export function setScheme(colours) {
    for (const [index, colour] of Object.entries(colours))
        document.documentElement.style.setProperty(`--scheme-${index}`, colour);
}

const darkQuery = window.matchMedia("(prefers-color-scheme: dark)");

export function prefersDark() {
    return darkQuery.matches;
}

// Once the last window has closed, the page offers to start the program
// again. The focused control went with its window: the note is said, and
// the focus goes to its button.
export function ended() {
    document.title = programName;
    endedNote.hidden = false;
    announce(endedText.textContent);
    restart.focus({preventScroll: true});
}

// The button keeps the focus until the new main window takes it, and the
// note goes a frame after that: a screen reader told of the focused
// button's removal first takes the new focus for known, and says nothing.
let restarting = false;
restart.addEventListener("click", () => {
    if (restarting)
        return;
    restarting = true;
    send("keldora_restart")
        .then(() => new Promise((shown) => requestAnimationFrame(() => requestAnimationFrame(shown))))
        .then(() => {
            endedNote.hidden = true;
            restarting = false;
        });
});

// The page is the desktop: its windows are fitted to it (windows.js) as it
// changes size.
window.addEventListener("resize", fit);
// A scroll bar that comes or goes changes the page's width, and no resize says so.
new ResizeObserver(() => {
    if (desktop.dataset.fitted !== `${document.documentElement.clientWidth}x${window.innerHeight}`)
        fit();
}).observe(document.documentElement);

// The program runs (start.js): it takes what waited for it, and follows the
// browser's colour scheme from now on.
export function start(module) {
    programLoaded(module);
    darkQuery.addEventListener("change", () => send("keldora_scheme", darkQuery.matches ? 1 : 0));
}
