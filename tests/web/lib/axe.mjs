// axe-core in the page under test: its rules, and the accessibility name
// computation that its rules use, the same in every engine. It is put into
// the page through the driver, which the page's policy does not govern.
import fs from "node:fs";
import {createRequire} from "node:module";

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

async function withAxe(page) {
    if (!(await page.evaluate(() => typeof window.axe === "object")))
        await page.evaluate(axeSource);
}

// Role, name and description as the accessibility name computation gives them
// (axe-core's, the same in both engines), of what screen readers are shown.
export async function accessibleOf(page, selector) {
    await withAxe(page);
    return page.evaluate((sel) => {
        axe.setup(document);
        try {
            return [...document.querySelectorAll(sel)].map((e) => ({
                control: e.dataset.control ?? e.className,
                role: axe.commons.aria.getRole(e),
                name: axe.commons.text.accessibleText(e),
                description: (e.getAttribute("aria-describedby") || "").split(/\s+/).filter(Boolean)
                    .map((id) => document.getElementById(id)?.textContent ?? "").join(" "),
                shown: axe.commons.dom.isVisibleToScreenReaders(e),
            }));
        } finally {
            axe.teardown();
        }
    }, selector);
}

export async function axeViolations(page, options = {}) {
    await withAxe(page);
    const result = await page.evaluate((o) => axe.run(document, {...o, resultTypes: ["violations"]}), options);
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
}
