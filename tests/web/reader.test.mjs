// What a screen reader's user meets beyond the windows' own roles and names:
// the ended screen and the window after a restart, labels that are no
// clickable things, the open list's entries as the user arrows through them,
// announcements that are no history in the page and are not met again while
// reading it, one Close per window, and fields a browser can tell apart.
import assert from "node:assert/strict";
import {describe, test} from "node:test";

import {accessibleOf} from "./lib/axe.mjs";
import {engines} from "./lib/browsers.mjs";
import {sharedKeldora} from "./lib/fixture.mjs";
import * as k from "./lib/keldora.mjs";
import {kAbout, kMain} from "./lib/tables.mjs";

// Every announcement as it is added, every move of the focus, and how many
// times the selection has changed, from before the page's first script.
async function listen(page) {
    await page.evaluateOnNewDocument(() => {
        window.keldoraHeard = [];
        window.keldoraFocus = [];
        window.keldoraSelectionChanges = 0;
        document.addEventListener("selectionchange", () => ++window.keldoraSelectionChanges);
        document.addEventListener("DOMContentLoaded", () => {
            new MutationObserver((changes) => {
                for (const change of changes)
                    for (const node of change.addedNodes)
                        window.keldoraHeard.push(node.textContent);
            }).observe(document.getElementById("announcements"), {childList: true});
        });
        const name = (e) => (e ? e.dataset?.control || e.id || e.tagName : "nothing");
        document.addEventListener("focusout", (e) => window.keldoraFocus.push(`${name(e.target)} -> ${name(e.relatedTarget)}`), true);
    });
}

// The region's entries, each as its lines: its texts between line breaks.
const region = (page) => page.$eval("#announcements", (e) => [...e.children].map((entry) => {
    const lines = [""];
    for (const node of entry.childNodes) {
        if (node.nodeName === "BR")
            lines.push("");
        else
            lines[lines.length - 1] += node.textContent;
    }
    return lines;
}));

// The entries of the open list that a screen reader is told are selected,
// and the one it is on.
const listState = (page) => page.$eval(k.controlSelector(kMain, "Combo1"), (field) => {
    const options = [...document.getElementById(field.getAttribute("aria-controls")).children];
    return {
        selected: options.filter((o) => o.getAttribute("aria-selected") === "true").map((o) => o.textContent),
        on: document.getElementById(field.getAttribute("aria-activedescendant"))?.textContent ?? null,
    };
});

