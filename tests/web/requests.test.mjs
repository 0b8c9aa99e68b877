// No request leaves: the page asks for its own files only, says so in a
// Content-Security-Policy that allows no eval, and keeps to it; and it is
// written for the web's standards alone, with nothing for one engine.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {after, before, describe, test} from "node:test";
import {pathToFileURL} from "node:url";

import {engines, launch} from "./lib/browsers.mjs";
import * as k from "./lib/keldora.mjs";
import {serve} from "./lib/server.mjs";
import {kAbout, kFormula, kMain, pageDir, sourceRoot} from "./lib/tables.mjs";

// Every security policy violation, from before the page's first script.
async function recordViolations(page) {
    await page.evaluateOnNewDocument(() => {
        window.keldoraViolations = [];
        document.addEventListener("securitypolicyviolation",
                                  (e) => window.keldoraViolations.push(`${e.violatedDirective} ${e.blockedURI}`));
    });
}

// The page's policy, directive -> sources. Each source may only name the
// page itself, inline code by its hash (never all inline code), data: or blob:.
function checkPolicy(policy, where) {
    assert.ok(policy, `${where} has a Content-Security-Policy meta`);
    const directives = new Map(policy.split(";").map((d) => d.trim().split(/\s+/)).filter((d) => d[0])
        .map(([name, ...sources]) => [name.toLowerCase(), sources]));
    assert.ok(directives.has("default-src"), `${where}: default-src, so that nothing unnamed is allowed`);
    const allowed = /^('self'|'none'|'wasm-unsafe-eval'|'sha(256|384|512)-[A-Za-z0-9+/=]+'|data:|blob:)$/;
    for (const [name, sources] of directives) {
        if (["report-uri", "report-to", "sandbox", "upgrade-insecure-requests"].includes(name))
            continue;
        for (const source of sources)
            assert.match(source, allowed, `${where}: ${name} ${source}`);
    }
    const scripts = directives.get("script-src") ?? directives.get("default-src");
    assert.ok(!scripts.includes("'unsafe-eval'"), `${where}: no eval`);
}

async function journey(page) {
    await k.typeInto(page, kMain, "Txt_i", "0");
    await k.typeInto(page, kMain, "Txt_a", "1");
    await k.pick(page, kMain, "Combo1", "Silver");
    await k.click(page, kMain, "Command1");
    await k.answerBoxes(page, []);
    await k.typeInto(page, kMain, "Txt_i", "3", {replace: true});
    await k.click(page, kMain, "Command1");
    await k.click(page, kMain, "Command3");
    await k.click(page, kMain, "Command4");
    await k.closeBox(page, kFormula);
    await k.closeBox(page, kAbout);
    await k.click(page, kMain, "Command5");
    await k.startAgain(page);
    assert.deepEqual(await k.openWindows(page), [kMain]);
}

