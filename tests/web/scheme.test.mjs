// Under the browser's light and dark colour schemes, and under a
// high-contrast theme's forced colours, every text the page shows (the
// windows, a message box, the open list, the ended screen) stands out from what lies
// behind it: 4.5:1, or 3:1 for large text (18 pt, or 14 pt bold), as the
// contrast rule of the desktop says. The colours are read from the page's
// computed styles.
import assert from "node:assert/strict";
import {after, before, describe, test} from "node:test";

import {axeViolations} from "./lib/axe.mjs";
import {engines, launch} from "./lib/browsers.mjs";
import * as k from "./lib/keldora.mjs";
import {serve} from "./lib/server.mjs";
import {kAbout, kFormula, kMain, pageDir} from "./lib/tables.mjs";

// Each shown text of the page with its colour, the colour behind it (the
// backgrounds from it up to the page, laid over each other), and its size.
function readContrasts() {
    const parse = (value) => {
        const m = value.match(/^rgba?\(([\d.]+),\s*([\d.]+),\s*([\d.]+)(?:,\s*([\d.]+))?\)$/);
        if (!m)
            throw new Error(`a colour this test cannot read: ${value}`);
        return [Number(m[1]), Number(m[2]), Number(m[3]), m[4] === undefined ? 1 : Number(m[4])];
    };
    const over = (top, bottom) => {
        const a = top[3];
        return [0, 1, 2].map((i) => top[i] * a + bottom[i] * (1 - a)).concat(1);
    };
    const behind = (element) => {
        const layers = [];
        for (let e = element; e; e = e.parentElement)
            layers.push(parse(getComputedStyle(e).backgroundColor));
        let colour = [255, 255, 255, 1];  // the canvas under everything
        for (const layer of layers.reverse())
            colour = over(layer, colour);
        return colour;
    };
    const luminance = ([r, g, b]) => {
        const linear = (c) => (c /= 255) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
    };
    const ratio = (a, b) => {
        const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
        return (hi + 0.05) / (lo + 0.05);
    };
    const texts = [...document.querySelectorAll(
        ".window .caption, .window .client > [data-control], .msgbox .caption, .msgbox-text, .msgbox-ok, " +
        ".popup [role=option].highlighted, #ended p, #restart")];
    return texts.flatMap((e) => {
        let shown = e.textContent;
        if (e.matches("input")) {
            shown = e.value;
        } else if (e.matches("[role=combobox]")) {
            const copy = e.cloneNode(true);
            copy.querySelectorAll("[role=listbox], [aria-hidden=true]").forEach((n) => n.remove());
            shown = copy.textContent;
        }
        if (!shown.trim() || e.matches(".picture") || e.closest("[aria-hidden=true]") || !e.checkVisibility?.())
            return [];
        // A label wholly under another is not seen.
        const r = e.getBoundingClientRect();
        const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        if (hit && !e.contains(hit) && hit !== e && hit.closest("[data-control]"))
            return [];
        const s = getComputedStyle(e);
        const px = parseFloat(s.fontSize);
        const large = px >= 24 || (px >= 18.66 && Number(s.fontWeight) >= 700);
        const text = over(parse(s.color), behind(e));
        return [{
            what: e.dataset.control ? `${e.closest(".window").dataset.form}.${e.dataset.control}` 
                : e.matches("[role=option]") ? "highlighted" : e.id || e.className,
            ratio: Math.round(ratio(text, behind(e)) * 100) / 100, needs: large ? 3 : 4.5, color: s.color,
        }];
    });
}

const themes = [["light scheme", {scheme: "light"}], ["dark scheme", {scheme: "dark"}], ["forced colours", {scheme: "dark", forcedColours: true}]];

