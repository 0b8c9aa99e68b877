// How fast a first visit to the page is, on slow networks, against two fixed
// floors in floors/ beside this file. Both are the page's main window as the
// page drew it at 800x600, saved as static HTML with its style sheet inside
// and without the program: no script but one in the head that answers Solve
// at once, the 1x and 2x logo beside them. The floor in system fonts loads no
// face: what any page that draws this window costs. The floor in cut faces
// preloads and draws with the faces' first cuts, as the page does: what
// drawing the window in our own faces costs. They were made once, never from
// the build under test, so that a change to a file the page and the floors
// share (the logo, a face) moves the page and not its floors.
//
// The page is served as a static host serves it: HTTP/2 over TLS (a
// throwaway certificate), each response compressed ahead of time with brotli
// at its best quality. Each load is cold (a browser context of its own,
// nothing cached) with the network and the CPU slowed down, at a device pixel
// ratio of 1 and of 2. A round loads the page and both floors, starting one
// page later in each round, so that the order of loads favours none of them.
//
// Each load watches for three moments: the main window complete (every text
// in its face, every picture in), the first sight of Solve (laid out, with
// nothing over it), and the first result. Solve is pressed, through the
// browser's input as a person does, from its first sight on, again after each
// press that shows nothing, until a result shows. Per network and pixel ratio,
// prints the medians with their quartiles in milliseconds, the page's ratio to
// each floor taken round by round, and the bytes fetched by then.
//
// node bench/web_load_bench.mjs PAGE_DIR [ROUNDS]

import {execFileSync} from "node:child_process";
import {createRequire} from "node:module";
import {createSecureServer} from "node:http2";
import {mkdtempSync, readFileSync, readdirSync, rmSync, statSync} from "node:fs";
import {tmpdir} from "node:os";
import {extname, join, relative} from "node:path";
import {fileURLToPath} from "node:url";
import {brotliCompressSync, constants as zlib} from "node:zlib";

const require = createRequire(new URL("../tests/web/package.json", import.meta.url));
const puppeteer = require("puppeteer-core");

// 21 rounds: each page leads seven of them, and the quartiles stand on
// enough loads to show the spread, in about five minutes a run.
const [root, roundsText = "21"] = process.argv.slice(2);
const rounds = Number(roundsText);
if (!root || !(rounds > 0)) {
    console.error("usage: node bench/web_load_bench.mjs PAGE_DIR [ROUNDS]");
    process.exit(2);
}
const floorRoot = fileURLToPath(new URL("floors", import.meta.url));

const networks = [
    {name: "slow 4G", down: 9e6, up: 1.5e6, roundTrip: 150},
    {name: "3G", down: 1.6e6, up: 0.75e6, roundTrip: 300},
];
const cpuSlowdown = 4;
// Milliseconds between letting go of Solve and pressing it again: a quick
// person's pace, which bounds how late a result can be seen.
const repressPause = 100;
// The floors were drawn at this size: their window stands where the page's does.
const viewport = {width: 800, height: 600};
const pixelRatios = [1, 2];

const types = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
    ".wasm": "application/wasm", ".png": "image/png", ".webp": "image/webp", ".ttf": "font/ttf",
    ".woff2": "font/woff2", ".txt": "text/plain; charset=utf-8", ".json": "application/json",
};
// What a host compresses: text and wasm; pictures and woff2 are compressed already.
const compressible = new Set([".html", ".js", ".css", ".wasm", ".ttf", ".txt", ".json"]);

// Every response, as a host that compresses ahead of time keeps it.
const files = new Map();
function addFile(path, body) {
    const ext = extname(path);
    const br = compressible.has(ext)
        ? brotliCompressSync(body, {params: {[zlib.BROTLI_PARAM_QUALITY]: 11, [zlib.BROTLI_PARAM_SIZE_HINT]: body.length}})
        : null;
    files.set(path, {body, br, type: types[ext] ?? "application/octet-stream"});
}
const walk = (dir) => readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? walk(path) : [path];
});
for (const [dir, prefix] of [[root, ""], [floorRoot, "/floor"]])
    for (const file of walk(dir))
        addFile(`${prefix}/${relative(dir, file)}`, readFileSync(file));
