// Drives the page as a person does: the mouse clicks the controls and the
// keyboard types, through the browser's own input. The page is read through
// its contract: windows are .window[data-form], controls [data-control].
import {newTab} from "./browsers.mjs";
import {kMain} from "./tables.mjs";

export const windowSelector = (form) => `#desktop .window[data-form="${form}"]`;
export const controlSelector = (form, name) => `${windowSelector(form)} .client > [data-control="${name}"]`;

// The page runs a handler on the task of the input event that started it and
// on that task's microtasks, up to its end or to its next message box. A task
// queued after the input's runs once those have: no timer is raced here.
export async function settle(page) {
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
}

// Waits until the predicate holds in the page, asked again at each of its
// frames. Puppeteer's own waiting builds the predicate with Function(), which
// the page's policy refuses in an engine that holds a driver's scripts to it
// (Firefox ESR 140 does); page.evaluate is let in. A navigation under way is
// waited out.
export async function waitFor(page, predicate, ...args) {
    const deadline = Date.now() + 120_000;  // a watchdog, not a measure
    let last = null;
    while (Date.now() < deadline) {
        try {
            if (await page.evaluate(predicate, ...args))
                return;
            last = null;
        } catch (error) {
            if (page.isClosed())
                throw error;
            last = error;  // the page was between documents
        }
        await page.evaluate(() => new Promise((next) => {
            requestAnimationFrame(() => next());
            setTimeout(next, 50);  // where the page draws no frames
        })).catch(() => {});
    }
    throw new Error(`the page never came to ${predicate}${last ? `: ${last.message}` : ""}`);
}

const isReady = () => document.documentElement.dataset.ready === "true";
// A served page takes its keeper as it first loads; a test goes on from a
// page in that steady state, not from one whose keeper is still taking it.
const isKept = () => !globalThis.KeldoraFiles?.worker || !("serviceWorker" in navigator) ||
                     Boolean(navigator.serviceWorker.controller);

export async function openKeldora(browser, url, {beforeLoad} = {}) {
    const page = await newTab(browser);
    if (url.startsWith("http"))
        await page.grantClipboard(new URL(url).origin);
    if (beforeLoad)
        await beforeLoad(page);
    await page.goto(url);
    await waitFor(page, isReady);
    await waitFor(page, isKept);
    await settle(page);
    return page;
}

export async function reload(page, url) {
    await page.goto(url);
    await waitFor(page, isReady);
    await settle(page);
}

export async function element(page, selector) {
    const found = await page.$(selector);
    if (!found)
        throw new Error(`the page has no ${selector}`);
    return found;
}

export const control = (page, form, name) => element(page, controlSelector(form, name));

export async function openWindows(page) {
    return page.$$eval("#desktop .window[data-form]", (all) => all.map((w) => w.dataset.form));
}

// What a control shows: a label's or button's text, a box's value, the
// list's field without its popup.
export async function shownText(page, form, name) {
    return (await control(page, form, name)).evaluate((e) => {
        if (e.matches("input, textarea"))
            return e.value;
        if (e.matches("[role=combobox]")) {
            const copy = e.cloneNode(true);
            copy.querySelectorAll("[role=listbox], [aria-hidden=true]").forEach((n) => n.remove());
            return copy.textContent;
        }
        return e.textContent;
    });
}

export async function popupOf(page, list) {
    const id = await list.evaluate((e) => e.getAttribute("aria-controls"));
    return (id && (await page.$(`[id="${id}"]`))) || (await list.$("[role=listbox]"));
}

export async function entries(page, form, name) {
    const popup = await popupOf(page, await control(page, form, name));
    if (!popup)
        throw new Error(`${form}.${name} has no [role=listbox]`);
    return popup.$$eval("[role=option]", (options) => options.map((o) => o.textContent));
}

export async function focusedControl(page) {
    return page.evaluate(() => {
        const e = document.activeElement?.closest("[data-control]");
        return e ? `${e.closest(".window")?.dataset.form}.${e.dataset.control}` : `(${document.activeElement?.tagName})`;
    });
}

export async function press(page, key, modifiers = []) {
    for (const m of modifiers)
        await page.keyboard.down(m);
    await page.keyboard.press(key);
    for (const m of [...modifiers].reverse())
        await page.keyboard.up(m);
}