for (const engine of engines) {
    describe(engine, () => {
        let browser, server, elsewhere;
        before(async () => {
            // elsewhere: another origin on this computer, which the page must never reach.
            [browser, server, elsewhere] = await Promise.all([launch(engine), serve(pageDir()), serve(pageDir())]);
        });
        after(async () => {
            await browser?.close();
            await server?.close();
            await elsewhere?.close();
        });

        test("served: every request is for the page's own files, and no policy is broken", async () => {
            const requested = [];
            const page = await k.openKeldora(browser, `${server.origin}/index.html`, {
                beforeLoad: async (p) => {
                    p.on("request", (r) => requested.push(r.url()));
                    await recordViolations(p);
                },
            });
            await journey(page);
            assert.ok(requested.length > 0 && server.asked.length > 0, "requests are seen");
            const foreign = requested.filter((u) => new URL(u).origin !== server.origin && !/^(data|blob):/.test(u));
            assert.deepEqual(foreign.map((u) => u.slice(0, 100)), []);
            // The browser's own guess at /favicon.ico aside, everything asked for is there.
            assert.deepEqual(server.asked.filter((a) => a.status !== 200 && a.path !== "/favicon.ico"), []);
            assert.deepEqual(elsewhere.asked, []);
            assert.deepEqual(await page.evaluate(() => window.keldoraViolations), []);
            checkPolicy(await page.$eval('meta[http-equiv="Content-Security-Policy" i]', (m) => m.content)
                .catch(() => null), "index.html");
            await page.close();
        });

        test("the policy holds: the page cannot reach another origin or turn a string into code", async () => {
            const page = await k.openKeldora(browser, `${server.origin}/index.html`, {beforeLoad: recordViolations});
            const fetched = await page.evaluate((other) => fetch(`${other}/index.html`).then(() => "fetched", () => "refused"),
                                                elsewhere.origin);
            assert.equal(fetched, "refused");
            assert.deepEqual(elsewhere.asked, []);
            // A string timer is compiled by the page's own realm, under its policy.
            await page.evaluate(() => { try { setTimeout("window.keldoraEvaluated = true", 0); } catch { /* refused */ } });
            await k.settle(page);
            assert.equal(await page.evaluate(() => window.keldoraEvaluated === true), false, "a string ran as code");
            const violations = await page.evaluate(() => window.keldoraViolations);
            assert.ok(violations.some((v) => v.startsWith("connect-src")), violations.join("; "));
            assert.ok(violations.some((v) => v.startsWith("script-src") && v.endsWith("eval")), violations.join("; "));
            await page.close();
        });

        test("on a screen of each density, the logo the page draws is the one it preloads, and no other", async () => {
            // The main window's logo, whatever its name carries of its contents.
            const logo = String.raw`/logo(@2x)?(\.[0-9a-f]+)?\.(png|webp)$`;
            for (const ratio of [1, 2]) {
                const context = await browser.createBrowserContext();  // nothing cached from before
                try {
                    const page = await context.newPage();
                    await page.setViewport({width: 1280, height: 800, deviceScaleFactor: ratio});
                    await page.goto(`${server.origin}/index.html`);
                    await k.waitFor(page, () => document.documentElement.dataset.ready === "true");
                    const seen = await page.evaluate(async (main) => {
                        const isLogo = (url) => new RegExp(main).test(new URL(url).pathname);
                        const drawn = [...document.querySelectorAll("#desktop img")].filter((i) => isLogo(i.currentSrc || i.src));
                        await Promise.all(drawn.map((i) => i.decode()));
                        return {drawn: drawn.map((i) => i.currentSrc),
                                fetched: performance.getEntriesByType("resource").filter((e) => isLogo(e.name))
                                    .map((e) => ({url: e.name, by: e.initiatorType}))};
                    }, logo);
                    assert.equal(seen.drawn.length, 1, `one logo drawn at ${ratio}x: ${JSON.stringify(seen)}`);
                    assert.equal(new URL(seen.drawn[0]).pathname.includes("@2x"), ratio === 2, `the logo drawn at ${ratio}x`);
                    assert.deepEqual(seen.fetched, [{url: seen.drawn[0], by: "link"}], `fetched at ${ratio}x`);
                } finally {
                    await context.close();
                }
            }
        });

        test("keldora.html from file:// keeps its policy and breaks none", async () => {
            const url = pathToFileURL(path.join(pageDir(), "keldora.html")).href;
            const page = await k.openKeldora(browser, url, {beforeLoad: recordViolations});
            await journey(page);
            assert.deepEqual(await page.evaluate(() => window.keldoraViolations), []);
            checkPolicy(await page.$eval('meta[http-equiv="Content-Security-Policy" i]', (m) => m.content)
                .catch(() => null), "keldora.html");
            await page.close();
        });
    });
}

// The page's own sources, the script that its C++ side carries among them: no
// vendor prefix, no engine or user-agent sniffing. The build's node scripts
// (make_page, serve) never run in a browser.
test("the page's sources use the web's standards only", () => {
    const dir = path.join(sourceRoot, "forms/web");
    const files = fs.readdirSync(dir).filter((f) => /\.(js|css|html|cpp|h)$/.test(f));
    assert.ok(files.length > 0, "the page's sources are found");
    const engineSpecific = /-webkit-|-moz-|-ms-|\bwebkit[A-Z]\w*|\bmoz[A-Z]\w*|\bms[A-Z]\w*|navigator\.(userAgent|vendor|platform)|InstallTrigger|window\.chrome\b|@-moz-document|::-webkit-|:-moz-/g;
    const found = files.flatMap((f) => [...fs.readFileSync(path.join(dir, f), "utf8").matchAll(engineSpecific)]
        .map((m) => `${f}: ${m[0]}`));
    assert.deepEqual(found, []);
});
