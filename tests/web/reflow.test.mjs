// The page at any width and zoom: where a window fits it stands as its table
// says, at its own size; on a narrower page (a phone, or a desktop zoomed in),
// or under a finger, it is drawn in its narrow arrangement, block under
// block, with text and targets large enough, and no sideways scrolling. A zoom of z % of a W px wide window is emulated as a
// page W * 100 / z CSS px wide at z / 100 device pixels to the CSS pixel.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {describe, test} from "node:test";

import {engines, launch} from "./lib/browsers.mjs";
import {sharedKeldora} from "./lib/fixture.mjs";
import * as k from "./lib/keldora.mjs";
import {kAbout, kCovered, kFormula, kMain, pageDir, scenarios} from "./lib/tables.mjs";

// Each window's blocks in the order read (tests/scenarios/reading_order.json).
const readingOrder = scenarios("reading_order.json");

const kDesktop = {width: 1280, height: 800, deviceScaleFactor: 1};
const kPhone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const kNarrowest = {width: 320, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
const zoomed = (percent) => ({width: Math.round(kDesktop.width * 100 / percent),
                              height: Math.round(kDesktop.height * 100 / percent), deviceScaleFactor: percent / 100});

// Waits for the page to take the new size: the resize has been handled once
// a frame has been drawn at it.
async function resize(page, viewport) {
    await page.setViewport(viewport);
    await k.waitFor(page, (w, h) => window.innerWidth === w && window.innerHeight === h, viewport.width,
                    viewport.height);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

async function openAt(page, url, viewport, form = kMain) {
    await resize(page, viewport);
    await k.reload(page, url);
    await page.evaluate(() => document.fonts.ready.then(() => undefined));
    if (form === kAbout)
        await k.click(page, kMain, "Command3");
    if (form === kFormula)
        await k.click(page, kMain, "Command4");
}

// Each text of the open windows, by control, with the size it is drawn at
// in CSS and in device pixels, whatever scales the window.
function drawnTexts() {
    const out = [];
    for (const e of document.querySelectorAll("#desktop .window, .msgbox")) {
        const form = e.dataset.form ?? "msgbox";
        for (const t of e.querySelectorAll(".caption, [data-control], .msgbox-text, .msgbox-ok, [role=option]")) {
            const r = t.getBoundingClientRect();
            if (!r.width || !t.offsetWidth || getComputedStyle(t).display === "none")
                continue;
            const css = parseFloat(getComputedStyle(t).fontSize) * (r.width / t.offsetWidth);
            out.push({name: `${form}.${t.dataset.control ?? t.className}`, css, device: css * window.devicePixelRatio});
        }
    }
    return out;
}

// What a finger aims at, in CSS pixels, and whether it stands in the page's width.
function targets() {
    return [...document.querySelectorAll(
        "#desktop .window:not([hidden]) :is(button, input, [role=combobox], [tabindex='0'], [role=option]), .msgbox button")]
        .filter((e) => e.getClientRects().length)
        .map((e) => {
            const r = e.getBoundingClientRect();
            return {name: e.dataset.control ?? e.textContent ?? e.className, width: r.width, height: r.height,
                    left: r.left, right: r.right};
        });
}

// A face's own line spacing at a size: its ascender, descender and line gap,
// each in whole pixels, as the desktop spaces lines. Read from the faces the
// page serves whole, whose cuts keep the same vertical metrics.
const kWholeFaces = {"Keldora Sans 400": "LiberationSans-Regular", "Keldora Sans 700": "LiberationSans-Bold",
                     "Keldora Wide 700": "DejaVuSans-Bold"};
const faceMetrics = new Map();
function lineSpacing(face, weight, px) {
    const file = kWholeFaces[`${face} ${weight}`];
    assert.ok(file, `a face the page serves whole: ${face} ${weight}`);
    if (!faceMetrics.has(file)) {
        // Under its own name, or one of its contents.
        const served = fs.readdirSync(path.join(pageDir(), "fonts"))
            .find((f) => new RegExp(`^${file}(\\.[0-9a-f]+)?\\.ttf$`).test(f));
        assert.ok(served, `${file} is served`);
        const font = fs.readFileSync(path.join(pageDir(), "fonts", served));
        const table = (tag) => {
            for (let i = 0, n = font.readUInt16BE(4); i < n; ++i)
                if (font.toString("latin1", 12 + 16 * i, 16 + 16 * i) === tag)
                    return font.readUInt32BE(12 + 16 * i + 8);
            throw new Error(`${file} has no ${tag} table`);
        };
        const [head, hhea] = [table("head"), table("hhea")];
        faceMetrics.set(file, {em: font.readUInt16BE(head + 18), ascender: font.readInt16BE(hhea + 4),
                               descender: -font.readInt16BE(hhea + 6), gap: font.readInt16BE(hhea + 8)});
    }
    const m = faceMetrics.get(file);
    return [m.ascender, m.descender, m.gap].reduce((sum, units) => sum + Math.round(units * px / m.em), 0);
}

const sideways = () => ({scrollWidth: document.documentElement.scrollWidth,
                         clientWidth: document.documentElement.clientWidth});

async function tapControl(page, form, name) {
    const target = await k.control(page, form, name);
    await target.evaluate((e) => e.scrollIntoView({block: "center"}));
    await target.tap();
    await k.settle(page);
}

for (const engine of engines) {
    describe(engine, () => {
        let page, url;
        sharedKeldora(engine, (opened) => ({page, url} = opened));

        test("zooming in enlarges every text: 1.9 times at 200 %, 3.6 times at 400 %", async () => {
            for (const form of [kMain, kFormula, kAbout]) {
                await openAt(page, url, kDesktop, form);
                const base = new Map((await page.evaluate(drawnTexts)).map((t) => [t.name, t.device]));
                for (const [percent, least] of [[200, 1.9], [400, 3.6]]) {
                    await openAt(page, url, zoomed(percent), form);
                    for (const t of await page.evaluate(drawnTexts)) {
                        if (!base.has(t.name))
                            continue;
                        assert.ok(t.device >= least * base.get(t.name),
                                  `${t.name} at ${percent} %: ${t.device} device px against ${base.get(t.name)}`);
                    }
                }
            }
            await resize(page, kDesktop);
        });

        for (const viewport of [kPhone, kNarrowest]) {
            test(`${viewport.width} px: text of 12 px, targets of 24 x 24, nothing sideways`, async () => {
                for (const form of [kMain, kFormula, kAbout]) {
                    await openAt(page, url, viewport, form);
                    if (form === kMain)
                        await (await k.control(page, kMain, "Combo1")).tap();  // its entries count too
                    for (const t of await page.evaluate(drawnTexts))
                        assert.ok(t.css >= 12, `${t.name} drawn at ${t.css} px`);
                    for (const t of await page.evaluate(targets)) {
                        assert.ok(t.width >= 24 && t.height >= 24, `${form}: ${t.name} is ${t.width} x ${t.height}`);
                        assert.ok(t.left >= 0 && t.right <= viewport.width, `${form}: ${t.name} within the width`);
                    }
                    const s = await page.evaluate(sideways);
                    assert.ok(s.scrollWidth <= s.clientWidth, `no sideways scrolling: ${JSON.stringify(s)}`);
                }
                await resize(page, kDesktop);
            });
        }

        test("on a phone, tapping through a Solve: 10 A through 2.5 mm\u00b2 of copper", async () => {
            await openAt(page, url, kPhone);
            await tapControl(page, kMain, "Txt_i");
            await page.keyboard.type("10");
            await tapControl(page, kMain, "Txt_a");
            await page.keyboard.type("2.5");
            await tapControl(page, kMain, "Combo1");
            const popup = await k.popupOf(page, await k.control(page, kMain, "Combo1"));
            const copper = (await popup.$$("[role=option]"))[0];
            assert.equal(await copper.evaluate((o) => o.textContent), "Copper");
            await copper.tap();
            await k.settle(page);
            await tapControl(page, kMain, "Command1");
            assert.equal(await k.shownText(page, kMain, "Lbl_v"), "0.000295159386068477");
            assert.equal(await k.shownText(page, kMain, "Lbl_v2"), "295.159386068477");
            assert.equal(await k.shownText(page, kMain, "Lbl_z"), "8.47E+28");
            await resize(page, kDesktop);
        });

        test("on a phone, what belongs together stands together, and the fraction stays a fraction", async () => {
            // [form, first, second]: on one line, the second right after the first.
            const together = [
                [kMain, "Label1", "Txt_i"], [kMain, "Txt_i", "Label4"], [kMain, "Label2", "Txt_a"],
                [kMain, "Txt_a", "Label5"], [kMain, "Label3", "Combo1"], [kMain, "Lbl_z", "Lbl_8"],
                [kFormula, "Label3", "Label4"], [kFormula, "Label4", "Label5"],
                [kFormula, "Label13", "Label7"], [kFormula, "Label14", "Label8"], [kFormula, "Label15", "Label9"],
                [kFormula, "Label16", "Label17"], [kFormula, "Label21", "Label20"],
            ];
            const rect = (form, name) => k.control(page, form, name).then((e) => e.evaluate((c) => {
                const r = c.getBoundingClientRect();
                return {left: r.left, right: r.right, top: r.top + scrollY, bottom: r.bottom + scrollY};
            }));
            for (const viewport of [kPhone, kNarrowest]) {
                for (const form of [kMain, kFormula]) {
                    await openAt(page, url, viewport, form);
                    // A value and its unit stand together on a page as wide as these at least; an
                    // engine's scroll bar may leave less.
                    const width = await page.evaluate(() => document.documentElement.clientWidth);
                    const pairs = together.filter(([f]) => f === form);
                    if (form === kMain && width >= 320)
                        pairs.push([kMain, "Lbl_v", "Lbl_q"]);
                    if (form === kMain && width >= 390)
                        pairs.push([kMain, "Lbl_v2", "Label6"]);
                    for (const [, first, second] of pairs) {
                        const [a, b] = [await rect(form, first), await rect(form, second)];
                        const overlap = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
                        assert.ok(overlap >= Math.min(a.bottom - a.top, b.bottom - b.top) / 2 && a.right <= b.left + 0.5,
                                  `${viewport.width} px: ${first} ${JSON.stringify(a)} then ${second} ${JSON.stringify(b)}`);
                    }
                    if (form === kFormula) {
                        const [i, neA] = [await rect(form, "Label5"), await rect(form, "Label6")];
                        assert.ok(Math.abs(i.left - neA.left) < 0.5 && i.top < neA.top && i.bottom <= neA.top + 8,
                                  `${viewport.width} px: i__ ${JSON.stringify(i)} over neA ${JSON.stringify(neA)}`);
                    }
                }
            }
            await resize(page, kDesktop);
        });

        // 568 px high, and lower, where the results stand below the screen's foot.
        for (const height of [568, 420]) {
            test(`at 320 x ${height}, a Solve brings both results and their units into view`, async () => {
                await openAt(page, url, {...kNarrowest, height});
                await tapControl(page, kMain, "Txt_i");
                await page.keyboard.type("10");
                await tapControl(page, kMain, "Txt_a");
                await page.keyboard.type("2.5");
                await tapControl(page, kMain, "Combo1");
                await (await (await k.popupOf(page, await k.control(page, kMain, "Combo1"))).$("[role=option]")).tap();
                await k.settle(page);
                // Solve at the foot of the screen, as a thumb scrolls just far enough to reach it.
                const solve = await k.control(page, kMain, "Command1");
                await solve.evaluate((e) => e.scrollIntoView({block: "end"}));
                await solve.tap();
                await k.settle(page);
                assert.equal(await k.shownText(page, kMain, "Lbl_v2"), "295.159386068477");
                for (const name of ["Lbl_v", "Lbl_q", "Lbl_v2", "Label6"]) {
                    const r = await (await k.control(page, kMain, name)).evaluate((e) => {
                        const b = e.getBoundingClientRect();
                        return {top: b.top, bottom: b.bottom, height: innerHeight};
                    });
                    assert.ok(r.top >= 0 && r.bottom <= r.height, `${name} from ${r.top} to ${r.bottom} of ${r.height}`);
                }
                await resize(page, kDesktop);
            });
        }

        test("a narrow Formula or About window stands alone: nothing of another window shows", async () => {
            for (const form of [kFormula, kAbout]) {
                for (const viewport of [kPhone, kNarrowest]) {
                    await openAt(page, url, viewport, form);
                    // Every control of the main window, looked for where it stands.
                    const seen = await page.evaluate((main) => {
                        const found = [];
                        for (const c of document.querySelectorAll(`#desktop .window[data-form="${main}"] [data-control]`)) {
                            const r = c.getBoundingClientRect();
                            if (!r.width || !r.height)
                                continue;
                            window.scrollTo(0, Math.max(0, r.top + scrollY - innerHeight / 2));
                            const now = c.getBoundingClientRect();
                            const x = now.left + now.width / 2, y = now.top + now.height / 2;
                            if (y < 0 || y > innerHeight)
                                continue;  // below the page's end: nobody sees it
                            const hit = document.elementFromPoint(x, y);
                            if (hit?.closest(`.window[data-form="${main}"]`))
                                found.push(c.dataset.control);
                        }
                        window.scrollTo(0, 0);
                        return found;
                    }, kMain);
                    assert.deepEqual(seen, [], `${form} at ${viewport.width} px: the main window's ${seen} show`);
                    const lengths = await page.evaluate((f) => ({
                        page: document.documentElement.scrollHeight,
                        window: document.querySelector(`#desktop .window[data-form="${f}"]`).getBoundingClientRect().bottom + scrollY,
                        screen: innerHeight}), form);
                    assert.ok(lengths.page <= Math.max(lengths.window, lengths.screen) + 1,
                              `${form} at ${viewport.width} px: the page runs on below it, ${JSON.stringify(lengths)}`);
                }
            }
            await resize(page, kDesktop);
        });

        test("the open list follows its field through a turn, a resize and a zoom, or closes", async () => {
            const landscape = {...kPhone, width: kPhone.height, height: kPhone.width};
            for (const [from, to] of [[kPhone, landscape], [landscape, kPhone], [kDesktop, zoomed(200)],
                                      [zoomed(200), kDesktop], [kPhone, {...kPhone, width: 360, height: 740}]]) {
                await openAt(page, url, from);
                const field = await k.control(page, kMain, "Combo1");
                await field.evaluate((e) => e.scrollIntoView({block: "center"}));
                await field.click();
                await k.settle(page);
                const popup = await k.popupOf(page, field);
                assert.ok(await popup.evaluate((p) => !p.hidden), "the list is open");
                await resize(page, to);
                const where = await page.evaluate((f, p) => {
                    const [a, b] = [f.getBoundingClientRect(), p.getBoundingClientRect()];
                    return {open: !p.hidden, field: [a.left, a.top, a.bottom], popup: [b.left, b.top, b.bottom]};
                }, field, popup);
                if (!where.open)
                    continue;
                const [fieldLeft, fieldTop, fieldBottom] = where.field;
                const [left, top, bottom] = where.popup;
                assert.ok(Math.abs(left - fieldLeft) < 1 && (Math.abs(top - fieldBottom) < 1 || Math.abs(bottom - fieldTop) < 1),
                          `${from.width} to ${to.width}: the list ${where.popup} away from its field ${where.field}`);
            }
            await resize(page, kDesktop);
        });

        // A tab under a finger: Chromium's from its emulated touch screen; Firefox takes
        // none from that, and a browser told that its pointer is coarse stands in.
        async function underAFinger(run) {
            const own = engine === "firefox" ? await launch(engine, {coarsePointer: true}) : null;
            try {
                await run(own ? await k.openKeldora(own, url) : page);
            } finally {
                await own?.close();
            }
        }

        test("under a finger, where the window would fit, targets are 24 x 24 and text 12 px", async () => {
            const landscape = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
            const tablet = {width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
            await underAFinger(async (tab) => {
                for (const viewport of [landscape, tablet]) {
                    for (const form of [kMain, kFormula, kAbout]) {
                        await openAt(tab, url, viewport, form);
                        if (form === kMain)
                            await tapControl(tab, kMain, "Combo1");  // its entries count too
                        for (const t of await tab.evaluate(drawnTexts))
                            assert.ok(t.css >= 12, `${viewport.width} px, ${t.name} drawn at ${t.css} px`);
                        for (const t of await tab.evaluate(targets))
                            assert.ok(t.width >= 24 && t.height >= 24,
                                      `${viewport.width} px, ${form}: ${t.name} is ${t.width} x ${t.height}`);
                    }
                }
                await resize(tab, kDesktop);
            });
        });

        test("a message box on a phone, and under a finger where the window fits: text 12 px, OK 24 x 24", async () => {
            const landscape = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
            const check = async (tab, viewport) => {
                await openAt(tab, url, viewport);
                const solve = await k.control(tab, kMain, "Command1");
                await solve.evaluate((e) => e.scrollIntoView({block: "center"}));
                const clicked = solve.click();
                const box = await tab.waitForSelector(".msgbox");
                await clicked;
                for (const t of (await tab.evaluate(drawnTexts)).filter((t) => t.name.startsWith("msgbox")))
                    assert.ok(t.css >= 12, `${viewport.width} px: ${t.name} drawn at ${t.css} px`);
                const ok = await (await box.$(".msgbox-ok")).evaluate((b) => b.getBoundingClientRect().toJSON());
                assert.ok(ok.width >= 24 && ok.height >= 24, `${viewport.width} px: OK is ${ok.width} x ${ok.height}`);
                await k.answerBoxes(tab, [], async () => undefined);
                await resize(tab, kDesktop);
            };
            await check(page, kNarrowest);
            await underAFinger((tab) => check(tab, landscape));
        });

        test("a narrow window keeps its Tab order, and shows its blocks in the order read", async () => {
            await openAt(page, url, kPhone);
            const order = ["Txt_i", "Txt_a", "Combo1", "Command1", "Command2", "Command4", "Command3", "Command5",
                           "Picture1"].map((name) => `${kMain}.${name}`);
            const visited = [];
            for (let i = 0; i < order.length; ++i) {
                await k.press(page, "Tab");
                visited.push(await k.focusedControl(page));
            }
            assert.deepEqual(visited, [...order.slice(1), order[0]]);
            for (const form of [kMain, kFormula, kAbout]) {
                await openAt(page, url, kPhone, form);
                const blocks = readingOrder[form];
                const shown = await (await k.element(page, k.windowSelector(form))).evaluate((w, blocks) => {
                    const read = [...w.querySelector(".client").children].filter((e) => e.dataset.control)
                        .map((e) => e.dataset.control);
                    // Each block drawn wholly below the one before.
                    const extent = (names) => names.map((n) => w.querySelector(`[data-control="${n}"]`))
                        .filter((e) => e.getClientRects().length).map((e) => e.getBoundingClientRect());
                    const misplaced = [];
                    for (let i = 1; i < blocks.length; ++i) {
                        const above = Math.max(...extent(blocks[i - 1]).map((r) => r.bottom));
                        const below = Math.min(...extent(blocks[i]).map((r) => r.top));
                        if (below < above - 0.5)
                            misplaced.push(`${blocks[i]} above the end of ${blocks[i - 1]}`);
                    }
                    return {read, misplaced, focused: document.activeElement.dataset.control};
                }, blocks);
                assert.deepEqual(shown.read, blocks.flat(), `${form} read`);
                assert.deepEqual(shown.misplaced, [], `${form} drawn`);
                // Reading on from where the focus opens reaches every control.
                assert.equal(shown.focused, form === kMain ? "Txt_i" : blocks[0][0], `${form} opens its focus`);
            }
            await resize(page, kDesktop);
        });

        test("a landscape phone with its keyboard open shows the field typed in, at its size", async () => {
            const landscape = {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
            await openAt(page, url, landscape);
            await tapControl(page, kMain, "Txt_a");
            await page.keyboard.type("2");
            await resize(page, {...landscape, height: 120});  // what the keyboard leaves
            const box = await (await k.control(page, kMain, "Txt_a")).evaluate((e) => {
                const r = e.getBoundingClientRect();
                return {top: r.top, bottom: r.bottom, focused: document.activeElement === e,
                        size: parseFloat(getComputedStyle(e).fontSize) * r.width / e.offsetWidth};
            });
            assert.ok(box.focused, "the field keeps the focus");
            assert.ok(box.top >= 0 && box.bottom <= 120, `the field (${box.top} to ${box.bottom}) in sight`);
            assert.ok(box.size >= 13, `the field's text drawn at ${box.size} px`);
            await resize(page, kDesktop);
        });

        test("a message box stays in sight and over the window that asked as the page narrows", async () => {
            // Sizes only: a change of touch or mobile emulation would reload the page.
            const [desk, phone, narrowest] = [kDesktop, kPhone, kNarrowest].map(({width, height}) => ({width, height}));
            for (const [from, to] of [[desk, phone], [phone, narrowest], [phone, desk]]) {
                await openAt(page, url, from);
                const solve = await k.control(page, kMain, "Command1");
                await solve.evaluate((e) => e.scrollIntoView({block: "center"}));
                const clicked = solve.click();
                const box = await page.waitForSelector(".msgbox");
                await clicked;
                await resize(page, to);
                const where = await page.evaluate(() => {
                    const r = document.querySelector(".msgbox").getBoundingClientRect();
                    const w = document.querySelector("#desktop .window.active").getBoundingClientRect();
                    return {box: [r.left, r.top, r.right, r.bottom], over: r.right > w.left && r.left < w.right &&
                                                                           r.bottom > w.top && r.top < w.bottom,
                            page: [document.documentElement.clientWidth, window.innerHeight]};
                });
                const [left, top, right, bottom] = where.box;
                assert.ok(left >= 0 && top >= 0 && right <= where.page[0] && bottom <= where.page[1],
                          `${from.width} to ${to.width}: the box ${where.box} within ${where.page}`);
                assert.ok(where.over, `${from.width} to ${to.width}: the box over the window`);
                await (await box.$(".msgbox-ok")).click();  // and it answers
                await k.waitFor(page, () => !document.querySelector(".msgbox"));
                assert.equal(await k.shownText(page, kMain, "Lbl_e"), "OOOps..A Mistake !");
            }
            await resize(page, kDesktop);
        });

        // Where a window stands on the page, for a person who scrolls: wholly within the width, from
        // the page's left, and its bottom edge reached by scrolling to the page's end.
        const standing = (form) => page.evaluate((selector) => {
            const w = document.querySelector(selector);
            const box = w.getBoundingClientRect();
            const where = {left: box.left, top: box.top + scrollY, right: box.right, width: box.width,
                           page: document.documentElement.clientWidth,
                           scrolls: document.documentElement.scrollWidth};
            window.scrollTo(0, document.documentElement.scrollHeight);
            const end = w.getBoundingClientRect();
            // The frame's bottom border, found where the page draws it, not clipped by the desktop.
            const hit = document.elementFromPoint(end.left + end.width / 2, end.bottom - 1);
            where.bottomShown = end.bottom <= innerHeight + 0.5 && Boolean(hit && w.contains(hit));
            window.scrollTo(0, 0);
            return where;
        }, k.windowSelector(form));

        test("a window and its frame stand whole on the page, however narrow, short or moved", async () => {
            await openAt(page, url, kDesktop);
            const outer = await (await k.element(page, k.windowSelector(kMain))).evaluate((w) => w.offsetWidth);
            // [what, viewport, form, moved by the title bar first]
            const cases = [
                ["a few pixels too narrow for the frame", {width: outer - 3, height: 800}, kMain],
                ["as wide as the frame", {width: outer, height: 800}, kMain],
                ["shorter than the frame", {width: 1280, height: 400}, kMain],
                ["shorter than the frame, over the main window", {width: 1280, height: 400}, kFormula],
                ["narrowed after a move", {width: 390, height: 844}, kMain, [-60, 40]],
            ];
            for (const [what, viewport, form, moveBy] of cases) {
                await openAt(page, url, moveBy ? kDesktop : viewport, form);
                if (moveBy) {
                    const bar = await (await k.element(page, `${k.windowSelector(form)} .titlebar .caption`)).boundingBox();
                    const from = {x: bar.x + 20, y: bar.y + bar.height / 2};
                    await page.mouse.move(from.x, from.y);
                    await page.mouse.down();
                    await page.mouse.move(from.x + moveBy[0], from.y + moveBy[1], {steps: 4});
                    await page.mouse.up();
                    await resize(page, viewport);  // sizes only: the page is not loaded again
                }
                const where = await standing(form);
                const shown = JSON.stringify(where);
                assert.ok(where.left >= 0 && where.right <= where.page + 0.5 && where.scrolls <= where.page,
                          `${what}: within the width, ${shown}`);
                assert.ok(where.bottomShown, `${what}: its bottom edge in sight at the page's end, ${shown}`);
                if (where.page >= outer)
                    assert.equal(where.width, outer, `${what}: drawn as its table says`);
                else
                    assert.ok(where.left === 0 && where.top === 0, `${what}: narrow, from the page's top left, ${shown}`);
            }
            await resize(page, kDesktop);
        });

        test("narrow, each text is spaced as its face at its size, and a covered label is not drawn", async () => {
            for (const viewport of [kPhone, kNarrowest]) {
                for (const form of [kMain, kFormula, kAbout]) {
                    await openAt(page, url, viewport, form);
                    const drawn = await (await k.element(page, k.windowSelector(form))).evaluate((w) =>
                        [...w.querySelectorAll(".client > [data-control]")].map((e) => {
                            const s = getComputedStyle(e);
                            return {name: e.dataset.control, shown: e.getClientRects().length > 0, label: e.matches(".label"),
                                    face: s.fontFamily.split(",")[0].replaceAll('"', "").trim(), weight: s.fontWeight,
                                    px: parseFloat(s.fontSize), lineHeight: s.lineHeight};
                        }));
                    assert.ok(drawn.some((c) => c.label && c.shown), `${form}'s labels found`);
                    const faults = [];
                    for (const c of drawn) {
                        if (kCovered.includes(`${form}.${c.name}`)) {
                            if (c.shown)
                                faults.push(`${c.name} drawn though covered`);
                        } else if (c.shown && c.label && c.lineHeight !== `${lineSpacing(c.face, c.weight, c.px)}px`) {
                            faults.push(`${c.name}: ${c.px} px ${c.face} ${c.weight} on lines of ${c.lineHeight}`);
                        }
                    }
                    assert.deepEqual(faults, [], `${viewport.width} px, ${form}`);
                }
            }
            // Where the window fits again, the covered label is drawn again, under what covers it.
            await openAt(page, url, {width: kPhone.width, height: kPhone.height});
            await resize(page, kDesktop);
            for (const name of kCovered.filter((c) => c.startsWith(`${kMain}.`)).map((c) => c.split(".")[1]))
                assert.ok(await (await k.control(page, kMain, name)).evaluate((e) => e.getClientRects().length > 0),
                          `${name} drawn at the desktop's width`);
            await resize(page, kDesktop);
        });

        test("with a reader's text spacing, no label's text is cut off", async () => {
            for (const viewport of [kDesktop, kPhone]) {
                for (const form of [kMain, kFormula, kAbout]) {
                    await openAt(page, url, viewport, form);
                    // A label the design cuts off at its own spacing is cut off whatever the spacing.
                    const textOutside = (w) => [...w.querySelectorAll(".client > .label")].filter((label) => {
                        const range = document.createRange();
                        range.selectNodeContents(label);
                        const [t, r] = [range.getBoundingClientRect(), label.getBoundingClientRect()];
                        return t.bottom > r.bottom + 0.5 || t.right > r.right + 0.5;
                    }).map((label) => label.dataset.control);
                    const frame = await k.element(page, k.windowSelector(form));
                    const cutByDesign = await frame.evaluate(textOutside);
                    // The spacing of WCAG 1.4.12, as a reader's style sheet sets it.
                    await page.evaluate(() => {
                        const sheet = new CSSStyleSheet();
                        sheet.replaceSync(`* { line-height: 1.5 !important; letter-spacing: 0.12em !important;
                                               word-spacing: 0.16em !important; }`);
                        document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
                    });
                    const cut = await frame.evaluate((w, byDesign) => {
                        const found = [];
                        for (const label of w.querySelectorAll(".client > .label")) {
                            if (!label.textContent.trim() || label.getAttribute("aria-hidden") === "true" ||
                                byDesign.includes(label.dataset.control))
                                continue;
                            const range = document.createRange();
                            range.selectNodeContents(label);
                            const text = range.getBoundingClientRect();
                            for (let e = label; e && e !== w; e = e.parentElement) {
                                if (getComputedStyle(e).overflow === "visible")
                                    continue;
                                const r = e.getBoundingClientRect();
                                if (text.bottom > r.bottom + 0.5 || text.right > r.right + 0.5 ||
                                    text.top < r.top - 0.5 || text.left < r.left - 0.5)
                                    found.push(`${label.dataset.control} by ${e.dataset.control ?? e.className}`);
                            }
                        }
                        return found;
                    }, cutByDesign);
                    assert.deepEqual(cut, [], `${viewport.width} px, ${form}`);
                }
            }
            await resize(page, kDesktop);
        });
    });
}
