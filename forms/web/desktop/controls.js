// The controls a window's table makes: labels, text boxes, buttons and
// pictures (the list has a part of its own), styled from their rows, and
// what the program reads and writes of them.
// - Implements: labels, text boxes, buttons and pictures as the description
//   says (places, faces, colours, what screen readers hear), and the
//   program's Caption and Text; a value selected whole by a double-click.
// - Departs: a copy of labels takes the selected part of each value and
//   unit, a blank apart, in reading order, since the browser's own copy of
//   labels that stand side by side runs them together or breaks them into
//   lines.
// - Departs: a box shows a pasted line break as its picture, since an input
//   element holds no line break; a picture typed or pasted as itself stays a
//   character, as on the desktop.

import {makeList} from "./list.js";
import {send, windows} from "./program.js";

// The page brings the installed faces under names of its own, each followed
// by installed faces of its metrics that draw until it has come (page.css).
const kPageFaces = {"Liberation Sans": '"Keldora Sans", "Liberation Sans", Arimo, Arial',
                    "DejaVu Sans": '"Keldora Wide", "DejaVu Sans"'};

function styleControl(element, control) {
    const s = element.style;
    s.left = `${control.left}px`;
    s.top = `${control.top}px`;
    s.width = `${control.width}px`;
    s.height = `${control.height}px`;
    s.zIndex = String(control.z);
    s.fontFamily = kPageFaces[control.face] ?? `"${control.face}"`;
    s.fontSize = `${control.px}px`;
    s.lineHeight = `${control.lineHeight}px`;
    s.fontWeight = control.bold ? "700" : "400";
    if (control.underline) {
        // The underline is the formula's fraction bar: whole, under the
        // underscores too, and as thick as the face draws it.
        s.textDecoration = "underline";
        s.textDecorationSkipInk = "none";
        s.textDecorationThickness = "from-font";
    }
    if (control.fore)
        s.color = control.fore;
    if (control.back)
        s.background = control.back;
}

