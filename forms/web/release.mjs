// Names every file the served page uses by its contents, and tells the
// offline keeper (offline.js) what the release is made of:
//   keldora.1f3a9c0e.js  logo.9c0e41d2.webp  fonts/KeldoraSans-Bold.5b21c7e0.woff2
// A changed file gets a new name, so no cache on the way (the browser's, a
// proxy's or a CDN's that keys on the path alone, the keeper's) can answer
// for it with another release's bytes, and a host part-way through an upload
// answers 404 for a file it does not have yet rather than an old one. The
// page names the glue's digest too, which the browser checks before it runs
// it; the wasm travels inside the page. index.html, the manifest and the
// keeper keep their names:
// they are the ones a visitor (or the browser) knows.
// - Implements: the release's names and digests, and the keeper's table.
// - Departs: only a page has files fetched one by one.
//
// node release.mjs DIR  stamps a laid-out page again, after a file of it has
// been changed by hand (a school's own text in index.html, a picture of its
// own under the picture's stamped or plain name): a changed file gets its
// new name, and the page and the keeper refer to it. The page's policy then
// lets in its script and style sheet as they now stand.
import {createHash} from "node:crypto";
import {existsSync, readFileSync, readdirSync, renameSync, rmSync, writeFileSync} from "node:fs";
import {dirname, join, resolve} from "node:path";
import {fileURLToPath} from "node:url";

const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");
const integrityOf = (bytes) => `sha384-${createHash("sha384").update(bytes).digest("base64")}`;
const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
const releaseLine = /^const release = .*;$/m;
const filesLine = /^var KeldoraFiles = .*;$/m;
// Named as they are: the addresses a visitor, the browser or the keeper knows.
const known = ["index.html", "keldora.webmanifest"];
// Without these the page does not run; the keeper keeps a release without
// the others (a picture, a face, an icon) rather than none.
const needed = ["index.html", "keldora.js"];
const kDigitsInName = 8;
const stamp = new RegExp(`\\.[0-9a-f]{${kDigitsInName}}(?=\\.[^./]+$)`);
const sha256Base64 = (text) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;

// "keldora.1f3a9c0e.js" -> "keldora.js"; a plain name stays as it is.
export const plainName = (file) => file.replace(stamp, "");
const contentName = (file, digest) => file.replace(/(\.[^./]+)$/, `.${digest.slice(0, kDigitsInName)}$1`);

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

// The release a stamped page's keeper holds: {version, files, needed, onDemand}.
export function releaseOf(dir) {
    const line = readFileSync(join(dir, "offline.js"), "utf8").match(releaseLine);
    if (!line)
        throw new Error(`${dir}/offline.js lists no release`);
    return JSON.parse(line[0].slice("const release = ".length, -1));
}

// Every file of a stamped release, under its name in dir: those the keeper
// keeps, then those it leaves to the network.
export function filesOfRelease(dir) {
    const {files, onDemand = []} = releaseOf(dir);
    return [...files, ...onDemand].map(([address]) => address);
}

// Where a file of the release lies in dir now: under its plain name where
// one is there (just laid out, or put there by hand), else under its stamped
// name, the one given or any other.
function locate(dir, file) {
    const plain = plainName(file);
    if (existsSync(join(dir, plain)))
        return plain;
    if (existsSync(join(dir, file)))
        return file;
    const folder = dirname(plain);
    const [stem, extension] = [plain.slice(folder === "." ? 0 : folder.length + 1).replace(/\.[^.]+$/, ""),
                               plain.match(/\.[^./]+$/)[0]];
    const named = new RegExp(`^${escape(stem)}\\.[0-9a-f]{${kDigitsInName}}${escape(extension)}$`);
    const found = readdirSync(join(dir, folder)).filter((name) => named.test(name));
    if (found.length !== 1)
        throw new Error(`${dir}: ${found.length ? "more than one" : "no"} file for ${plain}`);
    return folder === "." ? found[0] : `${folder}/${found[0]}`;
}

