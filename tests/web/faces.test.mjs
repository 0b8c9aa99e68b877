// The page draws every text of its windows in its first cuts; a face's
// Latin-1 cut, or its whole face, is fetched only when a character past the
// cuts before it appears, and then draws it.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {after, before, describe, test} from "node:test";

import {engines, launch, newTab} from "./lib/browsers.mjs";
import {decodePng} from "./lib/pixels.mjs";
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
                    assert.ok(await page.evaluate((c) => {
                        const s = getComputedStyle(document.querySelector('[data-control="Txt_i"]'));
                        return document.fonts.check(`${s.fontWeight} ${s.fontSize} "Keldora Sans"`, c);
                    }, typed.at(-1)), "the character has its face");
                    assert.equal(await k.shownText(page, kMain, "Txt_i"), typed);
                    await page.close();
                } finally {
                    await server.close();
                }
            });
        }
    });
}

// Where every text of the open windows stands: the left and right ends of
// each of its lines and the baseline of its last, and the width of what
// each box holds. A line's box is not compared up and down: engines round a
// face's own ascent and descent, not the stand-in's given ones, and that box
// is drawn nowhere.
const textPlaces = (page) => page.evaluate(() => {
    const places = [];
    const texts = document.createTreeWalker(document.getElementById("desktop"), NodeFilter.SHOW_TEXT);
    const nodes = [];
    for (let node; (node = texts.nextNode());)
        if (node.textContent.trim())
            nodes.push(node);
    for (const node of nodes) {
        const range = document.createRange();
        range.selectNodeContents(node);
        const ends = [...range.getClientRects()].map((r) => [r.left, r.right]);
        const probe = document.createElement("span");
        probe.style.cssText = "display: inline-block; width: 0; height: 0; vertical-align: baseline";
        node.after(probe);
        const baseline = probe.getBoundingClientRect().top;
        probe.remove();
        places.push({text: node.textContent, lines: ends, baseline});
    }
    const measure = document.createElement("canvas").getContext("2d");
    for (const box of document.querySelectorAll("#desktop input")) {
        measure.font = getComputedStyle(box).font;
        places.push({text: box.value, lines: [[0, measure.measureText(box.value).width]], baseline: 0});
    }
    return places;
});

const pageFacesLoaded = (page) => page.evaluate(() => [...document.fonts]
    .filter((f) => /^["']?Keldora (Sans|Wide)["']?$/.test(f.family) && f.status === "loaded").length);

// On a slow network the faces come long after the page: the program's start
// waits for them only so long, and the windows show without them. Here the
// faces are held until the test lets them through, and the start's wait is
// over at once, as its time limit would have it.
for (const engine of engines) {
    test(`${engine}: until the faces come, every text shows in a stand-in, and nothing moves as they arrive`, async (t) => {
        const [browser, server] = await Promise.all([launch(engine), serve(pageDir())]);
        try {
            const page = await newTab(browser);
            const held = [];
            let holding = true;
            await page.setRequestInterception(true);
            page.on("request", (request) => {
                // Every face, whole ones too: a browser may ask for one
                // before it has drawn a character past the cuts.
                if (holding && /\/fonts\/[^/]*\.(woff2|ttf)$/.test(new URL(request.url()).pathname))
                    held.push(request);
                else
                    request.continue();
            });
            // A first visit: no keeper yet, whose own fetches of the faces
            // would go past this page's hold.
            await page.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });
            await page.evaluateOnNewDocument(() => {
                const load = FontFaceSet.prototype.load;
                FontFaceSet.prototype.load = function (...args) {
                    load.apply(this, args).catch(() => {});
                    return Promise.resolve([]);
                };
            });
            await page.goto(`${server.origin}/index.html`, {waitUntil: "domcontentloaded"});
            await k.waitFor(page, () => document.documentElement.dataset.running === "true");
            await k.typeInto(page, kMain, "Txt_i", "10");
            await k.typeInto(page, kMain, "Txt_a", "2.5");
            await k.pick(page, kMain, "Combo1", "Copper");
            await k.click(page, kMain, "Command1");
            assert.equal(await k.shownText(page, kMain, "Lbl_v2"), "295.159386068477");
            // The digits just typed are drawn, not waiting for their face.
            const box = await k.control(page, kMain, "Txt_i");
            await box.evaluate((e) => { e.style.caretColor = "transparent"; });
            const r = await box.boundingBox();
            const pixels = decodePng(Buffer.from(await page.screenshot({
                type: "png", clip: {x: r.x + 3, y: r.y + 3, width: r.width - 6, height: r.height - 6}})));
            let ink = 0;
            for (let y = 0; y < pixels.height; ++y)
                for (let x = 0; x < pixels.width; ++x)
                    ink += pixels.at(x, y).every((c) => c < 128) ? 1 : 0;
            assert.ok(ink >= 10, `the typed digits show: ${ink} dark pixels`);

            await k.click(page, kMain, "Command4");
            await k.click(page, kMain, "Command3");
            assert.deepEqual((await k.openWindows(page)).sort(), [kAbout, kFormula, kMain].sort());
            assert.equal(await pageFacesLoaded(page), 0, "no face has come yet");
            // The About window's face is asked for as that window is first drawn.
            const cuts = () => held.filter((r) => /\/fonts\/Keldora[^/]*\.woff2$/.test(new URL(r.url()).pathname));
            for (let frames = 0; cuts().length < 3 && frames < 1000; ++frames)
                await k.settle(page);
            assert.equal(cuts().length, 3, "the three cut faces are held");

            const before = await textPlaces(page);
            holding = false;
            held.forEach((request) => request.continue());
            await k.waitFor(page, () => document.fonts.status === "loaded");
            assert.equal(await pageFacesLoaded(page), new Set(held.map((r) => r.url())).size, "every face asked for has come");
            const afterwards = await textPlaces(page);

            assert.deepEqual(afterwards.map((p) => [p.text, p.lines.length]), before.map((p) => [p.text, p.lines.length]),
                             "every text breaks into the same lines");
            const largest = (of) => Math.max(...before.map((p, i) => Math.max(0, ...of(p).map(
                (v, j) => Math.abs(v - of(afterwards[i])[j])))));
            const [across, down] = [largest((p) => p.lines.flat()), largest((p) => [p.baseline])];
            const shift = Math.max(across, down);
            t.diagnostic(`${engine}: ${before.length} texts; the largest shift ${across.toFixed(3)} px across, ` +
                         `${down.toFixed(3)} px down`);
            assert.ok(shift < 0.5, `a text moves by ${shift} px as its face arrives`);
        } finally {
            await browser.close();
            await server.close();
        }
    });
}
