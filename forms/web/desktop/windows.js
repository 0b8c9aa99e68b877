// The windows: each a frame with a title bar and a client area, whose
// controls stand where the window's table puts them. Opening, showing,
// closing and raising them; which one is active; their places, centred at
// first and then wherever the title bar is dragged; Tab around a window's
// controls in its tab order. On a page narrower than a window, or under a
// finger, the window is drawn in its narrow arrangement instead: block
// under block, as the description lays each out for the room the page
// gives.
// - Implements: Show, Unload and raise; the active window; Tab in tab order;
//   the controls in the reading order that the description gives; the
//   narrow arrangement's rows, at the step the description gives for the
//   page's room.
// - Decides itself: when a window is drawn narrow, the spacing between its
//   rows, a narrow window standing alone over those below it, the windows'
//   places as the page changes size, and the tab's title from the active
//   window's caption, since a desktop has no such narrow screen or tab.

import {makeControl} from "./controls.js";
import {closePopups, followFields} from "./list.js";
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
    // In the window's reading order (readingBlocks in forms/rules.cpp), as a
    // screen reader's user reads the page and as the narrow arrangement
    // shows it; the stacking is the table's, by z-index.
    for (const index of description.readingOrder)
        client.append(record.controls[index]);
    record.relayout = (index) => relayout(record, index);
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

// The narrow window's room: the page's width less the frame and the
// client's padding, as page.css draws them. The controls stand inside the
// padding, which an absolute place does not keep by itself.
const kNarrowPadding = 8;
const kRowGap = 4;
const kBlockGap = 8;

// Drawn as the table says, or in its narrow arrangement; the same elements,
// texts, values and Tab order either way.
function setReflow(record, reflow) {
    if (record.reflow !== reflow) {
        record.reflow = reflow;
        record.frame.classList.toggle("reflow", reflow);
        const client = record.frame.querySelector(".client");
        client.style.width = reflow ? "" : `${record.description.width}px`;
        client.style.height = reflow ? "" : `${record.description.height}px`;
        if (!reflow) {
            record.description.controls.forEach((control, index) => {
                const s = record.controls[index].style;
                s.left = `${control.left}px`;
                s.top = `${control.top}px`;
                s.width = `${control.width}px`;
                s.height = `${control.height}px`;
                s.fontSize = `${control.px}px`;
                s.lineHeight = `${control.lineHeight}px`;
                s.minHeight = s.display = "";
            });
            document.fonts.ready.then(() => markCutLabels(record));
        }
    }
    if (reflow)
        arrange(record);
}

// Each block at the step for the page's room, its rows one under another;
// a row as tall as the longest text of its labels takes, at the least as
// tall as the description has it.
function arrange(record) {
    const room = Math.max(0, desktopSize().width - frameWidth - 2 * kNarrowPadding);
    const rows = [];
    for (const block of record.description.narrow) {
        const step = block.steps.find((s) => s.from <= room) ?? block.steps[block.steps.length - 1];
        step.rows.forEach((row, number) => rows.push({row, first: number === 0}));
    }
    record.description.controls.forEach((control, index) => {
        if (control.covered)
            record.controls[index].style.display = "none";  // never seen on the desktop either
    });
    for (const {row} of rows) {
        for (const [index, left, , width, height, px, lineHeight] of row.places) {
            const s = record.controls[index].style;
            s.left = `${kNarrowPadding + left}px`;
            s.width = `${row.grows ? Math.min(width, room) : width}px`;
            s.height = row.grows ? "" : `${height}px`;
            s.minHeight = row.grows ? `${height}px` : "";
            s.fontSize = `${px}px`;
            s.lineHeight = `${lineHeight}px`;
        }
    }
    // All measured in one layout, then placed.
    const heights = rows.map(({row}) => Math.max(row.height, ...row.places.map(([index, , top]) => {
        const kind = record.description.controls[index].kind;
        return kind === "label" ? top + record.controls[index].scrollHeight : 0;
    })));
    let y = 0;
    rows.forEach(({row, first}, i) => {
        if (i > 0)
            y += first ? kBlockGap : kRowGap;
        for (const [index, , top] of row.places)
            record.controls[index].style.top = `${kNarrowPadding + y + top}px`;
        y += heights[i];
    });
    record.frame.querySelector(".client").style.height = `${y}px`;
    followFields(record);
}

// A label's new text may take more lines or fewer; the results a handler
// writes are brought into sight, as the description marks them.
function relayout(record, index) {
    if (!record.reflow)
        return;
    arrange(record);
    const inView = record.description.narrow.filter((b) => b.inView);
    const controlsOf = (block) => block.steps[0].rows.flatMap((row) => row.places.map(([control]) => control));
    if (!record.controls[index].textContent || !inView.some((b) => controlsOf(b).includes(index)))
        return;
    let top = Infinity, bottom = -Infinity;
    for (const control of inView.flatMap(controlsOf)) {
        const r = record.controls[control].getBoundingClientRect();
        if (!r.height)
            continue;
        top = Math.min(top, r.top);
        bottom = Math.max(bottom, r.bottom);
    }
    const margin = kNarrowPadding;
    if (bottom + margin > window.innerHeight)
        window.scrollBy(0, Math.min(bottom + margin - window.innerHeight, top - margin));
    else if (top < margin)
        window.scrollBy(0, top - margin);
}

// A window opens centred, active, with the focus on its first control.
export function showWindow(id) {
    const record = windows.get(id);
    if (!record)
        return;
    record.frame.hidden = false;
    record.moved = false;
    fit();
    document.fonts.ready.then(() => {
        markCutLabels(record);
        if (record.reflow)
            arrange(record);  // the faces' lines may be taller or shorter than the fallback's
    });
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
    standAlone();
}

// A narrow window fills the page's width from its top: one that stands
// over others hides them, or their rest would show below and around it as
// if it were its own.
function standAlone() {
    const shown = [...windows.values()].filter((r) => !r.frame.hidden);
    const top = shown.sort((a, b) => b.z - a.z)[0];
    for (const record of shown)
        record.frame.classList.toggle("behind", Boolean(top?.reflow) && record !== top);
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

// A narrow window grows as its labels' texts do, and the page with it.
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
        return;  // a narrow window fills the page's width, and the page scrolls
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
// desktop zoomed in) it is drawn narrow, and the page scrolls down to the rest.
// Text is never drawn smaller than the table's, so zoom enlarges it.
function desktopSize() {
    return {width: document.documentElement.clientWidth, height: window.innerHeight};
}

// Under a finger the narrow arrangement serves whatever the width: it is
// the one that keeps every target and text large enough.
const coarsePointer = matchMedia("(pointer: coarse)");
coarsePointer.addEventListener("change", () => fit());

// On paper a window is drawn as its table says, whatever the screen's
// width or pointer: the print style fits that to the page.
let printing = false;
addEventListener("beforeprint", () => { printing = true; fit(); });
addEventListener("afterprint", () => { printing = false; fit(); });

export function fit() {
    const area = desktopSize();
    for (const record of windows.values())
        setReflow(record, !printing && (coarsePointer.matches || area.width < record.description.width + frameWidth));
    for (const record of windows.values())
        followFields(record);
    standAlone();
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
// without laying the page out; a narrow one is as tall as its texts.
function extendDesktop() {
    let bottom = window.innerHeight;
    for (const record of windows.values())
        if (!record.moved && !record.frame.hidden && !record.frame.classList.contains("behind"))
            bottom = Math.max(bottom, record.y + (record.reflow ? record.frame.offsetHeight
                                                                : record.description.height + frameHeight));
    desktop.style.height = `${bottom}px`;
}
