// The program's side of the page: the page's fixed elements and the open
// windows, which the other modules share; the queue that hands the program
// (the windows and the core, compiled to wasm) the user's clicks and picks
// one at a time; what a handler asks to be said, which waits here until the
// handler returns; and the note that the program's runtime has stopped.
// It imports nothing, so that it runs first of all the modules: their top
// levels may use its elements.
// - Implements: the queue of the user's events to the program, one at a
//   time, and what a handler has said, once it has returned.
// - Departs: a browser has one page, so the program's windows stand on a
//   desktop drawn inside it.
//
// The page as its tests see it: #desktop holds one div.window[data-form] per
// open window, with .titlebar (.caption, button.close) and .client, whose
// children carry data-control="<name>". The active window has the class
// "active". A message box is .msgbox[role=dialog]; announcements for
// screen readers go to #announcements, one child for the last event, a line
// for each text; #ended shows once the
// last window has closed, #stopped if the program's runtime has stopped.
// <html data-ready="true"> once the program runs and every face is in.

// The program's name, as app/identity.h gives it: the page's build writes it into the page.
export const programName = document.querySelector('meta[name="application-name"]').content;
export const desktop = document.getElementById("desktop");
const announcements = document.getElementById("announcements");
export const endedNote = document.getElementById("ended");
export const restart = document.getElementById("restart");
export const endedText = document.getElementById("ended-text");
export const overlay = document.getElementById("overlay");
const stoppedNote = document.getElementById("stopped");
export const windows = new Map();  // id -> window record
let program = null;
// What the user does before the program has loaded waits for it, in order.
let programArrived;
let events = new Promise((arrived) => { programArrived = arrived; });
let pending = [];  // announcements of the running handler

// The program has loaded: what waited for it goes to it, and every event after.
export function programLoaded(module) {
    program = module;
    programArrived();
}

export function send(name, ...args) {
    events = events
        .then(() => program.ccall(name, null, args.map(() => "number"), args, {async: true}))
        .then(flushAnnouncements, (error) => {
            console.error(error);
            flushAnnouncements();
            stopped();
        });
    return events;
}

// What the handler wrote is said once it has returned, in the order it
// was written: after the last message box, never over it. It is added as
// one entry, a line for each text: two entries added at once reach a
// screen reader as two updates, said in either order. What was said for an
// earlier event goes, so that the region is no history to read or copy: a
// removal is not spoken.
function flushAnnouncements() {
    if (!pending.length) {
        announcements.replaceChildren();
        return;
    }
    const entry = document.createElement("p");
    pending.forEach((text, i) => {
        if (i > 0)
            entry.append(document.createElement("br"));
        entry.append(text);
    });
    announcements.replaceChildren(entry);
    pending = [];
    caretWhenSaid = caret();
}

// The region is for what is said as it comes, not for a screen reader's
// user to come upon again while reading the page: it is emptied as the user
// does anything next, a key, a press, a move of the focus, or a move of the
// caret as a reader's browsing makes it. By then the reader has taken the
// text, as the entry was added.
for (const type of ["keydown", "pointerdown", "focusin"])
    document.addEventListener(type, () => announcements.replaceChildren(), true);
// A browser tells of a change of the selection a task or more after it, so
// a press that took a selection away is told of after what it said: only a
// caret that has moved since then is the user moving on.
let caretWhenSaid = [];
function caret() {
    const s = getSelection();
    return s ? [s.anchorNode, s.anchorOffset, s.focusNode, s.focusOffset] : [];
}
document.addEventListener("selectionchange", () => {
    if (caret().some((part, i) => part !== caretWhenSaid[i]))
        announcements.replaceChildren();
}, true);

export function announce(text) {
    pending.push(text);
}

// The program's runtime has stopped, or could not start, and takes no event
// any more: the page says so, and nothing on it answers until it is loaded
// again.
export function stopped(text = `${programName} stopped; reload the page.`) {
    desktop.inert = true;
    endedNote.hidden = true;
    overlay.hidden = true;
    stoppedNote.textContent = text;
    stoppedNote.hidden = false;
}
