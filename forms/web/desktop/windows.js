// The windows: each a frame with a title bar and a client area, whose
// controls stand where the window's table puts them. Opening, showing,
// closing and raising them; which one is active; their places, centred at
// first and then wherever the title bar is dragged; Tab around a window's
// controls in its tab order. On a page narrower than a window, the window
// is reflowed instead: its lines of controls stacked in one column, as wide
// as the page, in reading order, with text and targets no smaller than a
// finger and an eye need.
// - Implements: Show, Unload and raise; the active window; Tab in tab order;
//   the controls in the reading order that the description gives.
// - Decides itself: the reflow of a window on a page narrower than it, the
//   windows' places as the page changes size, and the tab's title from the
//   active window's caption, since a desktop has no such narrow screen or
//   tab.

import {makeControl} from "./controls.js";
import {closePopups} from "./list.js";
import {repositionMessageBox} from "./message_box.js";
import {desktop, programName, send, windows} from "./program.js";

export function openWindow(description) {
    const frame = document.createElement("div");
    frame.className = "window";
    frame.dataset.form = description.name;
    frame.setAttribute("role", "dialog");
    // Named as the tab is, the caption with the program's name where it lacks
    // it: a screen reader leaves out a window's name where it is the name of
    // what had the focus before, and "About" is the About button's.
    frame.setAttribute("aria-label", windowTitle(description.caption));

    const titlebar = document.createElement("div");
    titlebar.className = "titlebar";
    const caption = document.createElement("span");
    caption.className = "caption";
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
    // In the window's reading order (readingLines in forms/rules.cpp), as a
    // screen reader's user reads the page and as the reflowed column shows
    // it; the stacking is the table's, by z-index. The end of each line is
    // marked, for the column to break there.
    description.readingLines.forEach((line, number) => {
        if (number > 0) {
            const end = document.createElement("span");
            end.className = "line-end";
            end.setAttribute("aria-hidden", "true");
            client.append(end);
        }
        for (const index of line)
            client.append(record.controls[index]);
    });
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
    windowSizes.observe(frame);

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

// A label whose text is longer than its box at the table's own spacing is
// cut off at its bottom edge, as the design has it; any other label's text
// runs over its edge where a reader's wider spacing makes it longer.
// All labels are measured in one layout: one each would lay the page out
// again for every label.
function markCutLabels(record) {
    const labels = record.reflow ? [] : record.description.controls.flatMap((control, index) => {
        const label = record.controls[index];
        return control.kind === "label" && document.contains(label) ? [{control, label}] : [];
    });
    for (const {control, label} of labels) {
        const s = label.style;
        s.setProperty("letter-spacing", "normal", "important");
        s.setProperty("word-spacing", "normal", "important");
        s.setProperty("line-height", `${control.lineHeight}px`, "important");
    }
    const cut = labels.map(({control, label}) => label.scrollHeight > control.height);
    labels.forEach(({control, label}, i) => {
        label.classList.toggle("cut", cut[i]);
        const s = label.style;
        s.removeProperty("letter-spacing");
        s.removeProperty("word-spacing");
        s.setProperty("line-height", `${control.lineHeight}px`);
    });
}

// The smallest text and target the reflowed window draws, in CSS pixels.
const kReflowText = 12;

// Drawn as the table says, or reflowed into one column; the same elements,
// texts, values and Tab order either way.
function setReflow(record, reflow) {
    if (record.reflow === reflow)
        return;
    record.reflow = reflow;
    record.frame.classList.toggle("reflow", reflow);
    const client = record.frame.querySelector(".client");
    client.style.width = reflow ? "" : `${record.description.width}px`;
    client.style.height = reflow ? "" : `${record.description.height}px`;
    record.description.controls.forEach((control, index) => {
        const s = record.controls[index].style;
        if (!reflow) {
            s.left = `${control.left}px`;
            s.top = `${control.top}px`;
            s.width = `${control.width}px`;
            s.height = `${control.height}px`;
            s.fontSize = `${control.px}px`;
            s.lineHeight = `${control.lineHeight}px`;
            s.minHeight = s.maxWidth = s.display = "";
            return;
        }
        s.left = s.top = s.height = "";
        // A box keeps its width where the page has it, and its height as the
        // least it takes: a label grows to show all its text.
        s.width = `${control.width}px`;
        s.maxWidth = "100%";
        s.minHeight = `${Math.max(control.height, control.kind === "label" ? 0 : 2 * kReflowText)}px`;
        if (control.px < kReflowText) {
            s.fontSize = `${kReflowText}px`;
            s.lineHeight = `${Math.ceil(control.lineHeight * kReflowText / control.px)}px`;
        }
        // A label that another covers on the desktop is never seen there.
        if (control.covered)
            s.display = "none";
    });
    if (!reflow)
        document.fonts.ready.then(() => markCutLabels(record));
}

// A window opens centred, active, with the focus on its first control.
export function showWindow(id) {
    const record = windows.get(id);
    if (!record)
        return;
    record.frame.hidden = false;
    record.moved = false;
    fit();
    document.fonts.ready.then(() => markCutLabels(record));
    if (record.reflow)
        window.scrollTo(0, 0);  // the window opens at the page's top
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

export function closeWindow(id) {
    const record = windows.get(id);
    if (!record)
        return;
    closePopups(record);
    windowSizes.unobserve(record.frame);
    record.frame.remove();
    windows.delete(id);
    extendDesktop();
    const next = [...windows.values()].sort((a, b) => b.z - a.z)[0];
    if (next)
        bringBack(next);
}

export function raiseWindow(id) {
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

let stacking = 0;  // the active window's z-index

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
    return caption.includes(programName) ? caption : `${caption} - ${programName}`;
}

// The frame around a client area, as page.css draws it: a 1 px border,
// 3 px sides and bottom, a 24 px title bar. Known, so that opening a
// window need not wait for the page's layout.
const frameWidth = 2 * 1 + 2 * 3;
const frameHeight = 2 * 1 + 24 + 3;

// A reflowed window grows as its labels' texts do, and the page with it.
const windowSizes = new ResizeObserver(() => extendDesktop());

function centre(record) {
    const area = desktopSize();
    record.moved = false;
    if (record.reflow) {
        // As wide as the page, from its top: the page scrolls to the rest.
        record.x = record.y = 0;
    } else {
        const width = record.description.width + frameWidth;
        const height = record.description.height + frameHeight;
        record.x = Math.max(0, Math.floor((area.width - width) / 2));
        record.y = Math.max(0, Math.floor((area.height - height) / 2));
    }
    place(record);
}

function place(record) {
    record.frame.style.left = `${record.x}px`;
    record.frame.style.top = `${record.y}px`;
}

function startMove(record, event) {
    if (event.button !== 0 || event.target.closest("button") || record.reflow)
        return;  // a reflowed window fills the page's width, and the page scrolls
    const titlebar = event.currentTarget;
    const start = {x: event.clientX, y: event.clientY, left: record.x, top: record.y};
    titlebar.setPointerCapture(event.pointerId);
    const move = (e) => {
        const area = desktopSize();
        record.x = Math.min(Math.max(start.left + (e.clientX - start.x), 40 - record.frame.offsetWidth),
                            area.width - 40);
        record.y = Math.min(Math.max(start.top + (e.clientY - start.y), 0), area.height - 20);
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

// The page is the desktop, drawn at its own size: a window that fits the
// page's width stands as its table says; on a narrower page (a phone, or a
// desktop zoomed in) it is reflowed, and the page scrolls down to the rest.
// Text is never drawn smaller than the table's, so zoom enlarges it.
function desktopSize() {
    return {width: document.documentElement.clientWidth, height: window.innerHeight};
}

export function fit() {
    const area = desktopSize();
    for (const record of windows.values())
        setReflow(record, area.width < record.description.width + frameWidth);
    desktop.style.width = `${area.width}px`;
    for (const record of windows.values()) {
        if (!record.moved || record.reflow) {
            centre(record);
        } else {
            record.x = Math.min(record.x, Math.max(0, area.width - record.frame.offsetWidth));
            record.y = Math.min(record.y, Math.max(0, area.height - record.frame.offsetHeight));
            place(record);
        }
    }
    extendDesktop();
    // The field being typed in stays in sight as an on-screen keyboard opens.
    const typing = document.activeElement;
    if (typing?.matches?.("#desktop input"))
        typing.scrollIntoView({block: "nearest", inline: "nearest"});
    repositionMessageBox();
    desktop.dataset.fitted = `${area.width}x${area.height}`;
}
// The page scrolls down to the end of a window that stands where the page
// put it; one dragged off the page's edge is cut off there, as on a desktop.
// A window drawn as its table says is as tall as the table says, known
// without laying the page out; a reflowed one is as tall as its texts.
function extendDesktop() {
    let bottom = window.innerHeight;
    for (const record of windows.values())
        if (!record.moved && !record.frame.hidden)
            bottom = Math.max(bottom, record.y + (record.reflow ? record.frame.offsetHeight
                                                                : record.description.height + frameHeight));
    desktop.style.height = `${bottom}px`;
}
