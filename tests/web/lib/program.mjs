// The program's wasm as the served page carries it, at the end of index.html:
// read, or changed in place as another release would change it.
import assert from "node:assert/strict";
import {readFileSync, writeFileSync} from "node:fs";
import path from "node:path";

const kElement = /(<script type="application\/wasm" id="keldora-wasm">)([0-9a-f]*)(<\/script>)/;

export function programOf(dir) {
    const found = readFileSync(path.join(dir, "index.html"), "utf8").match(kElement);
    assert.ok(found, "index.html carries the program's wasm");
    return Buffer.from(found[2], "hex");
}

// change(bytes) gives the new wasm.
export function changeProgram(dir, change) {
    const index = path.join(dir, "index.html");
    const bytes = change(programOf(dir));
    writeFileSync(index, readFileSync(index, "utf8").replace(kElement, (_, open, __, close) =>
        `${open}${bytes.toString("hex")}${close}`));
}
