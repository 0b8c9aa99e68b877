// Small things the page draws as the desktop's pictures show them: the
// message box's width and text inset, the list's grey arrow, the buttons'
// face; and the windows' captions on paper, where no background prints.
import assert from "node:assert/strict";
import {describe, test} from "node:test";

import {engines} from "./lib/browsers.mjs";
import {sharedKeldora} from "./lib/fixture.mjs";
import * as k from "./lib/keldora.mjs";
import {decodePng} from "./lib/pixels.mjs";
import {kAbout, kMain} from "./lib/tables.mjs";

const luminance = ([r, g, b]) => {
    const linear = (c) => (c /= 255) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
};
// rgb(r, g, b), or color(srgb r g b) with each part from 0 to 1, as a mix computes.
const rgb = (css) => css.match(/[\d.]+/g).slice(0, 3).map(Number).map((c) => (css.startsWith("color(") ? c * 255 : c));

for (const engine of engines) {
    describe(engine, () => {
        let page, url;
        sharedKeldora(engine, (opened) => ({page, url} = opened));

        test("the message box: 240 px wide inside, its text 32 px in", async () => {
            await k.reload(page, url);
            await k.typeInto(page, kMain, "Txt_i", "0");
            await k.click(page, kMain, "Command1");
            const [body, text] = await page.evaluate(() => [".msgbox-body", ".msgbox-text"].map((s) => {
                const r = document.querySelector(s).getBoundingClientRect();
                return {left: r.left, width: r.width};
            }));
            assert.ok(body.width >= 240, `${body.width} px wide`);
            assert.equal(Math.round(text.left - body.left), 32);
            await k.answerBoxes(page, []);
        });

        test("the list's arrow is grey, the buttons' face light, as on the desktop", async () => {
            await k.reload(page, url);
            const arrow = await (await k.element(page, `${k.controlSelector(kMain, "Combo1")} .arrow`))
                .evaluate((e) => getComputedStyle(e).borderTopColor);
            const grey = luminance(rgb(arrow));
            assert.ok(grey > 0.05 && grey < 0.3, `the arrow: ${arrow}`);
            const button = await k.control(page, kMain, "Command1");
            const box = await button.boundingBox();
            const pixels = decodePng(Buffer.from(await page.screenshot({type: "png", clip: {
                x: Math.round(box.x + 3), y: Math.round(box.y + box.height / 2), width: 1, height: 1}})));
            const face = pixels.at(0, 0);
            assert.ok(face.every((c) => c >= 244), `the face at its middle: ${face}`);
        });

        test("on paper every caption is dark on white", {skip: engine !== "chromium" &&
             "puppeteer emulates print media over the DevTools protocol only"}, async () => {
            await k.reload(page, url);
            await k.click(page, kMain, "Command3");
            await page.emulateMediaType("print");
            try {
                const colours = await page.$$eval("#desktop .window .titlebar .caption", (all) =>
                    all.map((e) => getComputedStyle(e).color));
                assert.equal(colours.length, 2, "an active and an inactive window");
                for (const colour of colours)
                    assert.ok((1.05 / (luminance(rgb(colour)) + 0.05)) >= 4.5, `a caption in ${colour} on white`);
            } finally {
                await page.emulateMediaType(null);
            }
        });
    });
}
