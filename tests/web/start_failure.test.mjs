// When the page cannot start, it says what happened and what to do, in
// place of an empty desktop: a file of it missing (and what the host
// answered), a host serving another release's file, index.html opened from
// disk where the browser loads nothing beside it, JavaScript turned off. A
// face that never comes keeps nothing from starting.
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

// A file of the page by its plain name, whatever name the page gives it.
function fileOf(dir, plain) {
    const [, stem, extension] = plain.match(/^(.*)(\.[^.]+)$/);
    const found = fs.readdirSync(dir).filter((f) => f === plain ||
        (f.startsWith(`${stem}.`) && f.endsWith(extension) && /^[0-9a-f]{8,}$/.test(f.slice(stem.length + 1, -extension.length))));
    assert.equal(found.length, 1, `one ${plain} in ${found.join(", ")}`);
    return found[0];
}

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

        // The wasm travels inside the page: the glue is the one file it runs from.
        for (const missing of ["keldora.js"]) {
            test(`${missing} missing: the page says what the host answered, and what to do`, async () => {
                const dir = path.join(copy, missing);
                fs.cpSync(pageDir(), dir, {recursive: true});
                const file = fileOf(dir, missing);
                fs.rmSync(path.join(dir, file));
                const server = await serve(dir);
                try {
                    const page = await newTab(browser);
                    await page.goto(`${server.origin}/index.html`);
                    assert.equal(await note(page), `Keldora could not start: the host answered 404 Not Found for ${
                        file}. Reload the page; if it still does not start, open keldora.html instead.`);
                    const shown = await page.$eval("#stopped", (e) => e.checkVisibility() && e.getAttribute("role"));
                    assert.equal(shown, "alert");
                    // The way out is a link to it.
                    assert.equal(await page.$eval("#stopped a", (a) => a.href), `${server.origin}/keldora.html`);
                    await page.close();
                } finally {
                    await server.close();
                }
            });
        }

        // A host part-way through an upload, or a cache on the way, with
        // another release's bytes under this release's name: never run, but said.
        for (const other of ["keldora.js"]) {
            test(`${other} of another release under this one's name: the page says so, and runs nothing`, async () => {
                const dir = path.join(copy, `other-${other}`);
                fs.cpSync(pageDir(), dir, {recursive: true});
                const file = fileOf(dir, other);
                fs.appendFileSync(path.join(dir, file), "\nglobalThis.keldoraOther = true;\n");
                const server = await serve(dir);
                try {
                    const page = await newTab(browser);
                    await page.goto(`${server.origin}/index.html`);
                    assert.equal(await note(page), `Keldora could not start: the host is serving files of another ` +
                                 `release (${file} is not this page's). Reload the page once the host's files have ` +
                                 "all been uploaded; if it still does not start, upload the release again, " +
                                 "index.html last, or open keldora.html instead.");
                    assert.equal(await page.evaluate(() => globalThis.keldoraOther ?? false), false);
                    await page.close();
                } finally {
                    await server.close();
                }
            });
        }

        test("a face that never answers: the program starts without it, and solves", async () => {
            const site = await host(pageDir());
            try {
                site.hold((asked) => /\/fonts\/KeldoraSans-Regular(\.[0-9a-f]+)?\.woff2$/.test(asked));
                const page = await newTab(browser);
                // The page never finishes loading while its face is held.
                await page.goto(site.url, {waitUntil: "domcontentloaded"});
                await k.waitFor(page, () => document.documentElement.dataset.running === "true");
                assert.ok(site.asked.some((asked) => asked.includes("/fonts/KeldoraSans-Regular")), "the face was asked for");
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
