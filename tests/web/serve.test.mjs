// The page's own server (make web-run), which the browser tests serve the
// page through too: what it answers, and that no address stops it.
import assert from "node:assert/strict";
import {spawn} from "node:child_process";
import fs from "node:fs";
import http from "node:http";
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
    // A folder beside it whose name begins as its own does, as the build's
    // web-cmake stands beside web.
    fs.mkdirSync(`${folder}-cmake`);
    fs.writeFileSync(path.join(`${folder}-cmake`, "secret.txt"), "beside");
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
    fs.rmSync(`${folder}-cmake`, {recursive: true, force: true});
});

// The address exactly as written: fetch() would resolve its dots before
// sending it, and the server would never see them.
const rawGet = (address, host = "127.0.0.1") => new Promise((resolve, reject) => {
    const request = http.get({host, port: new URL(origin).port, path: address}, (response) => {
        let body = "";
        response.on("data", (chunk) => { body += chunk; });
        response.on("end", () => resolve({status: response.statusCode, body}));
    });
    request.on("error", reject);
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

test("nothing outside the folder, however the way out is written", async () => {
    const beside = `${path.basename(folder)}-cmake`;
    for (const address of ["/../keldora-serve-outside.txt", "/%2e%2e/keldora-serve-outside.txt",
                           "/..%2fkeldora-serve-outside.txt", `/../${beside}/secret.txt`,
                           `/..%2f${beside}%2fsecret.txt`, `/%2e%2e%2f${beside}%2fsecret.txt`,
                           "/sub/../../keldora-serve-outside.txt"]) {
        const {status, body} = await rawGet(address);
        assert.equal(status, 404, address);
        assert.equal(body, "", address);
    }
    assert.deepEqual(await rawGet("/sub/../index.html"), {status: 200, body: "top"});
});

// Linux answers every address of 127/8 on the loopback device: a server on
// every interface answers 127.0.0.2 too, one on 127.0.0.1 alone does not.
test("it listens on this computer's own address alone", async () => {
    await assert.rejects(rawGet("/", "127.0.0.2"), {code: "ECONNREFUSED"});
    assert.equal((await rawGet("/")).status, 200);
});
