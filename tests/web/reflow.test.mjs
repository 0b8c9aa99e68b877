// The page at any width and zoom: where a window fits it stands as its table
// says, at its own size; on a narrower page (a phone, or a desktop zoomed in)
// it is reflowed into one column, with text and targets large enough, and no
// sideways scrolling. A zoom of z % of a W px wide window is emulated as a
// page W * 100 / z CSS px wide at z / 100 device pixels to the CSS pixel.
import assert from "node:assert/strict";
import {describe, test} from "node:test";

import {engines} from "./lib/browsers.mjs";
import {sharedKeldora} from "./lib/fixture.mjs";
import * as k from "./lib/keldora.mjs";
import {kAbout, kFormula, kMain} from "./lib/tables.mjs";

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

        test("the main window reads line by line, each line left to right", async () => {
            // A line: the controls that share their vertical extent.
            const lines = [
                ["Label7", "Command3"], ["Picture1"], ["Label1", "Txt_i", "Label4"], ["Label2", "Txt_a", "Label5"],
                ["Label3", "Combo1", "Lbl_z", "Label10", "Lbl_8", "Command1"], ["Lbl_n", "Lbl_v", "Lbl_q"],
                ["Lbl_y", "Lbl_v2", "Label6", "Command2"], ["Lbl_s", "Command4"], ["Lbl_r", "Lbl_e"], ["Command5"],
                ["Lbl_p"],
            ];
            for (const viewport of [kDesktop, kPhone]) {
                await openAt(page, url, viewport);
                const read = await (await k.element(page, `${k.windowSelector(kMain)} .client`)).evaluate(
                    (c) => [...c.children].filter((e) => e.dataset.control).map((e) => e.dataset.control));
                assert.deepEqual(read, lines.flat(), `at ${viewport.width} px`);
            }
            await resize(page, kDesktop);
        });

        test("a reflowed window keeps its Tab order, and shows its lines in reading order", async () => {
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
                // Top to bottom, then left to right, as drawn, is the order read.
                const shown = await (await k.element(page, k.windowSelector(form))).evaluate((w) => {
                    const all = [...w.querySelector(".client").children].filter((e) => e.dataset.control &&
                                                                                       e.getClientRects().length);
                    const drawn = [...all].sort((a, b) => {
                        const [ra, rb] = [a.getBoundingClientRect(), b.getBoundingClientRect()];
                        return ra.top - rb.top || ra.left - rb.left;
                    });
                    return {read: all.map((e) => e.dataset.control), drawn: drawn.map((e) => e.dataset.control)};
                });
                assert.deepEqual(shown.drawn, shown.read, `${form}`);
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
