// The page draws every text of its windows in its cut faces; a whole face is
// fetched only when a character outside the cut appears, and then draws it.
import assert from "node:assert/strict";
import {after, before, describe, test} from "node:test";

import {engines, launch} from "./lib/browsers.mjs";
import * as k from "./lib/keldora.mjs";
import {serve} from "./lib/server.mjs";
import {kAbout, kFormula, kMain, pageDir} from "./lib/tables.mjs";

const kCutFaces = ["/fonts/KeldoraSans-Regular.woff2", "/fonts/KeldoraSans-Bold.woff2",
                   "/fonts/KeldoraWide-Bold.woff2"];
// The faces the page itself fetched: what its offline worker keeps is its own affair.
const fontsAsked = (page) => page.evaluate(() => [...new Set(performance.getEntriesByType("resource")
    .map((e) => new URL(e.name).pathname).filter((p) => p.startsWith("/fonts/")))].sort());

// The faces the page holds, once every text shown has its face.
const facesLoaded = (page) => page.evaluate(async () => {
    await document.fonts.ready;
    return [...document.fonts].filter((f) => f.status === "loaded")
        .map((f) => `${f.family.replace(/^["']|["']$/g, "")} ${f.weight}`).sort();
});

// The first family of every element that holds text of its own.
const familiesShown = (page) => page.evaluate(() => [...document.querySelectorAll("body *")]
    .filter((e) => e.matches("input, textarea") ||
                   [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim()))
    .map((e) => getComputedStyle(e).fontFamily.split(",")[0].trim().replace(/^["']|["']$/g, "")));

for (const engine of engines) {
    describe(engine, () => {
        let browser;
        before(async () => {
            browser = await launch(engine);
        });
        after(async () => {
            await browser?.close();
        });

        test("every window, message box and list is drawn from the cut faces alone", async () => {
            const server = await serve(pageDir());
            try {
                const page = await k.openKeldora(browser, `${server.origin}/index.html`);
                await k.typeInto(page, kMain, "Txt_i", "0");
                await k.pick(page, kMain, "Combo1", "Aluminium");
                await k.click(page, kMain, "Command1");
                await k.settle(page);
                const families = new Set(await familiesShown(page));
                await k.answerBoxes(page, []);
                await k.click(page, kMain, "Command3");
                await k.click(page, kMain, "Command4");
                assert.deepEqual((await k.openWindows(page)).sort(), [kAbout, kFormula, kMain].sort());
                await facesLoaded(page);
                (await familiesShown(page)).forEach((f) => families.add(f));
                await k.closeBox(page, kFormula);
                await k.closeBox(page, kAbout);
                await k.click(page, kMain, "Command5");
                await facesLoaded(page);
                (await familiesShown(page)).forEach((f) => families.add(f));
                assert.deepEqual([...families].sort(), ["Keldora Sans", "Keldora Wide"]);
                assert.deepEqual(await fontsAsked(page), [...kCutFaces].sort());
                await page.close();
            } finally {
                await server.close();
            }
        });

        test("a character outside the cut brings the whole face, which draws it", async () => {
            const server = await serve(pageDir());
            try {
                const page = await k.openKeldora(browser, `${server.origin}/index.html`);
                await facesLoaded(page);
                assert.deepEqual(await fontsAsked(page), [...kCutFaces].sort(), "no whole face before it is needed");
                // U+20AC is in the whole face, not in its Latin-1 cut.
                await k.typeInto(page, kMain, "Txt_i", "5\u20ac");
                const loaded = await facesLoaded(page);
                assert.deepEqual(await fontsAsked(page), [...kCutFaces, "/fonts/LiberationSans-Regular.ttf"].sort());
                assert.equal(loaded.filter((f) => f === "Keldora Sans 400").length, 2, loaded.join());
                assert.ok(await page.evaluate(() => document.fonts.check(
                    getComputedStyle(document.querySelector('[data-control="Txt_i"]')).font, "\u20ac")),
                    "the euro sign has its face");
                assert.equal(await k.shownText(page, kMain, "Txt_i"), "5\u20ac");
                await page.close();
            } finally {
                await server.close();
            }
        });
    });
}