export function makeControl(record, control, index) {
    let element;
    switch (control.kind) {
    case "label":
        element = document.createElement("div");
        element.className = "label";
        element.textContent = control.text;
        element.style.textAlign = control.align;
        if (control.selectable)
            element.classList.add("selectable");
        else if (control.valueUnit)
            element.classList.add("unit");
        if (control.covered)
            element.setAttribute("aria-hidden", "true");
        break;
    case "textbox":
        element = document.createElement("input");
        element.type = "text";
        element.className = "textbox";
        element.name = control.name;  // what autofill and a browser's checks go by
        element.autocomplete = "off";
        element.spellcheck = false;
        showText(element, control.text);
        element.addEventListener("input", (event) => follow(event.currentTarget, event.inputType));
        element.addEventListener("paste", keepLineBreaks);
        element.addEventListener("copy", copyLineBreaks);
        element.addEventListener("cut", copyLineBreaks);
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

// Labels never take the focus, so a press on one leaves it where it was:
// a pointer press held back has no mouse press after it, nor its change of
// focus. A mouse handler, on a label or on any element around one, would
// make it "clickable" to a screen reader.
document.addEventListener("pointerdown", (event) => {
    if (event.target instanceof Element && event.target.closest(".label:not(.selectable)"))
        event.preventDefault();
});

// A double-click selects the whole value, not the browser's word of it; on
// the document, as the press above, for the same reason.
document.addEventListener("dblclick", (event) => {
    const value = event.target instanceof Element && event.target.closest(".label.selectable");
    if (value)
        getSelection().selectAllChildren(value);
});

// The selected part of each value and unit, in the page's order, which is
// the windows' reading order. A text box's copy stays its own: the focus in
// a box leaves the page no selection of labels.
document.addEventListener("copy", (event) => {
    const selection = getSelection();
    if (!event.clipboardData || selection.isCollapsed)
        return;
    const parts = [];
    for (const label of document.querySelectorAll("#desktop .label.selectable, #desktop .label.unit")) {
        for (let i = 0; i < selection.rangeCount; ++i) {
            const part = selectedPart(selection.getRangeAt(i), label);
            if (part)
                parts.push(part);
        }
    }
    if (!parts.length)
        return;
    event.clipboardData.setData("text/plain", parts.join(" "));
    event.preventDefault();
});

function selectedPart(range, label) {
    if (!range.intersectsNode(label))
        return "";
    const part = document.createRange();
    part.selectNodeContents(label);
    if (range.compareBoundaryPoints(Range.START_TO_START, part) > 0)
        part.setStart(range.startContainer, range.startOffset);
    if (range.compareBoundaryPoints(Range.END_TO_END, part) < 0)
        part.setEnd(range.endContainer, range.endOffset);
    return part.toString();
}

function picture(file) {
    return (globalThis.KeldoraPictures && KeldoraPictures[file]) || file;
}


export function setLabel(id, index, text) {
    const record = windows.get(id);
    const label = record?.controls[index];
    if (label) {
        label.textContent = text;
        record.relayout(index);
    }
}

export function setColours(id, index, fore, back) {
    const label = windows.get(id)?.controls[index];
    if (label) {
        label.style.color = fore;
        label.style.background = back;
    }
}

export function setText(id, index, text) {
    const box = windows.get(id)?.controls[index];
    if (box)
        showText(box, text);
}

export function text(id, index) {
    const box = windows.get(id)?.controls[index];
    return box ? follow(box) : "";
}

// A field keeps a pasted text whole, as the desktop's does; a browser would
// turn its line breaks into blanks (a carriage return ends a number, where a
// blank inside one is passed over), and one drops a NUL. Line breaks show as
// their pictures, but the pictures are characters of their own, which a user
// may type or paste: so each box holds its text beside what it shows, one
// character for one, and only the pictures that came as line breaks are read
// back as line breaks.
const kBreakPictures = {"\r": "\u240d", "\n": "\u240a"};
const held = new WeakMap();  // box -> {shown, text}
// An undo brings back what the box showed before, and the line breaks it
// held then come back with it: the last few texts that held one are kept.
const past = new WeakMap();  // box -> [{shown, text}], the latest last
const kPastTexts = 16;
const kPastLength = 1 << 20;

function hold(box, state) {
    const was = held.get(box);
    if (was && was.text !== was.shown) {
        const kept = past.get(box) ?? [];
        kept.push(was);
        let length = kept.reduce((sum, s) => sum + s.text.length, 0);
        while (kept.length > kPastTexts || length > kPastLength)
            length -= kept.shift().text.length;
        past.set(box, kept);
    }
    held.set(box, state);
}

const pictured = (text) => text.replace(/[\r\n]/g, (c) => kBreakPictures[c]);

function showText(box, text) {
    box.value = pictured(text);
    hold(box, {shown: box.value, text});
}

// Brings the text up to what the box shows after an edit, and gives it. The
// edit ends at the caret: that tells a line break's picture from a typed
// picture beside it, where the two texts alone could not say which one went.
function follow(box, inputType = "") {
    const was = held.get(box) ?? {shown: "", text: ""};
    const shown = box.value;
    if (shown === was.shown)
        return was.text;
    const undone = inputType.startsWith("history") && past.get(box)?.findLast((s) => s.shown === shown);
    if (undone) {
        hold(box, undone);
        return undone.text;
    }
    const caret = box.selectionEnd;
    let after = shown.length - caret;
    if (caret === null || after > was.shown.length ||
        shown.slice(caret) !== was.shown.slice(was.shown.length - after)) {
        after = 0;
        while (after < shown.length && after < was.shown.length && shown.at(-1 - after) === was.shown.at(-1 - after))
            ++after;
    }
    let before = 0;
    const most = Math.min(shown.length, was.shown.length) - after;
    while (before < most && shown[before] === was.shown[before])
        ++before;
    const text = was.text.slice(0, before) + shown.slice(before, shown.length - after) +
                 was.text.slice(was.shown.length - after);
    hold(box, {shown, text});
    return text;
}

function keepLineBreaks(event) {
    const pasted = event.clipboardData?.getData("text/plain") ?? "";
    if (!/[\r\n\0]/.test(pasted))
        return;
    event.preventDefault();
    const box = event.currentTarget;
    const text = follow(box);
    const [start, end] = [box.selectionStart, box.selectionEnd];
    box.setRangeText(pictured(pasted), start, end, "end");
    hold(box, {shown: box.value, text: text.slice(0, start) + pasted + text.slice(end)});
    box.dispatchEvent(new Event("input", {bubbles: true}));
}

// What is copied out of a box is its text: its line breaks go as line breaks.
function copyLineBreaks(event) {
    const box = event.currentTarget;
    const text = follow(box);
    const [start, end] = [box.selectionStart, box.selectionEnd];
    if (start === end || text.slice(start, end) === box.value.slice(start, end))
        return;
    event.preventDefault();
    event.clipboardData.setData("text/plain", text.slice(start, end));
    if (event.type === "cut") {
        box.setRangeText("", start, end, "end");
        hold(box, {shown: box.value, text: text.slice(0, start) + text.slice(end)});
        box.dispatchEvent(new Event("input", {bubbles: true}));
    }
}
