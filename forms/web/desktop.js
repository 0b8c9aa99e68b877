// The page's desktop: each window of the program is a frame with a title bar
// and a client area, whose controls stand where the window's table puts them.
// The program (forms.cpp, compiled to wasm) makes and fills the windows
// through the functions below; the page sends it the user's clicks and picks,
// one at a time, and keeps everything else (focus, Tab, moving, the list's
// popup, the message box) to itself.
//
// The page as its tests see it: #desktop holds one div.window[data-form] per
// open window, with .titlebar (.caption, button.close) and .client, whose
// children carry data-control="<name>". The active window has the class
// "active". A message box is .msgbox[role=dialog]; announcements for
// screen readers go to #announcements, one child each; #ended shows once the
// last window has closed. <html data-ready="true"> once the program runs.

"use strict";

const KeldoraDesktop = (() => {
    const desktop = document.getElementById("desktop");
    const announcements = document.getElementById("announcements");
    const endedNote = document.getElementById("ended");
    const restart = document.getElementById("restart");
    const overlay = document.getElementById("overlay");
    const windows = new Map();  // id -> window record
    let program = null;
    let events = Promise.resolve();
    let pending = [];  // announcements of the running handler
    let stacking = 0;
    let scale = 1;

    // --- the program's events, one at a time ------------------------------

    function send(name, ...args) {
        events = events
            .then(() => program.ccall(name, null, args.map(() => "number"), args, {async: true}))
            .then(flushAnnouncements, (error) => {
                console.error(error);
                flushAnnouncements();
            });
        return events;
    }

    // What the handler wrote is said once it has returned, in the order it
    // was written: after the last message box, never over it.
    function flushAnnouncements() {
        for (const text of pending) {
            const entry = document.createElement("p");
            entry.textContent = text;
            announcements.append(entry);
        }
        pending = [];
        while (announcements.childElementCount > 12)
            announcements.firstElementChild.remove();
    }

    // --- windows ------------------------------------------------------------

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
        document.title = record.description.caption;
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

    // --- controls -----------------------------------------------------------

    function styleControl(element, control) {
        const s = element.style;
        s.left = `${control.left}px`;
        s.top = `${control.top}px`;
        s.width = `${control.width}px`;
        s.height = `${control.height}px`;
        s.zIndex = String(control.z);
        s.fontFamily = `"${control.face}"`;
        s.fontSize = `${control.px}px`;
        s.lineHeight = `${control.lineHeight}px`;
        s.fontWeight = control.bold ? "700" : "400";
        if (control.underline)
            s.textDecoration = "underline";
        if (control.fore)
            s.color = control.fore;
        if (control.back)
            s.background = control.back;
    }

    function makeControl(record, control, index) {
        let element;
        switch (control.kind) {
        case "label":
            element = document.createElement("div");
            element.className = "label";
            element.textContent = control.text;
            element.style.textAlign = control.align;
            if (control.selectable)
                element.classList.add("selectable");
            else
                element.addEventListener("mousedown", (e) => e.preventDefault());  // labels never take the focus
            if (control.covered)
                element.setAttribute("aria-hidden", "true");
            break;
        case "textbox":
            element = document.createElement("input");
            element.type = "text";
            element.className = "textbox";
            element.autocomplete = "off";
            element.spellcheck = false;
            element.value = control.text;
            break;
        case "button":
            element = document.createElement("button");
            element.type = "button";
            element.className = "button";
            element.textContent = control.text;
            element.addEventListener("click", () => send("keldora_click", record.id, index));
            break;
        case "picture":
            element = makePicture(control);
            break;
        case "list":
            element = makeList(record, control, index);
            break;
        }
        element.dataset.control = control.name;
        if (control.spoken)
            element.setAttribute("aria-label", control.spoken);
        if (control.description) {
            const described = document.createElement("span");
            described.id = `w${record.id}-d${index}`;
            described.hidden = true;  // read only as the description it is
            described.textContent = control.description;
            record.frame.append(described);
            element.setAttribute("aria-describedby", described.id);
        }
        styleControl(element, control);
        return element;
    }

    // Pictures are drawn unscaled from the top left of their inside; a double
    // size picture keeps them sharp on dense screens.
    function makePicture(control) {
        const box = document.createElement("div");
        box.className = "picture";
        box.setAttribute("role", "img");
        box.tabIndex = 0;
        const image = document.createElement("img");
        image.alt = "";
        image.draggable = false;
        image.src = picture(control.picture);
        image.srcset = `${picture(control.picture)} 1x, ${picture(control.picture2x)} 2x`;
        box.append(image);
        return box;
    }

    function picture(file) {
        return (globalThis.KeldoraPictures && KeldoraPictures[file]) || file;
    }

    // A drop-down list: a field that shows the selected entry and a popup of
    // entries below it. A pick, by mouse or keyboard, is sent also when it is
    // the entry already selected.
    function makeList(record, control, index) {
        const field = document.createElement("div");
        field.className = "list";
        field.setAttribute("role", "combobox");
        field.setAttribute("aria-haspopup", "listbox");
        field.setAttribute("aria-expanded", "false");
        field.tabIndex = 0;
        const value = document.createElement("span");
        value.className = "value";
        const arrow = document.createElement("span");
        arrow.className = "arrow";
        arrow.setAttribute("aria-hidden", "true");
        field.append(value, arrow);

        const popup = document.createElement("ul");
        popup.className = "popup";
        popup.id = `w${record.id}-p${index}`;
        popup.dataset.popupOf = control.name;
        popup.setAttribute("role", "listbox");
        popup.hidden = true;
        field.setAttribute("aria-controls", popup.id);
        field.list = {record, control, index, popup, value, entries: [], selected: -1, highlighted: -1};
        popup.style.left = `${control.left}px`;
        popup.style.minWidth = `${control.width}px`;

        field.addEventListener("mousedown", (event) => {
            if (event.button !== 0)
                return;
            event.preventDefault();
            field.focus({preventScroll: true});
            if (popup.hidden)
                openPopup(field);
            else
                closePopup(field);
        });
        popup.addEventListener("mousedown", (event) => event.preventDefault());
        popup.addEventListener("click", (event) => {
            const option = event.target.closest("[role=option]");
            if (!option)
                return;
            closePopup(field);
            pickEntry(field, Number(option.dataset.entry));
        });
        popup.addEventListener("mousemove", (event) => {
            const option = event.target.closest("[role=option]");
            if (option)
                highlight(field, Number(option.dataset.entry));
        });
        field.addEventListener("keydown", (event) => onListKey(field, event));
        field.addEventListener("focusout", () => closePopup(field));
        return field;
    }

    function onListKey(field, event) {
        const list = field.list;
        const count = list.entries.length;
        const open = !list.popup.hidden;
        const key = event.key;
        if (event.ctrlKey || event.metaKey)
            return;
        if ((key === "ArrowDown" && event.altKey) || key === "F4") {
            open ? closePopup(field) : openPopup(field);
        } else if (open) {
            if (key === "ArrowDown")
                highlight(field, Math.min(list.highlighted + 1, count - 1));
            else if (key === "ArrowUp")
                highlight(field, Math.max(list.highlighted - 1, 0));
            else if (key === "Home")
                highlight(field, 0);
            else if (key === "End")
                highlight(field, count - 1);
            else if (key === "Enter" || key === " ") {
                const entry = list.highlighted;
                closePopup(field);
                if (entry >= 0)
                    pickEntry(field, entry);
            } else if (key === "Escape" || (key === "ArrowUp" && event.altKey))
                closePopup(field);
            else if (key === "Tab") {
                closePopup(field);
                return;  // and on to the next control
            } else if (key.length === 1 && !event.altKey)
                highlight(field, entryStartingWith(list, key, list.highlighted));
            else
                return;
        } else if (key === "ArrowDown" || key === "ArrowRight") {
            pickEntry(field, Math.min(list.selected + 1, count - 1));
        } else if (key === "ArrowUp" || key === "ArrowLeft") {
            if (list.selected > 0)
                pickEntry(field, list.selected - 1);
        } else if (key === "Home") {
            pickEntry(field, 0);
        } else if (key === "End") {
            pickEntry(field, count - 1);
        } else if (key.length === 1 && key !== " " && !event.altKey) {
            const entry = entryStartingWith(list, key, list.selected);
            if (entry >= 0)
                pickEntry(field, entry);
        } else {
            return;
        }
        event.preventDefault();
        event.stopPropagation();
    }

    function entryStartingWith(list, letter, after) {
        const lower = letter.toLowerCase();
        for (let step = 1; step <= list.entries.length; ++step) {
            const i = (after + step + list.entries.length) % list.entries.length;
            if (list.entries[i].toLowerCase().startsWith(lower))
                return i;
        }
        return -1;
    }

    function pickEntry(field, entry) {
        if (entry < 0)
            return;
        send("keldora_pick", field.list.record.id, field.list.index, entry);
    }

    // The popup opens below its field, or above it where the page has no
    // room below.
    function openPopup(field) {
        const list = field.list;
        if (!list.entries.length)
            return;
        const popup = list.popup;
        const control = list.control;
        popup.hidden = false;
        popup.style.top = `${control.top + control.height}px`;
        const box = field.getBoundingClientRect();
        const height = popup.getBoundingClientRect().height;
        if (box.bottom + height > window.innerHeight && box.top - height >= 0)
            popup.style.top = `${control.top - height / scale}px`;
        field.setAttribute("aria-expanded", "true");
        highlight(field, list.selected);
    }

    function closePopup(field) {
        const list = field.list;
        if (list.popup.hidden)
            return;
        list.popup.hidden = true;
        field.setAttribute("aria-expanded", "false");
        field.removeAttribute("aria-activedescendant");
    }

    function closePopups(record) {
        for (const element of record.controls)
            if (element.list)
                closePopup(element);
    }

    function highlight(field, entry) {
        const list = field.list;
        list.highlighted = entry;
        [...list.popup.children].forEach((option, i) => option.classList.toggle("highlighted", i === entry));
        if (entry >= 0)
            field.setAttribute("aria-activedescendant", list.popup.children[entry].id);
        else
            field.removeAttribute("aria-activedescendant");
    }

    function listOf(id, index) {
        return windows.get(id)?.controls[index];
    }

    function addEntry(id, index, text) {
        const field = listOf(id, index);
        if (!field)
            return;
        const list = field.list;
        const option = document.createElement("li");
        option.setAttribute("role", "option");
        option.setAttribute("aria-selected", "false");
        option.dataset.entry = String(list.entries.length);
        option.id = `${list.popup.id}-${list.entries.length}`;
        option.textContent = text;
        list.entries.push(text);
        list.popup.append(option);
    }

    function selectEntry(id, index, entry) {
        const field = listOf(id, index);
        if (!field)
            return;
        const list = field.list;
        list.selected = entry;
        list.value.textContent = entry >= 0 ? list.entries[entry] : "";
        [...list.popup.children].forEach((option, i) => option.setAttribute("aria-selected", String(i === entry)));
    }

    // --- keys ---------------------------------------------------------------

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

    // --- labels and text boxes ----------------------------------------------

    function setLabel(id, index, text) {
        const label = windows.get(id)?.controls[index];
        if (label)
            label.textContent = text;
    }

    function setColours(id, index, fore, back) {
        const label = windows.get(id)?.controls[index];
        if (label) {
            label.style.color = fore;
            label.style.background = back;
        }
    }

    function setText(id, index, text) {
        const box = windows.get(id)?.controls[index];
        if (box)
            box.value = text;
    }

    function text(id, index) {
        return windows.get(id)?.controls[index]?.value ?? "";
    }

    function announce(text) {
        pending.push(text);
    }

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

    // --- message boxes ------------------------------------------------------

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

    // --- the page -----------------------------------------------------------

    function ended() {
        document.title = "Keldora";
        endedNote.hidden = false;
        restart.focus({preventScroll: true});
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

    return {
        openWindow, showWindow, closeWindow, raiseWindow, setLabel, setColours, setText, text, addEntry, selectEntry,
        announce, setScheme, prefersDark, messageBox, ended, start,
    };
})();

// The program's runtime starts once the page's faces are loaded, so that
// every text is laid out in its own face from the first paint.
var Module = {
    preRun: [() => {
        Module.addRunDependency("faces");
        Promise.all([
            document.fonts.load('11px "Liberation Sans"'),
            document.fonts.load('bold 11px "Liberation Sans"'),
            document.fonts.load('bold 12px "DejaVu Sans"'),
        ]).finally(() => Module.removeRunDependency("faces"));
    }],
    onRuntimeInitialized: () => KeldoraDesktop.start(Module),
    postRun: [() => {
        document.documentElement.dataset.ready = "true";
        performance.mark("keldora-ready");
        // Served from a web server, the page keeps its files for working
        // offline, once it is ready.
        if ("serviceWorker" in navigator && location.protocol.startsWith("http"))
            navigator.serviceWorker.register("offline.js").catch(() => {});
    }],
};
