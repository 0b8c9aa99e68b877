// A result selected with the mouse and copied with Ctrl+C reaches the
// clipboard: a double-click takes a whole value, a drag across a value and
// its unit takes both, a blank between them. The self-contained page works
// on its own, opened from disk.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, before, describe, test} from "node:test";
import {pathToFileURL} from "node:url";

import {engines, launch} from "./lib/browsers.mjs";
import * as k from "./lib/keldora.mjs";
import {serve} from "./lib/server.mjs";
import {kMain, pageDir, scenarios, text} from "./lib/tables.mjs";

const selection = scenarios("selection.json");

async function solveCopper(page) {
    await k.typeInto(page, kMain, "Txt_i", "1");
    await k.typeInto(page, kMain, "Txt_a", "1");
    await k.pick(page, kMain, "Combo1", "Copper");
    await k.click(page, kMain, "Command1");
}

// Drags over the label's text, from before its first letter to after its last.
async function selectWithMouse(page, name) {
    const label = await k.control(page, kMain, name);
    const box = await label.evaluate((e) => {
        const range = document.createRange();
        range.selectNodeContents(e);
        const r = range.getBoundingClientRect();
        return {left: r.left, right: r.right, y: (r.top + r.bottom) / 2};
    });
    await page.mouse.move(box.left + 1, box.y);
    await page.mouse.down();
    await page.mouse.move(box.right - 1, box.y, {steps: 6});
    await page.mouse.up();
}

// Where a label draws the character at that place (counted from 0): its left, right and middle.
async function characterBox(page, name, at) {
    const label = await k.control(page, kMain, name);
    return label.evaluate((e, i) => {
        const range = document.createRange();
        range.setStart(e.firstChild, i);
        range.setEnd(e.firstChild, i + 1);
        const r = range.getBoundingClientRect();
        return {left: r.left, right: r.right, x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2};
    }, at);
}

async function copied(page) {
    await page.evaluate(() => navigator.clipboard.writeText("not copied"));
    await k.press(page, "KeyC", ["Control"]);
    return page.evaluate(() => navigator.clipboard.readText());
}

// From before the first character given to after the last one.
async function drag(page, [fromLabel, fromAt], [toLabel, toAt]) {
    const from = await characterBox(page, fromLabel, fromAt);
    const to = await characterBox(page, toLabel, toAt);
    await page.mouse.move(from.left + 0.5, from.y);
    await page.mouse.down();
    await page.mouse.move(to.right - 0.5, to.y, {steps: 8});
    await page.mouse.up();
}

async function perform(page, [kind, ...args]) {
    switch (kind) {
    case "type": await k.typeInto(page, kMain, args[0], text(args[1])); break;
    case "pick": await k.pick(page, kMain, "Combo1", text(args[0])); break;
    case "click": await k.click(page, kMain, args[0]); break;
    default: throw new Error(`no such act: ${kind}`);
    }
}

