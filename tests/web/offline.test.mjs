// Once loaded, the page opens and works with its server gone, as a web
// calculator taken on a train does.
import assert from "node:assert/strict";
import {after, before, describe, test} from "node:test";

import {engines, launch} from "./lib/browsers.mjs";
import * as k from "./lib/keldora.mjs";
import {serve} from "./lib/server.mjs";
import {kMain, pageDir} from "./lib/tables.mjs";

for (const engine of engines) {
    describe(engine, () => {
        let browser, server;
        before(async () => {
            [browser, server] = await Promise.all([launch(engine), serve(pageDir())]);
        });
        after(async () => {
            await browser?.close();
            await server?.close();
        });

        test("after one load, the page opens and solves with its server stopped, by either address", async () => {
            const page = await k.openKeldora(browser, `${server.origin}/index.html`);
            // The page keeps its files once it is ready; wait for the keeper to take over.
            await page.evaluate(() => navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller ||
                new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve, {once: true}))));
            // Closed, the port refuses: only the page's own keeper can answer now.
            await server.close();
            // The address a person keeps is often the bare one.
            for (const address of ["index.html", ""]) {
                await k.reload(page, `${server.origin}/${address}`);
                await k.typeInto(page, kMain, "Txt_i", "1");
                await k.typeInto(page, kMain, "Txt_a", "1");
                await k.pick(page, kMain, "Combo1", "Copper");
                await k.click(page, kMain, "Command1");
                assert.equal(await k.shownText(page, kMain, "Lbl_v"), "7.37898465171192E-05", `/${address}`);
            }
            await page.close();
        });
    });
}
