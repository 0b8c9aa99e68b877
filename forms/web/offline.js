// Keeps the page's own files, so that the page opens and works offline once
// it has loaded, and lets a new release in whole, never in part:
// - a release's files are fetched past the browser's HTTP cache, and each is
//   kept only if its contents are the release's, or the release is not kept
//   at all and the one before it stays;
// - every address but the page's own names its contents, so a page of one
//   release never asks for a file of another;
// - the page itself comes from the network whenever the network answers, so a
//   returning visitor sees a new release on the first visit after it, however
//   short; the kept copy is for when it does not, or not within a few seconds.
// Only this page's caches are ever deleted: other apps of the same host keep
// theirs.
// - Implements: the page offline, one release at a time.
// - Departs: a desktop program is on the disk already.
"use strict";

const release = @RELEASE@;

const scope = self.registration.scope;
// Named after the folder too: two copies of the page on one host keep apart.
const prefix = `keldora ${scope} `;
const cacheName = prefix + release.version;
const page = new URL("index.html", scope).href;

const sha256 = async (bytes) =>
    Array.from(new Uint8Array(await crypto.subtle.digest("SHA-256", bytes)), (b) => b.toString(16).padStart(2, "0"))
        .join("");

async function keep(cache, [address, digest]) {
    const url = new URL(address, scope).href;
    const response = await fetch(url, {cache: "no-cache"});
    if (!response.ok)
        throw new Error(`${address}: ${response.status}`);
    const body = await response.arrayBuffer();
    // A host still part-way through a deploy answers with another release's file.
    if (await sha256(body) !== digest)
        throw new Error(`${address} is not this release's`);
    // Kept as a plain answer: a redirect on the way cannot be replayed to a navigation.
    const kept = () => new Response(body, {headers: {"Content-Type": response.headers.get("Content-Type") ?? ""}});
    await cache.put(url, kept());
    if (url === page)
        await cache.put(scope, kept());
}

self.addEventListener("install", (event) => {
    event.waitUntil((async () => {
        await caches.delete(cacheName);  // what a failed install left behind
        const cache = await caches.open(cacheName);
        try {
            await Promise.all(release.files.map((file) => keep(cache, file)));
        } catch (error) {
            await caches.delete(cacheName);
            throw error;
        }
        await self.skipWaiting();
    })());
});

self.addEventListener("activate", (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name.startsWith(prefix) && name !== cacheName)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

const isPage = (url) => url.origin + url.pathname === scope || url.origin + url.pathname === page;

// How long the page waits for its host before the kept copy runs: a host
// that has not answered by then is taken as gone, as one that refuses is.
const kPatience = 8000;

self.addEventListener("fetch", (event) => {
    const request = event.request;
    const url = new URL(request.url);
    if (request.method !== "GET" || url.origin !== self.location.origin)
        return;
    if (request.mode === "navigate" && isPage(url)) {
        const kept = () => caches.match(page, {cacheName});
        event.respondWith(new Promise((answer) => {
            fetch(new Request(request, {cache: "no-cache"}))
                .then((response) => (response.ok || response.type === "opaqueredirect" ? response
                    : kept().then((copy) => copy ?? response)))
                .catch(() => kept().then((copy) => copy ?? Response.error()))
                .then(answer);
            // Only where a copy is kept: without one, the host is all there is.
            setTimeout(() => kept().then((copy) => copy && answer(copy)), kPatience);
        }));
        return;
    }
    // An address names its contents: the kept copy is the file, the network
    // has only what this release does not keep.
    event.respondWith(caches.match(request, {cacheName}).then((kept) => kept ?? fetch(request)));
});
