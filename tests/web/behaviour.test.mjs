// The main window's behaviour scenarios, shared with the desktop's tests,
// driven with the mouse and the keyboard in each engine; the message boxes in
// order, with the banner and the results written only after the last.
import assert from "node:assert/strict";
import {describe, test} from "node:test";

import {engines} from "./lib/browsers.mjs";
import {sharedKeldora} from "./lib/fixture.mjs";
import * as k from "./lib/keldora.mjs";
import {kMain, scenarios, text} from "./lib/tables.mjs";

const table = scenarios("behaviour.json");

async function perform(page, [kind, ...args], seen) {
    switch (kind) {
    case "type": await k.typeInto(page, kMain, args[0], text(args[1])); break;
    case "retype": await k.typeInto(page, kMain, args[0], text(args[1]), {replace: true}); break;
    case "paste": {
        const pasted = text(args[1]);
        await k.pasteInto(page, kMain, args[0], pasted);
        // The whole paste arrives, as on the desktop; line breaks show as their pictures.
        const shown = pasted.replaceAll("\r", "\u240d").replaceAll("\n", "\u240a");
        assert.equal(await k.shownText(page, kMain, args[0]), shown, `the paste into ${args[0]}`);
        break;
    }
    case "pick": await k.pick(page, kMain, "Combo1", text(args[0])); break;
    case "key":
        // Tab to the control, unless it has the focus already (its list open, say).
        await k.tabTo(page, kMain, args[0]);
        await k.press(page, ...(args[1].startsWith("Alt+") ? [args[1].slice(4), ["Alt"]] : [args[1]]));
        await k.settle(page);
        break;
    case "click": await k.click(page, kMain, args[0]); break;
    case "overwrite":
        // The test, not a user, changes the label: to see that a handler writes it again.
        await (await k.control(page, kMain, args[0])).evaluate((e, t) => { e.textContent = t; }, text(args[1]));
        break;
    default: throw new Error(`no such act: ${kind}`);
    }
    await k.answerBoxes(page, seen);
}

const resultLabels = async (page) =>
    (await Promise.all(["Lbl_e", "Lbl_v", "Lbl_v2", "Lbl_y"].map((name) => k.shownText(page, kMain, name)))).join("|");