// files: every file the served page uses, by its path inside dir, plain or
// stamped; offline.js and the single file are not among them. onDemand:
// those of them the keeper leaves to the network, fetched only when the page
// asks (a whole face, for a character outside its cut). Returns the
// release's version.
export function stampRelease(dir, files, onDemand) {
    if (!files) {
        const before = releaseOf(dir);
        files = filesOfRelease(dir);
        onDemand = (before.onDemand ?? []).map(([address]) => address);
    }
    const plains = files.map(plainName);
    const later = new Set((onDemand ?? []).map(plainName));
    const digests = new Map();
    const addresses = new Map();
    const read = (file) => readFileSync(join(dir, addresses.get(file) ?? file));

    // Leaves first, each under its new name; then what refers to them, then
    // the page that refers to all.
    for (const [i, plain] of plains.entries()) {
        if (known.includes(plain))
            continue;
        const now = locate(dir, files[i]);
        const bytes = readFileSync(join(dir, now));
        digests.set(plain, sha256(bytes));
        const name = contentName(plain, digests.get(plain));
        if (now !== name)
            renameSync(join(dir, now), join(dir, name));
        // A stamped copy left beside a plain one put there by hand is stale.
        if (files[i] !== now && files[i] !== name && files[i] !== plain)
            rmSync(join(dir, files[i]), {force: true});
        addresses.set(plain, name);
    }
    const address = (plain) => addresses.get(plain) ?? plain;
    const write = (file, text) => {
        writeFileSync(join(dir, file), text);
        digests.set(file, sha256(text));
        addresses.set(file, file);
    };

    // A reference to a file of the release under any name it has had:
    // plain, stamped, or with the query of the pages before content names.
    const anyOf = plains.filter((p) => !known.includes(p)).map((plain) => {
        const extension = plain.match(/\.[^./]+$/)[0];
        return `${escape(plain.slice(0, -extension.length))}(?:\\.[0-9a-f]{${kDigitsInName}})?${escape(extension)}`;
    }).join("|");
    const reference = (before, after) => new RegExp(`(${before})(${anyOf})(?:\\?v=[0-9a-f]+)?(${after})`, "g");
    const restamp = (text, before, after) =>
        text.replace(reference(before, after), (_, b, file, a) => `${b}${address(plainName(file))}${a}`);

    if (plains.includes("keldora.webmanifest")) {
        const manifest = JSON.parse(read("keldora.webmanifest").toString("utf8"));
        for (const icon of manifest.icons)
            icon.src = address(plainName(icon.src.split("?")[0]));
        write("keldora.webmanifest", `${JSON.stringify(manifest, null, 2)}\n`);
    }
    // The page: its links and pictures, its style sheet's faces, the digests
    // its glue is checked against, and its script's table of where
    // its files are.
    let page = readFileSync(join(dir, "index.html"), "utf8");
    page = restamp(page, '(?:href|src)="', '"');
    page = restamp(page, '(?:imagesrcset="|\\dx, )', '(?= \\dx)');
    page = restamp(page, 'url\\("', '"\\)');
    const integrity = {glue: integrityOf(read("keldora.js"))};
    // The glue's script element.
    const checked = {[address("keldora.js")]: integrity.glue};
    page = page.replace(/<(script)\b([^>]*?)(\s*\/?)>/g, (tag, name, attributes, end) => {
        const file = attributes.match(/\s(?:src|href)="([^"]*)"/)?.[1];
        if (!checked[file])
            return tag;
        return `<${name}${attributes.replace(/\s+integrity="[^"]*"/, "")} integrity="${checked[file]}"${end}>`;
    });
    if (!filesLine.test(page))
        throw new Error(`${dir}/index.html has no table of its files`);
    const table = {
        glue: address("keldora.js"),
        integrity,
        worker: "offline.js",
        // Under the names the windows give them: a WebP stands for the PNG
        // of its name, which the desktop draws.
        pictures: Object.fromEntries(plains.filter((f) => /\.(png|webp)$/.test(f))
            .map((f) => [f.replace(/\.webp$/, ".png"), address(f)])),
    };
    write("index.html", sealPolicy(page.replace(filesLine, () => `var KeldoraFiles = ${JSON.stringify(table)};`)));

    const all = plains.map((plain) => [address(plain), digests.get(plain)]);
    const worker = readFileSync(join(dir, "offline.js"), "utf8");
    if (!releaseLine.test(worker))
        throw new Error(`${dir}/offline.js has no place for its release`);
    // The keeper's own code is part of the release: a new keeper never fills,
    // or empties, the cache that the one at work serves from. In the order
    // of the names, so that stamping again gives the same version.
    const version = sha256(JSON.stringify([...all].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))) + worker.replace(releaseLine, "")).slice(0, 16);
    const kept = {
        version,
        files: all.filter((_, i) => !later.has(plains[i])),
        needed: needed.filter((plain) => plains.includes(plain)).map(address),
        onDemand: all.filter((_, i) => later.has(plains[i])),
    };
    writeFileSync(join(dir, "offline.js"), worker.replace(releaseLine, () => `const release = ${JSON.stringify(kept)};`));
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
