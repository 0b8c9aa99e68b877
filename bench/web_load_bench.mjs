// How fast a first visit to the page is, on slow networks, against two floors:
// static pages of the main window's own elements without the program, one in
// the system's fonts and one in the page's cut faces. The page is served as a
// static host serves it: HTTP/2 over TLS (a throwaway certificate), each
// response compressed ahead of time with brotli at its best quality. Each
// load is cold (a browser context of its own, nothing cached) with the
// network and the CPU slowed down; the three pages alternate, so that all
// see the same machine. Per network, prints the medians of the moment the
// main window is complete (every text in its face, every picture in) and of
// the moment a real press of Solve, made then, shows its result; their
// ratios to both floors; and the bytes the page fetched till then.
//
// node bench/web_load_bench.mjs PAGE_DIR [RUNS]

import {execFileSync} from "node:child_process";
import {createRequire} from "node:module";
import {createSecureServer} from "node:http2";
import {mkdtempSync, readFileSync, readdirSync, rmSync, statSync} from "node:fs";
import {tmpdir} from "node:os";
import {extname, join, relative} from "node:path";
import {brotliCompressSync, constants as zlib} from "node:zlib";

const require = createRequire(new URL("../tests/web/package.json", import.meta.url));
const puppeteer = require("puppeteer-core");

const [root, runsText = "15"] = process.argv.slice(2);
const runs = Number(runsText);
if (!root || !(runs > 0)) {
    console.error("usage: node bench/web_load_bench.mjs PAGE_DIR [RUNS]");
    process.exit(2);
}

const networks = [
    {name: "slow 4G", down: 9e6, up: 1.5e6, roundTrip: 150},
    {name: "3G", down: 1.6e6, up: 0.75e6, roundTrip: 300},
];
const cpuSlowdown = 4;

const types = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
    ".wasm": "application/wasm", ".png": "image/png", ".ttf": "font/ttf", ".woff2": "font/woff2",
    ".txt": "text/plain; charset=utf-8", ".json": "application/json",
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
for (const file of walk(root))
    addFile(`/${relative(root, file)}`, readFileSync(file));
const sentSize = (path) => {
    const file = files.get(path);
    return file ? (file.br ?? file.body).length : 0;
};

// A throwaway certificate: browsers speak HTTP/2 over TLS only.
const keys = mkdtempSync(join(tmpdir(), "keldora-bench-"));
execFileSync("openssl", ["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                         "-days", "1", "-subj", "/CN=127.0.0.1", "-keyout", join(keys, "key.pem"),
                         "-out", join(keys, "cert.pem")], {stdio: "ignore"});
const server = createSecureServer({key: readFileSync(join(keys, "key.pem")), cert: readFileSync(join(keys, "cert.pem"))},
                                  (request, response) => {
    let path = decodeURIComponent(new URL(request.url, "https://localhost").pathname);
    if (path.endsWith("/"))
        path += "index.html";
    const file = files.get(path);
    if (!file) {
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
    // The certificate is the bench's own, made above: for this browser only.
    args: ["--ignore-certificate-errors", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           ...(asRoot ? ["--no-sandbox"] : [])],
});

// The floors: the running page's main window as static HTML, its scripts and
// preloads dropped, its style sheet inside it as the page's is. Its Solve has
// a handler that answers at once, so that the floor costs only what a static
// page costs.
{
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(`${base}/index.html`);
    await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
    const html = await page.evaluate(() => {
        document.querySelectorAll("script, link[rel=preload]").forEach((e) => e.remove());
        document.documentElement.removeAttribute("data-ready");
        return "<!DOCTYPE html>\n" + document.documentElement.outerHTML;
    });
    await context.close();
    // The page's own style sheet, which stands inside it.
    const css = /<style>([^]*?)<\/style>/.exec(files.get("/index.html").body.toString("utf8"))[1];
    // The faces the page preloads, its first cuts, which the main window draws with.
    const firstCuts = [...files.get("/index.html").body.toString("utf8")
        .matchAll(/<link rel="preload" href="([^"]+)" as="font"/g)].map(([, url]) => url);
    // In the head, so that Solve answers from the moment it is drawn, while
    // the rest of the page may still be on its way.
    const floorScript = `document.addEventListener("click", (e) => {
        if (e.target.closest('.window[data-form="Frm_ChargeVelocity"] [data-control="Command1"]'))
            document.querySelector('[data-control="Lbl_e"]').textContent = "OOOps..A Mistake !";
    });`;
    const floor = (stylesheet, preloads) => html
        .replace(/<meta http-equiv="Content-Security-Policy"[^>]*>/, "")
        .replace(/<style>[^]*?<\/style>/, () => `<style>${stylesheet}</style>`)
        .replace("</head>", `<script>${floorScript}</script>${preloads.map((url) => `<link rel="preload" href="${url}" as="font" type="font/woff2" crossorigin>`).join("")}</head>`);
    addFile("/floor-system.html", Buffer.from(floor(css.replace(/@font-face\s*{[^}]*}/g, ""), [])));
    addFile("/floor-faces.html", Buffer.from(floor(css, firstCuts)));
}

