// Alt with the arrows on the main window's list, closed and open, as the
// desktop's list answers them: Alt+Down opens and closes, Alt+Up closes the
// open list and, on a closed one, goes up as Up does. A pick shows as the
// density written again over a label the test has changed.
import assert from "node:assert/strict";
import {describe, test} from "node:test";

import {engines} from "./lib/browsers.mjs";
import {sharedKeldora} from "./lib/fixture.mjs";
import * as k from "./lib/keldora.mjs";
import {kMain} from "./lib/tables.mjs";

// Each from Lead picked, the list closed or open (F4) first.
const kCases = [
    // open first, key  -> open after, highlighted entry, Lbl_z, the field shows
    {open: false, key: "ArrowUp", openAfter: false, highlighted: null, density: "1.81E+29", shows: "Aluminium"},
    {open: false, key: "ArrowDown", openAfter: true, highlighted: "Lead", density: "x", shows: "Lead"},
    {open: true, key: "ArrowUp", openAfter: false, highlighted: null, density: "x", shows: "Lead"},
    {open: true, key: "ArrowDown", openAfter: false, highlighted: null, density: "x", shows: "Lead"},
];

for (const engine of engines) {
    describe(engine, () => {
        let server, page;
        sharedKeldora(engine, (opened) => ({server, page} = opened));

        for (const c of kCases) {
            test(`Alt+${c.key} on ${c.open ? "an open" : "a closed"} list`, async () => {
                await k.reload(page, `${server.origin}/index.html`);
                await k.pick(page, kMain, "Combo1", "Lead");
                await k.tabTo(page, kMain, "Combo1");
                const field = await k.control(page, kMain, "Combo1");
                const popup = await k.popupOf(page, field);
                if (c.open) {
                    await k.press(page, "F4");
                    assert.equal(await popup.isVisible(), true, "F4 opens the list");
                }
                await (await k.control(page, kMain, "Lbl_z")).evaluate((e) => { e.textContent = "x"; });

                await k.press(page, c.key, ["Alt"]);
                await k.settle(page);

                assert.equal(await popup.isVisible(), c.openAfter, "the list is open");
                if (c.openAfter) {
                    const highlighted = await field.evaluate(
                        (e) => document.getElementById(e.getAttribute("aria-activedescendant"))?.textContent ?? null);
                    assert.equal(highlighted, c.highlighted);
                }
                assert.equal(await k.shownText(page, kMain, "Lbl_z"), c.density, "Lbl_z");
                assert.equal(await k.shownText(page, kMain, "Combo1"), c.shows);
            });
        }
    });
}
