// What a high-contrast theme and the two engines must not lose: a focus that
// shows on every focus stop under forced colours, the formula's fraction bar
// in every scheme, and the windows' captions on paper.
import assert from "node:assert/strict";
import {after, before, describe, test} from "node:test";

import {engines, launch} from "./lib/browsers.mjs";
import * as k from "./lib/keldora.mjs";
import {decodePng} from "./lib/pixels.mjs";
import {serve} from "./lib/server.mjs";
import {kAbout, kFormula, kMain, pageDir, windowTables} from "./lib/tables.mjs";

// The pixels of an element's box and a few pixels around it.
async function shot(page, handle, margin = 4) {
    const r = await handle.evaluate((e) => {
        const b = e.getBoundingClientRect();
        return {x: b.left, y: b.top, width: b.width, height: b.height};
    });
    const clip = {x: Math.max(0, Math.floor(r.x - margin)), y: Math.max(0, Math.floor(r.y - margin)),
                  width: Math.ceil(r.width + 2 * margin), height: Math.ceil(r.height + 2 * margin)};
    return decodePng(Buffer.from(await page.screenshot({clip, type: "png"})));
}

function differing(a, b) {
    let count = 0;
    for (let y = 0; y < Math.min(a.height, b.height); ++y)
        for (let x = 0; x < Math.min(a.width, b.width); ++x) {
            const [p, q] = [a.at(x, y), b.at(x, y)];
            if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 90)
                ++count;
        }
    return count;
}

// The contrast of two colours, as WCAG measures it: 1 to 21.
function contrast(a, b) {
    const luminance = (rgb) => {
        const [r, g, b] = rgb.map((c) => {
            const v = c / 255;
            return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const [p, q] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (p + 0.05) / (q + 0.05);
}

// Each focus stop, reached by the keyboard, against itself once the focus
// has left it. A text box's caret is made transparent: it blinks, and is no
// focus style.
async function focusShows(page, where) {
    const handle = await page.evaluateHandle(() => document.activeElement);
    await handle.evaluate((e) => { e.style.caretColor = "transparent"; });
    const focused = await shot(page, handle);
    await handle.evaluate((e) => e.blur());
    const unfocused = await shot(page, handle);
    await handle.evaluate((e) => e.focus());
    assert.ok(differing(focused, unfocused) >= 20, `${where}: the focus shows`);
}

for (const engine of engines) {
    describe(`${engine}, forced colours`, () => {
        let browser, server, page;
        before(async () => {
            [browser, server] = await Promise.all([launch(engine, {scheme: "dark", forcedColours: true}),
                                                   serve(pageDir())]);
            page = await k.openKeldora(browser, `${server.origin}/index.html`);
        });
        after(async () => {
            await browser?.close();
            await server?.close();
        });

        // As a focus ring must be to be seen: on every side of the box, 2 px
        // of it at least whose colour against the unfocused box's stands at
        // 3:1 or more.
        test("a text box's focus is a ring around it", async () => {
            await k.reload(page, page.url());
            for (const name of ["Txt_i", "Txt_a"]) {
                await k.tabTo(page, kMain, name);
                const handle = await k.control(page, kMain, name);
                await handle.evaluate((e) => { e.style.caretColor = "transparent"; });
                const margin = 6;
                const focused = await shot(page, handle, margin);
                await handle.evaluate((e) => e.blur());
                const unfocused = await shot(page, handle, margin);
                await handle.evaluate((e) => e.focus());
                const strong = (x, y) => contrast(focused.at(x, y), unfocused.at(x, y)) >= 3;
                const [w, h] = [focused.width, focused.height];
                const [midX, midY] = [Math.floor(w / 2), Math.floor(h / 2)];
                const across = (points) => points.filter(([x, y]) => strong(x, y)).length;
                const band = (from, to, point) => Array.from({length: to - from}, (_, i) => point(from + i));
                const sides = {
                    top: across(band(0, 2 * margin, (y) => [midX, y])),
                    bottom: across(band(h - 2 * margin, h, (y) => [midX, y])),
                    left: across(band(0, 2 * margin, (x) => [x, midY])),
                    right: across(band(w - 2 * margin, w, (x) => [x, midY])),
                };
                for (const [side, pixels] of Object.entries(sides))
                    assert.ok(pixels >= 2, `${name}: ${pixels} px of ring on its ${side} (${JSON.stringify(sides)})`);
            }
        });

        test("a focus shows on every focus stop: each window's, the message box's OK, Start again", async () => {
            assert.equal(await page.evaluate(() => matchMedia("(forced-colors: active)").matches), true);
            const stops = [[kMain, null], [kFormula, "Command4"], [kAbout, "Command3"]];
            for (const [form, opener] of stops) {
                await k.reload(page, page.url());
                if (opener)
                    await k.click(page, kMain, opener);
                const order = windowTables().get(form).tabOrder;
                await k.press(page, "Tab");
                await k.press(page, "Tab", ["Shift"]);  // the keyboard's focus, on the first stop again
                for (const name of order) {
                    assert.equal(await k.focusedControl(page), `${form}.${name}`);
                    await focusShows(page, `${form}.${name}`);
                    await k.press(page, "Tab");
                }
            }
            await k.reload(page, page.url());
            await k.typeInto(page, kMain, "Txt_i", "0");
            await k.click(page, kMain, "Command1");
            await k.press(page, "Shift");
            await focusShows(page, "the message box's OK");
            await k.answerBoxes(page, []);
            await k.tabTo(page, kMain, "Command5");
            await k.press(page, "Enter");
            await k.settle(page);
            assert.equal(await page.evaluate(() => document.activeElement?.id), "restart");
            await focusShows(page, "Start Keldora again");
        });
    });
}

// The fraction bar: one line under the whole "i__", wider than the "i" by
// far, in every engine and scheme.
const schemes = [["light", {}], ["dark", {scheme: "dark"}], ["forced colours", {scheme: "dark", forcedColours: true}]];
for (const engine of engines) for (const [scheme, options] of schemes) {
    test(`${engine}, ${scheme}: the formula's fraction bar spans its text`, async () => {
        const [browser, server] = await Promise.all([launch(engine, options), serve(pageDir())]);
        try {
            const page = await k.openKeldora(browser, `${server.origin}/index.html`);
            await k.click(page, kMain, "Command4");
            const label = await k.control(page, kFormula, "Label5");
            const textWidth = await label.evaluate((e) => {
                const range = document.createRange();
                range.selectNodeContents(e);
                return Math.min(range.getBoundingClientRect().width, e.clientWidth);
            });
            const pixels = await shot(page, label, 0);
            const back = pixels.at(pixels.width - 1, 0);
            const ink = (x, y) => pixels.at(x, y).reduce((sum, c, i) => sum + Math.abs(c - back[i]), 0) > 200;
            let longest = 0;
            for (let y = 0; y < pixels.height; ++y) {
                let run = 0;
                for (let x = 0; x < pixels.width; ++x) {
                    run = ink(x, y) ? run + 1 : 0;
                    longest = Math.max(longest, run);
                }
            }
            assert.ok(longest >= 0.8 * textWidth, `a bar of ${longest} px under a text ${textWidth} px wide`);
        } finally {
            await browser.close();
            await server.close();
        }
    });
}
