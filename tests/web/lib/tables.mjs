// The tables the browser tests share with the desktop's: the scenarios under
// tests/scenarios, and the windows' own tables as the program writes them
// (window_tables, built with the desktop program).
import fs from "node:fs";
import path from "node:path";
import {fileURLToPath} from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceRoot = path.resolve(here, "../../..");

function required(variable) {
    const value = process.env[variable];
    if (!value)
        throw new Error(`${variable} is not set: run the browser tests through run.mjs PAGE_DIR WINDOW_TABLES`);
    return value;
}

export const pageDir = () => required("KELDORA_PAGE");

export function scenarios(file) {
    return JSON.parse(fs.readFileSync(path.join(sourceRoot, "tests/scenarios", file), "utf8"));
}

// A text is a string, {"repeat": s, "times": n} for s written n times, or a list of these.
export function text(value) {
    if (typeof value === "string")
        return value;
    if (Array.isArray(value))
        return value.map(text).join("");
    if (typeof value?.repeat === "string" && value.repeat && Number.isInteger(value.times) && value.times >= 0)
        return value.repeat.repeat(value.times);
    throw new Error(`not a text: ${JSON.stringify(value)}`);
}

let windows = null;

// name -> {name, caption, clientWidth, clientHeight (twips), controls: [...], tabOrder: [names]}
export function windowTables() {
    windows ??= new Map(JSON.parse(fs.readFileSync(required("KELDORA_WINDOW_TABLES"), "utf8")).map((w) => [w.name, w]));
    return windows;
}

export const kMain = "Frm_ChargeVelocity";
export const kFormula = "Frm_CVT";
export const kAbout = "frm_About";

// Spelled out as the windows' designs list them, not read back from the
// program's own rules: the controls Tab visits, in order, and the labels
// that lie wholly under another control.
export const kTabOrder = {
    [kMain]: ["Txt_i", "Txt_a", "Combo1", "Command1", "Command2", "Command4", "Command3", "Command5", "Picture1"],
    [kFormula]: ["Picture1", "Command1"],
    [kAbout]: ["Picture1", "Command1"],
};
export const kCovered = [`${kMain}.Label10`];
