// What a block of tests shares: one browser of the engine, a server of the
// built page, and the page open in a tab, made before the block's first test
// and closed after its last. `take` receives {browser, server, url, page}.
import {after, before} from "node:test";

import {launch} from "./browsers.mjs";
import {openKeldora} from "./keldora.mjs";
import {serve} from "./server.mjs";
import {pageDir} from "./tables.mjs";

export function sharedKeldora(engine, take, {beforeLoad} = {}) {
    let browser, server;
    before(async () => {
        [browser, server] = await Promise.all([launch(engine), serve(pageDir())]);
        const url = `${server.origin}/index.html`;
        take({browser, server, url, page: await openKeldora(browser, url, {beforeLoad})});
    });
    after(async () => {
        await browser?.close();
        await server?.close();
    });
}
