// A text box shows a pasted line break as its picture, yet holds it apart
// from the same picture typed: through edits beside it and their undoing,
// and out through the clipboard and back.
import assert from "node:assert/strict";
import {describe, test} from "node:test";

import {engines} from "./lib/browsers.mjs";
import {sharedKeldora} from "./lib/fixture.mjs";
import * as k from "./lib/keldora.mjs";
import {kMain} from "./lib/tables.mjs";

const kLineFeed = "\u240a";
// The velocity for 1 A and for 12 A through 1 sq.mm of copper: a line break
// is passed over in a number, its picture ends one.
const kOne = "7.37898465171192E-05";
const kTwelve = "0.000885478158205431";

async function solve(page) {
    await k.typeInto(page, kMain, "Txt_a", "1");
    await k.pick(page, kMain, "Combo1", "Copper");
    await k.click(page, kMain, "Command1");
    return k.shownText(page, kMain, "Lbl_v");
}

const clipboard = (page) => page.evaluate(() => navigator.clipboard.readText());

for (const engine of engines) {
    describe(engine, () => {
        let server, page;
        sharedKeldora(engine, (opened) => ({server, page} = opened));

        // 1, a pasted line feed, a typed picture of one, 2; the caret goes back
        // from the end, and Backspace takes the character before it.
        const kBackspaces = [
            // caret moved left -> what remains is read as
            [2, "the line break", kOne],
            [1, "the typed picture", kTwelve],
        ];
        for (const [lefts, taken, expected] of kBackspaces) {
            test(`a Backspace beside two alike pictures takes ${taken}`, async () => {
                await k.reload(page, `${server.origin}/index.html`);
                await k.pasteInto(page, kMain, "Txt_i", "1\n");
                await k.typeInto(page, kMain, "Txt_i", `${kLineFeed}2`);
                assert.equal(await k.shownText(page, kMain, "Txt_i"), `1${kLineFeed}${kLineFeed}2`);
                for (let i = 0; i < lefts; ++i)
                    await k.press(page, "ArrowLeft");
                await k.press(page, "Backspace");
                assert.equal(await k.shownText(page, kMain, "Txt_i"), `1${kLineFeed}2`);
                assert.equal(await solve(page), expected);
            });
        }

        test("an undo brings a line break back as the line break it was", async () => {
            await k.reload(page, `${server.origin}/index.html`);
            await k.pasteInto(page, kMain, "Txt_i", "1\n2");
            await k.press(page, "ArrowLeft");
            await k.press(page, "Backspace");
            assert.equal(await k.shownText(page, kMain, "Txt_i"), "12");
            await k.press(page, "KeyZ", ["Control"]);
            await k.settle(page);
            assert.equal(await k.shownText(page, kMain, "Txt_i"), `1${kLineFeed}2`);
            assert.equal(await solve(page), kTwelve);
        });

        test("a box's text copied or cut goes out with its line breaks and pastes back as it was", async () => {
            await k.reload(page, `${server.origin}/index.html`);
            const held = `1\n2${kLineFeed}3`;
            await k.pasteInto(page, kMain, "Txt_i", held);
            for (const key of ["KeyC", "KeyX"]) {
                await page.evaluate(() => navigator.clipboard.writeText("not copied"));
                await k.press(page, "KeyA", ["Control"]);
                await k.press(page, key, ["Control"]);
                await k.settle(page);
                assert.equal(await clipboard(page), held, key);
            }
            assert.equal(await k.shownText(page, kMain, "Txt_i"), "");
            await k.press(page, "KeyV", ["Control"]);
            await k.settle(page);
            assert.equal(await k.shownText(page, kMain, "Txt_i"), `1${kLineFeed}2${kLineFeed}3`);
            assert.equal(await solve(page), kTwelve);
        });
    });
}