for (const engine of engines) {
    describe(engine, () => {
        let server, page;
        sharedKeldora(engine, (opened) => ({server, page} = opened));

        test("a program that stops says so, and the page answers nothing more", async () => {
            await k.reload(page, `${server.origin}/index.html`);
            // As the runtime reports that it stopped, for want of memory say.
            await page.evaluate(() => Module.onAbort("stopped by the test"));
            await k.waitFor(page, () => !document.getElementById("stopped").hidden);
            assert.equal(await page.$eval("#stopped", (e) => [e.textContent, e.getAttribute("role")].join("|")),
                         "Keldora stopped; reload the page.|alert");
            assert.equal(await page.$eval("#desktop", (e) => e.inert), true);
        });

        for (const s of table.scenarios) {
            // Firefox's clipboard drops a NUL before any page sees it.
            const nul = s.acts.some(([kind, , pasted]) => kind === "paste" && text(pasted).includes("\0"));
            test(s.name, {skip: engine === "firefox" && nul && "Firefox's clipboard drops a NUL"}, async () => {
                await k.reload(page, `${server.origin}/index.html`);
                const seen = [];
                for (const act of s.acts)
                    await perform(page, act, seen);
                assert.deepEqual(seen.map((box) => box.text), s.messages.map(text));
                for (const [name, expected] of Object.entries(s.texts))
                    assert.equal(await k.shownText(page, kMain, name), text(expected), name);
                assert.deepEqual(await k.entries(page, kMain, "Combo1"), table.entries);
                if (s.focus)
                    assert.equal(await k.focusedControl(page), `${kMain}.${s.focus}`, "the focus");
            });
        }

        test("each box stands alone, over the labels the press before left, and the page waits for its OK",
             async () => {
            await k.reload(page, `${server.origin}/index.html`);
            const pressSolve = async (expected, before, afterwards) => {
                const seen = [];
                await k.click(page, kMain, "Command1");
                await k.answerBoxes(page, seen, async (p) => {
                    // While a box stands nothing else reacts: neither a click on
                    // Reset nor Tab, which stays on the box.
                    const reset = await (await k.control(p, kMain, "Command2")).boundingBox();
                    await p.mouse.click(reset.x + reset.width / 2, reset.y + reset.height / 2);
                    await k.settle(p);
                    await k.press(p, "Tab");
                    // Inert, the window's controls cannot even be focused from a script.
                    const inert = await (await k.control(p, kMain, "Txt_i")).evaluate((e) => {
                        e.focus();
                        return document.activeElement !== e;
                    });
                    return {
                        labels: await resultLabels(p),
                        boxes: await p.$$eval(".msgbox", (all) => all.length),
                        focus: await p.evaluate(() => document.activeElement?.matches(".msgbox button.msgbox-ok")),
                        inert,
                    };
                });
                assert.deepEqual(seen.map((b) => b.text), expected);
                for (const box of seen) {
                    assert.equal(box.caption, "Pellastra");
                    assert.equal(box.ok, "OK");
                    assert.deepEqual(box.whileOpen, {labels: before, boxes: 1, focus: true, inert: true});
                }
                assert.equal(await resultLabels(page), afterwards);
            };
            const zero = "You can't enter Zero";
            const banner = "OOOps..A Mistake !";

            await k.typeInto(page, kMain, "Txt_i", "0");
            await k.typeInto(page, kMain, "Txt_a", "0");
            await pressSolve([zero, zero, "Select Material"], "|||", `${banner}||0|or`);

            await k.click(page, kMain, "Command2");
            await k.typeInto(page, kMain, "Txt_i", "1");
            await k.typeInto(page, kMain, "Txt_a", "1");
            await k.click(page, kMain, "Command1");
            assert.equal(await k.shownText(page, kMain, "Lbl_v2"), "73.7898465171192");
            await k.typeInto(page, kMain, "Txt_i", "0", {replace: true});
            await k.typeInto(page, kMain, "Txt_a", "0", {replace: true});
            await pressSolve([zero, zero], "|7.37898465171192E-05|73.7898465171192|or", `${banner}||0|or`);
        });

        test("Enter and Escape answer a box too, and the focus goes back to Solve", async () => {
            await k.reload(page, `${server.origin}/index.html`);
            await k.typeInto(page, kMain, "Txt_i", "0");
            await k.typeInto(page, kMain, "Txt_a", "0");
            await k.tabTo(page, kMain, "Command1");
            await k.press(page, "Enter");
            await k.settle(page);
            const texts = [];
            for (const answer of ["Enter", "Escape", "click"]) {
                texts.push(await (await k.element(page, ".msgbox .msgbox-text")).evaluate((e) => e.textContent));
                if (answer === "click")
                    await (await k.element(page, ".msgbox button.msgbox-ok")).click();
                else
                    await k.press(page, answer);
                await k.settle(page);
            }
            assert.equal(await page.$(".msgbox"), null);
            assert.deepEqual(texts, ["You can't enter Zero", "You can't enter Zero", "Select Material"]);
            assert.equal(await k.shownText(page, kMain, "Lbl_e"), "OOOps..A Mistake !");
            assert.equal(await k.focusedControl(page), `${kMain}.Command1`);
        });

        test("re-picking the selected entry from the keyboard runs the pick again", async () => {
            await k.reload(page, `${server.origin}/index.html`);
            await k.pick(page, kMain, "Combo1", "Lead");
            const lbl = await k.control(page, kMain, "Lbl_z");
            for (const open of [["ArrowDown", ["Alt"]], ["F4", []]]) {
                await lbl.evaluate((e) => { e.textContent = "x"; });
                await k.tabTo(page, kMain, "Combo1");
                await k.press(page, ...open);
                await k.press(page, "Enter");
                await k.settle(page);
                assert.equal(await k.shownText(page, kMain, "Lbl_z"), "1.32E+29", open[0]);
                assert.equal(await k.shownText(page, kMain, "Combo1"), "Lead");
            }
            // Escape closes the list and picks nothing.
            await lbl.evaluate((e) => { e.textContent = "x"; });
            await k.press(page, "F4");
            await k.press(page, "ArrowDown");
            await k.press(page, "Escape");
            await k.settle(page);
            assert.equal(await k.shownText(page, kMain, "Lbl_z"), "x");
            assert.equal(await k.shownText(page, kMain, "Combo1"), "Lead");
        });
    });
}
