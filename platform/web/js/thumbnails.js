// Thumbnails for platform/web/src/media: one <video> of its own seeks each requested file to the
// capture time and draws it into a canvas; one request at a time, the newest first, so that the tiles
// in view come before those asked for earlier, and nothing waits on it.
mergeInto(LibraryManager.library, {
  $MatineeThumbs: {
    jobs: {},
    waiting: [],
    nextId: 1,
    busy: false,
    element: null,
    canvas: null,
    // A file that has not given its picture by then has failed.
    timeoutMs: 10000,
    files: function () {
      if (!Module["matineeFiles"]) Module["matineeFiles"] = new Map();
      return Module["matineeFiles"];
    },
    next: function () {
      if (MatineeThumbs.busy) return;
      var job = null;
      while (MatineeThumbs.waiting.length > 0 && !job) {
        var id = MatineeThumbs.waiting.pop();
        job = MatineeThumbs.jobs[id] || null;
      }
      if (!job) return;
      MatineeThumbs.busy = true;
      MatineeThumbs.make(job);
    },
    make: function (job) {
      if (!MatineeThumbs.element) {
        var v = document.createElement("video");
        v.muted = true;
        v.playsInline = true;
        v.preload = "auto";
        MatineeThumbs.element = v;
        MatineeThumbs.canvas = document.createElement("canvas");
      }
      var v = MatineeThumbs.element;
      var url = URL.createObjectURL(job.file);
      var started = performance.now();
      var done = false;
      var timer = 0;
      var end = function (ok) {
        if (done) return;
        done = true;
        clearTimeout(timer);
        v.onloadedmetadata = v.onseeked = v.onerror = null;
        v.removeAttribute("src");
        v.load();
        URL.revokeObjectURL(url);
        job.state = ok ? 1 : -1;
        if (ok) MatineeThumbs.lastMs = performance.now() - started;
        MatineeThumbs.busy = false;
        MatineeThumbs.next();
      };
      timer = setTimeout(function () {
        end(false);
      }, MatineeThumbs.timeoutMs);
      v.onerror = function () {
        end(false);
      };
      v.onloadedmetadata = function () {
        if (!v.videoWidth || !v.videoHeight) return end(false);
        var length = isFinite(v.duration) ? v.duration : 0;
        v.currentTime = job.seconds < 0 ? length / 10 : Math.min(job.seconds, length);
      };
      v.onseeked = function () {
        try {
          var scale = Math.min(1, job.maxSize / Math.max(v.videoWidth, v.videoHeight));
          var w = Math.max(1, Math.round(v.videoWidth * scale));
          var h = Math.max(1, Math.round(v.videoHeight * scale));
          var c = MatineeThumbs.canvas;
          c.width = w;
          c.height = h;
          var g = c.getContext("2d", { "willReadFrequently": true });
          g.drawImage(v, 0, 0, w, h);
          job.width = w;
          job.height = h;
          job.pixels = g.getImageData(0, 0, w, h).data;
          end(true);
        } catch (e) {
          end(false);
        }
      };
      v.src = url;
    },
  },

  // A thumbnail of the picked file at `pathPtr`, `maxSize` pixels on its longer side, `seconds` into
  // it (< 0: a tenth of its length). Returns the request's id, or 0 when no pick gave that path.
  matineeThumbRequest__deps: ["$MatineeThumbs"],
  matineeThumbRequest: function (pathPtr, maxSize, seconds) {
    var file = MatineeThumbs.files().get(UTF8ToString(pathPtr));
    if (!file) return 0;
    var id = MatineeThumbs.nextId++;
    MatineeThumbs.jobs[id] = { file: file, maxSize: maxSize, seconds: seconds, state: 0 };
    MatineeThumbs.waiting.push(id);
    // Later, so that a burst of requests in one frame is served newest first.
    setTimeout(MatineeThumbs.next, 0);
    return id;
  },

  // 0 waiting or being made, 1 made (width and height written at `size`), -1 failed or unknown.
  matineeThumbPoll__deps: ["$MatineeThumbs"],
  matineeThumbPoll: function (id, size) {
    var job = MatineeThumbs.jobs[id];
    if (!job) return -1;
    if (job.state === 1) {
      HEAP32[size >> 2] = job.width;
      HEAP32[(size >> 2) + 1] = job.height;
    }
    return job.state;
  },

  // Copies a made thumbnail's pixels to `out` (width * height * 4 bytes), rows from the bottom, and
  // forgets the request.
  matineeThumbTake__deps: ["$MatineeThumbs"],
  matineeThumbTake: function (id, out) {
    var job = MatineeThumbs.jobs[id];
    if (!job || job.state !== 1) return;
    var row = job.width * 4;
    for (var y = 0; y < job.height; y++)
      HEAPU8.set(job.pixels.subarray((job.height - 1 - y) * row, (job.height - y) * row), out + y * row);
    delete MatineeThumbs.jobs[id];
  },

  // Drops a request whose texture nobody holds; one being made finishes unseen.
  matineeThumbCancel__deps: ["$MatineeThumbs"],
  matineeThumbCancel: function (id) {
    delete MatineeThumbs.jobs[id];
  },

  // Milliseconds the last finished thumbnail took, from its start to its pixels.
  matineeThumbLastMs__deps: ["$MatineeThumbs"],
  matineeThumbLastMs: function () {
    return MatineeThumbs.lastMs === undefined ? -1 : MatineeThumbs.lastMs;
  },
});
