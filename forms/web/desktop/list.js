// The drop-down list: its field and popup, the keys of a closed and of an
// open list, and the entries the program adds and selects.
// - Implements: the list's keys by the table in its description
//   (forms/list_keys.cpp), a click on an entry as a pick, a press outside
//   the open list closing it, the program's AddItem and selection, and the
//   entry a screen reader is told is selected: the one the user is on.
// - Departs: the table's moves are reckoned here again (reachedEntry), on
//   the page's own state, since the page answers a key before the program
//   can; the shared scenarios run every key on both editions.

import {send, windows} from "./program.js";

// A drop-down list: a field that shows the selected entry and a popup of
// entries below it. A click on an entry is a pick, also of the entry already
// selected; a key picks as the list's table says.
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

// The key as the list's table names it (forms/list_keys.cpp): the web's name,
// "Alt+" before it with Alt held, and "Letter" for a printable character.
function listKeyName(event) {
    if (event.ctrlKey || event.metaKey)
        return null;
    if (event.altKey)
        return event.key === "ArrowDown" || event.key === "ArrowUp" ? `Alt+${event.key}` : null;
    return [...event.key].length === 1 && event.key !== " " ? "Letter" : event.key;
}

// Answers a key as the list's table, from the program's description, says:
// what it moves, whether it picks, whether it opens or closes the list.
function onListKey(field, event) {
    const list = field.list;
    const open = !list.popup.hidden;
    const name = listKeyName(event);
    const rule = name && list.control.keys[open ? "open" : "closed"][name];
    if (!rule)
        return;  // not the list's
    const reached = reachedEntry(rule.move, open, open ? list.highlighted : list.selected, list.entries, event.key);
    const picked = rule.pick === "always" || (rule.pick === "ifChanged" && reached !== list.selected) ? reached : -1;
    if (rule.popup === "opens")
        openPopup(field);
    else if (rule.popup === "closes")
        closePopup(field);
    else if (open)
        highlight(field, reached);
    if (picked >= 0)
        pickEntry(field, picked);
    if (!rule.passesOn) {
        event.preventDefault();
        event.stopPropagation();
    }
}

// The entry a move of the table reaches from `from` (-1: none), or -1; as
// the desktop's list reaches it (reachedEntry in forms/list_keys.cpp).
function reachedEntry(move, open, from, entries, key) {
    const count = entries.length;
    if (!count)
        return -1;
    switch (move) {
    case "next": return Math.min(from + 1, count - 1);
    case "previous": return from < 0 ? (open ? 0 : -1) : Math.max(from - 1, 0);
    case "first": return 0;
    case "last": return count - 1;
    case "initial": {
        // In either case, where the letter is one of A to Z.
        const fold = (c) => (c >= "A" && c <= "Z" ? c.toLowerCase() : c);
        const letter = fold(key);
        for (let step = 1; step <= count; ++step) {
            const i = (((from + step) % count) + count) % count;
            if (fold([...entries[i]][0] ?? "") === letter)
                return i;
        }
        return from;
    }
    default: return from;
    }
}

function pickEntry(field, entry) {
    if (entry < 0)
        return;
    send("keldora_pick", field.list.record.id, field.list.index, entry);
}

function openPopup(field) {
    const list = field.list;
    if (!list.entries.length)
        return;
    list.popup.hidden = false;
    placePopup(field);
    field.setAttribute("aria-expanded", "true");
    highlight(field, list.selected);
}

// The popup stands below its field, or above it where the page has no
// room below; where the field stands now, as the table places it or as the
// narrow arrangement does.
function placePopup(field) {
    const popup = field.list.popup;
    popup.style.minWidth = `${field.offsetWidth}px`;
    popup.style.left = `${field.offsetLeft}px`;
    popup.style.top = `${field.offsetTop + field.offsetHeight}px`;
    const box = field.getBoundingClientRect();
    const height = popup.getBoundingClientRect().height;
    if (box.bottom + height > window.innerHeight && box.top - height >= 0)
        popup.style.top = `${field.offsetTop - height}px`;
}

// An open popup follows its field as the window is arranged anew: the page
// turned, resized or zoomed.
export function followFields(record) {
    for (const element of record.controls)
        if (element.list && !element.list.popup.hidden)
            placePopup(element);
}

function closePopup(field) {
    const list = field.list;
    if (list.popup.hidden)
        return;
    list.popup.hidden = true;
    field.setAttribute("aria-expanded", "false");
    field.removeAttribute("aria-activedescendant");
    markSelected(list, list.selected);
}

// A press anywhere but on an open list or its field closes the list,
// picking nothing, as on the desktop.
document.addEventListener("pointerdown", (event) => {
    for (const record of windows.values())
        for (const element of record.controls)
            if (element.list && !element.list.popup.hidden && !element.contains(event.target) &&
                !element.list.popup.contains(event.target))
                closePopup(element);
}, true);

export function closePopups(record) {
    for (const element of record.controls)
        if (element.list)
            closePopup(element);
}

function highlight(field, entry) {
    const list = field.list;
    list.highlighted = entry;
    [...list.popup.children].forEach((option, i) => option.classList.toggle("highlighted", i === entry));
    markSelected(list, entry);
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
    if (list.popup.hidden)
        markSelected(list, entry);
}

// A screen reader hears the entry the user is on as the selected one: the
// highlighted entry while the list is open (Enter picks it), the list's own
// selection while it is closed. Any other entry would be said "not selected"
// as the user arrows onto it.
function markSelected(list, entry) {
    [...list.popup.children].forEach((option, i) => option.setAttribute("aria-selected", String(i === entry)));
}
