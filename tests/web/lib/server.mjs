// A static server for the built page, on a free port of 127.0.0.1 only,
// that keeps a list of what it was asked for: {path, status}.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const types = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript",
    ".css": "text/css", ".wasm": "application/wasm", ".json": "application/json", ".png": "image/png",
    ".svg": "image/svg+xml", ".ico": "image/x-icon", ".woff2": "font/woff2", ".woff": "font/woff",
    ".ttf": "font/ttf", ".txt": "text/plain; charset=utf-8",
};

export async function serve(root) {
    const asked = [];
    const server = http.createServer((request, response) => {
        const url = new URL(request.url, "http://127.0.0.1");
        const entry = {path: url.pathname, status: 0};
        asked.push(entry);
        const file = path.join(root, decodeURIComponent(url.pathname));
        const relative = path.relative(root, file);
        if (relative.startsWith("..") || path.isAbsolute(relative)) {
            entry.status = 403;
            response.writeHead(403).end();
            return;
        }
        // A folder's address is its index.html, typed as the file it is.
        const served = fs.existsSync(file) && fs.statSync(file).isDirectory() ? path.join(file, "index.html") : file;
        fs.readFile(served, (error, data) => {
            entry.status = error ? 404 : 200;
            if (error) {
                response.writeHead(404).end();
                return;
            }
            response.writeHead(200, {"content-type": types[path.extname(served)] || "application/octet-stream"});
            response.end(data);
        });
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return {
        origin: `http://127.0.0.1:${server.address().port}`,
        asked,
        close: () => new Promise((resolve) => { server.closeAllConnections?.(); server.close(resolve); }),
    };
}
