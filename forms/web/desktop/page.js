// The page itself: the desktop's layout and colour scheme, the note once the
// last window has closed and its button that starts the program again, and
// the program's start.

import {repositionMessageBox} from "./message_box.js";
import {announce, desktop, endedNote, endedText, programLoaded, programName, restart, send, windows} from "./program.js";
import {centre, frameHeight, frameWidth, place, setReflow} from "./windows.js";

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

// The page is the desktop, drawn at its own size: a window that fits the
// page's width stands as its table says; on a narrower page (a phone, or a
// desktop zoomed in) it is reflowed, and the page scrolls down to the rest.
// Text is never drawn smaller than the table's, so zoom enlarges it.
export function desktopSize() {
    return {width: document.documentElement.clientWidth, height: window.innerHeight};
}

export function fit() {
    const area = desktopSize();
    for (const record of windows.values())
        setReflow(record, area.width < record.description.width + frameWidth);
    desktop.style.width = `${area.width}px`;
    for (const record of windows.values()) {
        if (!record.moved || record.reflow) {
            centre(record);
        } else {
            record.x = Math.min(record.x, Math.max(0, area.width - record.frame.offsetWidth));
            record.y = Math.min(record.y, Math.max(0, area.height - record.frame.offsetHeight));
            place(record);
        }
    }
    extendDesktop();
    // The field being typed in stays in sight as an on-screen keyboard opens.
    const typing = document.activeElement;
    if (typing?.matches?.("#desktop input"))
        typing.scrollIntoView({block: "nearest", inline: "nearest"});
    repositionMessageBox();
    desktop.dataset.fitted = `${area.width}x${area.height}`;
}
// The page scrolls down to the end of a window that stands where the page
// put it; one dragged off the page's edge is cut off there, as on a desktop.
// A window drawn as its table says is as tall as the table says, known
// without laying the page out; a reflowed one is as tall as its texts.
export function extendDesktop() {
    let bottom = window.innerHeight;
    for (const record of windows.values())
        if (!record.moved && !record.frame.hidden)
            bottom = Math.max(bottom, record.y + (record.reflow ? record.frame.offsetHeight
                                                                : record.description.height + frameHeight));
    desktop.style.height = `${bottom}px`;
}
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