// In every page, before its own scripts: the moment the main window is
// complete, and the moment the first press shows a result, both taken in the
// frame in which they are first seen.
const watch = () => {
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
    const answered = () => document.querySelector(".msgbox") ||
        ["Lbl_e", "Lbl_v", "Lbl_v2", "Lbl_y"].some((n) => main()?.querySelector(`[data-control="${n}"]`)?.textContent.trim());
    window.keldoraBench = {};
    addEventListener("pointerdown", () => { window.keldoraBench.pressed ??= performance.now(); }, true);
    const frame = () => {
        const seen = window.keldoraBench;
        if (seen.complete === undefined && complete()) {
            seen.complete = performance.now();
            // The bench presses Solve at once, where a person would.
            const r = main().querySelector('[data-control="Command1"]').getBoundingClientRect();
            window.keldoraBenchSays(JSON.stringify({complete: true, x: r.left + r.width / 2, y: r.top + r.height / 2}));
        }
        if (seen.pressed !== undefined && answered()) {
            seen.shown = performance.now();
            window.keldoraBenchSays(JSON.stringify({shown: true}));
            return;
        }
        requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
};

async function load(url, network) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.setDefaultTimeout(300_000);  // a watchdog for a hung load, not a measure
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.setCacheDisabled", {cacheDisabled: true});
    await cdp.send("Network.emulateNetworkConditions", {
        offline: false, latency: network.roundTrip,
        downloadThroughput: network.down / 8, uploadThroughput: network.up / 8,
    });
    await cdp.send("Emulation.setCPUThrottlingRate", {rate: cpuSlowdown});
    // A person's press, through the browser's input, as soon as the main
    // window is all there: sent from here the moment the page says so.
    await cdp.send("Runtime.enable");
    // Nothing else is asked of the page while it loads, so that the bench
    // stands in its way no more than a person does.
    await cdp.send("Runtime.addBinding", {name: "keldoraBenchSays"});
    const shown = new Promise((resolve) => {
        cdp.on("Runtime.bindingCalled", async ({name, payload}) => {
            if (name !== "keldoraBenchSays")
                return;
            const said = JSON.parse(payload);
            if (said.shown)
                resolve();
            for (const type of said.complete ? ["mousePressed", "mouseReleased"] : [])
                await cdp.send("Input.dispatchMouseEvent", {type, x: said.x, y: said.y, button: "left", clickCount: 1});
        });
    });
    await page.evaluateOnNewDocument(watch);
    await page.goto(url, {waitUntil: "domcontentloaded"});
    // A watchdog for a load that never answers, not a measure.
    let watchdog;
    const hung = new Promise((resolve) => { watchdog = setTimeout(resolve, 120_000, "hung"); });
    if (await Promise.race([shown, hung]) === "hung") {
        const state = await page.evaluate(() => JSON.stringify(window.keldoraBench)).catch((e) => String(e));
        throw new Error(`${url} on ${network.name}: no answer to the press in two minutes: ${state}`);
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
    return {complete: fetched.times.complete, solve: fetched.times.shown,
            bytesComplete: bytes(fetched.complete), bytes: bytes(fetched.shown), fetched: [...new Set(fetched.shown)]};
}

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
};

const pages = [
    {name: "the page", url: `${base}/index.html`},
    {name: "floor, system fonts", url: `${base}/floor-system.html`},
    {name: "floor, cut faces", url: `${base}/floor-faces.html`},
];
const kb = (bytes) => `${(bytes / 1000).toFixed(1)} KB`;
const ms = (v) => `${v.toFixed(0).padStart(6)} ms`;
let fetchedByPage = [];
for (const network of networks) {
    const seen = pages.map(() => ({complete: [], solve: [], bytesComplete: [], bytes: []}));
    for (let i = 0; i < runs; ++i) {
        for (const [n, page] of pages.entries()) {
            const t = await load(page.url, network);
            seen[n].complete.push(t.complete);
            seen[n].solve.push(t.solve);
            seen[n].bytes.push(t.bytes);
            seen[n].bytesComplete.push(t.bytesComplete);
            if (n === 0)
                fetchedByPage = t.fetched;
        }
    }
    console.log(`\n${network.name}: ${network.down / 1e6} Mbit/s down, ${network.up / 1e6} Mbit/s up, ` +
                `${network.roundTrip} ms round trip, CPU ${cpuSlowdown}x slower; medians of ${runs} cold loads each`);
    console.log(`${"".padEnd(22)}main window complete   Solve works   bytes by then (brotli 11)`);
    const m = seen.map((s) => ({complete: median(s.complete), solve: median(s.solve), bytes: median(s.bytes),
                                bytesComplete: median(s.bytesComplete)}));
    for (const [n, page] of pages.entries())
        console.log(`${page.name.padEnd(22)}${ms(m[n].complete).padStart(20)}   ${ms(m[n].solve).padStart(11)}   ${
            kb(m[n].bytesComplete)}, ${kb(m[n].bytes)}`);
    for (const n of [1, 2])
        console.log(`ratio to the ${pages[n].name.replace("floor, ", "floor in ")}: complete ${
            (m[0].complete / m[n].complete).toFixed(2)}x, Solve works ${(m[0].solve / m[n].solve).toFixed(2)}x`);
}
await browser.close();
server.close();

console.log(`\nthe page fetched by the time Solve worked: ${fetchedByPage.join(" ")}`);
console.log("\nfiles                          raw bytes   brotli 11");
for (const file of walk(root).sort()) {
    const path = `/${relative(root, file)}`;
    const {body, br} = files.get(path);
    console.log(`${path.slice(1).padEnd(30)} ${String(body.length).padStart(9)} ${String(br ? br.length : "-").padStart(11)}`);
}
