// Once loaded, the page opens and works with its server gone, as a web
// calculator taken on a train does; installed from a school's subfolder, it
// is an app of that folder alone, and a copy in another folder keeps its
// own. The single file needs no server at all. The keeper keeps what it can,
// never bytes that are not the release's, says when it cannot, and takes
// back what has gone from it.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, before, describe, test} from "node:test";

import {stampRelease} from "../../forms/web/release.mjs";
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

// The page as a school changes it by hand, its text alone.
const changePage = (dir) => {
    const index = path.join(dir, "index.html");
    fs.writeFileSync(index, fs.readFileSync(index, "utf8")
        .replace('<meta charset="utf-8">', '<meta charset="utf-8">\n<meta name="release" content="2">'));
};

// A host part-way through an upload: under an address of the release, the
// bytes of another. Each alters a copy of the page and gives the address.
const otherBytes = [
    {file: "index.html", needed: true, alter: (dir) => { changePage(dir); return "index.html"; }},
    {file: "the logo", needed: false, alter: (dir) => {
        const logo = fs.readdirSync(dir).find((f) => /^logo\.[0-9a-f]{8}\.(png|webp)$/.test(f));
        fs.appendFileSync(path.join(dir, logo), "another release");
        return logo;
    }},
];

// A second copy of the page beside the first, in another folder of the host.
const secondCopies = [
    {name: "the same release", change: () => {}},
    {name: "another release", change: (dir) => { changePage(dir); stampRelease(dir); }},
];

// What this host's keeper holds, by address; null where it holds no release.
const keptAddresses = (page) => page.evaluate(async () => {
    const name = (await caches.keys()).find((n) => n.startsWith("keldora "));
    return name ? (await (await caches.open(name)).keys()).map((request) => request.url) : null;
});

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

        for (const {file, needed, alter} of otherBytes) {
            test(`${file} on the host with bytes that are not the release's is not kept` +
                 `${needed ? ", nor is the release, and the page says why" : "; the rest is"}`, async () => {
                const dir = fs.mkdtempSync(path.join(os.tmpdir(), "keldora-otherbytes-"));
                fs.cpSync(pageDir(), dir, {recursive: true});
                const address = alter(dir);
                const site = await host(dir, {folder});
                try {
                    const page = await newTab(browser);
                    await page.goto(site.url);
                    // The keeper either takes the page or says why it cannot.
                    await k.waitFor(page, () => document.documentElement.dataset.ready === "true" &&
                        Boolean(navigator.serviceWorker.controller || !document.getElementById("keeper").hidden));
                    const kept = await keptAddresses(page);
                    if (needed) {
                        assert.equal(kept, null, "no release is kept");
                        assert.equal(await page.$eval("#keeper", (e) => e.checkVisibility() && e.textContent),
                                     `Keldora cannot be kept for working offline: the host serves another release's ${
                                         address}.`);
                    } else {
                        assert.ok(kept?.includes(`${site.url}index.html`), "the release is kept");
                        assert.ok(!kept.includes(site.url + address), `${address} is not kept`);
                    }
                    await solves(page);
                    await page.close();
                } finally {
                    await site.close();
                    fs.rmSync(dir, {recursive: true, force: true});
                }
            });
        }

        for (const {name, change} of secondCopies) {
            test(`two copies of the page in two folders of one host, ${name}: each keeps its own, offline too`,
                 async () => {
                const root = fs.mkdtempSync(path.join(os.tmpdir(), "keldora-twocopies-"));
                const folders = ["physics", "chemistry"];
                for (const copy of folders)
                    fs.cpSync(pageDir(), path.join(root, copy), {recursive: true});
                change(path.join(root, folders[1]));
                const site = await host(root, {folder: "/school/"});
                try {
                    const urls = folders.map((copy) => `${site.url}${copy}/`);
                    // One tab, as a visitor goes from one to the other.
                    const page = await k.openKeldora(browser, urls[0]);
                    assert.equal(await keeperInCharge(page), urls[0]);
                    await k.reload(page, urls[1]);
                    assert.equal(await keeperInCharge(page), urls[1]);
                    await site.close();
                    for (const url of urls) {
                        await k.reload(page, url);
                        await solves(page);
                    }
                    await page.close();
                } finally {
                    await site.close();
                    fs.rmSync(root, {recursive: true, force: true});
                }
            });
        }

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
