// What a screen reader finds in the page: each control's role and name, the
// message box as a modal dialog, the announcements in order; and axe-core
// on each window and on a message box, with no violation.
import assert from "node:assert/strict";
import {describe, test} from "node:test";

import {accessibleOf, axeViolations} from "./lib/axe.mjs";
import {engines} from "./lib/browsers.mjs";
import {sharedKeldora} from "./lib/fixture.mjs";
import * as k from "./lib/keldora.mjs";
import {kAbout, kCovered, kFormula, kMain, windowTables} from "./lib/tables.mjs";

const opener = {[kMain]: null, [kAbout]: "Command3", [kFormula]: "Command4"};
const roleOf = {textbox: "textbox", list: "combobox", button: "button", picture: "img"};
const oneLine = (s) => s.replace(/\s+/g, " ").trim();
// A window is named as its tab is: its caption, with the program's name where
// the caption does not say it. "About" alone is the About button's name, and
// a screen reader leaves out a window's name where it repeats what had the focus.
const windowName = (caption) => (oneLine(caption).includes("Keldora") ? oneLine(caption) : `${oneLine(caption)} - Keldora`);

// Records, from before the page's first script, every announcement as it is added.
async function hearAnnouncements(page) {
    await page.evaluateOnNewDocument(() => {
        window.keldoraHeard = [];
        document.addEventListener("DOMContentLoaded", () => {
            const region = document.getElementById("announcements");
            new MutationObserver((changes) => {
                for (const change of changes)
                    for (const node of change.addedNodes) {
                        // An entry's lines, between its line breaks.
                        const lines = [""];
                        for (const part of node.childNodes) {
                            if (part.nodeName === "BR")
                                lines.push("");
                            else
                                lines[lines.length - 1] += part.textContent;
                        }
                        window.keldoraHeard.push({lines, duringBox: !!document.querySelector(".msgbox")});
                    }
            }).observe(region, {childList: true});
        });
    });
}

const heard = (page) => page.evaluate(() => window.keldoraHeard.splice(0).map((h) => h.lines));

