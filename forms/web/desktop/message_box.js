// The message box the program's handlers wait on.
// - Implements: MsgBox as a modal box over the whole page, placed by the
//   forms layer's rule.
// - Departs: the page takes that rule on its own measurements, again as the
//   page is resized while the box stands: the program waits on the box and
//   cannot be asked meanwhile.

import {desktop, overlay, windows} from "./program.js";

// Modal over the whole page: one OK button, no icon, titled with the
// application's title. The handler that asked goes on after OK.
export function messageBox(title, message) {
    return new Promise((resolve) => {
        const returnTo = document.activeElement;
        const box = document.createElement("div");
        box.className = "msgbox";
        // Not an alertdialog: Orca reads an alert whole as it appears and
        // then its focused OK again. The OK tells the title and message,
        // so that each box is heard once, as its OK takes the focus.
        box.setAttribute("role", "dialog");
        box.setAttribute("aria-modal", "true");
        box.setAttribute("aria-labelledby", "msgbox-caption");
        box.setAttribute("aria-describedby", "msgbox-text");
        const titlebar = document.createElement("div");
        titlebar.className = "titlebar";
        const caption = document.createElement("span");
        caption.className = "caption";
        caption.id = "msgbox-caption";
        caption.textContent = title;
        titlebar.append(caption);
        const body = document.createElement("div");
        body.className = "msgbox-body";
        const textElement = document.createElement("p");
        textElement.className = "msgbox-text";
        textElement.id = "msgbox-text";
        textElement.textContent = message;
        const ok = document.createElement("button");
        ok.type = "button";
        ok.className = "button msgbox-ok";
        ok.textContent = "OK";
        ok.setAttribute("aria-describedby", "msgbox-caption msgbox-text");
        body.append(textElement, ok);
        box.append(titlebar, body);

        desktop.inert = true;
        overlay.hidden = false;
        overlay.append(box);
        const asking = [...windows.values()].find((r) => r.frame.classList.contains("active"));
        openBox = {box, asking};
        repositionMessageBox();
        ok.focus({preventScroll: true});

        const answer = () => {
            openBox = null;
            box.remove();
            overlay.hidden = true;
            desktop.inert = false;
            if (returnTo && document.contains(returnTo))
                returnTo.focus({preventScroll: true});
            resolve();
        };
        ok.addEventListener("click", answer);
        box.addEventListener("keydown", (event) => {
            if (event.key === "Tab") {
                event.preventDefault();  // OK is the box's only control
            } else if (event.key === "Escape" && !event.repeat) {
                event.preventDefault();
                answer();
            } else if (event.key === "Enter") {
                event.preventDefault();
                if (!event.repeat)
                    answer();
            }
        });
    });
}

let openBox = null;  // {box, asking}: the box shown and the window that asked

// Over the window that asked and inside the page, whatever its size becomes
// while the box is open: nothing else on the page answers, so a box out of
// sight would leave no way on. The place is the forms layer's rule
// (messageBoxPlace in forms/rules.cpp), taken here on the page's own
// measurements: the program waits on the box and cannot be asked meanwhile.
export function repositionMessageBox() {
    if (!openBox)
        return;
    const {box, asking} = openBox;
    const page = {left: 0, top: 0, width: document.documentElement.clientWidth, height: window.innerHeight};
    const frame = asking && document.contains(asking.frame) ? asking.frame.getBoundingClientRect() : null;
    const size = box.getBoundingClientRect();
    const placed = messageBoxPlace(size.width, size.height,
                                   frame && {left: frame.left, top: frame.top, width: frame.width, height: frame.height},
                                   page);
    box.style.left = `${placed.left}px`;
    box.style.top = `${placed.top}px`;
}

// Centred over the part of the asking window on the screen (the whole screen
// where no part is, or none asked), and wholly on the screen, from its top
// left where it is larger; half a pixel left over goes to the left and up.
function messageBoxPlace(width, height, asking, screen) {
    let over = screen;
    if (asking) {
        const left = Math.max(asking.left, screen.left), top = Math.max(asking.top, screen.top);
        const right = Math.min(asking.left + asking.width, screen.left + screen.width);
        const bottom = Math.min(asking.top + asking.height, screen.top + screen.height);
        if (right > left && bottom > top)
            over = {left, top, width: right - left, height: bottom - top};
    }
    const within = (start, length, from, room) => Math.max(from, Math.min(start, from + room - length));
    return {
        left: within(over.left + Math.trunc((over.width - width) / 2), width, screen.left, screen.width),
        top: within(over.top + Math.trunc((over.height - height) / 2), height, screen.top, screen.height),
    };
}
