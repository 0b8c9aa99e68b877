// A result selected with the mouse and copied with Ctrl+C reaches the
// clipboard; the self-contained page works on its own, opened from disk.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, before, describe, test} from "node:test";
import {pathToFileURL} from "node:url";

import {engines, launch} from "./lib/browsers.mjs";
import * as k from "./lib/keldora.mjs";
import {serve} from "./lib/server.mjs";
import {kMain, pageDir} from "./lib/tables.mjs";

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
