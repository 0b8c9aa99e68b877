// When the page cannot start, it says what happened and what to do, in
// place of an empty desktop: a file of it missing, index.html opened from
// disk where the browser loads nothing beside it, JavaScript turned off.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {pathToFileURL} from "node:url";
import {after, before, describe, test} from "node:test";

import {engines, launch, newTab} from "./lib/browsers.mjs";
import {host} from "./lib/host.mjs";
import * as k from "./lib/keldora.mjs";
import {serve} from "./lib/server.mjs";
import {pageDir} from "./lib/tables.mjs";

// The note that stands in the page's place, once it shows.
async function note(page) {
    await k.waitFor(page, () => {
        const stopped = document.getElementById("stopped");
        return document.documentElement.dataset.ready === "true" || (stopped && !stopped.hidden);
    });
    return page.evaluate(() => {
        const stopped = document.getElementById("stopped");
        return stopped.hidden ? "(started)" : stopped.textContent;
    });
}

for (const engine of engines) {
    describe(engine, () => {
        let browser, copy;
        before(async () => {
            browser = await launch(engine);
            copy = fs.mkdtempSync(path.join(os.tmpdir(), "keldora-page-"));
        });
        after(async () => {
            await browser?.close();
            if (copy)
                fs.rmSync(copy, {recursive: true, force: true});
        });

        for (const missing of ["keldora.wasm", "keldora.js"]) {
            test(`${missing} missing: the page says so, and what to do`, async () => {
                const dir = path.join(copy, missing);
                fs.cpSync(pageDir(), dir, {recursive: true});
                fs.rmSync(path.join(dir, missing));
                const server = await serve(dir);
                try {
                    const page = await newTab(browser);
                    await page.goto(`${server.origin}/index.html`);
                    assert.equal(await note(page), `Keldora could not start: ${missing} did not load. ` +
                                 "Reload the page; if it still does not start, open keldora.html instead.");
                    const shown = await page.$eval("#stopped", (e) => e.checkVisibility() && e.getAttribute("role"));
                    assert.equal(shown, "alert");
                    await page.close();
                } finally {
                    await server.close();
                }
            });
        }

        // An older host's types know no wasm: the page compiles it from its bytes.
        test("keldora.wasm sent as application/octet-stream: the page starts and solves", async () => {
            const site = await host(pageDir(), {typed: {".wasm": "application/octet-stream"}});
            try {
                const page = await newTab(browser);
                await page.goto(site.url);
                assert.equal(await note(page), "(started)");
                assert.equal(await k.solveCopper(page), "7.37898465171192E-05");
                await page.close();
            } finally {
                await site.close();
            }
        });

        test("index.html opened from disk starts, or says to open keldora.html", async () => {
            const page = await newTab(browser);
            await page.goto(pathToFileURL(path.join(pageDir(), "index.html")).href);
            // Chromium loads no file beside a page on disk; Firefox does.
            assert.equal(await note(page), engine === "chromium"
                ? "Keldora could not start: this browser does not load the files of a page opened from disk. " +
                  "Open keldora.html instead."
                : "(started)");
            await page.close();
        });

        test("JavaScript off: the page says it needs it", {skip: engine !== "chromium" &&
             "puppeteer turns JavaScript off over the DevTools protocol only"}, async () => {
            const server = await serve(pageDir());
            try {
                const page = await newTab(browser);
                await page.setJavaScriptEnabled(false);
                await page.goto(`${server.origin}/index.html`);
                const shown = await page.$eval("#noscript", (e) => e.checkVisibility() && e.textContent);
                assert.equal(shown, "Keldora needs JavaScript: turn it on for this page, then reload it.");
                await page.close();
            } finally {
                await server.close();
            }
        });
    });
}
