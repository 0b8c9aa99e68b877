// A static server for the built page, on a free port of 127.0.0.1 only,
// that keeps a list of what it was asked for: {path, status}. It answers as
// the page's own server (make web-run) does.
import http from "node:http";

import {pageHandler} from "../../../forms/web/serve.mjs";

export async function serve(root) {
    const asked = [];
    const server = http.createServer(pageHandler(root, (path, status) => asked.push({path, status})));
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return {
        origin: `http://127.0.0.1:${server.address().port}`,
        asked,
        close: () => new Promise((resolve) => { server.closeAllConnections?.(); server.close(resolve); }),
    };
}
