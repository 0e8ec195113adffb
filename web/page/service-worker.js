// Keeps the page working offline: every file of the page is cached, and
// served from the cache when the network (the local server) is not there.
// Online, the browser's own cache revalidates each file (an unchanged file
// costs a "not modified" answer), so a new build is taken at once and the
// dictionary is transferred once.
"use strict";
const VERSION = "varnel-page-1";
const FILES = ["./", "index.html", "style.css", "app.js", "keys.js", "varnel-module.js", "convert-worker.js",
  "varnel.js", "varnel.wasm", "words.sqlite.gz", "fonts/NotoSansBengali-Regular.ttf"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(FILES)).catch(() => {}));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name !== VERSION).map((name) => caches.delete(name)))));
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(VERSION);
    try {
      const response = await fetch(event.request);
      if (response.ok) cache.put(event.request, response.clone()).catch(() => {});
      return response;
    } catch (offline) {
      const cached = await cache.match(event.request, { ignoreSearch: true });
      if (cached) return cached;
      throw offline;
    }
  })());
});
