// The message box the program's handlers wait on.

// Modal over the whole page: one OK button, no icon, titled with the
// application's title. The handler that asked goes on after OK.
function messageBox(title, message) {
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
        // Over the window that asked, as the desktop places it.
        const active = [...windows.values()].find((r) => r.frame.classList.contains("active"));
        const over = active ? active.frame.getBoundingClientRect() : desktop.getBoundingClientRect();
        const size = box.getBoundingClientRect();
        box.style.left = `${Math.max(0, over.left + (over.width - size.width) / 2)}px`;
        box.style.top = `${Math.max(0, over.top + (over.height - size.height) / 2)}px`;
        ok.focus({preventScroll: true});

        const answer = () => {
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
