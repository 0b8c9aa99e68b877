// Each window as the page draws it, against the program's own tables: every
// control's place (15 twips to a CSS pixel), kind, text, font and stacking,
// the client area's size and the caption; and each window's Tab cycle.
import assert from "node:assert/strict";
import {describe, test} from "node:test";

import {engines} from "./lib/browsers.mjs";
import {sharedKeldora} from "./lib/fixture.mjs";
import * as k from "./lib/keldora.mjs";
import {kAbout, kFormula, kMain, kTabOrder, scenarios, windowTables} from "./lib/tables.mjs";

// Each window's controls block by block, spelled out (tests/scenarios/reading_order.json).
const readingOrder = scenarios("reading_order.json");

const kTwipsPerPixel = 15;
const opener = {[kMain]: null, [kAbout]: "Command3", [kFormula]: "Command4"};
// Line spacing of the faces the page brings, in pixels by text size: each
// face's ascent, descent and line gap (hhea, 2048 units to the em) each
// rounded to whole pixels and added up, as the desktop lays out its lines.
// The page's faces are cut from Liberation Sans and DejaVu Sans, whose
// metrics they keep.
const kLineSpacing = {
    "Keldora Sans": {11: 12, 13: 15, 16: 18, 18: 21, 24: 28, 32: 37},
    "Keldora Wide": {12: 14},
};
const kindSelector = {
    label: "div.label", textbox: "input", button: "button", picture: "div.picture[role=img]",
    list: "div.list[role=combobox]",
};

async function openOnly(page, url, form) {
    await k.reload(page, url);
    if (opener[form])
        await k.click(page, kMain, opener[form]);
}

