// Names every file the served page uses by its contents, and tells the
// offline keeper (offline.js) what the release is made of:
//   keldora.js?v=1f3a...  keldora.wasm?v=9c0e...  logo.png?v=...
// A changed file gets a new address, so no cache on the way (the browser's,
// a proxy's, the keeper's) can answer for it with an older copy, and a
// script never meets the wasm of another release. index.html and the
// manifest keep their addresses: they are the ones a visitor knows.
// - Implements: the release's addresses and the keeper's table of files.
// - Departs: only a page has files fetched one by one.
//
// node release.mjs DIR  stamps a laid-out page again, after a file of it has
// been changed by hand (a school's own text in index.html, say). The page's
// policy then lets in its script and style sheet as they now stand.
import {createHash} from "node:crypto";
import {readFileSync, writeFileSync} from "node:fs";
import {join, resolve} from "node:path";
import {fileURLToPath} from "node:url";

const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");
const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
const releaseLine = /^const release = .*;$/m;
const filesLine = /^var KeldoraFiles = .*;$/m;
const known = ["index.html", "keldora.webmanifest"];
const sha256Base64 = (text) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;

// The page's policy lets in exactly the scripts and style sheets that stand
// inside it, by their hashes: those of the policy before are replaced.
export function sealPolicy(html) {
    const hashes = (tag) => [...html.matchAll(new RegExp(`<${tag}>([^]*?)</${tag}>`, "g"))].map(([, text]) => sha256Base64(text));
    const own = {"script-src": hashes("script"), "style-src": hashes("style")};
    const policy = /(<meta http-equiv="Content-Security-Policy" content=")([^"]*)(")/;
    if (!policy.test(html))
        throw new Error("the page has no policy to seal");
    return html.replace(policy, (_, before, directives, after) => before + directives.split(/\s*;\s*/).map((directive) => {
        const [name, ...sources] = directive.split(/\s+/);
        return own[name] ? [name, ...sources.filter((s) => !s.startsWith("'sha256-")), ...own[name]].join(" ") : directive;
    }).join("; ") + after);
}

// The files of the release that a stamped page's keeper lists.
export function filesOfRelease(dir) {
    const line = readFileSync(join(dir, "offline.js"), "utf8").match(releaseLine);
    if (!line)
        throw new Error(`${dir}/offline.js lists no release`);
    return JSON.parse(line[0].slice("const release = ".length, -1)).files.map(([address]) => address.split("?")[0]);
}

// files: every file the served page uses, by its path inside dir; offline.js
// and the single file are not among them. onDemand: those of them the keeper
// leaves to the network, fetched only when the page asks (a whole face, for a
// character outside its cut). Returns the release's version.
export function stampRelease(dir, files = filesOfRelease(dir), onDemand = []) {
    const digests = new Map();
    const address = (file) => (known.includes(file) ? file : `${file}?v=${digests.get(file).slice(0, 16)}`);
    const read = (file) => readFileSync(join(dir, file));
    const write = (file, text) => {
        writeFileSync(join(dir, file), text);
        digests.set(file, sha256(text));
    };
    // A reference to a file of the release, stamped or not yet.
    const anyOf = files.map(escape).join("|");
    const reference = (before, after) => new RegExp(`(${before})(${anyOf})(?:\\?v=[0-9a-f]+)?(${after})`, "g");
    const restamp = (text, before, after) =>
        text.replace(reference(before, after), (_, b, file, a) => `${b}${digests.has(file) ? address(file) : file}${a}`);

    // Leaves first, then what refers to them, then the page that refers to all.
    const referring = ["keldora.webmanifest", "index.html"];
    for (const file of files.filter((f) => !referring.includes(f)))
        digests.set(file, sha256(read(file)));
    if (files.includes("keldora.webmanifest")) {
        const manifest = JSON.parse(read("keldora.webmanifest").toString("utf8"));
        for (const icon of manifest.icons)
            icon.src = address(icon.src.split("?")[0]);
        write("keldora.webmanifest", `${JSON.stringify(manifest, null, 2)}\n`);
    }
    // The page: its links and pictures, its style sheet's faces, and its
    // script's table of where its wasm, pictures and keeper are.
    let page = read("index.html").toString("utf8");
    page = restamp(page, '(?:href|src)="', '"');
    page = restamp(page, '(?:imagesrcset="|\\dx, )', '(?= \\dx)');
    page = restamp(page, 'url\\("', '"\\)');
    if (!filesLine.test(page))
        throw new Error(`${dir}/index.html has no table of its files`);
    const table = {
        wasm: address("keldora.wasm"),
        worker: "offline.js",
        pictures: Object.fromEntries(files.filter((f) => f.endsWith(".png")).map((f) => [f, address(f)])),
    };
    write("index.html", sealPolicy(page.replace(filesLine, () => `var KeldoraFiles = ${JSON.stringify(table)};`)));

    const all = files.map((file) => [address(file), digests.get(file)]);
    const entries = all.filter(([, ], i) => !onDemand.includes(files[i]));
    const worker = read("offline.js").toString("utf8");
    if (!releaseLine.test(worker))
        throw new Error(`${dir}/offline.js has no place for its release`);
    // The keeper's own code is part of the release: a new keeper never fills,
    // or empties, the cache that the one at work serves from.
    const version = sha256(JSON.stringify(all) + worker.replace(releaseLine, "")).slice(0, 16);
    writeFileSync(join(dir, "offline.js"),
                  worker.replace(releaseLine, `const release = ${JSON.stringify({version, files: entries})};`));
    return version;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const [dir] = process.argv.slice(2);
    if (!dir) {
        console.error("usage: node release.mjs DIR");
        process.exit(2);
    }
    console.log(`release ${stampRelease(dir)}`);
}
