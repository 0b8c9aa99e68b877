// Keeps the page's own files, so that the page opens and works offline once
// it has loaded. A new build names a new cache, and the old one goes.
"use strict";

const cacheName = "keldora-@VERSION@";
const files = @FILES@;

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name !== cacheName).map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

// The page's files from the cache, the network only for what it lacks.
self.addEventListener("fetch", (event) => {
    if (event.request.method !== "GET" || new URL(event.request.url).origin !== self.location.origin)
        return;
    event.respondWith(caches.open(cacheName)
        .then((cache) => cache.match(event.request, {ignoreSearch: true}))
        .then((cached) => cached ?? fetch(event.request)));
});