// What the page shows of one window, read from the page alone.
function readWindow(frame) {
    const client = frame.querySelector(".client");
    const origin = client.getBoundingClientRect();
    const round = (v) => Math.round(v * 100) / 100;
    const keepsSpaces = (e) => ["pre", "pre-wrap", "break-spaces"].includes(getComputedStyle(e).whiteSpace);
    const caption = frame.querySelector(".titlebar .caption");
    const controls = [...client.children].filter((e) => e.dataset.control).map((e) => {
        const r = e.getBoundingClientRect();
        const s = getComputedStyle(e);
        let text = e.textContent;
        if (e.matches("input")) {
            text = e.value;
        } else if (e.matches("[role=combobox]")) {
            const copy = e.cloneNode(true);
            copy.querySelectorAll("[role=listbox], [aria-hidden=true]").forEach((n) => n.remove());
            text = copy.textContent;
        }
        // The face it is drawn in, when the page brought it and it has loaded.
        const family = s.fontFamily.split(",")[0].trim().replace(/^["']|["']$/g, "");
        const shippedFace = [...document.fonts].some((f) => f.family.replace(/^["']|["']$/g, "") === family &&
                                                           f.status === "loaded");
        return {
            name: e.dataset.control,
            element: e,
            place: [round(r.left - origin.left - client.clientLeft), round(r.top - origin.top - client.clientTop),
                    round(r.width), round(r.height)],
            text, keepsSpaces: keepsSpaces(e), family, shippedFace, fontSize: s.fontSize, fontWeight: s.fontWeight,
            lineHeight: s.lineHeight,
            underline: s.textDecorationLine.includes("underline"), textAlign: s.textAlign,
            color: s.color, background: s.backgroundColor, ariaLabel: e.getAttribute("aria-label"),
        };
    });
    // The control each one's centre shows: the topmost there.
    for (const c of controls) {
        const [left, top, width, height] = c.place;
        const hit = document.elementFromPoint(origin.left + client.clientLeft + left + width / 2,
                                              origin.top + client.clientTop + top + height / 2);
        c.onTop = hit?.closest("[data-control]")?.dataset.control ?? null;
    }
    return {
        caption: caption?.textContent, captionKeepsSpaces: caption ? keepsSpaces(caption) : false,
        client: [round(client.clientWidth), round(client.clientHeight)],
        controls: controls.map(({element, ...rest}) => rest),
    };
}

for (const engine of engines) {
    describe(engine, () => {
        let page, url;
        sharedKeldora(engine, (opened) => ({page, url} = opened));

        for (const [form, table] of windowTables()) {
            test(`${form}: every control at its place, in reading order, with its kind, text and font`, async () => {
                await openOnly(page, url, form);
                const frame = await k.element(page, k.windowSelector(form));
                for (const c of table.controls)
                    assert.ok(await frame.$(`.client > ${kindSelector[c.kind]}[data-control="${c.name}"]`),
                              `${c.name} is a ${kindSelector[c.kind]}`);
                const shown = await frame.evaluate(readWindow);
                assert.equal(shown.caption, table.caption);
                if (table.caption.includes("  "))
                    assert.ok(shown.captionKeepsSpaces, "the caption keeps its double spaces");
                assert.deepEqual(shown.client, [table.clientWidth / kTwipsPerPixel, table.clientHeight / kTwipsPerPixel]);
                assert.deepEqual(shown.controls.map((c) => c.name).sort(), table.controls.map((c) => c.name).sort());
                // A screen reader reads the page in its order, whatever the stacking.
                const reading = readingOrder[form].flat();
                assert.deepEqual(shown.controls.map((c) => c.name), reading, "reading order");

                const byName = new Map(shown.controls.map((c) => [c.name, c]));
                const contains = (t, x, y) => x > t.twips[0] && x < t.twips[0] + t.twips[2] &&
                                              y > t.twips[1] && y < t.twips[1] + t.twips[3];
                for (const [row, c] of table.controls.entries()) {
                    const s = byName.get(c.name);
                    assert.deepEqual(s.place, c.twips.map((t) => t / kTwipsPerPixel), `${c.name} place`);
                    if (c.kind === "picture")
                        assert.equal(s.ariaLabel, c.spoken, `${c.name} named by what it shows`);
                    else
                        assert.equal(s.text, c.text, `${c.name} text`);
                    if (c.text.includes("  "))
                        assert.ok(s.keepsSpaces, `${c.name} keeps its double spaces`);
                    if (c.kind !== "picture") {
                        assert.equal(s.fontSize, `${c.px}px`, `${c.name} font size`);
                        assert.equal(s.fontWeight, c.bold ? "700" : "400", `${c.name} weight`);
                        assert.equal(s.underline, c.underline, `${c.name} underline`);
                        assert.ok(s.shippedFace, `${c.name} is drawn in ${s.family}, a face the page brings`);
                        const spacing = kLineSpacing[s.family]?.[c.px];
                        assert.ok(spacing, `a line spacing known for ${s.family} at ${c.px}px`);
                        assert.equal(s.lineHeight, `${spacing}px`, `${c.name} line spacing`);
                    }
                    if (c.kind === "label") {
                        const align = {default: ["left", "start"], left: ["left", "start"], right: ["right", "end"],
                                       center: ["center"]}[c.align];
                        assert.ok(align.includes(s.textAlign), `${c.name} aligned ${c.align}, not ${s.textAlign}`);
                    }
                    // The light scheme shows the table's own colours.
                    if (c.back)
                        assert.equal(s.background, c.back, `${c.name} background`);
                    if (c.fore)
                        assert.equal(s.color, c.fore, `${c.name} text colour`);
                    // Earlier rows lie above later ones: at each control's centre
                    // the first row that covers that point shows.
                    const x = c.twips[0] + c.twips[2] / 2, y = c.twips[1] + c.twips[3] / 2;
                    const top = table.controls.find((other, i) => i <= row && contains(other, x, y));
                    assert.equal(s.onTop, top.name, `on top at ${c.name}'s centre`);
                }
            });

            test(`${form}: Tab and Shift+Tab go round the controls in tab order`, async () => {
                await openOnly(page, url, form);
                assert.deepEqual(table.tabOrder, kTabOrder[form], "the program's tab order");
                const order = kTabOrder[form].map((name) => `${form}.${name}`);
                assert.equal(await k.focusedControl(page), order[0], "the first control has the focus at opening");
                const forward = [];
                for (let i = 0; i < order.length; ++i) {
                    await k.press(page, "Tab");
                    forward.push(await k.focusedControl(page));
                }
                assert.deepEqual(forward, [...order.slice(1), order[0]]);
                const backward = [];
                for (let i = 0; i < order.length; ++i) {
                    await k.press(page, "Tab", ["Shift"]);
                    backward.push(await k.focusedControl(page));
                }
                assert.deepEqual(backward, [...order].reverse());
            });
        }

        test("the list opens below its field, and Escape closes it", async () => {
            await k.reload(page, url);
            const field = await k.control(page, kMain, "Combo1");
            await field.click();
            const popup = await k.popupOf(page, field);
            assert.ok(popup && (await popup.isVisible()), "a click opens the list");
            const [f, p] = [await field.boundingBox(), await popup.boundingBox()];
            assert.ok(p.y >= f.y + f.height - 1, `the list (top ${p.y}) below its field (bottom ${f.y + f.height})`);
            assert.equal(await field.evaluate((e) => e.getAttribute("aria-expanded")), "true");
            await k.press(page, "Escape");
            assert.equal(await popup.isVisible(), false, "Escape closes the list");
            assert.equal(await field.evaluate((e) => e.getAttribute("aria-expanded")), "false");
        });

        test("on a phone's screen the main window stands within its width, and works", async () => {
            const wide = page.viewport();
            try {
                await page.setViewport({width: 360, height: 640});
                await k.reload(page, url);
                const box = await (await k.element(page, k.windowSelector(kMain))).boundingBox();
                assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= 360,
                          `the main window ${JSON.stringify(box)} within 360 px`);
                await k.typeInto(page, kMain, "Txt_i", "1");
                await k.typeInto(page, kMain, "Txt_a", "1");
                await k.pick(page, kMain, "Combo1", "Copper");
                await k.click(page, kMain, "Command1");
                assert.equal(await k.shownText(page, kMain, "Lbl_v2"), "73.7898465171192");
            } finally {
                await page.setViewport(wide);
            }
        });

        test("no default button and no access keys: Enter in a box and Alt with a letter press nothing", async () => {
            await k.reload(page, url);
            await k.typeInto(page, kMain, "Txt_i", "1");
            await k.typeInto(page, kMain, "Txt_a", "1");
            await k.pick(page, kMain, "Combo1", "Copper");
            await k.typeInto(page, kMain, "Txt_a", "");
            await k.press(page, "Enter");
            for (const letter of ["KeyS", "KeyA", "KeyF", "KeyE", "KeyR"])
                await k.press(page, letter, ["Alt"]);
            await k.settle(page);
            assert.equal(await k.shownText(page, kMain, "Lbl_v"), "", "no Solve");
            assert.equal(await k.shownText(page, kMain, "Txt_i"), "1", "no Reset");
            assert.deepEqual(await k.openWindows(page), [kMain], "no About, no Formula, no Exit");
        });

        test("Enter presses the focused button once per press, and not with a modifier held", async () => {
            await k.reload(page, url);
            await page.evaluate(() => {
                window.keldoraPresses = 0;
                window.keldoraRepeats = [];
                document.addEventListener("click", (e) => { window.keldoraPresses += e.target.matches("button"); }, true);
                document.addEventListener("keydown", (e) => window.keldoraRepeats.push(e.repeat), true);
            });
            await k.tabTo(page, kMain, "Command2");
            const presses = () => page.evaluate(() => window.keldoraPresses);
            for (const modifier of ["Shift", "Control", "Alt", "Meta"]) {
                await k.press(page, "Enter", [modifier]);
                await k.settle(page);
                assert.equal(await presses(), 0, `${modifier}+Enter`);
            }
            // Held down: the key repeats, and the button is pressed once.
            await page.evaluate(() => { window.keldoraRepeats = []; });
            for (let i = 0; i < 3; ++i)
                await page.keyboard.down("Enter");
            await page.keyboard.up("Enter");
            await k.settle(page);
            assert.deepEqual(await page.evaluate(() => window.keldoraRepeats), [false, true, true], "the key repeats");
            assert.equal(await presses(), 1, "a held Enter");
            assert.equal(await k.focusedControl(page), `${kMain}.Command2`);
        });

        // The logo's ring is all that shows where the focus is on it: the
        // same ring however the focus came, and none once it has gone on.
        test("the logo shows its focus ring whenever it has the focus, however it got it", async () => {
            const ring = (form) => k.control(page, form, "Picture1").then((e) => e.evaluate((logo) => {
                const s = getComputedStyle(logo);
                const outline = s.outlineStyle !== "none" && parseFloat(s.outlineWidth) > 0 ?
                    `${s.outlineStyle} ${s.outlineWidth} ${s.outlineColor} ${s.outlineOffset}` : "";
                return [outline, s.boxShadow === "none" ? "" : s.boxShadow].filter(Boolean).join(", ") || "none";
            }));
            await k.reload(page, url);
            await k.click(page, kMain, "Command3");
            assert.equal(await k.focusedControl(page), `${kAbout}.Picture1`);
            const shown = await ring(kAbout);
            assert.notEqual(shown, "none", "the About window opened by a click");
            await k.press(page, "Tab");
            assert.equal(await ring(kAbout), "none", "the focus gone on");
            await k.press(page, "Tab", ["Shift"]);
            assert.equal(await ring(kAbout), shown, "reached again by Shift+Tab");
            await k.closeBox(page, kAbout);
            await k.tabTo(page, kMain, "Command3");
            await k.press(page, "Enter");
            await k.settle(page);
            assert.equal(await ring(kAbout), shown, "the About window opened by Enter");
            await k.closeBox(page, kAbout);
            await k.tabTo(page, kMain, "Picture1");
            assert.equal(await ring(kMain), shown, "the main window's logo reached by Tab");
        });

        test("Enter and Space press the focused button", async () => {
            await k.reload(page, url);
            await k.tabTo(page, kMain, "Command3");
            await k.press(page, "Enter");
            await k.settle(page);
            assert.deepEqual(await k.openWindows(page), [kMain, kAbout]);
            await k.tabTo(page, kAbout, "Command1");
            await k.press(page, " ");
            await k.settle(page);
            assert.deepEqual(await k.openWindows(page), [kMain]);
            await k.tabTo(page, kMain, "Command4");
            await k.press(page, " ");
            await k.settle(page);
            assert.deepEqual(await k.openWindows(page), [kMain, kFormula]);
            await k.tabTo(page, kFormula, "Command1");
            await k.press(page, "Enter");
            await k.settle(page);
            assert.deepEqual(await k.openWindows(page), [kMain]);
        });
    });
}
