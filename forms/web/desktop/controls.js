// The controls a window's table makes: labels, text boxes, buttons and
// pictures (the list has a part of its own), styled from their rows, and
// what the program reads and writes of them.
// - Implements: labels, text boxes, buttons and pictures as the description
//   says (places, faces, colours, what screen readers hear), and the
//   program's Caption and Text.
// - Departs: a box shows a typed line break as its picture, since an input
//   element holds no line break.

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
        element.value = control.text;
        element.addEventListener("paste", keepLineBreaks);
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

function picture(file) {
    return (globalThis.KeldoraPictures && KeldoraPictures[file]) || file;
}


export function setLabel(id, index, text) {
    const label = windows.get(id)?.controls[index];
    if (label)
        label.textContent = text;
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
        box.value = text;
}

export function text(id, index) {
    return withLineBreaks(windows.get(id)?.controls[index]?.value ?? "");
}

// A field keeps a pasted text whole, as the desktop's does; a browser would
// turn its line breaks into blanks (a carriage return ends a number, where a
// blank inside one is passed over), and one drops a NUL. Line breaks show as
// their pictures, and the program reads them back as line breaks.
const kBreakPictures = {"\r": "\u240d", "\n": "\u240a"};

function keepLineBreaks(event) {
    const pasted = event.clipboardData?.getData("text/plain") ?? "";
    if (!/[\r\n\0]/.test(pasted))
        return;
    event.preventDefault();
    const box = event.currentTarget;
    box.setRangeText(pasted.replace(/[\r\n]/g, (c) => kBreakPictures[c]), box.selectionStart, box.selectionEnd, "end");
    box.dispatchEvent(new Event("input", {bubbles: true}));
}

function withLineBreaks(shown) {
    return shown.replace(/[\u240d\u240a]/g, (c) => (c === "\u240d" ? "\r" : "\n"));
}
