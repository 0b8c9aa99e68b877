// A printed page holds the main window whole, with its results, on one
// sheet of A4 or US Letter, whatever the width of the screen it was printed
// from. The sheets are counted and drawn by poppler's pdfinfo and pdftoppm.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, before, describe, test} from "node:test";

import {engines, launch} from "./lib/browsers.mjs";
import * as k from "./lib/keldora.mjs";
import {decodePng} from "./lib/pixels.mjs";
import {serve} from "./lib/server.mjs";
import {kMain, pageDir} from "./lib/tables.mjs";

// The main window with its frame, in CSS pixels: 725 × 440 inside, a 1 px
// border, 3 px sides and bottom and a 24 px title bar.
const kWindow = {width: 725 + 8, height: 440 + 29};
// A browser's own margins for printing are about half an inch.
const kMargin = 48;
const kSheets = {A4: {width: 793.7, height: 1122.5}, Letter: {width: 816, height: 1056}};

function poppler(tool, ...args) {
    try {
        return execFileSync(tool, args, {encoding: "latin1"});
    } catch (error) {
        if (error.code === "ENOENT")
            throw new Error(`${tool} is missing: install Debian's poppler-utils (make test does)`);
        throw error;
    }
}

// The printed sheets: how many, the text on them, and the first drawn at
// 96 dots per inch, one pixel to a CSS pixel.
async function print(page, format, dir) {
    const file = path.join(dir, "page.pdf");
    fs.writeFileSync(file, await page.pdf({format, margin: {top: kMargin, right: kMargin, bottom: kMargin,
                                                            left: kMargin}}));
    const sheets = Number(/^Pages:\s+(\d+)/m.exec(poppler("pdfinfo", file))[1]);
    const text = poppler("pdftotext", "-layout", file, "-");
    poppler("pdftoppm", "-png", "-r", "96", "-f", "1", "-singlefile", file, path.join(dir, "sheet"));
    return {sheets, text, pixels: decodePng(fs.readFileSync(path.join(dir, "sheet.png")))};
}

// The box around everything printed that is not white.
function inked(pixels) {
    const box = {left: Infinity, top: Infinity, right: -1, bottom: -1};
    for (let y = 0; y < pixels.height; ++y)
        for (let x = 0; x < pixels.width; ++x)
            if (pixels.at(x, y).some((c) => c < 200)) {
                box.left = Math.min(box.left, x);
                box.right = Math.max(box.right, x);
                box.top = Math.min(box.top, y);
                box.bottom = Math.max(box.bottom, y);
            }
    return {...box, width: box.right - box.left + 1, height: box.bottom - box.top + 1};
}

// How dark the darkest pixel of a control's rectangle prints (0 black, 255
// white), the rectangle in the window's pixels, the window where `box` found it.
function darkest(pixels, box, [left, top, width, height]) {
    const scale = box.width / kWindow.width;
    const [x0, y0] = [box.left + 4 * scale, box.top + 25 * scale];
    let least = 255;
    for (let y = Math.ceil(y0 + top * scale); y < y0 + (top + height) * scale; ++y)
        for (let x = Math.ceil(x0 + left * scale); x < x0 + (left + width) * scale; ++x)
            least = Math.min(least, Math.max(...pixels.at(x, y)));
    return least;
}

// The heading and the two results, where the main window's table has them.
const kDarkTexts = {Label7: [40, 8, 477, 33], Lbl_v: [140, 188, 209, 33], Lbl_v2: [140, 228, 209, 33]};

// The browser's colour scheme, then: screen width, sheet, and whether the
// formula window stands in front.
const kCases = {
    light: [[1920, "A4", false], [1920, "Letter", false], [1280, "A4", true], [390, "Letter", false], [320, "A4", false]],
    dark: [[1920, "A4", false]],
};

for (const engine of engines) for (const [scheme, cases] of Object.entries(kCases)) {
    describe(`${engine}, ${scheme}`, () => {
        let browser, server, dir;
        before(async () => {
            [browser, server] = await Promise.all([launch(engine, {scheme}), serve(pageDir())]);
            dir = fs.mkdtempSync(path.join(os.tmpdir(), "keldora-print-"));
        });
        after(async () => {
            await browser?.close();
            await server?.close();
            if (dir)
                fs.rmSync(dir, {recursive: true, force: true});
        });

        for (const [width, format, formulaOpen] of cases) {
            test(`from ${width} px onto ${format}${formulaOpen ? ", the formula window in front" : ""}: ` +
                 "one sheet, the main window whole", async () => {
                const page = await k.openKeldora(browser, `${server.origin}/index.html`);
                try {
                    await page.setViewport({width, height: 800});
                    await k.waitFor(page, (w) => innerWidth === w && document.getElementById("desktop").dataset.fitted ===
                                    `${document.documentElement.clientWidth}x${innerHeight}`, width);
                    assert.equal(await k.solveCopper(page), "7.37898465171192E-05");
                    if (formulaOpen)
                        await k.click(page, kMain, "Command4");
                    const {sheets, text, pixels} = await print(page, format, dir);
                    assert.equal(sheets, 1);
                    for (const shown of ["Electron Charge Velocity", "7.37898465171192E-05", "73.7898465171192",
                                         "micro meters per", "Free Electron Density", "About", "Exit", "navigate"])
                        assert.ok(text.includes(shown), `"${shown}" is printed`);
                    assert.ok(!text.includes("Main page"), "the formula window is not printed over it");

                    // Whole: the frame's shape, within what the margins leave,
                    // and no smaller than the sheet makes it.
                    const sheet = kSheets[format];
                    const room = sheet.width - 2 * kMargin;
                    const box = inked(pixels);
                    assert.ok(box.left >= kMargin - 1 && box.right <= Math.ceil(sheet.width - kMargin) - 2,
                              `the window within the margins: ${box.left} to ${box.right} of ${pixels.width}`);
                    assert.ok(Math.abs(box.width / box.height - kWindow.width / kWindow.height) < 0.03,
                              `the window's shape: ${box.width} × ${box.height}`);
                    const scale = box.width / kWindow.width;
                    assert.ok(scale >= 0.9 * Math.min(1, room / kWindow.width) && scale <= 1.01,
                              `drawn at ${scale.toFixed(2)} on ${room} px`);
                    // Paper has no dark scheme: the texts print dark on white.
                    for (const [name, rect] of Object.entries(kDarkTexts))
                        assert.ok(darkest(pixels, box, rect) < 100, `${name} prints dark: ${darkest(pixels, box, rect)}`);
                } finally {
                    await page.close();
                }
            });
        }
    });
}
