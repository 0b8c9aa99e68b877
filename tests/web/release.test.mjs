// A deploy reaches those who have been here before: after release 1, then
// release 2 on the same address, a returning visitor's second load at the
// latest runs release 2 whole (no file of release 1 beside it), whatever the
// host's caching headers, and offline afterwards too. Another app's cache of
// the same host survives. A release stamped again after a change by hand
// keeps its whole faces out of the kept copy, takes a new version for a new
// keeper, and lets in only the page's script and style as they now stand.
import assert from "node:assert/strict";
import {createHash} from "node:crypto";
import {appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, before, describe, test} from "node:test";

import {filesOfRelease, plainName, releaseOf, stampRelease} from "../../forms/web/release.mjs";
import {engines, launch} from "./lib/browsers.mjs";
import {host, regimes} from "./lib/host.mjs";
import * as k from "./lib/keldora.mjs";
import {changeProgram} from "./lib/program.mjs";
import {pageDir} from "./lib/tables.mjs";

// A file of the page by its plain name, under the name its contents give it.
const fileOf = (dir, plain) => {
    const found = readdirSync(dir).filter((f) => plainName(f) === plain);
    assert.equal(found.length, 1, `one ${plain}`);
    return path.join(dir, found[0]);
};

// How release 2 changes the built page, in a way the page shows. Its script
// and style sheet stand inside index.html.
const inPage = (dir, from, to) => {
    const index = path.join(dir, "index.html");
    const text = readFileSync(index, "utf8");
    assert.ok(text.includes(from), `index.html holds ${from}`);
    writeFileSync(index, text.replace(from, to));
};
const changes = {
    page: (dir) => inPage(dir, '<meta charset="utf-8">', '<meta charset="utf-8">\n<meta name="release" content="2">'),
    script: (dir) => inPage(dir, "\nvar KeldoraFiles", '\nglobalThis.keldoraScript = "2";\nvar KeldoraFiles'),
    glue: (dir) => appendFileSync(fileOf(dir, "keldora.js"), '\nglobalThis.keldoraGlue = "2";\n'),
    style: (dir) => inPage(dir, "</style>", ":root { --release: 2; }\n</style>"),
    // A custom section "release": the same program, other bytes, inside the page.
    wasm: (dir) => changeProgram(dir, (bytes) => Buffer.concat([bytes, Buffer.from([0, 9, 7, ...Buffer.from("release2")])])),
};

// The changes that give a file a new address; the others change the page's own.
const changedFile = {glue: "keldora.js"};

// Release 2, stamped as a deploy's build stamps it.
function secondRelease(dir, changed) {
    cpSync(pageDir(), dir, {recursive: true});
    for (const change of changed)
        changes[change](dir);
    stampRelease(dir);
}

// Release 2 with everything changed under each host's headers; with only its
// page changed (its policy, its text) under the headers that keep the rest longest.
const deploys = [
    ...Object.keys(regimes).map((regime) => ({regime, changed: Object.keys(changes)})),
    {regime: "HTML no-cache, everything else immutable", changed: ["page"]},
];

// The addresses of a release, as the page asks for them.
const addressesOf = filesOfRelease;

// What the page in the tab is made of.
async function seen(page, folderUrl) {
    return page.evaluate((folder) => ({
        page: document.querySelector('meta[name="release"]')?.content ?? "1",
        script: globalThis.keldoraScript ?? "1",
        glue: globalThis.keldoraGlue ?? "1",
        style: getComputedStyle(document.documentElement).getPropertyValue("--release").trim() || "1",
        files: performance.getEntriesByType("resource").map((e) => e.name)
            .filter((name) => name.startsWith(folder)).map((name) => name.slice(folder.length)),
    }), folderUrl);
}

const solves = async (page) => assert.equal(await k.solveCopper(page), "7.37898465171192E-05");

// Waits until this page's caches are exactly the one of `version`.
const keeperHolds = (page, version) => k.waitFor(page, async (v) => {
    const ours = (await caches.keys()).filter((name) => name.startsWith("keldora "));
    return ours.length === 1 && ours[0].endsWith(` ${v}`);
}, version);

// A copy of the built page in a scratch folder, changed by `change`, then
// stamped again as a school does after a change by hand.
function restamped(scratch, name, change = () => {}) {
    const dir = path.join(scratch, name);
    cpSync(pageDir(), dir, {recursive: true});
    change(dir);
    stampRelease(dir);
    return dir;
}

