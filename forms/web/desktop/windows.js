// The windows: each a frame with a title bar and a client area, whose
// controls stand where the window's table puts them. Opening, showing,
// closing and raising them; which one is active; their places, centred at
// first and then wherever the title bar is dragged; Tab around a window's
// controls in its tab order.

function openWindow(description) {
    const frame = document.createElement("div");
    frame.className = "window";
    frame.dataset.form = description.name;
    frame.setAttribute("role", "dialog");
    const captionId = `w${description.id}-caption`;
    frame.setAttribute("aria-labelledby", captionId);

    const titlebar = document.createElement("div");
    titlebar.className = "titlebar";
    const caption = document.createElement("span");
    caption.className = "caption";
    caption.id = captionId;
    caption.textContent = description.caption;
    const close = document.createElement("button");
    close.type = "button";
    close.className = "close";
    close.tabIndex = -1;
    close.setAttribute("aria-label", "Close");
    // The mouse's way to close, as on the desktop; a screen reader closes a
    // window by its own buttons, and would meet a second "Close" here.
    close.setAttribute("aria-hidden", "true");
    close.textContent = "\u00d7";
    titlebar.append(caption, close);

    const client = document.createElement("div");
    client.className = "client";
    client.style.width = `${description.width}px`;
    client.style.height = `${description.height}px`;
    client.style.background = description.background;

    const record = {
        id: description.id,
        description,
        frame,
        controls: [],
        lastFocus: null,
    };
    description.controls.forEach((control, index) => {
        record.controls.push(makeControl(record, control, index));
    });
    // In reading order, top to bottom and left to right, as a screen
    // reader's user reads the page; the stacking is the table's, by z-index.
    const reading = description.controls.map((control, index) => index)
        .sort((a, b) => description.controls[a].top - description.controls[b].top ||
                        description.controls[a].left - description.controls[b].left);
    for (const index of reading)
        client.append(record.controls[index]);
    // A list's popup stands above every control of the window.
    for (const element of record.controls)
        if (element.list)
            client.append(element.list.popup);
    // A field is named by the label that captions it.
    description.controls.forEach((control, index) => {
        if (control.caption === undefined)
            return;
        const label = record.controls[control.caption];
        label.id ||= `w${description.id}-c${control.caption}`;
        const field = record.controls[index];
        (field.querySelector("[role=combobox]") || field).setAttribute("aria-labelledby", label.id);
        if (field.list)
            field.list.popup.setAttribute("aria-labelledby", label.id);
    });

    frame.append(titlebar, client);
    desktop.append(frame);
    windows.set(description.id, record);

    close.addEventListener("click", () => send("keldora_close", description.id));
    titlebar.addEventListener("pointerdown", (event) => startMove(record, event));
    frame.addEventListener("pointerdown", () => activate(record), true);
    frame.addEventListener("focusin", (event) => {
        record.lastFocus = event.target;
        activate(record);
    });
    frame.addEventListener("keydown", (event) => onKey(record, event));

    frame.hidden = true;
}

// A window opens centred, active, with the focus on its first control.
function showWindow(id) {
    const record = windows.get(id);
    if (!record)
        return;
    record.frame.hidden = false;
    centre(record);
    activate(record);
    const first = focusables(record)[0];
    // What a screen reader reads as the window opens, where the focus is.
    if (record.description.readAtOpen && first)
        first.setAttribute("aria-description", record.description.readAtOpen);
    if (first) {
        // The focus that comes with the window's opening shows, however it was opened.
        first.classList.add("opening-focus");
        first.addEventListener("blur", () => first.classList.remove("opening-focus"), {once: true});
        first.focus({preventScroll: true});
    }
}

function closeWindow(id) {
    const record = windows.get(id);
    if (!record)
        return;
    closePopups(record);
    record.frame.remove();
    windows.delete(id);
    const next = [...windows.values()].sort((a, b) => b.z - a.z)[0];
    if (next)
        bringBack(next);
}

function raiseWindow(id) {
    const record = windows.get(id);
    if (record)
        bringBack(record);
}

// A window that becomes the active one again gets the focus where it left it.
function bringBack(record) {
    activate(record);
    const target = record.lastFocus && record.frame.contains(record.lastFocus) ? record.lastFocus
                                                                                : focusables(record)[0];
    if (target)
        target.focus({preventScroll: true});
}

function activate(record) {
    if (record.frame.classList.contains("active") && record.z === stacking)
        return;
    for (const other of windows.values())
        other.frame.classList.toggle("active", other === record);
    record.z = ++stacking;
    record.frame.style.zIndex = String(record.z);
    document.title = windowTitle(record.description.caption);
}

// The tab's title: the active window's caption, and the program's name
// where the caption does not say it.
function windowTitle(caption) {
    return caption.includes("Keldora") ? caption : `${caption} - Keldora`;
}

// The frame around a client area, as page.css draws it: a 1 px border,
// 3 px sides and bottom, a 24 px title bar. Known, so that opening a
// window need not wait for the page's layout.
const frameWidth = 2 * 1 + 2 * 3;
const frameHeight = 2 * 1 + 24 + 3;

function centre(record) {
    const area = desktopSize();
    const width = record.description.width + frameWidth;
    const height = record.description.height + frameHeight;
    record.moved = false;
    record.x = Math.max(0, Math.floor((area.width - width) / 2));
    record.y = Math.max(0, Math.floor((area.height - height) / 2));
    place(record);
}

function place(record) {
    record.frame.style.left = `${record.x}px`;
    record.frame.style.top = `${record.y}px`;
}

function startMove(record, event) {
    if (event.button !== 0 || event.target.closest("button"))
        return;
    const titlebar = event.currentTarget;
    const start = {x: event.clientX, y: event.clientY, left: record.x, top: record.y};
    titlebar.setPointerCapture(event.pointerId);
    const move = (e) => {
        const area = desktopSize();
        record.x = Math.min(Math.max(start.left + (e.clientX - start.x) / scale, 40 - record.frame.offsetWidth),
                            area.width - 40);
        record.y = Math.min(Math.max(start.top + (e.clientY - start.y) / scale, 0), area.height - 20);
        record.moved = true;
        place(record);
    };
    const end = () => {
        titlebar.removeEventListener("pointermove", move);
        titlebar.removeEventListener("pointerup", end);
        titlebar.removeEventListener("pointercancel", end);
    };
    titlebar.addEventListener("pointermove", move);
    titlebar.addEventListener("pointerup", end);
    titlebar.addEventListener("pointercancel", end);
    event.preventDefault();
}

function focusables(record) {
    return record.description.tabOrder.map((index) => record.controls[index]);
}

// Tab and Shift+Tab go round the window's controls in their tab order;
// Enter presses the focused button, once per press. No access keys.
function onKey(record, event) {
    if (event.key === "Tab" && !event.ctrlKey && !event.altKey && !event.metaKey) {
        const order = focusables(record);
        const current = order.indexOf(document.activeElement);
        const from = current >= 0 ? current : Math.max(order.indexOf(record.lastFocus), 0) - (event.shiftKey ? -1 : 1);
        const next = order[(from + (event.shiftKey ? -1 : 1) + order.length) % order.length];
        event.preventDefault();
        next.focus();
    } else if (event.key === "Enter" && event.target instanceof HTMLButtonElement) {
        event.preventDefault();
        if (!event.repeat && !event.ctrlKey && !event.altKey && !event.shiftKey && !event.metaKey)
            event.target.click();
    } else if (event.key === " " && event.repeat && event.target instanceof HTMLButtonElement) {
        event.preventDefault();
    }
}
