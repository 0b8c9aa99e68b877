// Lays out the page from the program's script and wasm: build/web/index.html
// with its files beside it, for any static web server, and keldora.html, one
// file with everything inside, that works opened from disk.
// - Implements: the page's files laid out, its policy, its recorded
//   start-up, and the program's name from app/identity.h.
// - Departs: a desktop program is packaged instead (packaging/).
//
// node make_page.mjs OUT SOURCE GLUE WASM SINGLE_GLUE REHEARSAL FONT... -- PICTURE... -- NOTICE...
// REHEARSAL is the program built for node, which writes down what it asks
// of the page as it starts (rehearsal.cpp).
// A font is a cut face (.woff2) or a whole face (.ttf). A notice is NAME=FILE:
// a licence text shipped beside the page as NAME, and inside the single file
// as a comment.

import {execFileSync} from "node:child_process";
import {copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync} from "node:fs";
import {createRequire} from "node:module";
import {basename, join} from "node:path";
import {Script} from "node:vm";

import {desktopScript} from "./page_script.mjs";
import {plainName, sealPolicy, stampRelease} from "./release.mjs";

// Debian's terser (node-terser), found through NODE_PATH as CMake sets it.
let terser;
try {
    terser = createRequire(import.meta.url)("terser");
} catch {
    console.error("make_page.mjs: terser is missing (Debian: node-terser; make deps installs it)");
    process.exit(1);
}

const [out, source, glue, wasm, singleGlue, rehearsalProgram, ...rest] = process.argv.slice(2);
const lists = [[]];
for (const arg of rest)
    arg === "--" ? lists.push([]) : lists.at(-1).push(arg);
const [fonts, pictures, notices = []] = lists;
const here = (file) => join(source, "forms/web", file);
// Without the template's own note to its readers, which no visitor needs.
const template = readFileSync(here("index.html"), "utf8").replace(/<!--[^]*?-->\n/, "");
// The style sheet travels in the page without its notes to its readers.
const css = readFileSync(here("page.css"), "utf8").replace(/\/\*[^]*?\*\/\n?/g, "");
// The page's script, desktop.js, from its modules (page_script.mjs).
const desktop = await desktopScript(join(source, "forms/web"), terser);
// A module that breaks the script fails the build, not the page.
new Script(desktop, {filename: "desktop.js"});
// The script stands inside the page, on the first visit's way: it goes
// without its comments, and under short names inside its scope.
const shortDesktop = (await terser.minify(desktop, {compress: true, mangle: true})).code;
// The program's calls of the page as it starts, under either colour scheme:
// the page plays them ahead (desktop/ahead.js).
const rehearse = (scheme) => execFileSync(process.execPath, [rehearsalProgram, scheme], {encoding: "utf8"})
    .split("\n").filter((line) => line.trim()).map((line) => JSON.parse(line));
const rehearsed = {light: rehearse("light"), dark: rehearse("dark")};
// "<" escaped, so that no text closes the script element it stands in.
const rehearsal = `var KeldoraRehearsal = ${JSON.stringify(rehearsed).replaceAll("<", "\\u003c")};`;
const icon = pictures.find((p) => basename(p) === "icon-32-colour.png");
// icon-192.png, icon-512.png: the installed app's, named in its manifest alone.
const appIcons = pictures.filter((p) => /^icon-\d+\.png$/.test(basename(p)));
const windowPictures = pictures.filter((p) => p !== icon && !appIcons.includes(p));
// The windows' pictures travel as lossless WebP, a quarter smaller than
// their PNGs and the same pixels once decoded; the windows still name the
// PNGs, as the desktop draws them, and the page's table of pictures says
// where each is.
const webpOf = (file) => basename(file).replace(/\.png$/, ".webp");
const cwebp = process.env.KELDORA_CWEBP || "cwebp";

// The program's name, from its one place.
const identity = readFileSync(join(source, "app/identity.h"), "utf8");
const name = identity.match(/kExecutableName = "([^"]*)"/)?.[1];
if (!name)
    throw new Error("app/identity.h: no kExecutableName");
const fill = (values) => template.replace(/@(\w+)@/g, (_, key) => ({NAME: name, ...values})[key]);
// A script or style sheet inside the page; one that would end its element
// early fails the build, not the page.
const inline = (tag, text) => {
    if (text.toLowerCase().includes(`</${tag}`))
        throw new Error(`a ${tag} element's text holds "</${tag}"`);
    return `<${tag}>${text}</${tag}>`;
};
const dataUri = (file, type) => `data:${type};base64,${readFileSync(file).toString("base64")}`;

// The page asks for nothing but its own files, and evaluates no text as code:
// the wasm is compiled, never eval'd. Its script and style sheet inside it
// are let in by their hashes (release.mjs seals them).
const served = [
    "default-src 'none'",
    "script-src 'self' 'wasm-unsafe-eval'",
    "style-src",
    "img-src 'self'",
    "font-src 'self'",
    "connect-src 'self'",
    "worker-src 'self'",
    "manifest-src 'self'",
    "base-uri 'none'",
    "form-action 'none'",
].join("; ");

mkdirSync(join(out, "fonts"), {recursive: true});
// The files of a page laid out here before, under their content names, would
// stay beside this one's for ever.
for (const folder of [out, join(out, "fonts")])
    for (const file of readdirSync(folder).filter((f) => plainName(f) !== f))
        rmSync(join(folder, file));
for (const font of fonts)
    copyFileSync(font, join(out, "fonts", basename(font)));
const pageIcons = [icon, ...appIcons];
for (const file of pageIcons)
    copyFileSync(file, join(out, basename(file)));
