// Keeps the site on the phone once it has loaded, so that it opens offline. The program's files are
// taken from the network when it answers (a new build shows at the next visit) and from the cache when
// it does not. Picked films never pass through here: they are the user's own files.
const cacheName = "matinee-site";
const siteFiles = ["./", "index.html", "matinee.js", "matinee.wasm", "matinee.data", "manifest.webmanifest",
  "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(siteFiles)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(cacheName).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit || Response.error()))
  );
});
