// A static host as schools have them: the page in a subfolder of the site,
// answered with the caching headers of one regime, with validators (ETag,
// Last-Modified) and 304s as any real host has. The folder it serves can be
// swapped, as a deploy does, or written file by file as an upload does (the
// host reads it at each request), and the port refused, as a train's network
// does. In front of it may stand a cache that keys on the path alone, as many
// CDNs and plain file hosts do: what it once had under a path it answers for
// that path with any query, across deploys, wherever the host's headers let
// it keep the file.
import {createHash} from "node:crypto";
import {readFileSync, statSync} from "node:fs";
import http from "node:http";
import {extname, join, resolve, sep} from "node:path";

const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".webp": "image/webp",
    ".ttf": "font/ttf",
    ".woff2": "font/woff2",
};

const immutable = "public, max-age=31536000, immutable";
const isHtml = (path) => path.endsWith("/") || path.endsWith(".html");

// What a host sends with each file: Cache-Control by the file's path, or none.
export const regimes = {
    "no-cache": () => "no-cache",
    "max-age=600 on everything": () => "max-age=600",
    "HTML no-cache, everything else immutable": (path) => (isHtml(path) ? "no-cache" : immutable),
    "Last-Modified alone, no Cache-Control": () => null,
};

// folder: where the page lives on the host, "/school/keldora/"; typed: the
// Content-Type of some extensions, where the host's differ from the usual.
// pathKeyed: the cache above in front of the host.
export async function host(dir, {folder = "/school/keldora/", regime = regimes["no-cache"], typed = {},
                                 pathKeyed = false} = {}) {
    let root = resolve(dir);
    // Each release older than the next, as a deploy makes them.
    let modified = new Date(Date.UTC(2025, 0, 1));
    const asked = [];
    let holding = () => false;
    const held = [];
    const kept = new Map();
    const server = http.createServer((request, response) => {
        const path = new URL(request.url, "http://localhost").pathname;
        asked.push(path);
        if (holding(path)) {
            held.push(response);  // taken, and never answered
            return;
        }
        const cached = pathKeyed && kept.get(path);
        if (cached) {
            response.writeHead(200, cached.headers).end(cached.body);
            return;
        }
        const inside = path.startsWith(folder) ? path.slice(folder.length) : null;
        const served = inside === null ? null : resolve(join(root, inside.endsWith("/") || !inside ? `${inside}index.html` : inside));
        if (!served || !served.startsWith(root + sep) || !statSync(served, {throwIfNoEntry: false})?.isFile()) {
            response.writeHead(404).end();
            return;
        }
        const body = readFileSync(served);
        const headers = {
            "Content-Type": typed[extname(served)] ?? types[extname(served)] ?? "application/octet-stream",
            "ETag": `"${createHash("sha256").update(body).digest("hex").slice(0, 20)}"`,
            "Last-Modified": modified.toUTCString(),
        };
        const control = regime(path);
        if (control)
            headers["Cache-Control"] = control;
        if (request.headers["if-none-match"] === headers.ETag) {
            response.writeHead(304, headers).end();
            return;
        }
        if (pathKeyed && /max-age=[1-9]/.test(control ?? ""))
            kept.set(path, {body, headers: {...headers, "Content-Length": body.length}});
        response.writeHead(200, {...headers, "Content-Length": body.length}).end(body);
    });
    await new Promise((done) => server.listen(0, "127.0.0.1", done));
    const origin = `http://127.0.0.1:${server.address().port}`;
    return {
        origin,
        url: origin + folder,
        asked,
        // From now on the page itself is taken and never answered, as a host
        // that hangs does; everything else is answered as before.
        holdPage: () => { holding = (path) => path === folder || path === `${folder}index.html`; },
        // From now on every path that `which` holds is taken and never answered.
        hold: (which) => { holding = which; },
        deploy: (next) => {
            root = resolve(next);
            modified = new Date(modified.getTime() + 30 * 86400_000);
        },
        close: () => new Promise((done) => {
            for (const response of held)
                response.destroy();
            server.closeAllConnections?.();
            server.close(done);
        }),
    };
}