// What a policy lets in must be what the page holds: every inline script and
// style sheet by the hash a browser computes of its text, and nothing else.
function policyOf(html) {
    const policy = html.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)"/)[1];
    const hashesIn = (name) => policy.split(/\s*;\s*/).find((d) => d.startsWith(`${name} `))
        .split(/\s+/).filter((source) => source.startsWith("'sha256-")).sort();
    return {script: hashesIn("script-src"), style: hashesIn("style-src")};
}
function inlineHashesOf(html) {
    const hashes = (tag) => [...html.matchAll(new RegExp(`<${tag}(\\s[^>]*)?>([^]*?)</${tag}>`, "g"))]
        // A data block (the program's wasm) runs as no script: no policy names it.
        .filter(([, attributes = ""]) => !/\ssrc=/.test(attributes) && !/\stype="(?!module"|text\/javascript")/.test(attributes))
        .map(([, , text]) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`).sort();
    return {script: hashes("script"), style: hashes("style")};
}

describe("a release, as it is stamped", () => {
    let scratch;
    before(() => { scratch = mkdtempSync(path.join(os.tmpdir(), "keldora-stamp-")); });
    after(() => rmSync(scratch, {recursive: true, force: true}));

    test("the keeper leaves the whole faces to the network, as built and after a restamp", () => {
        const wholeFaces = readdirSync(path.join(pageDir(), "fonts")).filter((f) => f.endsWith(".ttf"))
            .map((f) => `fonts/${f}`).sort();
        assert.ok(wholeFaces.length > 0, "the page has whole faces");
        for (const dir of [pageDir(), restamped(scratch, "faces", changes.page)]) {
            const {files, onDemand} = releaseOf(dir);
            assert.deepEqual(files.map(([address]) => address).filter((a) => a.endsWith(".ttf")), [], dir);
            assert.deepEqual(onDemand.map(([address]) => address).sort(), wholeFaces, dir);
        }
    });

    test("a keeper changed alone makes a new version; a restamp of nothing changed keeps it", () => {
        const built = releaseOf(pageDir()).version;
        const cases = [
            {name: "unchanged", change: () => {}, same: true},
            {name: "keeper", change: (dir) => appendFileSync(path.join(dir, "offline.js"), "// a mended keeper\n"),
             same: false},
        ];
        for (const {name, change, same} of cases)
            assert.equal(releaseOf(restamped(scratch, `version-${name}`, change)).version === built, same, name);
    });

    test("after a change by hand and a restamp, the policy lets in exactly the page's own script and style", () => {
        const built = policyOf(readFileSync(path.join(pageDir(), "index.html"), "utf8"));
        for (const change of ["script", "style"]) {
            const page = readFileSync(path.join(restamped(scratch, `policy-${change}`, changes[change]), "index.html"),
                                      "utf8");
            const policy = policyOf(page);
            assert.deepEqual(policy, inlineHashesOf(page), change);
            assert.notDeepEqual(policy[change], built[change], `${change}: the change reached the policy`);
        }
    });
});

describe("a deploy", () => {
    let scratch;
    before(() => { scratch = mkdtempSync(path.join(os.tmpdir(), "keldora-release-")); });
    after(() => rmSync(scratch, {recursive: true, force: true}));

    for (const engine of engines) {
        describe(engine, () => {
            let browser;
            before(async () => { browser = await launch(engine); });
            after(async () => { await browser?.close(); });

            for (const [n, {regime, changed}] of deploys.entries()) {
                test(`under ${regime}, with ${changed.join(", ")} changed, the second load after a deploy runs ` +
                     "release 2 whole, offline too", async () => {
                    const second = path.join(scratch, `${engine}-${n}`);
                    secondRelease(second, changed);
                    const secondAddresses = addressesOf(second);
                    // The test shows something only if release 2 asks for other files than release 1.
                    const firstAddresses = addressesOf(pageDir());
                    for (const [change, file] of Object.entries(changedFile)) {
                        const address = secondAddresses.find((a) => plainName(a) === file);
                        assert.equal(firstAddresses.includes(address), !changed.includes(change), file);
                    }
                    const expected = Object.fromEntries(["page", "script", "glue", "style"]
                        .map((c) => [c, changed.includes(c) ? "2" : "1"]));
                    const site = await host(pageDir(), {regime: regimes[regime]});
                    try {
                        const page = await k.openKeldora(browser, site.url);
                        const firstVersion = await page.evaluate(() => navigator.serviceWorker.ready.then(() =>
                            navigator.serviceWorker.controller || new Promise((resolve) =>
                                navigator.serviceWorker.addEventListener("controllerchange", resolve, {once: true})))
                            .then(() => caches.keys()).then((names) => names.find((n) => n.startsWith("keldora "))));
                        assert.ok(firstVersion, "release 1 is kept");
                        // Another app of the school's host, with its own offline data.
                        await page.evaluate(() => caches.open("school-notes")
                            .then((cache) => cache.put("/school/notes/today", new Response("Ohm's law"))));
                        // A visit under release 1, its files now in the HTTP cache as the host allows.
                        await k.reload(page, site.url);
                        assert.equal((await seen(page, site.url)).page, "1");

                        site.deploy(second);
                        // The first visit after the deploy, as short as the page allows.
                        await k.reload(page, site.url);
                        await k.reload(page, site.url);
                        const onSecond = await seen(page, site.url);
                        const {files, ...shown} = onSecond;
                        assert.deepEqual(shown, expected);
                        for (const file of files)
                            assert.ok(secondAddresses.includes(file), `${file} is not release 2's`);
                        assert.ok(files.some((f) => plainName(f) === "keldora.js"), "the glue was asked for");
                        await solves(page);

                        await keeperHolds(page, JSON.parse(readFileSync(path.join(second, "offline.js"), "utf8")
                            .match(/^const release = (.*);$/m)[1]).version);
                        assert.equal(await page.evaluate(() => caches.open("school-notes")
                            .then((cache) => cache.match("/school/notes/today")).then((r) => r?.text())), "Ohm's law");

                        await site.close();
                        await k.reload(page, site.url);
                        const {files: offlineFiles, ...offline} = await seen(page, site.url);
                        assert.deepEqual(offline, expected);
                        for (const file of offlineFiles)
                            assert.ok(secondAddresses.includes(file), `offline, ${file} is not release 2's`);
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
