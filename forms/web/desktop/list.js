// The drop-down list: its field and popup, the keys of a closed and of an
// open list, and the entries the program adds and selects.

import {send, windows} from "./program.js";

// A drop-down list: a field that shows the selected entry and a popup of
// entries below it. A pick, by mouse or keyboard, is sent also when it is
// the entry already selected.
export function makeList(record, control, index) {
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
    } else if (open && key === "ArrowUp" && event.altKey) {
        closePopup(field);  // picking nothing, as Alt+Down and F4 close it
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
        } else if (key === "Escape")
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
    popup.hidden = false;
    // Where the field stands now, as the table places it or as the reflowed window does.
    popup.style.left = `${field.offsetLeft}px`;
    popup.style.top = `${field.offsetTop + field.offsetHeight}px`;
    const box = field.getBoundingClientRect();
    const height = popup.getBoundingClientRect().height;
    if (box.bottom + height > window.innerHeight && box.top - height >= 0)
        popup.style.top = `${field.offsetTop - height}px`;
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

export function closePopups(record) {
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

export function addEntry(id, index, text) {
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

export function selectEntry(id, index, entry) {
    const field = listOf(id, index);
    if (!field)
        return;
    const list = field.list;
    list.selected = entry;
    list.value.textContent = entry >= 0 ? list.entries[entry] : "";
    [...list.popup.children].forEach((option, i) => option.setAttribute("aria-selected", String(i === entry)));
}
