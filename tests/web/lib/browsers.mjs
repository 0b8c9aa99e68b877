// Debian's chromium over the DevTools protocol and Debian's firefox-esr over
// WebDriver BiDi, both headless, each with a fresh profile. No browser is
// ever downloaded: each is found on PATH, or where CHROMIUM or FIREFOX says.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

export const engines = ["chromium", "firefox"];

function onPath(names) {
    for (const dir of (process.env.PATH || "").split(path.delimiter)) {
        for (const name of names) {
            const candidate = path.join(dir, name);
            try {
                fs.accessSync(candidate, fs.constants.X_OK);
                return candidate;
            } catch {
                // not here
            }
        }
    }
    return null;
}

export function executableOf(engine) {
    const [variable, names] = engine === "chromium" ? ["CHROMIUM", ["chromium"]] : ["FIREFOX", ["firefox-esr", "firefox"]];
    const found = process.env[variable] || onPath(names);
    if (!found)
        throw new Error(`no ${engine}: install Debian's ${names[0]} (make test does) or set ${variable}`);
    return found;
}

// scheme: "light" or "dark", what the page finds in prefers-color-scheme;
// forcedColours: a high-contrast theme's colours forced on the page, white on black;
// coarsePointer: a finger's pointer, for Firefox, which takes none from an emulated
// touch screen (Chromium does).
export async function launch(engine, {scheme = "light", forcedColours = false, coarsePointer = false} = {}) {
    const viewport = {width: 1280, height: 800};
    if (engine === "chromium") {
        const profile = fs.mkdtempSync(path.join(os.tmpdir(), "keldora-chromium-"));
        const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                      "--disable-background-networking", "--disable-component-update", "--disable-sync",
                      `--user-data-dir=${profile}`];
        if (process.getuid?.() === 0)
            args.push("--no-sandbox");
        const browser = await puppeteer.launch({
            browser: "chrome", executablePath: executableOf(engine), headless: false, args,
            defaultViewport: viewport,
        });
        browser.engine = engine;
        browser.scheme = scheme;
        browser.forcedColours = forcedColours;
        const close = browser.close.bind(browser);
        browser.close = async () => {
            await close();
            fs.rmSync(profile, {recursive: true, force: true, maxRetries: 5});
        };
        return browser;
    }
    const browser = await puppeteer.launch({
        browser: "firefox", executablePath: executableOf(engine), headless: true, defaultViewport: viewport,
        extraPrefsFirefox: {
            // 0 dark, 1 light: what content sees, whatever the system says.
            "layout.css.prefers-color-scheme.content-override": scheme === "dark" ? 0 : 1,
            // Reading the clipboard from the test without the paste prompt.
            "dom.events.testing.asyncClipboard": true,
            ...(coarsePointer ? {"ui.primaryPointerCapabilities": 1, "ui.allPointerCapabilities": 1} : {}),
            ...(forcedColours ? {
                "browser.display.document_color_use": 2,
                "browser.display.use_system_colors": false,
                "browser.display.foreground_color": "#ffffff",
                "browser.display.background_color": "#000000",
            } : {}),
        },
    });
    browser.engine = engine;
    browser.scheme = scheme;
    browser.forcedColours = forcedColours;
    return browser;
}

// A new tab, its colour scheme set where the engine takes it per page.
export async function newTab(browser) {
    const page = await browser.newPage();
    // A watchdog, not a measure: waits end on their event, and only a hang
    // meets this, on however busy a computer.
    page.setDefaultTimeout(120_000);
    if (browser.engine === "chromium") {
        // DevTools' own media emulation: puppeteer's wrapper knows no forced colours.
        const session = await page.createCDPSession();
        await session.send("Emulation.setEmulatedMedia", {features: [
            {name: "prefers-color-scheme", value: browser.scheme},
            {name: "forced-colors", value: browser.forcedColours ? "active" : "none"},
        ]});
        // The test reads the clipboard after a copy, as a person's next paste would.
        const context = browser.defaultBrowserContext();
        page.grantClipboard = (origin) => context.overridePermissions(origin, ["clipboard-read", "clipboard-write",
                                                                              "clipboard-sanitized-write"]);
    } else {
        page.grantClipboard = async () => {};
    }
    return page;
}