// -exact keeps the colour under transparent pixels; -z 9, the smallest file.
const webps = new Map(windowPictures.map((picture) => {
    const file = join(out, webpOf(picture));
    execFileSync(cwebp, ["-quiet", "-lossless", "-z", "9", "-exact", "-metadata", "none", picture, "-o", file]);
    return [basename(picture), readFileSync(file)];
}));
for (const notice of notices) {
    const [name, file] = notice.split("=");
    copyFileSync(file, join(out, name));
}
// The glue travels on every first visit too: without its comments and
// spaces, its own names kept.
writeFileSync(join(out, "keldora.js"), (await terser.minify(readFileSync(glue, "utf8"), {compress: true, mangle: true})).code);
// Where the served page finds its glue, its pictures and its keeper:
// release.mjs fills the table in.
const servedDesktop = `"use strict";\nvar KeldoraFiles = {};\nvar KeldoraPictures = KeldoraFiles.pictures;\n${
    rehearsal}\n${shortDesktop}`;
// Installed, the page is an app of its own folder: it opens there, and the
// keeper serves it there offline. Its colours are the window's title bar and face.
writeFileSync(join(out, "keldora.webmanifest"), JSON.stringify({
    id: "./",
    name: `${name}, the drift-velocity calculator`,
    short_name: name,
    start_url: "./",
    scope: "./",
    display: "standalone",
    theme_color: "#3d6b99",
    background_color: "#efefef",
    icons: appIcons.map((p) => {
        const size = basename(p).match(/\d+/)[0];
        return {src: basename(p), sizes: `${size}x${size}`, type: "image/png"};
    }),
}));
writeFileSync(join(out, "offline.js"), readFileSync(here("offline.js"), "utf8"));
// The first cuts are what the windows draw with; a face's Latin-1 cut and
// its whole face are fetched only for a character past its first cut, so
// they are never preloaded. Nor is the face of the About window alone: the
// page fetches it once the program runs (start.js), off the first paint's way.
const isLater = (font) => basename(font) === "KeldoraWide-Bold.woff2" || basename(font).endsWith("-Latin1.woff2");
const firstFaces = fonts.filter((font) => font.endsWith(".woff2") && !isLater(font));
const preloads = firstFaces.map(
    (font) => `<link rel="preload" href="fonts/${basename(font)}" as="font" type="font/woff2" crossorigin>`);
// The start-up window's pictures, asked for with its faces, not once the
// script that draws the window has run.
for (const [name, description] of rehearsed.light)
    for (const control of name === "openWindow" ? description.controls : [])
        if (control.picture)
            preloads.push(`<link rel="preload" href="${webpOf(control.picture)}" as="image" imagesrcset="${
                webpOf(control.picture)} 1x, ${webpOf(control.picture2x)} 2x">`);
// The style sheet and the page's script stand inside it, so that the
// start-up window is drawn as soon as the page is in (with its faces and
// pictures, asked for at once); the program's glue and wasm follow.
writeFileSync(join(out, "index.html"), fill({
    CSP: served,
    HEAD: [
        `<link rel="icon" href="${basename(icon)}">`,
        `<link rel="manifest" href="keldora.webmanifest">`,
        inline("style", css),
        ...preloads,
        // Asked for at once, run once the page is parsed, after its own script.
        `<script src="keldora.js" defer></script>`,
    ].join("\n"),
    // The wasm's bytes last, in a block of data that no browser runs (so
    // the policy has nothing to let in for it): the start-up window is drawn
    // while they come, and they come in the page's own response (start.js).
    SCRIPTS: [inline("script", servedDesktop),
              `<script type="application/wasm" id="keldora-wasm">${readFileSync(wasm).toString("hex")}</script>`].join("\n"),
}));
// Every file the served page uses, each under an address of its contents.
// The whole faces stay behind offline: the windows draw in the cuts alone.
stampRelease(out, ["index.html", "keldora.webmanifest", "keldora.js",
                   ...fonts.map((font) => `fonts/${basename(font)}`), ...pageIcons.map((p) => basename(p)),
                   ...windowPictures.map(webpOf)],
             fonts.filter((font) => !font.endsWith(".woff2")).map((font) => `fonts/${basename(font)}`));

// One file: the faces, the pictures and the wasm travel inside it.
let inlineCss = css;
for (const font of fonts)
    inlineCss = inlineCss.replaceAll(`url("fonts/${basename(font)}")`,
                                     `url("${dataUri(font, font.endsWith(".woff2") ? "font/woff2" : "font/ttf")}")`);
const pictureTable = Object.fromEntries(
    [...webps].map(([name, bytes]) => [name, `data:image/webp;base64,${bytes.toString("base64")}`]));
const scripts = [
    `var KeldoraPictures = ${JSON.stringify(pictureTable)};\n${rehearsal}`,
    shortDesktop,
    readFileSync(singleGlue, "utf8"),
];
const single = [
    "default-src 'none'",
    "script-src 'wasm-unsafe-eval'",
    "style-src",
    "img-src data:",
    "font-src data:",
    // The wasm is inside the file; the runtime reads it back as a data: address.
    "connect-src data:",
    "base-uri 'none'",
    "form-action 'none'",
].join("; ");
const noticeComment = notices.map((notice) => {
    const [name, file] = notice.split("=");
    return `<!-- ${name}\n${readFileSync(file, "utf8").replaceAll("--", "- -")}\n-->`;
}).join("\n");
writeFileSync(join(out, "keldora.html"), sealPolicy(fill({
    CSP: single,
    HEAD: [`<link rel="icon" href="${dataUri(icon, "image/png")}">`, inline("style", inlineCss)].join("\n"),
    SCRIPTS: scripts.map((s) => inline("script", s)).join("\n"),
}).replace("<!DOCTYPE html>\n", `<!DOCTYPE html>\n${noticeComment}\n`)));
