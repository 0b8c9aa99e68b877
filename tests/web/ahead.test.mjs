// The main window is drawn before the program has loaded, from the calls the
// program makes as it starts, written down when the page was built. What is
// typed, picked or pressed meanwhile reaches the program once it runs, in the
// very window that was drawn; if the program's calls turn out otherwise (the
// colour scheme changed meanwhile), its own window takes the drawn one's place.
import assert from "node:assert/strict";
import http from "node:http";
import {after, before, describe, test} from "node:test";

import {pageHandler} from "../../forms/web/serve.mjs";
import {engines, launch, newTab} from "./lib/browsers.mjs";
import * as k from "./lib/keldora.mjs";
import {kMain, pageDir} from "./lib/tables.mjs";

// The page's server, holding back the program's glue until `release`.
async function holdingTheProgram(root) {
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    const handler = pageHandler(root);
    const server = http.createServer(async (request, response) => {
        if (/^\/keldora(\.[0-9a-f]{8})?\.js$/.test(new URL(request.url, "http://localhost").pathname))
            await held;
        handler(request, response);
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/index.html`,
        release,
        close: () => new Promise((resolve) => {
            release();
            server.closeAllConnections?.();
            server.close(resolve);
        }),
    };
}

// Opens the page with the program held back, once its main window stands.
// The page has not finished loading until the program's glue is in.
async function drawnAhead(browser, site) {
    const page = await newTab(browser);
    page.loaded = page.goto(site.url);
    await page.waitForSelector(k.controlSelector(kMain, "Command1"), {visible: true});
    assert.notEqual(await page.evaluate(() => document.documentElement.dataset.running), "true",
                    "the program is not running yet");
    // Marks the window drawn, to know it again.
    await page.$eval(k.windowSelector(kMain), (w) => { w.dataset.drawnAhead = "yes"; });
    return page;
}

const running = (page) => k.waitFor(page, () => document.documentElement.dataset.ready === "true");

for (const engine of engines) {
    describe(engine, () => {
        let browser;
        before(async () => { browser = await launch(engine); });
        after(async () => { await browser?.close(); });

        test("typed, picked and pressed before the program runs, Solve answers in the window drawn", async () => {
            const site = await holdingTheProgram(pageDir());
            try {
                const page = await drawnAhead(browser, site);
                assert.deepEqual(await k.entries(page, kMain, "Combo1"),
                                 ["Copper", "Aluminium", "Lead", "Ferrous", "Silver", "Gold"]);
                assert.equal(await k.focusedControl(page), `${kMain}.Txt_i`, "the window opened with its focus");
                await k.typeInto(page, kMain, "Txt_i", "1");
                await k.typeInto(page, kMain, "Txt_a", "1");
                await k.pick(page, kMain, "Combo1", "Copper");
                await k.click(page, kMain, "Command1");
                assert.equal(await k.shownText(page, kMain, "Lbl_v"), "", "no answer without the program");

                site.release();
                await page.loaded;
                await running(page);
                await k.settle(page);
                assert.deepEqual(await k.openWindows(page), [kMain]);
                assert.equal(await page.$eval(k.windowSelector(kMain), (w) => w.dataset.drawnAhead), "yes");
                assert.equal(await k.shownText(page, kMain, "Txt_i"), "1");
                assert.equal(await k.shownText(page, kMain, "Combo1"), "Copper");
                assert.equal(await k.shownText(page, kMain, "Lbl_v"), "7.37898465171192E-05");
                await page.close();
            } finally {
                await site.close();
            }
        });

        // Firefox takes its colour scheme from a preference read at start.
        test("a colour scheme changed before the program runs: the program's own window, in it",
             {skip: engine !== "chromium" && "the scheme is set once per browser"}, async () => {
            const site = await holdingTheProgram(pageDir());
            try {
                const page = await drawnAhead(browser, site);
                const colourOf = (name) => page.$eval(k.controlSelector(kMain, name), (e) => getComputedStyle(e).color);
                const light = await colourOf("Label1");
                const session = await page.createCDPSession();
                await session.send("Emulation.setEmulatedMedia", {features: [{name: "prefers-color-scheme", value: "dark"}]});

                site.release();
                await page.loaded;
                await running(page);
                assert.deepEqual(await k.openWindows(page), [kMain]);
                assert.equal(await page.$eval(k.windowSelector(kMain), (w) => w.dataset.drawnAhead), undefined);
                assert.notEqual(await colourOf("Label1"), light);
                assert.deepEqual(await k.entries(page, kMain, "Combo1"),
                                 ["Copper", "Aluminium", "Lead", "Ferrous", "Silver", "Gold"]);
                assert.equal(await k.solveCopper(page), "7.37898465171192E-05");
                await page.close();
            } finally {
                await site.close();
            }
        });
    });
}
