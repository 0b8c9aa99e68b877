// Serves the page's folder on this computer alone, for trying the page:
// node serve.mjs DIR [PORT]
// The browser tests serve the page through the same handler.
// - Implements: a static server of the page's folder, on this computer only.
// - Departs: for trying the page; no host is needed on the desktop.
import {createServer} from "node:http";
import {readFile, realpath, stat} from "node:fs/promises";
import {extname, join, relative, resolve, sep} from "node:path";
import {fileURLToPath} from "node:url";

const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".webp": "image/webp",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".ttf": "font/ttf",
    ".woff": "font/woff",
    ".woff2": "font/woff2",
    ".txt": "text/plain; charset=utf-8",
};

// Answers GET and HEAD with the files of the folder DIR; told(path, status)
// hears of every answer.
export function pageHandler(dir, told = () => {}) {
    const root = resolve(dir);
    const inside = (file, top) => file === top || file.startsWith(top + sep);
    const answer = (response, path, status, headers = {}, body = undefined) => {
        told(path, status);
        response.writeHead(status, headers).end(body);
    };
    return async (request, response) => {
        let path;
        try {
            path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
        } catch {
            answer(response, request.url, 400);  // a broken %-escape is no address
            return;
        }
        if (request.method !== "GET" && request.method !== "HEAD") {
            answer(response, path, 405, {Allow: "GET, HEAD"});
            return;
        }
        const file = resolve(join(root, path));
        // Nothing outside the page's folder is served.
        if (!inside(file, root)) {
            answer(response, path, 404);
            return;
        }
        try {
            let served = file;
            if ((await stat(file)).isDirectory()) {
                // Without its slash, a folder's page would find its files one
                // folder up. The address sent back is the folder's own, made
                // afresh: the one asked for may hold escaped slashes that
                // would read as another host's address.
                if (!path.endsWith("/")) {
                    const folder = relative(root, file).split(sep).filter(Boolean).map(encodeURIComponent);
                    answer(response, path, 301, {Location: `/${folder.map((name) => `${name}/`).join("")}`});
                    return;
                }
                served = join(file, "index.html");
            }
            // A link inside the folder may lead out of it.
            if (!inside(await realpath(served), await realpath(root))) {
                answer(response, path, 404);
                return;
            }
            const body = await readFile(served);
            answer(response, path, 200, {
                "Content-Type": types[extname(served)] ?? "application/octet-stream",
                "Content-Length": body.length,
            }, request.method === "HEAD" ? undefined : body);
        } catch {
            answer(response, path, 404);
        }
    };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const [dir = ".", port = "8080"] = process.argv.slice(2);
    const server = createServer(pageHandler(dir));
    server.listen(Number(port), "127.0.0.1", () => {
        console.log(`Keldora is at http://127.0.0.1:${server.address().port}/  (Ctrl+C stops)`);
    });
}
