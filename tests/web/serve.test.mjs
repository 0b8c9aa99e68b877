// The page's own server (make web-run), which the browser tests serve the
// page through too: what it answers, and that no address stops it.
import assert from "node:assert/strict";
import {spawn} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, before, test} from "node:test";
import {fileURLToPath} from "node:url";

const script = fileURLToPath(new URL("../../forms/web/serve.mjs", import.meta.url));

let folder, server, origin;

before(async () => {
    folder = fs.mkdtempSync(path.join(os.tmpdir(), "keldora-serve-"));
    fs.writeFileSync(path.join(folder, "index.html"), "top");
    fs.mkdirSync(path.join(folder, "sub", "keldora"), {recursive: true});
    fs.writeFileSync(path.join(folder, "sub", "keldora", "index.html"), "page");
    fs.writeFileSync(path.join(os.tmpdir(), "keldora-serve-outside.txt"), "outside");
    // Links that lead out of the folder, to a file and to a folder, and one
    // that stays inside it.
    fs.symlinkSync(path.join(os.tmpdir(), "keldora-serve-outside.txt"), path.join(folder, "out.txt"));
    fs.symlinkSync(os.tmpdir(), path.join(folder, "out"));
    fs.symlinkSync(path.join("sub", "keldora"), path.join(folder, "in"));
    // From inside the folder, as "node serve.mjs ." names it.
    server = spawn(process.execPath, [script, ".", "0"], {cwd: folder, stdio: ["ignore", "pipe", "inherit"]});
    origin = await new Promise((resolve, reject) => {
        server.stdout.on("data", (data) => {
            const found = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(data));
            if (found)
                resolve(`http://127.0.0.1:${found[1]}`);
        });
        server.on("exit", (code) => reject(new Error(`the server ended with ${code}`)));
    });
});

after(() => {
    server?.kill();
    fs.rmSync(folder, {recursive: true, force: true});
});

const kCases = [
    // method, path -> status, body, Location
    ["GET", "/", 200, "top"],
    ["HEAD", "/", 200, ""],
    ["GET", "/sub/keldora/", 200, "page"],
    ["GET", "/sub/keldora", 301, "", "/sub/keldora/"],
    ["GET", "/%E0%A4%A", 400, ""],
    ["GET", "/../keldora-serve-outside.txt", 404, ""],
    ["GET", "/%2e%2e/keldora-serve-outside.txt", 404, ""],
    ["GET", "/missing.js", 404, ""],
    ["GET", "/out.txt", 404, ""],
    ["GET", "/out/keldora-serve-outside.txt", 404, ""],
    ["GET", "/in/index.html", 200, "page"],
    ["GET", "/in", 301, "", "/in/"],
    ["GET", "/sub//keldora", 301, "", "/sub/keldora/"],
    // Escaped slashes and dots lead back to the top folder; an answer that
    // named them as they came would be an address on another host.
    ["GET", "/%2F%2F127.0.0.1:1%2F..", 301, "", "/"],
    ["GET", "/%2F%2F127.0.0.1:1%2Fsub%2Fkeldora", 404, ""],
    ["GET", "/%5C%5C127.0.0.1:1%2F..", 301, "", "/"],
    ["POST", "/", 405, ""],
];

test("each address gets its answer, and the server lives on after every one", async () => {
    for (const [method, address, status, body, location] of kCases) {
        const response = await fetch(`${origin}${address}`, {method, redirect: "manual"});
        assert.equal(response.status, status, `${method} ${address}`);
        assert.equal(await response.text(), body, `${method} ${address}`);
        if (location) {
            assert.equal(response.headers.get("location"), location, `${method} ${address}`);
            assert.equal(new URL(location, `${origin}${address}`).origin, origin, `${method} ${address}`);
        }
    }
    assert.equal((await fetch(`${origin}/`)).status, 200, "still serving");
});
