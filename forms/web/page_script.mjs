// The page's script, desktop.js, from the ES modules in desktop/: esbuild
// bundles them from ahead.js into one scope, whose face, ahead.js's default
// export, is the global KeldoraDesktop; start.js follows, outside it, as
// emscripten's glue reads a global Module. One classic script, so that it
// can stand inside the page.
// - Implements: the one script from the modules, and the checks above.
// - Departs: nothing the program decides; the build alone.
//
// On the way the build fails where a module uses another's name without
// importing it (esbuild would leave it to the global scope), imports a name
// it never uses, or exports one no module imports; where the modules' top
// levels would run in another order; and where the program's side names a
// call of the face other than ahead.js lists.

import {spawnSync} from "node:child_process";
import {readFileSync} from "node:fs";
import {join} from "node:path";

// The order in which the modules' top levels run, as ES modules order them
// from ahead.js's imports. program.js comes first, as every other module uses
// its elements; windows.js before page.js, so that its observer of the
// windows' sizes reports before the page's own; ahead.js last, as it plays
// the program's calls through them all. A change of imports that changes the
// order fails the build: look at what then runs first, then change this too.
const kLoadOrder = ["program.js", "list.js", "controls.js", "message_box.js", "windows.js", "page.js", "ahead.js"];

// Debian's esbuild, as CMake found it.
function bundle(dir) {
    const esbuild = process.env.KELDORA_ESBUILD || "esbuild";
    const run = spawnSync(esbuild, ["ahead.js", "--bundle", "--format=esm", "--log-level=warning"],
                          {cwd: dir, encoding: "utf8"});
    if (run.error)
        throw new Error(`${esbuild}: ${run.error.message} (Debian: esbuild; make deps installs it)`);
    // A warning fails the build too, as the compilers' do.
    if (run.status !== 0 || run.stderr.trim())
        throw new Error(`esbuild could not bundle the page's script:\n${run.stderr}`);
    return run.stdout;
}

// A module's top-level names, what it imports and exports, and the names it
// uses that it neither declares nor imports: the page's globals, or a slip.
async function moduleOf(dir, file, terser) {
    const {ast} = await terser.minify(readFileSync(join(dir, file), "utf8"),
                                      {module: true, compress: false, mangle: false, format: {ast: true, code: false}});
    ast.figure_out_scope({module: true});
    const imports = new Map();  // name here -> "module.js:its name there"
    const exports = [];
    for (const node of ast.body) {
        if (node.TYPE === "Import") {
            for (const mapping of node.imported_names ?? [])
                imports.set(mapping.name.name, `${node.module_name.value.replace(/^\.\//, "")}:${mapping.foreign_name.name}`);
        } else if (node.TYPE === "Export" && !node.is_default) {
            const definition = node.exported_definition;
            if (definition?.TYPE === "Defun")
                exports.push(definition.name.name);
            for (const {name} of definition?.definitions ?? [])
                exports.push(name.name);
            for (const mapping of node.exported_names ?? [])
                exports.push(mapping.foreign_name.name);
        }
    }
    const declared = [...ast.variables.keys()].filter((name) => !imports.has(name));
    const unused = [...imports.keys()].filter((name) => ast.variables.get(name).references.length === 0);
    return {file, ast, imports, exports, declared, unused, free: [...ast.globals.keys()]};
}

function checkModules(modules) {
    const imported = new Set(modules.flatMap((m) => [...m.imports.values()]));
    const problems = [];
    for (const module of modules) {
        for (const other of modules.filter((m) => m !== module))
            for (const name of module.free.filter((n) => other.declared.includes(n)))
                problems.push(`${module.file} uses ${name} of ${other.file} without importing it`);
        for (const name of module.unused)
            problems.push(`${module.file} imports ${name} and never uses it`);
        for (const name of module.exports)
            if (!imported.has(`${module.file}:${name}`))
                problems.push(`${module.file} exports ${name}, which no module imports`);
    }
    return problems;
}

// ahead.js's lists of the face's calls, by name: each an object of the
// functions it imports under their own names, {openWindow, showWindow, ...}.
function callLists(ahead, names) {
    const lists = {};
    for (const node of ahead.ast.body)
        for (const {name, value} of node.TYPE === "Const" ? node.definitions : [])
            if (names.includes(name.name) && value?.TYPE === "Object")
                lists[name.name] = value.properties.map((property) => {
                    const named = property.TYPE === "ObjectKeyVal" && property.value.TYPE === "SymbolRef" &&
                                  property.value.name === property.key && ahead.imports.has(property.key);
                    if (!named)
                        throw new Error(`ahead.js: ${name.name} lists a call that is no imported function of its name`);
                    return property.key;
                });
    const missing = names.filter((name) => !lists[name]);
    if (missing.length)
        throw new Error(`ahead.js lists no ${missing.join(", ")}`);
    return lists;
}

// Every name of a call of the face where the program's side and start.js
// keep them: each must be one that ahead.js lists, and each listed one there.
function checkCalls(web, ahead) {
    const {kPlayed, kAnswered, kRuntime} = callLists(ahead, ["kPlayed", "kAnswered", "kRuntime"]);
    const read = (file) => readFileSync(join(web, file), "utf8");
    const found = (file, pattern) => [...read(file).matchAll(pattern)].map((match) => match[1]);
    const places = [
        ["bridge.h declares", found("bridge.h", /^[\w:]+[\s*&]+(\w+)\([^;{}]*\);$/gm), [...kPlayed, ...kAnswered]],
        ["bridge.cpp calls", found("bridge.cpp", /\bKeldoraDesktop\.(\w+)/g), [...kPlayed, ...kAnswered]],
        ["rehearsal.cpp records", found("rehearsal.cpp", /\bCall\("(\w+)"\)/g), kPlayed],
        ["start.js calls", found("desktop/start.js", /\bKeldoraDesktop\.(\w+)/g), kRuntime],
    ];
    const problems = [];
    for (const [where, names, listed] of places) {
        for (const name of new Set(names.filter((n) => !listed.includes(n))))
            problems.push(`${where} ${name}, which ahead.js does not list there`);
        for (const name of listed.filter((n) => !names.includes(n)))
            problems.push(`${where} no ${name}, which ahead.js lists`);
    }
    return problems;
}

// web: the folder of the page's sources (forms/web). terser: Debian's, whose
// parser reads the modules for the checks.
export async function desktopScript(web, terser) {
    const dir = join(web, "desktop");
    const code = bundle(dir);
    const order = [...code.matchAll(/^\/\/ (\S+\.js)$/gm)].map((match) => match[1]);
    const modules = await Promise.all(kLoadOrder.map((file) => moduleOf(dir, file, terser)));
    const problems = [...checkModules(modules), ...checkCalls(web, modules.find((m) => m.file === "ahead.js"))];
    if (order.join() !== kLoadOrder.join())
        problems.push(`the modules' top levels would run in the order ${order.join(", ")}, not ${kLoadOrder.join(", ")}`);
    const end = /\nexport \{\n {2}(\w+) as default\n\};\n$/;
    const face = code.match(end)?.[1];
    if (!face)
        problems.push("ahead.js exports no face as its default");
    if (problems.length)
        throw new Error(`the page's script:\n  ${problems.join("\n  ")}`);
    return [
        '"use strict";',
        "",
        "const KeldoraDesktop = (() => {",
        code.replace(end, "\n"),
        `return ${face};`,
        "})();",
        "",
        readFileSync(join(dir, "start.js"), "utf8"),
    ].join("\n");
}
