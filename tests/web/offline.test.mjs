// Once loaded, the page opens and works with its server gone, as a web
// calculator taken on a train does; installed from a school's subfolder, it
// is an app of that folder alone. The single file needs no server at all.
// The keeper keeps what it can, says when it cannot, and takes back what
// has gone from it.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, before, describe, test} from "node:test";

import {engines, launch, newTab} from "./lib/browsers.mjs";
import {host} from "./lib/host.mjs";
import * as k from "./lib/keldora.mjs";
import {pageDir} from "./lib/tables.mjs";

const folder = "/school/keldora/";

const keeperInCharge = (page) => page.evaluate(() => navigator.serviceWorker.ready.then((registration) =>
    Promise.resolve(navigator.serviceWorker.controller || new Promise((resolve) =>
        navigator.serviceWorker.addEventListener("controllerchange", resolve, {once: true})))
        .then(() => registration.scope)));

const solves = async (page) => assert.equal(await k.solveCopper(page), "7.37898465171192E-05");

for (const engine of engines) {
    describe(engine, () => {
        let browser, site;
        before(async () => {
            [browser, site] = await Promise.all([launch(engine), host(pageDir(), {folder})]);
        });
        after(async () => {
            await browser?.close();
            await site?.close();
        });

        test("from a subfolder, the app opens at its start address and solves with the host gone", async () => {
            const page = await k.openKeldora(browser, `${site.url}index.html`);
            assert.equal(await keeperInCharge(page), site.url, "the keeper's scope is the page's folder");
            const manifest = await page.evaluate(async () => {
                const link = document.querySelector('link[rel="manifest"]');
                const response = await fetch(link.href);
                return {url: response.url, ...(await response.json())};
            });
            const start = new URL(manifest.start_url, manifest.url).href;
            assert.equal(start, site.url);
            assert.equal(new URL(manifest.scope, manifest.url).href, site.url);
            assert.equal(manifest.display, "standalone");
            // Each icon is the size it says it is.
            const sizes = await page.evaluate((icons, base) => Promise.all(icons.map((icon) => new Promise((resolve) => {
                const image = new Image();
                image.onload = () => resolve(`${image.naturalWidth}x${image.naturalHeight} ${icon.sizes}`);
                image.onerror = () => resolve(`no picture at ${icon.src}`);
                image.src = new URL(icon.src, base).href;
            }))), manifest.icons, manifest.url);
            assert.deepEqual(sizes, ["192x192 192x192", "512x512 512x512"]);

            if (engine === "chromium") {
                // What DevTools' Application panel shows before it offers to install.
                const session = await page.createCDPSession();
                const {installabilityErrors} = await session.send("Page.getInstallabilityErrors");
                assert.deepEqual(installabilityErrors, []);
                const {errors} = await session.send("Page.getAppManifest");
                assert.deepEqual(errors, []);
            }

            // Closed, the port refuses: only the page's own keeper can answer now.
            await site.close();
            await k.reload(page, start);
            await solves(page);
            await page.close();
        });

        test("a host that takes the page and never answers: the kept release runs after a few seconds", async () => {
            const hanging = await host(pageDir(), {folder});
            try {
                const page = await k.openKeldora(browser, `${hanging.url}index.html`);
                await keeperInCharge(page);
                hanging.holdPage();
                await k.reload(page, `${hanging.url}index.html`);
                assert.ok(hanging.asked.filter((path) => path === `${folder}index.html`).length >= 2,
                          "the page was asked of the host again");
                await solves(page);
                await k.waitFor(page, () => !document.getElementById("keeper").hidden);
                assert.equal(await page.$eval("#keeper", (e) => e.checkVisibility() && e.textContent),
                             "Keldora runs the copy this browser kept: the host did not answer within 8 seconds.");
                await page.close();
            } finally {
                await hanging.close();
            }
        });

        test("a keeper whose page has gone from it takes it again on the next load, and works offline", async () => {
            const site = await host(pageDir(), {folder});
            try {
                const page = await k.openKeldora(browser, site.url);
                await keeperInCharge(page);
                const entries = () => page.evaluate(async (url) => {
                    const name = (await caches.keys()).find((n) => n.startsWith("keldora "));
                    const cache = await caches.open(name);
                    return Promise.all([url, `${url}index.html`].map((u) => cache.match(u).then(Boolean)));
                }, site.url);
                assert.deepEqual(await entries(), [true, true]);
                // Another app of the same host clears what it takes for its own.
                await page.evaluate(async (url) => {
                    const name = (await caches.keys()).find((n) => n.startsWith("keldora "));
                    const cache = await caches.open(name);
                    await cache.delete(url);
                    await cache.delete(`${url}index.html`);
                }, site.url);
                await k.reload(page, site.url);
                await k.waitFor(page, async (url) => {
                    const name = (await caches.keys()).find((n) => n.startsWith("keldora "));
                    const cache = await caches.open(name);
                    return Boolean((await cache.match(url)) && (await cache.match(`${url}index.html`)));
                }, site.url);
                await site.close();
                await k.reload(page, site.url);
                await solves(page);
                await page.close();
            } finally {
                await site.close();
            }
        });

        test("a release without its logo on the host is kept with what it has, and works offline", async () => {
            const dir = fs.mkdtempSync(path.join(os.tmpdir(), "keldora-nologo-"));
            fs.cpSync(pageDir(), dir, {recursive: true});
            for (const file of fs.readdirSync(dir).filter((f) => /^logo[.@]/.test(f)))
                fs.rmSync(path.join(dir, file));
            const site = await host(dir, {folder});
            try {
                const page = await k.openKeldora(browser, site.url);
                assert.equal(await keeperInCharge(page), site.url);
                await site.close();
                await k.reload(page, site.url);
                await solves(page);
                await page.close();
            } finally {
                await site.close();
                fs.rmSync(dir, {recursive: true, force: true});
            }
        });

        test("offline.js missing from the host: the page says it cannot be kept for offline, and why", async () => {
            const dir = fs.mkdtempSync(path.join(os.tmpdir(), "keldora-nokeeper-"));
            fs.cpSync(pageDir(), dir, {recursive: true});
            fs.rmSync(path.join(dir, "offline.js"));
            const site = await host(dir, {folder});
            try {
                const page = await newTab(browser);
                await page.goto(site.url);
                await k.waitFor(page, () => !document.getElementById("keeper")?.hidden);
                assert.equal(await page.$eval("#keeper", (e) => e.checkVisibility() && e.textContent),
                             "Keldora cannot be kept for working offline: the host answered 404 Not Found for offline.js.");
                await solves(page);
                await page.close();
            } finally {
                await site.close();
                fs.rmSync(dir, {recursive: true, force: true});
            }
        });

        test("keldora.html over a web server keeps nothing and says nothing wrong", async () => {
            const other = await host(pageDir(), {folder});
            const page = await newTab(browser);
            const complaints = [];
            page.on("console", (message) => {
                if (message.type() === "error" || message.type() === "warn")
                    complaints.push(message.text());
            });
            page.on("pageerror", (error) => complaints.push(String(error)));
            try {
                await page.goto(`${other.url}keldora.html`);
                await k.waitFor(page, () => document.documentElement.dataset.ready === "true");
                // The load event has been and gone: a keeper would have been asked for by now.
                await k.waitFor(page, () => document.readyState === "complete");
                await k.settle(page);
                assert.equal(await page.evaluate(() => navigator.serviceWorker.getRegistrations()
                    .then((all) => all.length)), 0);
                assert.equal(await page.$('link[rel="manifest"]'), null);
                assert.deepEqual(complaints, []);
                await solves(page);
            } finally {
                await page.close();
                await other.close();
            }
        });
    });
}
