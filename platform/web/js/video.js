// The players' <video> elements, for platform/web/src/video. Each player owns one hidden element playing
// a blob URL of its picked File; the C++ side polls its state once a frame and asks for an upload only
// when the element has presented a new frame.
mergeInto(LibraryManager.library, {
  $MatineeVideo__deps: ["$GL", "$MatineeNotice"],
  $MatineeVideo: {
    soundNotice: "Tap the screen for the sound: this browser plays sound only after a tap",
    startNotice: "Tap the screen to start the film: this browser starts films only after a tap",
    // The events that count as the viewer's activation, which a refused play() waits for.
    activations: ["pointerup", "touchend", "mousedown", "keydown"],
    // play() of an element the app wants playing. A browser that wants a gesture first refuses it: the
    // film then plays muted (browsers let that through) with a notice, and the next tap anywhere gives
    // the sound back; where even that is refused, the notice asks for the tap that starts it.
    start: function (p) {
      var v = p.element;
      var started = v.play();
      if (!started || !started.then) return;
      started.then(
        function () {
          if (p.forcedMute) MatineeNotice.show(MatineeVideo.soundNotice, 8, null);
          else if (p.blocked) {
            p.blocked = false;
            MatineeNotice.hide(MatineeVideo.startNotice);
          }
        },
        function (e) {
          // An interrupted play() (a pause or a new source) is no refusal.
          if (!e || e.name !== "NotAllowedError" || !p.wantsPlay || v !== p.element) return;
          p.blocked = true;
          MatineeVideo.awaitTap(p);
          if (!v.muted) {
            p.forcedMute = true;
            v.muted = true;
            MatineeVideo.start(p);
          } else {
            MatineeNotice.show(MatineeVideo.startNotice, 0, null);
          }
        }
      );
    },
    awaitTap: function (p) {
      if (p.onTap) return;
      p.onTap = function () {
        MatineeVideo.stopAwaiting(p);
        if (!p.url) return;
        if (p.forcedMute) {
          p.forcedMute = false;
          p.element.muted = p.wantsMuted;
          MatineeNotice.hide(MatineeVideo.soundNotice);
        }
        if (p.wantsPlay) MatineeVideo.start(p);
      };
      MatineeVideo.activations.forEach(function (name) { window.addEventListener(name, p.onTap, true); });
    },
    stopAwaiting: function (p) {
      if (!p.onTap) return;
      var onTap = p.onTap;
      p.onTap = null;
      MatineeVideo.activations.forEach(function (name) { window.removeEventListener(name, onTap, true); });
    },
    players: {},
    nextId: 1,
    // identity path -> File, filled by the pickers.
    files: function () {
      if (!Module["matineeFiles"]) Module["matineeFiles"] = new Map();
      return Module["matineeFiles"];
    },
    reset: function (p) {
      p.serial = 0;
      p.lastMark = -1;
      p.interval = 0;
      p.lastMediaTime = -1;
      p.lastPresented = -1;
      p.seekStartedAt = -1;
      p.seekMs = -1;
      p.failure = 0;
      p.blocked = false;
      p.wantsPlay = false;
      if (p.forcedMute) p.element.muted = p.wantsMuted;
      p.forcedMute = false;
      MatineeVideo.stopAwaiting(p);
    },
    watchFrames: function (p) {
      var v = p.element;
      if (!v["requestVideoFrameCallback"]) return;
      // A callback of an earlier source may still come once: it must not count.
      var generation = ++p.generation;
      var onFrame = function (now, meta) {
        if (p.generation !== generation) return;
        p.serial++;
        if (p.lastPresented >= 0 && meta["presentedFrames"] === p.lastPresented + 1) {
          var gap = meta["mediaTime"] - p.lastMediaTime;
          if (gap > 0 && (p.interval === 0 || gap < p.interval)) p.interval = gap;
        }
        p.lastPresented = meta["presentedFrames"];
        p.lastMediaTime = meta["mediaTime"];
        v["requestVideoFrameCallback"](onFrame);
      };
      v["requestVideoFrameCallback"](onFrame);
    },
  },

  matineeVideoCreate__deps: ["$MatineeVideo"],
  matineeVideoCreate: function () {
    var v = document.createElement("video");
    v.playsInline = true;
    v.setAttribute("playsinline", "");
    v.preload = "auto";
    v.style.position = "fixed";
    v.style.width = "1px";
    v.style.height = "1px";
    v.style.opacity = "0";
    v.style.pointerEvents = "none";
    v.style.left = "0";
    v.style.top = "0";
    // In the document: some browsers stop decoding an element that is not.
    document.body.appendChild(v);
    var id = MatineeVideo.nextId++;
    var p = { element: v, url: "", rvfc: !!v["requestVideoFrameCallback"], generation: 0, wantsMuted: false,
      forcedMute: false, onTap: null };
    MatineeVideo.reset(p);
    // A seek's picture is there at 'seeked'; frame callbacks do not always follow a seek of an
    // element that has not played yet.
    v.addEventListener("seeked", function () {
      p.serial++;
      if (p.seekStartedAt >= 0) {
        p.seekMs = performance.now() - p.seekStartedAt;
        p.seekStartedAt = -1;
      }
    });
    v.addEventListener("error", function () {
      p.failure = v.error ? v.error.code : 4;
    });
    MatineeVideo.players[id] = p;
    return id;
  },

  matineeVideoDestroy__deps: ["$MatineeVideo", "matineeVideoClose"],
  matineeVideoDestroy: function (id) {
    var p = MatineeVideo.players[id];
    if (!p) return;
    _matineeVideoClose(id);
    p.element.remove();
    delete MatineeVideo.players[id];
  },

  // 1 when a picked file goes by that path, else 0 (nothing is loaded).
  matineeVideoOpen__deps: ["$MatineeVideo", "matineeVideoClose"],
  matineeVideoOpen: function (id, pathPtr) {
    var p = MatineeVideo.players[id];
    var file = MatineeVideo.files().get(UTF8ToString(pathPtr));
    if (!p || !file) return 0;
    _matineeVideoClose(id);
    p.url = URL.createObjectURL(file);
    p.element.src = p.url;
    p.element.load();
    MatineeVideo.watchFrames(p);
    return 1;
  },

  matineeVideoClose__deps: ["$MatineeVideo"],
  matineeVideoClose: function (id) {
    var p = MatineeVideo.players[id];
    if (!p) return;
    var v = p.element;
    v.pause();
    if (p.url) {
      v.removeAttribute("src");
      v.load();
      URL.revokeObjectURL(p.url);
      p.url = "";
    }
    p.generation++;
    MatineeVideo.reset(p);
  },

  matineeVideoPlay__deps: ["$MatineeVideo"],
  matineeVideoPlay: function (id) {
    var p = MatineeVideo.players[id];
    if (!p || !p.url) return;
    p.wantsPlay = true;
    // A play refused is waiting for the tap: asking again now would be refused again.
    if (p.onTap && !p.forcedMute) return;
    if (!p.element.paused) return;
    MatineeVideo.start(p);
  },

  matineeVideoPause__deps: ["$MatineeVideo"],
  matineeVideoPause: function (id) {
    var p = MatineeVideo.players[id];
    if (!p) return;
    p.wantsPlay = false;
    p.element.pause();
  },

  matineeVideoSeek__deps: ["$MatineeVideo"],
  matineeVideoSeek: function (id, seconds) {
    var p = MatineeVideo.players[id];
    if (!p || !p.url) return;
    p.seekStartedAt = performance.now();
    p.seekMs = -1;
    p.element.currentTime = seconds;
  },

  matineeVideoSetLoop__deps: ["$MatineeVideo"],
  matineeVideoSetLoop: function (id, loop) {
    var p = MatineeVideo.players[id];
    if (p) p.element.loop = !!loop;
  },

  // Plays the audio track `track` alone where the element lists its tracks; the element's own track
  // otherwise. `muted` and `volume` (0 to 1) apply to what plays.
  matineeVideoSetAudio__deps: ["$MatineeVideo"],
  matineeVideoSetAudio: function (id, track, muted, volume) {
    var p = MatineeVideo.players[id];
    if (!p) return;
    var v = p.element;
    var tracks = v["audioTracks"];
    if (tracks && tracks.length > 0)
      for (var i = 0; i < tracks.length; i++) tracks[i]["enabled"] = i === track;
    p.wantsMuted = !!muted;
    v.muted = p.wantsMuted || p.forcedMute;
    v.volume = Math.max(0, Math.min(1, volume));
  },

  // Fills 14 doubles at `out`: state (0 loading, 1 has a picture, -1 failed), duration, currentTime,
  // videoWidth, videoHeight, presented frame count, shortest frame gap, ended, seeking, audio track
  // count (-1: the element lists none), error code (0 none, 5 no picture), paused, milliseconds of the
  // last seek to its first frame (-1 none yet), play refused.
  matineeVideoPoll__deps: ["$MatineeVideo"],
  matineeVideoPoll: function (id, out) {
    var p = MatineeVideo.players[id];
    var o = out >> 3;
    for (var k = 0; k < 14; k++) HEAPF64[o + k] = 0;
    if (!p || !p.url) return;
    var v = p.element;
    if (!p.rvfc && v.readyState >= 2) {
      // Without frame callbacks: the time in frames of an assumed 30 a second. currentTime itself
      // moves at every poll while playing, and the count of decoded frames comes in bursts.
      var mark = Math.floor(v.currentTime * 30);
      if (mark !== p.lastMark) {
        p.lastMark = mark;
        p.serial++;
      }
    }
    var failure = p.failure;
    if (!failure && v.readyState >= 1 && v.videoWidth === 0) failure = 5;
    var state = failure ? -1 : v.readyState >= 2 ? 1 : 0;
    HEAPF64[o] = state;
    HEAPF64[o + 1] = isFinite(v.duration) ? v.duration : 0;
    HEAPF64[o + 2] = v.currentTime;
    HEAPF64[o + 3] = v.videoWidth;
    HEAPF64[o + 4] = v.videoHeight;
    HEAPF64[o + 5] = p.serial;
    HEAPF64[o + 6] = p.interval;
    HEAPF64[o + 7] = v.ended ? 1 : 0;
    HEAPF64[o + 8] = v.seeking ? 1 : 0;
    HEAPF64[o + 9] = v["audioTracks"] ? v["audioTracks"].length : -1;
    HEAPF64[o + 10] = failure;
    HEAPF64[o + 11] = v.paused ? 1 : 0;
    HEAPF64[o + 12] = p.seekMs;
    HEAPF64[o + 13] = p.blocked ? 1 : 0;
  },

  // Label (0) or language (1) of audio track `track` into `buffer` of `size` bytes; returns the bytes
  // the whole text needs.
  matineeVideoTrackText__deps: ["$MatineeVideo"],
  matineeVideoTrackText: function (id, track, which, buffer, size) {
    var p = MatineeVideo.players[id];
    var tracks = p && p.element["audioTracks"];
    var text = tracks && track < tracks.length ? (which ? tracks[track]["language"] : tracks[track]["label"]) || "" : "";
    if (size > 0) stringToUTF8(text, buffer, size);
    return lengthBytesUTF8(text);
  },

  // A texture of the current GL context's table for a player's frames.
  matineeVideoTextureCreate__deps: ["$GL"],
  matineeVideoTextureCreate: function () {
    // A lost context makes no texture; the player asks again once it is back.
    if (!GLctx || GLctx.isContextLost()) return 0;
    var texture = GLctx.createTexture();
    var name = GL.getNewId(GL.textures);
    texture.name = name;
    GL.textures[name] = texture;
    var previous = GLctx.getParameter(GLctx.TEXTURE_BINDING_2D);
    GLctx.bindTexture(GLctx.TEXTURE_2D, texture);
    GLctx.texParameteri(GLctx.TEXTURE_2D, GLctx.TEXTURE_MIN_FILTER, GLctx.LINEAR);
    GLctx.texParameteri(GLctx.TEXTURE_2D, GLctx.TEXTURE_MAG_FILTER, GLctx.LINEAR);
    GLctx.texParameteri(GLctx.TEXTURE_2D, GLctx.TEXTURE_WRAP_S, GLctx.CLAMP_TO_EDGE);
    GLctx.texParameteri(GLctx.TEXTURE_2D, GLctx.TEXTURE_WRAP_T, GLctx.CLAMP_TO_EDGE);
    GLctx.bindTexture(GLctx.TEXTURE_2D, previous);
    return name;
  },

  matineeVideoTextureDelete__deps: ["$GL"],
  matineeVideoTextureDelete: function (name) {
    var texture = GL.textures[name];
    if (!texture || !GLctx) return;
    GLctx.deleteTexture(texture);
    texture.name = 0;
    GL.textures[name] = null;
  },

  // Copies the element's picture into texture `name`, rows from the bottom as the renderer samples
  // them, at most `maxHeight` pixels tall (0: its own size). Returns 1 when it did.
  matineeVideoUpload__deps: ["$MatineeVideo", "$GL"],
  matineeVideoUpload: function (id, name, maxHeight, size) {
    var p = MatineeVideo.players[id];
    var texture = GL.textures[name];
    if (!p || !texture || !GLctx || p.element.readyState < 2) return 0;
    var v = p.element;
    var source = v;
    var w = v.videoWidth;
    var h = v.videoHeight;
    if (maxHeight > 0 && h > maxHeight) {
      w = Math.max(1, Math.round((w * maxHeight) / h));
      h = maxHeight;
      if (!p.canvas) p.canvas = document.createElement("canvas");
      if (p.canvas.width !== w || p.canvas.height !== h) {
        p.canvas.width = w;
        p.canvas.height = h;
      }
      p.canvas.getContext("2d").drawImage(v, 0, 0, w, h);
      source = p.canvas;
    }
    var previous = GLctx.getParameter(GLctx.TEXTURE_BINDING_2D);
    GLctx.bindTexture(GLctx.TEXTURE_2D, texture);
    GLctx.pixelStorei(GLctx.UNPACK_FLIP_Y_WEBGL, true);
    GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, source);
    GLctx.pixelStorei(GLctx.UNPACK_FLIP_Y_WEBGL, false);
    GLctx.bindTexture(GLctx.TEXTURE_2D, previous);
    HEAP32[size >> 2] = w;
    HEAP32[(size >> 2) + 1] = h;
    return 1;
  },
});