for (const engine of engines) for (const [theme, options] of themes) {
    describe(`${engine}, ${theme}`, () => {
        let browser, server, page;
        before(async () => {
            [browser, server] = await Promise.all([launch(engine, options), serve(pageDir())]);
            page = await k.openKeldora(browser, `${server.origin}/index.html`);
        });
        after(async () => {
            await browser?.close();
            await server?.close();
        });

        test(`every text of every window, and of a message box, is readable: ${theme}`, async () => {
            const dark = options.scheme === "dark";
            assert.equal(await page.evaluate(() => matchMedia("(prefers-color-scheme: dark)").matches), dark);
            assert.equal(await page.evaluate(() => matchMedia("(forced-colors: active)").matches),
                         Boolean(options.forcedColours));
            // The windows follow the scheme: a dark client area.
            const client = await (await k.element(page, `${k.windowSelector(kMain)} .client`))
                .evaluate((e) => getComputedStyle(e).backgroundColor);
            const [r, g, b] = client.match(/[\d.]+/g).map(Number);
            assert.equal(0.2126 * r + 0.7152 * g + 0.0722 * b < 128, dark, `the client area follows the scheme: ${client}`);
            // Every label that can show a text shows one: a Solve, then a mistake.
            await k.typeInto(page, kMain, "Txt_i", "1");
            await k.typeInto(page, kMain, "Txt_a", "1");
            await k.pick(page, kMain, "Combo1", "Copper");
            await k.click(page, kMain, "Command1");
            await k.typeInto(page, kMain, "Txt_i", "0", {replace: true});
            await k.click(page, kMain, "Command1");
            const measured = [...await page.evaluate(readContrasts)];
            // axe-core's own contrast rule agrees, box and windows alike.
            const contrast = {runOnly: ["color-contrast"]};
            assert.deepEqual(await axeViolations(page, contrast), [], "axe over the message box");
            await k.answerBoxes(page, []);
            assert.equal(await k.shownText(page, kMain, "Lbl_e"), "OOOps..A Mistake !");
            measured.push(...await page.evaluate(readContrasts));
            // The open list, an entry highlighted.
            await k.tabTo(page, kMain, "Combo1");
            await k.press(page, "F4");
            await k.press(page, "ArrowDown");
            measured.push(...await page.evaluate(readContrasts));
            await k.press(page, "Escape");
            for (const button of ["Command3", "Command4"]) {
                await k.click(page, kMain, button);
                measured.push(...await page.evaluate(readContrasts));
                assert.deepEqual(await axeViolations(page, contrast), [], `axe with ${button}'s window open`);
            }
            // The ended screen, once every window has closed.
            for (const form of [kFormula, kAbout, kMain])
                await k.closeBox(page, form);
            measured.push(...await page.evaluate(readContrasts));
            for (const form of [kMain, kAbout, kFormula])
                assert.ok(measured.some((m) => m.what.startsWith(`${form}.`)), `${form} measured`);
            for (const what of ["msgbox-text", "highlighted", "ended-text", "restart"])
                assert.ok(measured.some((m) => m.what === what), `${what} measured`);
            assert.deepEqual(measured.filter((m) => m.ratio < m.needs), []);
        });
    });
}

// Every control's colours in every open window, and each client area's.
const shownColours = (page) => page.$$eval("#desktop .window[data-form]", (all) => all.flatMap((w) => {
    const colours = (e) => `${getComputedStyle(e).color} on ${getComputedStyle(e).backgroundColor}`;
    return [`${w.dataset.form} ${colours(w.querySelector(".client"))}`,
            ...[...w.querySelectorAll(".client > [data-control]")]
                .map((e) => `${w.dataset.form}.${e.dataset.control} ${colours(e)}`)];
}).sort());

const dark = (on) => [{name: "prefers-color-scheme", value: on ? "dark" : "light"}];

// Only Chromium lets a test change the scheme of a page that is open.
describe("chromium, the scheme changed while the windows are open", () => {
    let browser, darkBrowser, server, url;
    before(async () => {
        [browser, darkBrowser, server] = await Promise.all([launch("chromium"), launch("chromium", {scheme: "dark"}),
                                                           serve(pageDir())]);
        url = `${server.origin}/index.html`;
    });
    after(async () => {
        await browser?.close();
        await darkBrowser?.close();
        await server?.close();
    });

    const openAll = async (page) => {
        await k.click(page, kMain, "Command3");
        await k.click(page, kMain, "Command4");
        assert.deepEqual((await k.openWindows(page)).sort(), [kMain, kAbout, kFormula].sort());
    };
    const freshColours = async (scheme) => {
        const page = await k.openKeldora(scheme ? darkBrowser : browser, url);
        await openAll(page);
        const colours = await shownColours(page);
        await page.close();
        return colours;
    };

    test("every window takes the new scheme's colours, as if opened in it", async () => {
        const page = await k.openKeldora(browser, url);
        await openAll(page);
        const light = await shownColours(page);
        assert.deepEqual(light, await freshColours(false), "a light start");
        for (const scheme of [true, false]) {
            await page.evaluate(() => {
                window.keldoraSchemeChanged = new Promise((resolve) =>
                    matchMedia("(prefers-color-scheme: dark)").addEventListener("change", resolve, {once: true}));
            });
            await page.emulateMediaFeatures(dark(scheme));
            await page.evaluate(() => window.keldoraSchemeChanged);
            await k.settle(page);
            const now = await shownColours(page);
            if (scheme)
                assert.notDeepEqual(now, light, "the dark scheme shows other colours");
            assert.deepEqual(now, await freshColours(scheme), scheme ? "to dark" : "back to light");
        }
        await page.close();
    });
});
