// Keeps the page's own files, so that the page opens and works offline once
// it has loaded, and lets a new release in whole, never in part:
// - a release's files are fetched past the browser's HTTP cache, and each is
//   kept only if its contents are the release's; without one of the files
//   the page needs to run (the page, its glue, its wasm) the release is not
//   kept at all, the one before it stays, and a page with none before it is
//   told why; without a picture, a face or an icon it is kept with what it
//   has;
// - every address but the page's own names its contents, so a page of one
//   release never asks for a file of another;
// - the page itself comes from the network whenever the network answers, so a
//   returning visitor sees a new release on the first visit after it, however
//   short; the kept copy is for when it does not, or not within a few
//   seconds, and the page then hears that it runs the kept copy;
// - each visit checks that the kept release is whole, and fetches again what
//   has gone from it (another app of the host may clear entries).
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
    let response;
    try {
        response = await fetch(url, {cache: "no-cache"});
    } catch {
        throw new Error(`the host did not answer for ${address}`);
    }
    if (!response.ok)
        throw new Error(`the host answered ${`${response.status} ${response.statusText}`.trim()} for ${address}`);
    const body = await response.arrayBuffer();
    // A host still part-way through a deploy answers with another release's file.
    if (await sha256(body) !== digest)
        throw new Error(`the host serves another release's ${address}`);
    // Kept as a plain answer: a redirect on the way cannot be replayed to a navigation.
    const kept = () => new Response(body, {headers: {"Content-Type": response.headers.get("Content-Type") ?? ""}});
    await cache.put(url, kept());
    if (url === page)
        await cache.put(scope, kept());
}

// Every page of this folder hears it, controlled by this keeper or not yet.
async function tell(message) {
    for (const client of await self.clients.matchAll({type: "window", includeUncontrolled: true}))
        client.postMessage(message);
}

self.addEventListener("install", (event) => {
    event.waitUntil((async () => {
        await caches.delete(cacheName);  // what a failed install left behind
        const cache = await caches.open(cacheName);
        const kept = await Promise.allSettled(release.files.map((file) => keep(cache, file)));
        const missing = kept.flatMap((outcome, i) =>
            (outcome.status === "rejected" && release.needed.includes(release.files[i][0]) ? [outcome.reason] : []));
        if (missing.length) {
            await caches.delete(cacheName);
            // Where a release is kept already, the page still works offline
            // with it, and this one is tried again on the next visit.
            if (!self.registration.active)
                await tell({keeper: "cannot keep", why: missing[0].message});
            throw missing[0];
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

// What has gone from the kept release, fetched again (and checked) from the
// host. A file the host cannot give now is asked for again on the next visit.
async function heal() {
    const cache = await caches.open(cacheName);
    const gone = [];
    for (const file of release.files) {
        const url = new URL(file[0], scope).href;
        if (!(await cache.match(url)) || (url === page && !(await cache.match(scope))))
            gone.push(file);
    }
    await Promise.allSettled(gone.map((file) => keep(cache, file)));
}

const isPage = (url) => url.origin + url.pathname === scope || url.origin + url.pathname === page;

// How long the page waits for its host before the kept copy runs: a host
// that has not answered by then is taken as gone, as one that refuses is.
const kPatience = 8000;

// The pages this keeper answered with its kept copy, and why, until each asks.
const keptFor = new Map();

self.addEventListener("fetch", (event) => {
    const request = event.request;
    const url = new URL(request.url);
    if (request.method !== "GET" || url.origin !== self.location.origin)
        return;
    if (request.mode === "navigate" && isPage(url)) {
        const kept = () => caches.match(page, {cacheName});
        let given = false;
        const answered = new Promise((answer) => {
            const give = (response, why) => {
                if (given)
                    return;
                given = true;
                if (why)
                    keptFor.set(event.resultingClientId, why);
                answer(response);
            };
            fetch(new Request(request, {cache: "no-cache"}))
                .then((response) => (response.ok || response.type === "opaqueredirect" ? give(response)
                    : kept().then((copy) => (copy ? give(copy, `the host answered ${response.status} for the page`)
                        : give(response)))))
                .catch(() => kept().then((copy) => (copy ? give(copy, "the host could not be reached")
                    : give(Response.error()))));
            // Only where a copy is kept: without one, the host is all there is.
            setTimeout(() => kept().then((copy) => copy && give(copy,
                `the host did not answer within ${kPatience / 1000} seconds`)), kPatience);
        });
        event.respondWith(answered);
        event.waitUntil(answered.then(heal, heal));
        return;
    }
    // An address names its contents: the kept copy is the file, the network
    // has only what this release does not keep.
    event.respondWith(caches.match(request, {cacheName}).then((kept) => kept ?? fetch(request)));
});

self.addEventListener("message", (event) => {
    if (event.data?.ask !== "served")
        return;
    const why = keptFor.get(event.source?.id);
    keptFor.delete(event.source?.id);
    event.ports[0]?.postMessage(why ? {kept: true, why} : {kept: false});
});
