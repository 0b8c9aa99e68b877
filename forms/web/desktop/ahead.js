// The desktop's face, KeldoraDesktop, and the start-up window before the
// program has loaded. The face's calls are listed here, by name, once: the
// build fails where the program's side names another (bridge.h, bridge.cpp,
// rehearsal.cpp) or start.js does (page_script.mjs checks them).
// - Implements: the face the program calls (bridge.cpp), and the start-up
//   window played ahead from the build's recording.
// - Decides itself: drawing the start-up window ahead, before the program
//   can; the desktop has no such wait.
//
// The build wrote down the calls the program makes of the page as it starts
// (rehearsal.cpp), under either colour scheme; the page makes them itself at
// once, so the window is there, in its faces, as soon as the page is, and
// takes typing, a press or a pick from then on. The program, once loaded,
// makes the same calls: each that the page has made ahead is passed over,
// and the window is the program's own. A call that differs (the colour
// scheme changed meanwhile) ends the play: the windows played ahead close,
// and the program's calls are made as they come.

import {setColours, setLabel, setText, text} from "./controls.js";
import {addEntry, selectEntry} from "./list.js";
import {messageBox} from "./message_box.js";
import {ended, prefersDark, setScheme, start} from "./page.js";
import {announce, stopped, windows} from "./program.js";
import {closeWindow, fit, openWindow, raiseWindow, showWindow} from "./windows.js";

// The program's calls that change the page: written down as it starts, and
// played ahead.
const kPlayed = {openWindow, showWindow, closeWindow, raiseWindow, setLabel, setColours, setText, addEntry, selectEntry,
                 announce, setScheme, messageBox, ended};
// The program's calls that answer it: never written down.
const kAnswered = {text, prefersDark};
// start.js's: the program's runtime runs, or has stopped.
const kRuntime = {stopped, start};

let ahead = (globalThis.KeldoraRehearsal?.[prefersDark() ? "dark" : "light"] ?? []).map((call) => JSON.stringify(call));
let passed = 0;

function playedAhead(name, args) {
    if (passed === ahead.length)
        return false;
    if (JSON.stringify([name, ...args]) === ahead[passed]) {
        ++passed;
        return true;
    }
    const made = ahead.slice(0, passed).map((call) => JSON.parse(call));
    for (const [callName, ...callArgs] of ahead.map((call) => JSON.parse(call)))
        if (callName === "openWindow")
            closeWindow(callArgs[0].id);
    ahead = [];
    passed = 0;
    for (const [callName, ...callArgs] of made)
        kPlayed[callName](...callArgs);
    return false;
}

for (const call of ahead) {
    const [name, ...args] = JSON.parse(call);
    kPlayed[name](...args);
}
// The desktop fitted to the page, once: a window shown fits it itself.
if (!windows.size)
    fit();

// The whole face; a call played ahead is passed over when the program makes it.
const face = {...kAnswered, ...kRuntime};
for (const [name, call] of Object.entries(kPlayed))
    face[name] = (...args) => (playedAhead(name, args) ? undefined : call(...args));
export default face;