for (const engine of engines) {
    describe(engine, () => {
        let browser, server, scratch;
        before(async () => {
            [browser, server] = await Promise.all([launch(engine), serve(pageDir())]);
            scratch = fs.mkdtempSync(path.join(os.tmpdir(), "keldora-file-"));
        });
        after(async () => {
            await browser?.close();
            await server?.close();
            fs.rmSync(scratch, {recursive: true, force: true});
        });

        test("a result selected with the mouse is copied with Ctrl+C", async () => {
            const page = await k.openKeldora(browser, `${server.origin}/index.html`);
            await solveCopper(page);
            for (const [name, expected] of [["Lbl_v2", "73.7898465171192"], ["Lbl_v", "7.37898465171192E-05"],
                                            ["Lbl_z", "8.47E+28"]]) {
                await page.evaluate(() => navigator.clipboard.writeText("not copied"));
                await selectWithMouse(page, name);
                assert.equal(await page.evaluate(() => String(getSelection())), expected, `${name} selected`);
                await k.press(page, "KeyC", ["Control"]);
                assert.equal(await page.evaluate(() => navigator.clipboard.readText()), expected, `${name} copied`);
            }
            await page.close();
        });

        for (const s of selection.scenarios) {
            test(`a double-click selects the whole value: ${s.name}`, async () => {
                const page = await k.openKeldora(browser, `${server.origin}/index.html`);
                for (const act of s.acts)
                    await perform(page, act);
                for (const [name, at, value] of s.doubleClicks) {
                    const expected = text(value);
                    assert.equal(await k.shownText(page, kMain, name), expected, "the value the row is about");
                    await page.evaluate(() => getSelection().removeAllRanges());
                    const {x, y} = await characterBox(page, name, at);
                    await page.mouse.click(x, y, {count: 2});
                    assert.equal(await page.evaluate(() => String(getSelection())), expected, `${name} at ${at} selected`);
                    assert.equal(await copied(page), expected, `${name} at ${at} copied`);
                    // A click elsewhere, away from any label, so that the next double-click counts afresh.
                    await page.mouse.click(1200, 700);
                }
                await page.close();
            });
        }

        test("a selection across a value and its unit, and across lines, copies them a blank apart", async () => {
            const page = await k.openKeldora(browser, `${server.origin}/index.html`);
            await perform(page, ["type", "Txt_i", "10"]);
            await perform(page, ["type", "Txt_a", "2.5"]);
            await perform(page, ["pick", "Copper"]);
            await perform(page, ["click", "Command1"]);
            const cases = [
                [["Lbl_v2", 0], ["Label6", 22], "295.159386068477 micro meters per second"],
                [["Lbl_v", 0], ["Lbl_q", 16], "0.000295159386068477 meters per second"],
                [["Lbl_v", 3], ["Lbl_v2", 2], "00295159386068477 meters per second 295"],
                [["Lbl_v", 0], ["Label6", 22],
                 "0.000295159386068477 meters per second 295.159386068477 micro meters per second"],
            ];
            for (const [from, to, expected] of cases) {
                await page.evaluate(() => getSelection().removeAllRanges());
                await drag(page, from, to);
                assert.equal(await copied(page), expected, `${from} to ${to}`);
            }
            // A text box with a selection of its own copies that, with a value still selected.
            await drag(page, ["Lbl_v2", 0], ["Label6", 22]);
            await k.tabTo(page, kMain, "Txt_a");
            await k.press(page, "KeyA", ["Control"]);
            assert.equal(await copied(page), "2.5");
            await page.close();
        });

        test("keldora.html alone, opened from file://, works and asks for nothing else", async () => {
            const file = path.join(scratch, "keldora.html");
            fs.copyFileSync(path.join(pageDir(), "keldora.html"), file);
            const url = pathToFileURL(file).href;
            const asked = [];
            const page = await k.openKeldora(browser, url, {
                beforeLoad: (p) => p.on("request", (request) => asked.push(request.url())),
            });
            await solveCopper(page);
            assert.equal(await k.shownText(page, kMain, "Lbl_v"), "7.37898465171192E-05");
            assert.equal(await k.shownText(page, kMain, "Lbl_v2"), "73.7898465171192");
            await k.click(page, kMain, "Command3");
            assert.deepEqual(await k.openWindows(page), [kMain, "frm_About"]);
            // Its pictures and faces are inside it.
            const pictures = await page.$$eval("img", (all) => all.map((i) => ({src: i.currentSrc || i.src, ok: i.complete && i.naturalWidth > 0})));
            assert.ok(pictures.length > 0 && pictures.every((p) => p.ok), JSON.stringify(pictures.map((p) => p.src.slice(0, 40))));
            const faces = await page.evaluate(() => [...document.fonts].map((f) => `${f.family} ${f.weight} ${f.status}`));
            assert.ok(faces.length > 0, "the page brings its faces");
            assert.deepEqual(faces.filter((f) => !f.endsWith("loaded") && !f.endsWith("unloaded")), [], "no face failed");
            // Firefox reports no request for a file: URL, Chromium does; both
            // report the data: URLs. A file that the page needed beside it
            // would be missing here, and its picture or face with it.
            assert.ok(asked.length > 0, "requests are seen");
            const elsewhere = asked.filter((u) => u !== url && !u.startsWith("data:") && !u.startsWith("blob:"));
            assert.deepEqual(elsewhere.map((u) => u.slice(0, 100)), []);
            await page.close();
        });
    });
}