// A control of a window that another covers is reached as a person does:
// the window on top is dragged by its title bar until the control shows.
export async function reach(page, target) {
    for (let tries = 0; tries < 3; ++tries) {
        const cover = await target.evaluate((e) => {
            const r = e.getBoundingClientRect();
            const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
            if (!hit || hit === e || e.contains(hit))
                return null;
            const bar = hit.closest(".window")?.querySelector(".titlebar .caption")?.getBoundingClientRect();
            return bar ? {x: bar.left + 10, y: bar.top + bar.height / 2, by: r.bottom + 4 - bar.top} : {};
        });
        if (!cover)
            return;
        if (cover.x === undefined)
            throw new Error("the control lies under something that is not a window");
        await page.mouse.move(cover.x, cover.y);
        await page.mouse.down();
        await page.mouse.move(cover.x, cover.y + cover.by, {steps: 4});
        await page.mouse.up();
        await settle(page);
    }
    throw new Error("the control stays covered");
}

export async function click(page, form, name) {
    const target = await control(page, form, name);
    await reach(page, target);
    await target.click();
    await settle(page);
}

// Clicks into the box, goes to its end, and types; with replace, selects all first.
export async function typeInto(page, form, box, text, {replace = false} = {}) {
    const target = await control(page, form, box);
    await reach(page, target);
    await target.click();
    await press(page, replace ? "KeyA" : "End", replace ? ["Control"] : []);
    await page.keyboard.type(text);
    await settle(page);
}

// As from another program: the text goes to the clipboard, then Ctrl+V.
export async function pasteInto(page, form, box, text) {
    await page.evaluate((t) => navigator.clipboard.writeText(t), text);
    await (await control(page, form, box)).click();
    await press(page, "End");
    await press(page, "KeyV", ["Control"]);
    await settle(page);
}

// Opens the list with a click and clicks the entry.
export async function pick(page, form, list, entry) {
    const field = await control(page, form, list);
    await reach(page, field);
    await field.click();
    const popup = await popupOf(page, field);
    if (!popup || !(await popup.isVisible()))
        throw new Error(`a click on ${form}.${list} opens no visible [role=listbox]`);
    const options = await popup.$$("[role=option]");
    for (const option of options) {
        if ((await option.evaluate((o) => o.textContent)) === entry) {
            await option.click();
            await settle(page);
            return;
        }
    }
    throw new Error(`${form}.${list} has no entry ${entry}`);
}

// Tab, as a person does, until the control has the focus.
export async function tabTo(page, form, name) {
    const target = `${form}.${name}`;
    for (let i = 0; i < 40 && (await focusedControl(page)) !== target; ++i)
        await press(page, "Tab");
    if ((await focusedControl(page)) !== target)
        throw new Error(`Tab never reaches ${target}`);
}

export async function closeBox(page, form) {
    const target = await element(page, `${windowSelector(form)} .titlebar button.close`);
    await reach(page, target);
    await target.click();
    await settle(page);
}

// Answers each message box that stands, one after another, with a click on
// its OK; keeps its caption, text and button, and what `whileOpen` reads
// while it stands.
export async function answerBoxes(page, seen, whileOpen) {
    for (let answered = 0; ; ++answered) {
        await settle(page);
        const box = await page.$(".msgbox[role=dialog]");
        if (!box)
            return;
        if (answered === 20)
            throw new Error("a message box stands after 20 answers");
        const entry = await box.evaluate((b) => ({
            caption: b.querySelector(".caption")?.textContent,
            text: b.querySelector(".msgbox-text")?.textContent,
            ok: b.querySelector("button.msgbox-ok")?.textContent,
        }));
        if (whileOpen)
            entry.whileOpen = await whileOpen(page);
        seen.push(entry);
        await (await element(page, ".msgbox[role=dialog] button.msgbox-ok")).click();
    }
}

// Start again, once the program has ended: the note goes frames after the
// program has answered, once the new main window stands, and the restart is
// over when it has gone.
export async function startAgain(page) {
    await (await element(page, "#restart")).click();
    await waitFor(page, () => document.getElementById("ended").hidden);
}

export async function isShown(page, selector) {
    const found = await page.$(selector);
    return Boolean(found && (await found.isVisible()));
}

// 1 A through 1 mm² of copper, typed, picked and solved as a person does;
// the velocity the main window then shows.
export async function solveCopper(page) {
    await typeInto(page, kMain, "Txt_i", "1");
    await typeInto(page, kMain, "Txt_a", "1");
    await pick(page, kMain, "Combo1", "Copper");
    await click(page, kMain, "Command1");
    return shownText(page, kMain, "Lbl_v");
}
