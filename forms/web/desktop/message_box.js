// The message box the program's handlers wait on.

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

// Over the window that asked, as the desktop places it, and inside the page
// whatever its size becomes while the box is open: nothing else on the page
// answers, so a box out of sight would leave no way on.
export function repositionMessageBox() {
    if (!openBox)
        return;
    const {box, asking} = openBox;
    const page = {width: document.documentElement.clientWidth, height: window.innerHeight};
    const frame = asking && document.contains(asking.frame) ? asking.frame.getBoundingClientRect()
                                                             : {left: 0, top: 0, right: page.width, bottom: page.height};
    // The part of that window in sight.
    const left = Math.max(frame.left, 0), right = Math.min(frame.right, page.width);
    const top = Math.max(frame.top, 0), bottom = Math.min(frame.bottom, page.height);
    const over = right > left && bottom > top ? {left, top, width: right - left, height: bottom - top}
                                              : {left: 0, top: 0, width: page.width, height: page.height};
    const size = box.getBoundingClientRect();
    const within = (start, length, room) => Math.max(0, Math.min(start, room - length));
    box.style.left = `${within(over.left + (over.width - size.width) / 2, size.width, page.width)}px`;
    box.style.top = `${within(over.top + (over.height - size.height) / 2, size.height, page.height)}px`;
}
