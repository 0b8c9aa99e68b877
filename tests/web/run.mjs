// node run.mjs PAGE_DIR WINDOW_TABLES [test files...]
// Runs the browser tests against the page built in PAGE_DIR (index.html and
// keldora.html), with the windows' tables that window_tables wrote.
import {spawnSync} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {fileURLToPath} from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const [pageDir, windowTables, ...only] = process.argv.slice(2);
if (!pageDir || !windowTables) {
    console.error("usage: node run.mjs PAGE_DIR WINDOW_TABLES [test files...]");
    process.exit(2);
}
for (const file of [path.join(pageDir, "index.html"), path.join(pageDir, "keldora.html"), windowTables]) {
    if (!fs.existsSync(file)) {
        console.error(`${file} is missing: build the page with make web (make test does) and the desktop program first`);
        process.exit(1);
    }
}
if (!fs.existsSync(path.join(here, "node_modules", "puppeteer-core"))) {
    console.error(`puppeteer-core is missing: npm ci in ${here} (make test does)`);
    process.exit(1);
}
const files = only.length ? only : fs.readdirSync(here).filter((f) => f.endsWith(".test.mjs")).sort();
const result = spawnSync(process.execPath, ["--test", ...files], {
    cwd: here,
    stdio: "inherit",
    env: {...process.env, KELDORA_PAGE: path.resolve(pageDir), KELDORA_WINDOW_TABLES: path.resolve(windowTables)},
});
process.exit(result.status ?? 1);
