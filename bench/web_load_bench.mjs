// How fast the page loads, against a floor page: the same elements, style and
// faces as the main window, saved as static HTML, without the program. Each
// run is a cold load (a fresh browser context, nothing cached), the two pages
// alternating so that both see the same machine. Prints the median time to
// the first paint and to a page whose Solve works, their ratios, and the
// bytes of every file the page is made of, raw and gzipped.
//
// node bench/web_load_bench.mjs PAGE_DIR [RUNS]

import {createRequire} from "node:module";
import {createServer} from "node:http";
import {readFileSync, readdirSync, statSync, writeFileSync, mkdtempSync} from "node:fs";
import {tmpdir} from "node:os";
import {extname, join, relative} from "node:path";
import {gzipSync} from "node:zlib";

const require = createRequire(new URL("../tests/web/package.json", import.meta.url));
const puppeteer = require("puppeteer-core");

const [root, runsText = "15"] = process.argv.slice(2);
const runs = Number(runsText);
const types = {
    ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
    ".png": "image/png", ".ttf": "font/ttf", ".txt": "text/plain",
};

const floorDir = mkdtempSync(join(tmpdir(), "keldora-floor-"));
const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    // The floor's own two files; everything else from the page's folder.
    const floorFile = path.startsWith("/floor/") ? path.slice(7) : null;
    const file = floorFile ?? (path.slice(1) || "index.html");
    const dir = floorFile === "index.html" || floorFile === "floor.js" ? floorDir : root;
    try {
        const body = readFileSync(join(dir, file));
        response.writeHead(200, {"Content-Type": types[extname(file)] ?? "application/octet-stream"});
        response.end(body);
    } catch {
        response.writeHead(404).end();
    }
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const base = `http://127.0.0.1:${server.address().port}`;

const asRoot = process.getuid?.() === 0;
const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", ...(asRoot ? ["--no-sandbox"] : [])],
});

// The floor: the running page's main window as static HTML, its scripts
// dropped; it marks the moment its faces and pictures are all in.
{
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(`${base}/index.html`);
    await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
    let html = await page.evaluate(() => {
        document.querySelectorAll("script").forEach((s) => s.remove());
        document.documentElement.removeAttribute("data-ready");
        return "<!DOCTYPE html>\n" + document.documentElement.outerHTML;
    });
    html = html.replace(/<meta http-equiv="Content-Security-Policy"[^>]*>/, "")
               .replace("</body>", "<script src=\"floor.js\"></script></body>");
    writeFileSync(join(floorDir, "index.html"), html);
    writeFileSync(join(floorDir, "floor.js"),
                  "window.addEventListener('load', () => document.fonts.ready.then(() => performance.mark('keldora-ready')));");
    await context.close();
}

async function load(url) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setCacheEnabled(false);
    await page.goto(url, {waitUntil: "load"});
    // Both moments, in whichever order they come: the page may be ready before it first paints.
    await page.waitForFunction(() => performance.getEntriesByName("keldora-ready").length > 0 &&
                                     performance.getEntriesByName("first-contentful-paint").length > 0);
    const times = await page.evaluate(() => ({
        paint: performance.getEntriesByName("first-contentful-paint")[0].startTime,
        ready: performance.getEntriesByName("keldora-ready")[0].startTime,
    }));
    await context.close();
    return times;
}

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
};

const page = {paint: [], ready: []};
const floor = {paint: [], ready: []};
for (let i = 0; i < runs; ++i) {
    for (const [into, url] of [[page, `${base}/index.html`], [floor, `${base}/floor/index.html`]]) {
        const t = await load(url);
        into.paint.push(t.paint);
        into.ready.push(t.ready);
    }
}
await browser.close();
server.close();

const ms = (v) => `${v.toFixed(1)} ms`;
console.log(`cold loads: ${runs} of each, alternating; medians`);
console.log(`first paint:   page ${ms(median(page.paint))}, floor ${ms(median(floor.paint))}, ratio ${
    (median(page.paint) / median(floor.paint)).toFixed(2)}`);
console.log(`Solve works:   page ${ms(median(page.ready))}, floor ${ms(median(floor.ready))}, ratio ${
    (median(page.ready) / median(floor.ready)).toFixed(2)}`);

console.log("\nfiles            raw bytes   gzipped");
let program = [0, 0];
const walk = (dir) => readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? walk(path) : [path];
});
for (const file of walk(root).sort()) {
    const raw = readFileSync(file);
    const gzipped = gzipSync(raw, {level: 9}).length;
    const name = relative(root, file);
    console.log(`${name.padEnd(30)} ${String(raw.length).padStart(9)} ${String(gzipped).padStart(9)}`);
    if (["keldora.js", "keldora.wasm", "desktop.js"].includes(name))
        program = [program[0] + raw.length, program[1] + gzipped];
}
console.log(`the program (keldora.js, keldora.wasm, desktop.js): ${program[0]} bytes, ${program[1]} gzipped`);