const sentSize = (path) => {
    const file = files.get(path);
    return file ? (file.br ?? file.body).length : 0;
};

// A throwaway certificate: browsers speak HTTP/2 over TLS only.
const keys = mkdtempSync(join(tmpdir(), "keldora-bench-"));
execFileSync("openssl", ["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                         "-days", "1", "-subj", "/CN=127.0.0.1", "-keyout", join(keys, "key.pem"),
                         "-out", join(keys, "cert.pem")], {stdio: "ignore"});
// What the load under way asked for and the host did not have.
let missing = [];
const server = createSecureServer({key: readFileSync(join(keys, "key.pem")), cert: readFileSync(join(keys, "cert.pem"))},
                                  (request, response) => {
    let path = decodeURIComponent(new URL(request.url, "https://localhost").pathname);
    if (path.endsWith("/"))
        path += "index.html";
    const file = files.get(path);
    if (!file) {
        missing.push(path);
        response.writeHead(404).end();
        return;
    }
    const brotli = file.br && /\bbr\b/.test(request.headers["accept-encoding"] ?? "");
    const body = brotli ? file.br : file.body;
    response.writeHead(200, {
        "content-type": file.type,
        "content-length": body.length,
        ...(brotli ? {"content-encoding": "br"} : {}),
        "cache-control": "no-cache",
    });
    response.end(body);
});
rmSync(keys, {recursive: true, force: true});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const base = `https://127.0.0.1:${server.address().port}`;

const asRoot = process.getuid?.() === 0;
const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    acceptInsecureCerts: true,
    defaultViewport: null,
    // The certificate is the bench's own, made above: for this browser only.
    args: ["--ignore-certificate-errors", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           ...(asRoot ? ["--no-sandbox"] : [])],
});

