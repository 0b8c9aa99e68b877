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
