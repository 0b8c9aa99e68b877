// The page itself: the desktop's scale and colour scheme, the note once the
// last window has closed, and the face the program calls.

// The desktop's scheme colours, as the program chose them for the
// browser's colour scheme.
function setScheme(colours) {
    for (const [index, colour] of Object.entries(colours))
        document.documentElement.style.setProperty(`--scheme-${index}`, colour);
}

const darkQuery = window.matchMedia("(prefers-color-scheme: dark)");

function prefersDark() {
    return darkQuery.matches;
}

// Once the last window has closed, the page offers to start the program
// again. The focused control went with its window: the note is said, and
// the focus goes to its button.
function ended() {
    document.title = "Keldora";
    endedNote.hidden = false;
    announce(endedText.textContent);
    restart.focus({preventScroll: true});
}

// The program's runtime has stopped, or could not start, and takes no event
// any more: the page says so, and nothing on it answers until it is loaded
// again.
function stopped(text = "Keldora stopped; reload the page.") {
    desktop.inert = true;
    endedNote.hidden = true;
    overlay.hidden = true;
    stoppedNote.textContent = text;
    stoppedNote.hidden = false;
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

// The page is the desktop. On a screen smaller than a window, the whole
// desktop is drawn smaller, so that every window fits.
function desktopSize() {
    return {width: window.innerWidth / scale, height: window.innerHeight / scale};
}

function fit() {
    const margin = 8;
    const needWidth = 760 + margin;
    const needHeight = 480 + margin;
    scale = Math.min(1, window.innerWidth / needWidth, window.innerHeight / needHeight);
    desktop.style.transform = scale < 1 ? `scale(${scale})` : "";
    desktop.style.width = `${window.innerWidth / scale}px`;
    desktop.style.height = `${window.innerHeight / scale}px`;
    for (const record of windows.values()) {
        if (!record.moved) {
            centre(record);
            continue;
        }
        const area = desktopSize();
        record.x = Math.min(record.x, Math.max(0, area.width - record.frame.offsetWidth));
        record.y = Math.min(record.y, Math.max(0, area.height - record.frame.offsetHeight));
        place(record);
    }
}
window.addEventListener("resize", fit);
fit();

function start(module) {
    program = module;
    darkQuery.addEventListener("change", () => send("keldora_scheme", darkQuery.matches ? 1 : 0));
}

// What the program calls (bridge.cpp): the desktop's whole face.
return {
    openWindow, showWindow, closeWindow, raiseWindow, setLabel, setColours, setText, text, addEntry, selectEntry,
    announce, setScheme, prefersDark, messageBox, ended, stopped, start,
};