// In every page, before its own scripts: the three moments, each taken in the
// frame in which it is first seen, and the presses, asked of the bench from
// here so that nothing else is asked of the page while it loads.
const watch = (repressPause) => {
    const main = () => document.querySelector('.window[data-form="Frm_ChargeVelocity"]');
    const ownText = (e) => (e.matches("input, textarea") ? e.value
        : [...e.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent).join(""));
    const complete = () => {
        // A static window is there once it is parsed to its end.
        const form = main();
        if (document.readyState === "loading" || !form?.querySelector('[data-control="Command1"]'))
            return false;
        for (const image of form.querySelectorAll("img"))
            if (!image.complete || !image.naturalWidth)
                return false;
        for (const e of form.querySelectorAll("*")) {
            const text = ownText(e);
            if (text.trim() && !document.fonts.check(getComputedStyle(e).font, text))
                return false;
        }
        return true;
    };
    // Where a press lands on Solve, once a person could see it and press it.
    const solve = () => {
        const button = main()?.querySelector('[data-control="Command1"]');
        const r = button?.getBoundingClientRect();
        if (!r?.width || !r.height)
            return null;
        const x = r.left + r.width / 2, y = r.top + r.height / 2;
        return x < innerWidth && y < innerHeight && button.contains(document.elementFromPoint(x, y)) ? {x, y} : null;
    };
    const answered = () => document.querySelector(".msgbox") ||
        ["Lbl_e", "Lbl_v", "Lbl_v2", "Lbl_y"].some((n) => main()?.querySelector(`[data-control="${n}"]`)?.textContent.trim());
    const seen = window.keldoraBench = {presses: 0};
    // A press is under way from the moment it is asked for until the button
    // is let go; the next one follows a short pause after that, as a person
    // presses again, since a press in every frame would keep the page from
    // starting.
    let pressing = false, nextPress = 0;
    addEventListener("pointerup", () => {
        pressing = false;
        nextPress = performance.now() + repressPause;
    }, true);
    const frame = () => {
        const now = performance.now();
        if (seen.complete === undefined && complete())
            seen.complete = now;
        if (seen.shown === undefined) {
            if (seen.presses && !pressing && answered()) {
                seen.shown = now;
            } else if (!pressing && now >= nextPress) {
                const at = solve();
                if (at) {
                    seen.sighted ??= now;
                    ++seen.presses;
                    pressing = true;
                    window.keldoraBenchSays(JSON.stringify({press: at}));
                }
            }
        }
        if (seen.complete !== undefined && seen.shown !== undefined)
            window.keldoraBenchSays(JSON.stringify({done: true}));
        else
            requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
};

async function load(url, network, pixelRatio) {
    missing = [];
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.setDefaultTimeout(300_000);  // a watchdog for a hung load, not a measure
    await page.setViewport({...viewport, deviceScaleFactor: pixelRatio});
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.setCacheDisabled", {cacheDisabled: true});
    await cdp.send("Network.emulateNetworkConditions", {
        offline: false, latency: network.roundTrip,
        downloadThroughput: network.down / 8, uploadThroughput: network.up / 8,
    });
    await cdp.send("Emulation.setCPUThrottlingRate", {rate: cpuSlowdown});
    await cdp.send("Runtime.enable");
    await cdp.send("Runtime.addBinding", {name: "keldoraBenchSays"});
    const done = new Promise((resolve) => {
        cdp.on("Runtime.bindingCalled", async ({name, payload}) => {
            if (name !== "keldoraBenchSays")
                return;
            const said = JSON.parse(payload);
            if (said.done)
                resolve();
            for (const type of said.press ? ["mousePressed", "mouseReleased"] : [])
                await cdp.send("Input.dispatchMouseEvent",
                               {type, x: said.press.x, y: said.press.y, button: "left", clickCount: 1});
        });
    });
    await page.evaluateOnNewDocument(watch, repressPause);
    await page.goto(url, {waitUntil: "domcontentloaded"});
    // A watchdog for a load that never answers, not a measure.
    let watchdog;
    const hung = new Promise((resolve) => { watchdog = setTimeout(resolve, 120_000, "hung"); });
    if (await Promise.race([done, hung]) === "hung") {
        const state = await page.evaluate(() => JSON.stringify(window.keldoraBench)).catch((e) => String(e));
        throw new Error(`${url} on ${network.name} at DPR ${pixelRatio}: not complete and answered in two minutes: ${state}`);
    }
    clearTimeout(watchdog);
    // What the page fetched by each moment, as a host sends it.
    const fetched = await page.evaluate(() => {
        const by = (moment) => [location.pathname, ...performance.getEntriesByType("resource")
            .filter((e) => e.startTime <= moment).map((e) => new URL(e.name).pathname)];
        const seen = window.keldoraBench;
        return {complete: by(seen.complete), shown: by(seen.shown), times: seen};
    });
    await context.close();
    const bytes = (paths) => [...new Set(paths)].reduce((sum, p) => sum + sentSize(p), 0);
    const {complete, sighted, shown, presses} = fetched.times;
    return {complete, sighted, shown, presses, missing,
            bytesComplete: bytes(fetched.complete), bytesShown: bytes(fetched.shown),
            fetched: [...new Set(fetched.shown)]};
}

// Quantiles between ranks, so that an even number of rounds has a true median.
const quantile = (values, q) => {
    const sorted = [...values].sort((a, b) => a - b);
    const at = (sorted.length - 1) * q, low = Math.floor(at);
    return sorted[low] + (sorted[Math.min(low + 1, sorted.length - 1)] - sorted[low]) * (at - low);
};
const spread = (values, digits, unit) => {
    const [q1, m, q3] = [0.25, 0.5, 0.75].map((q) => quantile(values, q).toFixed(digits));
    return `${m}${unit} (${q1}–${q3})`;
};

const pages = [
    {name: "the page", url: `${base}/index.html`},
    {name: "floor, system fonts", url: `${base}/floor/system.html`},
    {name: "floor, cut faces", url: `${base}/floor/faces.html`},
];
const kb = (bytes) => `${(bytes / 1000).toFixed(1)} KB`;

// One round before any is counted, so that no page pays alone for what a
// fresh browser does once.
for (const page of pages)
    await load(page.url, networks[0], 1);

const started = performance.now();
const fetchedByPage = new Map();
// A file the page asks for in vain is a round trip in its figures: said below them.
const missingForPage = new Set();
for (const network of networks) {
    for (const pixelRatio of pixelRatios) {
        const seen = pages.map(() => []);
        for (let round = 0; round < rounds; ++round) {
            for (let k = 0; k < pages.length; ++k) {
                const n = (round + k) % pages.length;
                const t = await load(pages[n].url, network, pixelRatio);
                if (n !== 0 && t.missing.length)
                    throw new Error(`${pages[n].name} asked for files the floors do not have: ${t.missing.join(" ")}`);
                t.missing.forEach((path) => missingForPage.add(path));
                seen[n].push(t);
                if (n === 0)
                    fetchedByPage.set(pixelRatio, t.fetched);
            }
        }
        console.log(`\n${network.name}: ${network.down / 1e6} Mbit/s down, ${network.up / 1e6} Mbit/s up, ` +
                    `${network.roundTrip} ms round trip, CPU ${cpuSlowdown}x slower; ` +
                    `${viewport.width}x${viewport.height} at device pixel ratio ${pixelRatio}; ` +
                    `${rounds} rounds of cold loads, medians (quartiles)`);
        console.log(`${"".padEnd(21)}${"window complete".padEnd(22)}${"Solve first seen".padEnd(22)}` +
                    `${"result shown".padEnd(22)}presses  bytes by complete, by result (brotli 11)`);
        for (const [n, page] of pages.entries()) {
            const of = (key) => seen[n].map((t) => t[key]);
            console.log(`${page.name.padEnd(21)}${spread(of("complete"), 0, " ms").padEnd(22)}` +
                        `${spread(of("sighted"), 0, " ms").padEnd(22)}${spread(of("shown"), 0, " ms").padEnd(22)}` +
                        `${String(quantile(of("presses"), 0.5)).padEnd(9)}` +
                        `${kb(quantile(of("bytesComplete"), 0.5))}, ${kb(quantile(of("bytesShown"), 0.5))}`);
        }
        // Each round's page against the same round's floor, which loaded beside it.
        for (const n of [1, 2]) {
            const ratios = (key) => seen[0].map((t, round) => t[key] / seen[n][round][key]);
            console.log(`the page / ${pages[n].name.replace("floor, ", "floor in ")}, round by round: ` +
                        `complete ${spread(ratios("complete"), 2, "x")}, result ${spread(ratios("shown"), 2, "x")}`);
        }
    }
}
const minutes = (performance.now() - started) / 60_000;
await browser.close();
server.close();

for (const [pixelRatio, fetched] of fetchedByPage)
    console.log(`\nat device pixel ratio ${pixelRatio}, the page fetched by its result: ${fetched.join(" ")}`);
if (missingForPage.size)
    console.log(`\nthe page asked for files its folder does not have: ${[...missingForPage].join(" ")}`);
console.log(`\n${rounds} rounds in ${minutes.toFixed(1)} minutes`);
console.log(`\n${"files".padEnd(40)} raw bytes   brotli 11`);
for (const path of [...files.keys()].sort()) {
    const {body, br} = files.get(path);
    console.log(`${path.slice(1).padEnd(40)} ${String(body.length).padStart(9)} ${String(br ? br.length : "-").padStart(11)}`);
}
