// Serves the page's folder on this computer alone, for trying the page:
// node serve.mjs DIR [PORT]
import {createServer} from "node:http";
import {readFile} from "node:fs/promises";
import {extname, join, normalize, sep} from "node:path";

const [root, port = "8080"] = process.argv.slice(2);
const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".ttf": "font/ttf",
    ".txt": "text/plain; charset=utf-8",
};

createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const file = normalize(join(root, path.endsWith("/") ? `${path}index.html` : path));
    // Nothing outside the page's folder is served.
    if (request.method !== "GET" || !(file + sep).startsWith(normalize(root + sep)) && file !== normalize(root)) {
        response.writeHead(404).end();
        return;
    }
    try {
        const body = await readFile(file);
        response.writeHead(200, {"Content-Type": types[extname(file)] ?? "application/octet-stream"});
        response.end(body);
    } catch {
        response.writeHead(404).end();
    }
}).listen(Number(port), "127.0.0.1", () => {
    console.log(`Keldora is at http://127.0.0.1:${port}/  (Ctrl+C stops)`);
});
