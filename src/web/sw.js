// The page's service worker: it keeps one build of the game, so that the next visit starts
// without the network, and swaps it whole for a newer one.
//
// tools/web/build writes the build's version (a hash of its files) and the list of its files
// in below. The page asks for the game's files with that version in the address
// (gobble.wasm?v=VERSION), so a copy kept for one version can never answer for another: a
// page is always its own build's files, all from the cache or all from the network.
//  - install: the build's files go into the cache "gobble-run-VERSION";
//  - activate: the caches of other versions are deleted;
//  - the page itself (a navigation) comes from the network when it answers, so a new build is
//    seen on the next visit; without the network, the kept page of this version;
//  - everything else: the kept copy when there is one (matched by its whole address), else the
//    network.
"use strict";
const VERSION = "@VERSION@";
const FILES = /*@FILES@*/[];
const PREFIX = "gobble-run-";
const CACHE = PREFIX + VERSION;
const PAGE = new URL("./", self.location).href;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Revalidated against the server (the page's own download usually answers: no second
    // download). The page is kept under the folder's address, whatever its query.
    await cache.addAll(FILES.map((f) => new Request(f === "index.html" ? PAGE : f,
                                                    { cache: "no-cache" })));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith((async () => {
      try {
        return await fetch(request);
      } catch (offline) {
        const kept = await caches.match(PAGE, { cacheName: CACHE });
        if (kept) return kept;
        throw offline;
      }
    })());
    return;
  }
  event.respondWith((async () => (await caches.match(request)) || fetch(request))());
});
