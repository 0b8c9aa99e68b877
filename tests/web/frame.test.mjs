// The window rules and the last-window rule, from the scenarios the desktop's
// frame tests run; windows open centred, move by their title bar, and the
// browser tab is titled with the active window's caption.
import assert from "node:assert/strict";
import {describe, test} from "node:test";

import {engines} from "./lib/browsers.mjs";
import {sharedKeldora} from "./lib/fixture.mjs";
import * as k from "./lib/keldora.mjs";
import {kAbout, kFormula, kMain, scenarios, text, windowTables} from "./lib/tables.mjs";

const table = scenarios("frame.json");
const materials = scenarios("behaviour.json").entries;

async function perform(page, [kind, form, ...args]) {
    assert.ok((await k.openWindows(page)).includes(form), `${form} is open for ${kind}`);
    switch (kind) {
    case "click": await k.click(page, form, args[0]); break;
    case "close": await k.closeBox(page, form); break;
    case "type": await k.typeInto(page, form, args[0], text(args[1])); break;
    default: throw new Error(`no such act: ${kind}`);
    }
}

const caption = (form) => windowTables().get(form).caption;
// A document's title reads with its runs of blanks as one: the web's rule, not the page's.
// The caption, with the program's name where it does not say it ("About - Keldora").
const tabTitle = (form) => {
    const shown = caption(form).replace(/\s+/g, " ").trim();
    return shown.includes("Keldora") ? shown : `${shown} - Keldora`;
};
const readTitle = async (page) => (await page.title()).replace(/[\s\u00a0]+/g, " ").trim();

for (const engine of engines) {
    describe(engine, () => {
        let browser, page, url;
        sharedKeldora(engine, (opened) => ({browser, page, url} = opened));

        for (const s of table.scenarios) {
            test(s.name, async () => {
                await k.reload(page, url);
                for (const act of s.acts)
                    await perform(page, act);
                const open = await k.openWindows(page);
                for (const form of [kMain, kAbout, kFormula])
                    assert.ok(open.filter((f) => f === form).length <= 1, `${form} at most once`);
                assert.deepEqual([kMain, kAbout, kFormula].filter((f) => open.includes(f)), s.open);
                // The program has ended exactly when no window is left, and says so.
                assert.equal(await k.isShown(page, "#ended"), s.open.length === 0, "#ended shown");
                if (open.includes(kMain)) {
                    assert.deepEqual(await k.entries(page, kMain, "Combo1"), materials);
                    for (const [name, expected] of Object.entries(s.mainTexts ?? {}))
                        assert.equal(await k.shownText(page, kMain, name), text(expected), name);
                }
            });
        }

        test("after the last window, Start again loads the main window afresh", async () => {
            await k.reload(page, url);
            await k.typeInto(page, kMain, "Txt_i", "12");
            await k.click(page, kMain, "Command5");
            assert.deepEqual(await k.openWindows(page), []);
            assert.ok(await k.isShown(page, "#ended button#restart"), "#ended offers #restart");
            await k.startAgain(page);
            assert.deepEqual(await k.openWindows(page), [kMain]);
            assert.equal(await k.isShown(page, "#ended"), false);
            assert.equal(await k.shownText(page, kMain, "Txt_i"), "");
            assert.equal(await k.focusedControl(page), `${kMain}.Txt_i`);
            await k.pick(page, kMain, "Combo1", "Copper");
            assert.equal(await k.shownText(page, kMain, "Lbl_z"), "8.47E+28");
            assert.equal(await readTitle(page), tabTitle(kMain));
        });

        test("closing a window activates the topmost one left, with the focus where it left it", async () => {
            await k.reload(page, url);
            const active = () => page.$$eval("#desktop .window.active", (all) => all.map((w) => w.dataset.form));
            await k.tabTo(page, kMain, "Command3");
            await k.press(page, "Enter");
            await k.settle(page);
            const aboutFirst = `${kAbout}.${windowTables().get(kAbout).tabOrder[0]}`;
            assert.equal(await k.focusedControl(page), aboutFirst);
            await k.press(page, "Tab");
            const aboutFocus = await k.focusedControl(page);
            assert.notEqual(aboutFocus, aboutFirst);
            // Bottom to top: About, main, formula.
            await k.click(page, kMain, "Txt_a");
            await k.tabTo(page, kMain, "Command4");
            await k.press(page, "Enter");
            await k.settle(page);
            assert.deepEqual(await active(), [kFormula]);

            await k.closeBox(page, kFormula);
            assert.deepEqual(await active(), [kMain]);
            assert.equal(await k.focusedControl(page), `${kMain}.Command4`);
            await k.closeBox(page, kMain);
            assert.deepEqual(await active(), [kAbout]);
            assert.equal(await k.focusedControl(page), aboutFocus);
        });

        test("windows open centred, the tab is titled by the active window, and a title bar moves its window",
             async () => {
            await k.reload(page, url);
            const frameBox = (form) => k.element(page, k.windowSelector(form)).then((w) => w.boundingBox());
            const viewport = page.viewport();
            const centred = async (form) => {
                const box = await frameBox(form);
                assert.ok(Math.abs(box.x + box.width / 2 - viewport.width / 2) <= 1, `${form} centred across`);
                assert.ok(Math.abs(box.y + box.height / 2 - viewport.height / 2) <= 1, `${form} centred down`);
            };
            await centred(kMain);
            assert.equal(await readTitle(page), tabTitle(kMain));
            for (const [button, form] of [["Command3", kAbout], ["Command4", kFormula]]) {
                await k.click(page, kMain, button);
                await centred(form);
                assert.equal(await readTitle(page), tabTitle(form));
                const active = await page.$$eval("#desktop .window.active", (all) => all.map((w) => w.dataset.form));
                assert.deepEqual(active, [form]);
            }
            await k.closeBox(page, kFormula);
            await k.closeBox(page, kAbout);
            assert.equal(await readTitle(page), tabTitle(kMain));

            const before = await frameBox(kMain);
            const bar = await (await k.element(page, `${k.windowSelector(kMain)} .titlebar .caption`)).boundingBox();
            const from = {x: bar.x + 20, y: bar.y + bar.height / 2};
            await page.mouse.move(from.x, from.y);
            await page.mouse.down();
            await page.mouse.move(from.x - 60, from.y + 40, {steps: 4});
            await page.mouse.up();
            const moved = await frameBox(kMain);
            assert.deepEqual([moved.x - before.x, moved.y - before.y], [-60, 40]);
        });
    });
}