for (const engine of engines) {
    describe(engine, () => {
        let browser, page, url;
        sharedKeldora(engine, (opened) => ({browser, page, url} = opened), {beforeLoad: hearAnnouncements});

        for (const [form, table] of windowTables()) {
            test(`${form}: roles and names, and axe-core finds nothing`, async () => {
                await k.reload(page, url);
                if (opener[form])
                    await k.click(page, kMain, opener[form]);
                const [frame] = await accessibleOf(page, k.windowSelector(form));
                assert.deepEqual([frame.role, oneLine(frame.name)], ["dialog", windowName(table.caption)]);
                if (opener[form]) {
                    const [button] = await accessibleOf(page, k.controlSelector(kMain, opener[form]));
                    assert.notEqual(oneLine(frame.name), button.name, "the window's name is not its button's");
                }
                // The title bar's close is the mouse's: a screen reader closes by the window's buttons.
                const [close] = await accessibleOf(page, `${k.windowSelector(form)} .titlebar button.close`);
                assert.equal(close.shown, false);

                const found = new Map((await accessibleOf(page, `${k.windowSelector(form)} .client > [data-control]`))
                    .map((a) => [a.control, a]));
                const textOf = (name) => table.controls.find((c) => c.name === name).text;
                for (const c of table.controls) {
                    const a = found.get(c.name);
                    if (c.kind === "label") {
                        // A covered label is heard by nobody; the others read as text.
                        assert.equal(a.shown, !kCovered.includes(`${form}.${c.name}`), `${c.name} shown to screen readers`);
                        continue;
                    }
                    const name = c.caption ? textOf(c.caption) : c.kind === "picture" ? c.spoken : c.text;
                    assert.deepEqual({role: a.role, name: a.name, description: a.description, shown: a.shown},
                                     {role: roleOf[c.kind], name, description: c.description, shown: true}, c.name);
                }
                if (form === kMain) {
                    // The entries as the open list shows them.
                    const field = await k.control(page, form, "Combo1");
                    await field.click();
                    const id = await (await k.popupOf(page, field)).evaluate((e) => e.id);
                    const options = await accessibleOf(page, id ? `[id="${id}"] [role=option]`
                        : `${k.controlSelector(form, "Combo1")} [role=listbox] [role=option]`);
                    await k.press(page, "Escape");
                    assert.deepEqual(options.map((o) => [o.role, o.name]),
                                     (await k.entries(page, form, "Combo1")).map((entry) => ["option", entry]));
                    assert.equal(options.length, 6);
                }
                assert.deepEqual(await axeViolations(page), []);
            });
        }

        // Chromium shows its own accessibility tree to the test; Firefox over
        // BiDi does not, so there the name computation above stands for it.
        test("the browser's own accessibility tree: each window a named dialog, its fields named and told",
             {skip: engine !== "chromium" && "Firefox offers no accessibility tree over WebDriver BiDi"}, async () => {
            await k.reload(page, url);
            await k.pick(page, kMain, "Combo1", "Copper");
            await k.click(page, kMain, "Command3");
            await k.click(page, kMain, "Command4");
            const flat = [];
            const walk = (node, inside) => {
                const here = node.role === "dialog" ? node.name : inside;
                flat.push({role: node.role, name: node.name, description: node.description, dialog: here});
                for (const child of node.children ?? [])
                    walk(child, here);
            };
            walk(await page.accessibility.snapshot({interestingOnly: false}), null);
            const has = (role, name, dialog, description) => flat.some((n) => n.role === role && n.name === name &&
                n.dialog === dialog && (description === undefined || n.description === description));
            for (const [form, table] of windowTables()) {
                const dialog = windowName(table.caption);
                assert.ok(has("dialog", dialog, dialog), `${form} is a dialog named as its tab`);
                for (const c of table.controls.filter((c) => c.kind !== "label")) {
                    const name = c.caption ? table.controls.find((l) => l.name === c.caption).text
                                           : c.kind === "picture" ? c.spoken : c.text;
                    const role = {textbox: "textbox", list: "combobox", button: "button", picture: "image"}[c.kind];
                    assert.ok(has(role, name, dialog, c.description || undefined), `${form}.${c.name}: ${role} "${name}"`);
                }
            }
            // The code label, which the density covers, is not in the tree.
            const main = windowName(windowTables().get(kMain).caption);
            assert.equal(await k.shownText(page, kMain, "Label10"), "1");
            assert.equal(flat.some((n) => n.dialog === main && n.role === "StaticText" && n.name === "1"), false);
        });

        test("a message box is a modal dialog named Pellastra and told by its message, its OK telling both; axe finds nothing",
             async () => {
            await k.reload(page, url);
            await k.typeInto(page, kMain, "Txt_i", "0");
            await k.typeInto(page, kMain, "Txt_a", "1");
            await k.pick(page, kMain, "Combo1", "Copper");
            await k.click(page, kMain, "Command1");
            const [box] = await accessibleOf(page, ".msgbox");
            assert.deepEqual({role: box.role, name: box.name, description: box.description},
                             {role: "dialog", name: "Pellastra", description: "You can't enter Zero"});
            assert.equal(await page.$eval(".msgbox", (b) => b.getAttribute("aria-modal")), "true");
            // What a screen reader says as the focus comes to the box, once.
            const [ok] = await accessibleOf(page, ".msgbox button.msgbox-ok");
            assert.deepEqual([ok.role, ok.name, ok.description], ["button", "OK", "Pellastra You can't enter Zero"]);
            assert.equal(await page.evaluate(() => document.activeElement?.matches(".msgbox-ok")), true);
            assert.deepEqual(await axeViolations(page), []);
            await k.answerBoxes(page, []);
        });

        test("the announcements, in order: picks, results with their units, the banner after the last box",
             async () => {
            await k.reload(page, url);
            const region = await k.element(page, "#announcements");
            assert.ok(["polite", "assertive"].includes(await region.evaluate((e) => e.getAttribute("aria-live"))));
            assert.equal(await region.evaluate((e) => !e.closest("[aria-hidden=true]") && getComputedStyle(e).display !== "none"), true);
            assert.deepEqual(await heard(page), [], "a window that opens announces nothing");

            await k.tabTo(page, kMain, "Combo1");
            for (const expected of ["Copper, Free Electron Density 8.47E+28", "Aluminium, Free Electron Density 1.81E+29"]) {
                await k.press(page, "ArrowDown");
                await k.settle(page);
                assert.deepEqual(await heard(page), [[expected]]);
            }
            for (let again = 0; again < 2; ++again) {
                await k.pick(page, kMain, "Combo1", "Lead");
                assert.deepEqual(await heard(page), [["Lead, Free Electron Density 1.32E+29"]], "the same entry again");
            }

            await k.pick(page, kMain, "Combo1", "Copper");
            await k.typeInto(page, kMain, "Txt_i", "1");
            await k.typeInto(page, kMain, "Txt_a", "1");
            await heard(page);
            for (let press = 0; press < 2; ++press) {
                await k.click(page, kMain, "Command1");
                assert.deepEqual(await heard(page), [["7.37898465171192E-05 meters per second",
                                                      "73.7898465171192 micro meters per second"]], `Solve ${press + 1}`);
            }

            await k.typeInto(page, kMain, "Txt_i", "0", {replace: true});
            await k.click(page, kMain, "Command1");
            const during = [];
            await k.answerBoxes(page, during, (p) => p.evaluate(() => window.keldoraHeard.length));
            assert.deepEqual(during.map((b) => [b.text, b.whileOpen]), [["You can't enter Zero", 0]],
                             "nothing is said over the box");
            assert.deepEqual(await heard(page), [["OOOps..A Mistake !", "0 meters per second", "0 micro meters per second"]]);

            await k.click(page, kMain, "Command2");
            assert.deepEqual(await heard(page), [["Copper, Free Electron Density 8.47E+28"]], "Reset says only copper");
        });
    });
}
