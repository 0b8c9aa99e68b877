// Hosts as they are, not as the page would have them: a cache in front that
// keys on the path alone (many CDNs, every plain file host), and an upload
// that writes the new release file by file in alphabetical order, with a
// visitor coming in the middle. Release 2 changes the main window's caption
// (in the program and in the page's drawing ahead), and in one case the
// glue too. Whoever comes after the deploy, or after the upload has ended,
// runs release 2 whole.
import assert from "node:assert/strict";
import {appendFileSync, copyFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync,
        writeFileSync} from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, before, describe, test} from "node:test";

import {stampRelease} from "../../forms/web/release.mjs";
import {engines, launch, newTab} from "./lib/browsers.mjs";
import {host} from "./lib/host.mjs";
import * as k from "./lib/keldora.mjs";
import {changeProgram} from "./lib/program.mjs";
import {kMain, pageDir} from "./lib/tables.mjs";

const kCaption = "Quorvane's  Keldora  for Conductor  Material";
// As long as the caption it takes the place of, so that the wasm stays whole.
const kSecondCaption = "Quorvane's  Keldora  for Conductors Material";
// The README's headers: the page, the manifest and the keeper revalidated,
// every file named by its contents kept for a year.
const readme = (asked) => (/(\/|\.html|\.webmanifest|\/offline\.js)$/.test(asked) ? "no-cache"
    : "public, max-age=31536000, immutable");

// A file of the page by its plain name, whatever name the page gives it.
function fileOf(dir, plain) {
    const [, stem, extension] = plain.match(/^(.*)(\.[^.]+)$/);
    const escaped = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
    const named = new RegExp(`^${escaped(stem)}(\\.[0-9a-f]{8,})?${escaped(extension)}$`);
    const found = readdirSync(dir).filter((f) => named.test(f));
    assert.equal(found.length, 1, `one ${plain} in ${found.join(", ")}`);
    return path.join(dir, found[0]);
}

function replaced(bytes, from, to, what) {
    const at = bytes.indexOf(Buffer.from(from));
    assert.ok(at >= 0, `${what} holds ${from}`);
    return Buffer.concat([bytes.subarray(0, at), Buffer.from(to), bytes.subarray(at + from.length)]);
}
const replaceIn = (file, from, to) => writeFileSync(file, replaced(readFileSync(file), from, to, path.basename(file)));

// Release 2, stamped as a deploy's build stamps it.
function secondRelease(dir, {glue}) {
    cpSync(pageDir(), dir, {recursive: true});
    changeProgram(dir, (bytes) => replaced(bytes, kCaption, kSecondCaption, "the wasm"));
    replaceIn(path.join(dir, "index.html"), JSON.stringify(kCaption), JSON.stringify(kSecondCaption));
    if (glue)
        appendFileSync(fileOf(dir, "keldora.js"), '\nglobalThis.keldoraGlue = "2";\n');
    stampRelease(dir);
}

// The release a tab runs: its program's caption and its glue, once it runs;
// or the note that stands in its place.
async function running(page) {
    await k.waitFor(page, () => document.documentElement.dataset.running === "true" ||
                               !document.getElementById("stopped").hidden);
    return page.evaluate((form) => (document.getElementById("stopped").hidden ? {
        caption: document.querySelector(`#desktop .window[data-form="${form}"] .titlebar .caption`)?.textContent,
        glue: globalThis.keldoraGlue ?? "1",
    } : {stopped: document.getElementById("stopped").textContent}), kMain);
}

const solves = async (page) => assert.equal(await k.solveCopper(page), "7.37898465171192E-05");

// Every file of a folder, by its path inside it.
const filesIn = (dir, inside = "") => readdirSync(path.join(dir, inside), {withFileTypes: true}).flatMap((entry) =>
    (entry.isDirectory() ? filesIn(dir, path.posix.join(inside, entry.name)) : [path.posix.join(inside, entry.name)]));

// A browser without the keeper: one that offers pages no service worker.
const withoutKeeper = (page) => page.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });

describe("hosts as they are", () => {
    let scratch;
    before(() => { scratch = mkdtempSync(path.join(os.tmpdir(), "keldora-hosts-")); });
    after(() => rmSync(scratch, {recursive: true, force: true}));

    for (const engine of engines) {
        describe(engine, () => {
            let browser;
            before(async () => { browser = await launch(engine); });
            after(async () => { await browser?.close(); });

            for (const glue of [false, true]) {
                const changed = glue ? "its caption and its glue" : "its caption alone";
                test(`behind a cache keyed on the path, release 2 with ${changed} changed runs whole, ` +
                     "for a returning visitor and a new one", async () => {
                    const second = path.join(scratch, `${engine}-cache-${glue}`);
                    secondRelease(second, {glue});
                    const expected = {caption: kSecondCaption, glue: glue ? "2" : "1"};
                    const site = await host(pageDir(), {regime: readme, pathKeyed: true});
                    let newcomer;
                    try {
                        const page = await k.openKeldora(browser, site.url);
                        await k.reload(page, site.url);
                        assert.deepEqual(await running(page), {caption: kCaption, glue: "1"});
                        site.deploy(second);
                        await k.reload(page, site.url);
                        assert.deepEqual(await running(page), expected);
                        await solves(page);
                        await page.close();

                        newcomer = await launch(engine);
                        const first = await k.openKeldora(newcomer, site.url);
                        assert.deepEqual(await running(first), expected);
                        await solves(first);
                    } finally {
                        await newcomer?.close();
                        await site.close();
                    }
                });
            }

            for (const keeper of [true, false]) {
                test(`an upload in alphabetical order, a visitor ${keeper ? "with" : "without"} the keeper ` +
                     "in the middle of it: the first load after it runs release 2 whole", async () => {
                    const live = path.join(scratch, `${engine}-live-${keeper}`);
                    const second = path.join(scratch, `${engine}-upload-${keeper}`);
                    cpSync(pageDir(), live, {recursive: true});
                    secondRelease(second, {glue: true});
                    const site = await host(live, {regime: readme});
                    try {
                        const page = await newTab(browser);
                        if (!keeper)
                            await withoutKeeper(page);
                        await page.goto(site.url);
                        await k.waitFor(page, () => document.documentElement.dataset.ready === "true");
                        if (keeper)
                            await k.waitFor(page, () => Boolean(navigator.serviceWorker.controller));
                        await k.reload(page, site.url);
                        assert.deepEqual(await running(page), {caption: kCaption, glue: "1"});

                        const upload = filesIn(second).sort();
                        const middle = upload.indexOf("index.html") + 1;
                        const put = (file) => {
                            mkdirSync(path.dirname(path.join(live, file)), {recursive: true});
                            copyFileSync(path.join(second, file), path.join(live, file));
                        };
                        upload.slice(0, middle).forEach(put);
                        await page.goto(site.url);
                        // In the middle, the page runs one release whole, or says why it cannot.
                        const meanwhile = await running(page);
                        if (!meanwhile.stopped)
                            assert.ok([kCaption, kSecondCaption].indexOf(meanwhile.caption) ===
                                      ["1", "2"].indexOf(meanwhile.glue), JSON.stringify(meanwhile));
                        upload.slice(middle).forEach(put);

                        await page.goto(site.url);
                        assert.deepEqual(await running(page), {caption: kSecondCaption, glue: "2"});
                        await solves(page);
                        await page.close();
                    } finally {
                        await site.close();
                    }
                });
            }
        });
    }
});
