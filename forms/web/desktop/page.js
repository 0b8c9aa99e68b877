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

// Once the last window has closed, the page offers to start the program again.
function ended() {
    document.title = "Keldora";
    endedNote.hidden = false;
    restart.focus({preventScroll: true});
}

// The program's runtime has stopped, and takes no event any more: the page
// says so, and nothing on it answers until it is loaded again.
function stopped() {
    desktop.inert = true;
    endedNote.hidden = true;
    overlay.hidden = true;
    stoppedNote.hidden = false;
}

restart.addEventListener("click", () => {
    endedNote.hidden = true;
    send("keldora_restart");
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
