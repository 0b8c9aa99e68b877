// The program's side of the page, and what every other part shares: the
// page's fixed elements, the open windows, and the queue that hands the
// program (forms.cpp, compiled to wasm) the user's clicks and picks one at a
// time. What a handler asks to be said waits here until the handler returns.
//
// The parts of the page's script are joined, in make_page.mjs's order, into
// one scope: desktop.js, whose face is KeldoraDesktop (see page.js).
//
// The page as its tests see it: #desktop holds one div.window[data-form] per
// open window, with .titlebar (.caption, button.close) and .client, whose
// children carry data-control="<name>". The active window has the class
// "active". A message box is .msgbox[role=dialog]; announcements for
// screen readers go to #announcements, one child each, those of the last
// event only; #ended shows once the
// last window has closed, #stopped if the program's runtime has stopped.
// <html data-ready="true"> once the program runs and every face is in.

const desktop = document.getElementById("desktop");
const announcements = document.getElementById("announcements");
const endedNote = document.getElementById("ended");
const restart = document.getElementById("restart");
const endedText = document.getElementById("ended-text");
const overlay = document.getElementById("overlay");
const stoppedNote = document.getElementById("stopped");
const windows = new Map();  // id -> window record
let program = null;
// What the user does before the program has loaded waits for it, in order.
let programArrived;
let events = new Promise((arrived) => { programArrived = arrived; });
let pending = [];  // announcements of the running handler
let stacking = 0;

function send(name, ...args) {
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
// was written: after the last message box, never over it. What was said
// for an earlier event goes, so that the region is no history to read or
// copy: a removal is not spoken.
function flushAnnouncements() {
    announcements.replaceChildren(...pending.map((text) => {
        const entry = document.createElement("p");
        entry.textContent = text;
        return entry;
    }));
    pending = [];
}

function announce(text) {
    pending.push(text);
}