for (const engine of engines) {
    describe(engine, () => {
        let browser, page, url;
        sharedKeldora(engine, (opened) => ({browser, page, url} = opened), {beforeLoad: listen});

        test("Exit: the ended note is said and Start again has the focus; the new window takes it from there",
             async () => {
            await k.reload(page, url);
            await page.evaluate(() => { window.keldoraHeard = []; });
            await k.tabTo(page, kMain, "Command5");
            await page.evaluate(() => { window.keldoraFocus = []; });
            await k.press(page, "Enter");
            await k.settle(page);
            assert.equal(await page.evaluate(() => document.activeElement?.id), "restart");
            assert.deepEqual(await page.evaluate(() => window.keldoraHeard), ["Keldora has ended."]);
            assert.equal(await page.title(), "Keldora");

            await page.evaluate(() => { window.keldoraFocus = []; });
            await k.press(page, "Enter");
            await k.waitFor(page, () => document.getElementById("ended").hidden);
            assert.equal(await k.focusedControl(page), `${kMain}.Txt_i`);
            // The focus goes from the button to the field, never to the page between.
            assert.deepEqual(await page.evaluate(() => window.keldoraFocus), ["restart -> Txt_i"]);
            assert.deepEqual(await k.openWindows(page), [kMain]);
        });

        test("a press on a label leaves the focus in its field, and no label listens for the mouse", async () => {
            await k.reload(page, url);
            await k.typeInto(page, kMain, "Txt_i", "12");
            for (const label of ["Label1", "Label7", "Label3"]) {
                await (await k.control(page, kMain, label)).click();
                assert.equal(await k.focusedControl(page), `${kMain}.Txt_i`, label);
            }
            if (engine !== "chromium")
                return;
            // Chromium makes an element with a mouse handler, or inside one, a
            // "clickable" thing for screen readers: none may be on a label or
            // around it, up to the window object.
            const session = await page.createCDPSession();
            const {result} = await session.send("Runtime.evaluate", {expression:
                `[...document.querySelectorAll("#desktop .label")].flatMap((l) => { const up = [];
                  for (let e = l; e; e = e.parentNode) up.push(e); return up; }).concat([window])
                  .filter((e, i, all) => all.indexOf(e) === i)`});
            const {result: items} = await session.send("Runtime.getProperties", {objectId: result.objectId, ownProperties: true});
            const mouse = [];
            for (const item of items.filter((p) => /^\d+$/.test(p.name))) {
                const {listeners} = await session.send("DOMDebugger.getEventListeners", {objectId: item.value.objectId});
                for (const l of listeners.filter((l) => ["click", "mousedown", "mouseup"].includes(l.type)))
                    mouse.push(`${item.value.description}: ${l.type}`);
            }
            assert.deepEqual(mouse, []);
        });

        test("the announcements region holds what the last event said, nothing older; a copy of the page leaves it out",
             async () => {
            await k.reload(page, url);
            await k.pick(page, kMain, "Combo1", "Copper");
            await k.typeInto(page, kMain, "Txt_i", "1");
            await k.typeInto(page, kMain, "Txt_a", "1");
            await k.click(page, kMain, "Command1");
            assert.deepEqual(await region(page), [["7.37898465171192E-05 meters per second",
                                                   "73.7898465171192 micro meters per second"]]);
            await k.click(page, kMain, "Command3");  // says nothing
            assert.deepEqual(await region(page), []);

            await (await k.control(page, kAbout, "Command1")).click();
            await k.settle(page);
            await k.tabTo(page, kMain, "Command2");
            await page.evaluate(() => window.getSelection().removeAllRanges());
            await k.press(page, "KeyA", ["Control"]);
            const selected = await page.evaluate(() => window.getSelection().toString());
            for (const hidden of ["drift-velocity calculator", "Free Electron Density"])
                assert.equal(selected.includes(hidden), false, `"${hidden}" is in the copy: ${JSON.stringify(selected)}`);
        });

        test("the open list: the entry the user is on is the selected one; closed, the list's own selection is",
             async () => {
            await k.reload(page, url);
            await k.tabTo(page, kMain, "Combo1");
            // key, then what a screen reader is told is selected and which entry it is on
            const steps = [
                ["Alt+ArrowDown", [], null],
                ["ArrowDown", ["Copper"], "Copper"],
                ["ArrowDown", ["Aluminium"], "Aluminium"],
                ["Escape", [], null],  // closed on no pick: nothing is selected yet
                ["Alt+ArrowDown", [], null],
                ["ArrowDown", ["Copper"], "Copper"],
                ["Enter", ["Copper"], null],  // the pick
                ["Alt+ArrowDown", ["Copper"], "Copper"],
                ["ArrowDown", ["Aluminium"], "Aluminium"],
                ["ArrowDown", ["Lead"], "Lead"],
                ["Escape", ["Copper"], null],
                ["ArrowDown", ["Aluminium"], null],  // a pick of the closed list
            ];
            for (const [key, selected, on] of steps) {
                const [name, ...held] = key.split("+").reverse();
                await k.press(page, name, held);
                await k.settle(page);
                assert.deepEqual(await listState(page), {selected, on}, `after ${key}`);
            }
            if (engine !== "chromium")
                return;
            // As the browser tells a screen reader: the open list's entries and their states.
            await k.press(page, "ArrowDown", ["Alt"]);
            await k.press(page, "ArrowDown");
            const found = [];
            const walk = (node) => {
                if (node.role === "option")
                    found.push([node.name, Boolean(node.selected)]);
                for (const child of node.children ?? [])
                    walk(child);
            };
            walk(await page.accessibility.snapshot({interestingOnly: false}));
            await k.press(page, "Escape");
            assert.deepEqual(found, [["Copper", false], ["Aluminium", false], ["Lead", true], ["Ferrous", false],
                                     ["Silver", false], ["Gold", false]]);
        });

        test("Solve's results are one entry, the m/s line before the µm/s one; the banner leads where it is raised",
             async () => {
            await k.reload(page, url);
            await k.typeInto(page, kMain, "Txt_i", "10");
            await k.typeInto(page, kMain, "Txt_a", "2.5");
            await k.pick(page, kMain, "Combo1", "Copper");
            await k.tabTo(page, kMain, "Command1");
            await k.press(page, "Enter");
            await k.settle(page);
            assert.deepEqual(await region(page), [["0.000295159386068477 meters per second",
                                                   "295.159386068477 micro meters per second"]]);
            await k.typeInto(page, kMain, "Txt_i", "0", {replace: true});
            await k.click(page, kMain, "Command1");
            await k.answerBoxes(page, []);
            assert.deepEqual(await region(page), [["OOOps..A Mistake !", "0 meters per second",
                                                   "0 micro meters per second"]]);
        });

        test("what was said is gone once the user moves on, so that reading the page does not come upon it again",
             async () => {
            // each: how the user moves on after Solve
            const moves = {
                "the caret, as a screen reader's browsing moves it": (p) => p.evaluate((selector) => new Promise((moved) => {
                    document.addEventListener("selectionchange", moved, {once: true});
                    getSelection().collapse(document.querySelector(selector).firstChild, 0);
                }), k.controlSelector(kMain, "Label7")),
                "a key": (p) => k.press(p, "Shift"),
                "the focus": (p) => p.$eval(k.controlSelector(kMain, "Command2"), (b) => b.focus()),
                "a press of the mouse": (p) => p.mouse.click(5, 5),
            };
            for (const [move, moveOn] of Object.entries(moves)) {
                await k.reload(page, url);
                await k.solveCopper(page);
                assert.equal((await region(page)).length, 1, move);
                await moveOn(page);
                assert.deepEqual(await region(page), [], move);
                assert.equal(await page.$eval("#announcements", (e) => e.textContent), "", move);
            }
            // A value selected for a copy, then Solve pressed: the press takes the
            // selection away, and a browser tells of that only after the handler has
            // said the results, as the event below does. That is no move after them.
            await k.reload(page, url);
            await k.solveCopper(page);
            const before = await page.evaluate(() => window.keldoraSelectionChanges);
            await page.evaluate((selector) => getSelection().selectAllChildren(document.querySelector(selector)),
                                k.controlSelector(kMain, "Lbl_v"));
            await k.waitFor(page, (n) => window.keldoraSelectionChanges > n, before);
            await k.click(page, kMain, "Command1");
            assert.equal(await page.evaluate(() => getSelection().toString()), "", "the press took the selection away");
            await page.evaluate(() => document.dispatchEvent(new Event("selectionchange")));
            assert.deepEqual(await region(page), [["7.37898465171192E-05 meters per second",
                                                   "73.7898465171192 micro meters per second"]],
                             "after a selection the press took away");
            await k.press(page, "Shift");
            assert.deepEqual(await region(page), []);

            if (engine !== "chromium")
                return;
            // Nothing is left for a screen reader's reading of the page to reach:
            // the region is a plain, empty element, not a log that is read by its role.
            const session = await page.createCDPSession();
            const {nodes} = await session.send("Accessibility.getFullAXTree");
            const live = nodes.find((n) => n.properties?.some((p) => p.name === "live"));
            assert.ok(live, "the region is there for what is said next");
            assert.deepEqual({role: live.role?.value, name: live.name?.value ?? "", children: live.childIds ?? []},
                             {role: "generic", name: "", children: []});
            await session.detach();
        });

        test("one Close for a screen reader in each window: the title bar's is the mouse's alone", async () => {
            await k.reload(page, url);
            await k.click(page, kMain, "Command3");
            const closes = (await accessibleOf(page, `${k.windowSelector(kAbout)} button`))
                .filter((b) => b.shown && b.name === "Close");
            assert.equal(closes.length, 1);
            await k.closeBox(page, kAbout);
            assert.deepEqual(await k.openWindows(page), [kMain], "the title bar's still closes it");
        });

        test("the text boxes have names a browser's form checks can go by", async () => {
            await k.reload(page, url);
            const nameless = await page.$$eval("input, select, textarea", (all) => all.filter((e) => !e.id && !e.name).length);
            assert.equal(nameless, 0);
        });
    });
}
