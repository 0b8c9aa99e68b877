// The page draws every text of its windows in its first cuts; a face's
// Latin-1 cut, or its whole face, is fetched only when a character past the
// cuts before it appears, and then draws it.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {after, before, describe, test} from "node:test";

import {engines, launch} from "./lib/browsers.mjs";
import * as k from "./lib/keldora.mjs";
import {serve} from "./lib/server.mjs";
import {kAbout, kFormula, kMain, pageDir, sourceRoot} from "./lib/tables.mjs";

const kCutFaces = ["/fonts/KeldoraSans-Regular.woff2", "/fonts/KeldoraSans-Bold.woff2",
                   "/fonts/KeldoraWide-Bold.woff2"];
// The faces the page itself fetched, by their plain names: what its offline
// worker keeps is its own affair.
const fontsAsked = (page) => page.evaluate(() => [...new Set(performance.getEntriesByType("resource")
    .map((e) => new URL(e.name).pathname).filter((p) => p.startsWith("/fonts/"))
    .map((p) => p.replace(/\.[0-9a-f]{8}(?=\.[^./]+$)/, "")))].sort());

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

// Each face is its cuts and its whole face, whose ranges split every character
// between them: a gap would draw in another face, an overlap fetch the whole.
test("each face's cuts and whole face share the characters out between them", () => {
    const css = fs.readFileSync(path.join(sourceRoot, "forms/web/page.css"), "utf8");
    const faces = new Map();
    for (const [, rule] of css.matchAll(/@font-face\s*{([^}]*)}/g)) {
        const key = `${/font-family:\s*"([^"]+)"/.exec(rule)[1]} ${/font-weight:\s*(\d+)/.exec(rule)[1]}`;
        const ranges = /unicode-range:\s*([^;]+);/.exec(rule)[1].split(",").map((r) => {
            const [from, to = from] = r.trim().replace(/^U\+/i, "").split("-").map((h) => parseInt(h, 16));
            return [from, to];
        });
        const kind = /\.woff2"\)/.test(rule) ? "cut" : "whole";
        const face = faces.get(key) ?? {cut: [], whole: []};
        face[kind].push(...ranges);
        faces.set(key, face);
    }
    assert.deepEqual([...faces.keys()].sort(), ["Keldora Sans 400", "Keldora Sans 700", "Keldora Wide 700"]);
    for (const [key, {cut, whole}] of faces) {
        assert.ok(cut.length && whole.length, `${key} has a cut and a whole face`);
        const all = [...cut, ...whole].sort((a, b) => a[0] - b[0]);
        let next = 0;
        for (const [from, to] of all) {
            assert.equal(from, next, `${key}: U+${next.toString(16)} ${from < next ? "in both" : "in neither"}`);
            next = to + 1;
        }
        assert.equal(next, 0x110000, `${key} reaches the last character`);
    }
});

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

        // U+00E9 is past the first cut, in the Latin-1 one; U+20AC past both,
        // in the whole face alone.
        for (const [typed, brought] of [["5\u00e9", ["/fonts/KeldoraSans-Regular-Latin1.woff2"]],
                                        ["5\u20ac", ["/fonts/LiberationSans-Regular.ttf"]]]) {
            test(`${typed.at(-1)} brings ${brought.join(", ")}, which draws it`, async () => {
                const server = await serve(pageDir());
                try {
                    const page = await k.openKeldora(browser, `${server.origin}/index.html`);
                    await facesLoaded(page);
                    assert.deepEqual(await fontsAsked(page), [...kCutFaces].sort(), "no other face before it is needed");
                    await k.typeInto(page, kMain, "Txt_i", typed);
                    const loaded = await facesLoaded(page);
                    assert.deepEqual(await fontsAsked(page), [...kCutFaces, ...brought].sort());
                    assert.equal(loaded.filter((f) => f === "Keldora Sans 400").length, 2, loaded.join());
                    assert.ok(await page.evaluate((c) => document.fonts.check(
                        getComputedStyle(document.querySelector('[data-control="Txt_i"]')).font, c), typed.at(-1)),
                        "the character has its face");
                    assert.equal(await k.shownText(page, kMain, "Txt_i"), typed);
                    await page.close();
                } finally {
                    await server.close();
                }
            });
        }
    });
}
