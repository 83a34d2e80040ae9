// The page around the canvas: its size, the pointer and touches, the orientation sensor, and the
// headset mode (fullscreen, landscape lock, wake lock, the "turn sideways" notice).
mergeInto(LibraryManager.library, {
  // A line for the viewer over the canvas, for what the app's own screens cannot say (the browser held
  // a film back, its storage is full, the graphics were lost). In the headset it is written once in
  // each eye's half; a tap on it does its action, if it has one.
  $MatineeNotice: {
    timer: 0,
    action: null,
    element: function () {
      var el = document.getElementById("matinee-notice");
      if (el) return el;
      el = document.createElement("div");
      el.id = "matinee-notice";
      el.setAttribute("role", "alert");
      el.style.cssText = "position:fixed;left:0;right:0;bottom:12%;display:none;justify-content:space-around;" +
        "pointer-events:none;z-index:2;font:600 1rem/1.35 sans-serif;color:#f4f4f4;text-align:center";
      document.body.appendChild(el);
      return el;
    },
    // `seconds` 0 keeps it until it is replaced or hidden; `action` runs on a tap on it.
    show: function (text, seconds, action) {
      var el = MatineeNotice.element();
      var eyes = document.documentElement.classList.contains("matinee-headset") ? 2 : 1;
      el.textContent = "";
      for (var i = 0; i < eyes; i++) {
        var part = document.createElement("div");
        part.textContent = text;
        part.style.cssText = "max-width:" + (eyes === 2 ? "38%" : "86%") + ";padding:.6rem .9rem;" +
          "border-radius:.6rem;background:rgba(20,20,26,.88);pointer-events:" + (action ? "auto" : "none");
        if (action) part.addEventListener("click", action);
        el.appendChild(part);
      }
      el.style.display = "flex";
      el.dataset.text = text;
      clearTimeout(MatineeNotice.timer);
      if (seconds > 0) MatineeNotice.timer = setTimeout(MatineeNotice.hide, seconds * 1000);
      console.log("notice: " + text);
    },
    hide: function (text) {
      var el = document.getElementById("matinee-notice");
      if (!el || (text && el.dataset.text !== text)) return;
      clearTimeout(MatineeNotice.timer);
      el.style.display = "none";
      el.dataset.text = "";
    },
  },

  matineeShellNotice__deps: ["$MatineeNotice"],
  // With `reload`, a tap on the notice reloads the page (the store is written first by the page going).
  matineeShellNotice: function (text, seconds, reload) {
    MatineeNotice.show(UTF8ToString(text), seconds, reload ? function () { window.location.reload(); } : null);
  },

  matineeShellHideNotice__deps: ["$MatineeNotice"],
  matineeShellHideNotice: function (text) {
    MatineeNotice.hide(UTF8ToString(text));
  },

  $matineeShell__deps: [],
  $matineeShell: {
    pointer: { down: false, x: 0, y: 0, presses: 0, dragX: 0, dragY: 0, moved: false },
    sensor: { seen: false, alpha: 0, beta: 0, gamma: 0, fromQuaternion: false },
    motion: { seen: false, x: 0, y: -1, z: 0 },
    headset: false,
    wakeLock: null,
    permissionAsked: false,
    canvas: function () { return Module["canvas"] || document.getElementById("canvas"); },
    screenAngle: function () {
      if (screen.orientation && typeof screen.orientation.angle === "number") return screen.orientation.angle;
      return typeof window.orientation === "number" ? window.orientation : 0;
    },
    notice: function () {
      var el = document.getElementById("turn-sideways");
      if (!el) return;
      var portrait = window.innerHeight > window.innerWidth;
      el.style.display = matineeShell.headset && portrait ? "flex" : "none";
    },
    // The angles of the deviceorientation event, R = Rz(alpha) Rx(beta) Ry(gamma), of a rotation
    // given as a quaternion [x, y, z, w]. Beta comes from an arcsine, so a phone on its side (the
    // headset's way, where gamma would sit at the edge of the event's range) is far from the one pose
    // where the angles lose their meaning; any angles of the same rotation make the same head.
    anglesOf: function (q) {
      var x = q[0], y = q[1], z = q[2], w = q[3];
      var r01 = 2 * (x * y - z * w), r11 = 1 - 2 * (x * x + z * z);
      var r20 = 2 * (x * z - y * w), r21 = 2 * (y * z + x * w), r22 = 1 - 2 * (x * x + y * y);
      var degrees = 180 / Math.PI;
      return [Math.atan2(-r01, r11) * degrees, Math.asin(Math.max(-1, Math.min(1, r21))) * degrees,
              Math.atan2(-r20, r22) * degrees];
    },
    // Where the browser has it, the relative orientation sensor: the rotation as a quaternion from the
    // gyroscope and the accelerometer, at the display's pace; while it reads, deviceorientation goes
    // unheard. One that is refused or fails leaves the event in charge.
    startRelativeSensor: function () {
      var s = matineeShell;
      if (typeof RelativeOrientationSensor !== "function") return;
      try {
        var sensor = new RelativeOrientationSensor({ frequency: 60 });
        sensor.addEventListener("reading", function () {
          if (!sensor.quaternion) return;
          var a = s.anglesOf(sensor.quaternion);
          s.sensor.fromQuaternion = true; s.sensor.seen = true;
          s.sensor.alpha = a[0]; s.sensor.beta = a[1]; s.sensor.gamma = a[2];
        });
        sensor.addEventListener("error", function (e) {
          s.sensor.fromQuaternion = false;
          console.log("relative orientation sensor: " + (e.error ? e.error.name : e));
        });
        sensor.start();
      } catch (e) {
        console.log("relative orientation sensor: " + e);
      }
    },
    // iOS asks for the sensor from a tap; elsewhere the permission is not needed.
    askSensor: function () {
      if (matineeShell.permissionAsked) return;
      matineeShell.permissionAsked = true;
      var ask = window.DeviceOrientationEvent && DeviceOrientationEvent.requestPermission;
      if (typeof ask === "function") {
        DeviceOrientationEvent.requestPermission().catch(function (e) {
          console.log("orientation sensor: " + e);
        });
      }
    },
  },

  matineeShellInit__deps: ["$matineeShell"],
  matineeShellInit: function () {
    var s = matineeShell;
    var canvas = s.canvas();
    var p = s.pointer;
    function at(clientX, clientY) {
      var r = canvas.getBoundingClientRect();
      p.x = clientX - r.left;
      p.y = clientY - r.top;
    }
    function press(x, y) {
      at(x, y); p.down = true; p.presses++; p.moved = false;
      s.askSensor();
      if (s.headset) s.enterHeadset();
    }
    function move(x, y) {
      var r = canvas.getBoundingClientRect();
      var nx = x - r.left, ny = y - r.top;
      if (p.down) { p.dragX += nx - p.x; p.dragY += ny - p.y; }
      p.x = nx; p.y = ny;
    }
    canvas.addEventListener("touchstart", function (e) {
      var t = e.changedTouches[0]; press(t.clientX, t.clientY); e.preventDefault();
    }, { passive: false });
    canvas.addEventListener("touchmove", function (e) {
      var t = e.changedTouches[0]; move(t.clientX, t.clientY); e.preventDefault();
    }, { passive: false });
    canvas.addEventListener("touchend", function (e) { p.down = false; e.preventDefault(); }, { passive: false });
    canvas.addEventListener("touchcancel", function () { p.down = false; });
    canvas.addEventListener("mousedown", function (e) { press(e.clientX, e.clientY); });
    window.addEventListener("mousemove", function (e) { move(e.clientX, e.clientY); });
    window.addEventListener("mouseup", function () { p.down = false; });
    window.addEventListener("deviceorientation", function (e) {
      // Chromium sends one event with no angles where there is no sensor.
      if (e.alpha === null || e.beta === null || e.gamma === null || s.sensor.fromQuaternion) return;
      s.sensor.seen = true;
      s.sensor.alpha = e.alpha; s.sensor.beta = e.beta; s.sensor.gamma = e.gamma;
    });
    s.startRelativeSensor();
    window.addEventListener("devicemotion", function (e) {
      var a = e.accelerationIncludingGravity;
      if (!a || a.x === null) return;
      // In units of standard gravity, as the engine's input has it.
      s.motion.seen = true;
      s.motion.x = a.x / 9.80665; s.motion.y = a.y / 9.80665; s.motion.z = a.z / 9.80665;
    });
    window.addEventListener("resize", s.notice);
    document.addEventListener("visibilitychange", function () {
      // The browser drops the wake lock with the page hidden; it is asked again on return.
      if (document.visibilityState === "visible" && s.headset) s.requestWakeLock();
    });
    s.requestWakeLock = function () {
      if (!navigator.wakeLock || s.wakeLock) return;
      navigator.wakeLock.request("screen").then(function (lock) {
        s.wakeLock = lock;
        lock.addEventListener("release", function () { s.wakeLock = null; });
      }).catch(function (e) { console.log("wake lock: " + e); });
    };
    s.enterHeadset = function () {
      var root = document.documentElement;
      var full = document.fullscreenElement || document.webkitFullscreenElement;
      var request = root.requestFullscreen || root.webkitRequestFullscreen;
      var lock = function () {
        if (screen.orientation && screen.orientation.lock) {
          screen.orientation.lock("landscape").catch(function (e) { console.log("orientation lock: " + e); });
        }
      };
      if (!full && request) {
        try {
          var done = request.call(root);
          if (done && done.then) done.then(lock).catch(function (e) { console.log("fullscreen: " + e); });
        } catch (e) { console.log("fullscreen: " + e); }
      } else {
        lock();
      }
      s.requestWakeLock();
    };
  },

  // The canvas's size in device pixels, set to its CSS size times the pixel ratio; written to out[0..1].
  matineeShellFitCanvas__deps: ["$matineeShell"],
  matineeShellFitCanvas: function (out) {
    var canvas = matineeShell.canvas();
    var ratio = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(canvas.clientWidth * ratio));
    var h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    HEAP32[out >> 2] = w;
    HEAP32[(out >> 2) + 1] = h;
    return ratio;
  },

  // The pointer since the last call: out = [x, y, down, presses, dragX, dragY] in device pixels, y down.
  matineeShellTakePointer__deps: ["$matineeShell"],
  matineeShellTakePointer: function (out) {
    var p = matineeShell.pointer;
    var ratio = window.devicePixelRatio || 1;
    HEAPF32[out >> 2] = p.x * ratio;
    HEAPF32[(out >> 2) + 1] = p.y * ratio;
    HEAPF32[(out >> 2) + 2] = p.down ? 1 : 0;
    HEAPF32[(out >> 2) + 3] = p.presses;
    HEAPF32[(out >> 2) + 4] = p.dragX * ratio;
    HEAPF32[(out >> 2) + 5] = p.dragY * ratio;
    p.presses = 0; p.dragX = 0; p.dragY = 0;
  },

  // The sensor's last angles in degrees and the screen's turn: out = [alpha, beta, gamma, screen];
  // false while no sensor has spoken.
  matineeShellSensor__deps: ["$matineeShell"],
  matineeShellSensor: function (out) {
    var s = matineeShell.sensor;
    HEAPF32[out >> 2] = s.alpha;
    HEAPF32[(out >> 2) + 1] = s.beta;
    HEAPF32[(out >> 2) + 2] = s.gamma;
    HEAPF32[(out >> 2) + 3] = matineeShell.screenAngle();
    return s.seen ? 1 : 0;
  },

  // The device's acceleration with gravity, in g: out = [x, y, z]; false while no sensor has spoken.
  matineeShellMotion__deps: ["$matineeShell"],
  matineeShellMotion: function (out) {
    var m = matineeShell.motion;
    HEAPF32[out >> 2] = m.x;
    HEAPF32[(out >> 2) + 1] = m.y;
    HEAPF32[(out >> 2) + 2] = m.z;
    return m.seen ? 1 : 0;
  },

  // Headset on: fullscreen, landscape and the wake lock, now if the page may and at the next tap
  // otherwise (browsers grant fullscreen only inside a user's gesture). Off: all of it given back.
  matineeShellSetHeadset__deps: ["$matineeShell"],
  matineeShellSetHeadset: function (on) {
    var s = matineeShell;
    on = !!on;
    if (s.headset === on) return;
    s.headset = on;
    document.documentElement.classList.toggle("matinee-headset", on);
    if (on) {
      s.enterHeadset();
    } else {
      if (screen.orientation && screen.orientation.unlock) {
        try { screen.orientation.unlock(); } catch (e) {}
      }
      if (document.fullscreenElement && document.exitFullscreen) document.exitFullscreen().catch(function () {});
      if (s.wakeLock) { s.wakeLock.release().catch(function () {}); s.wakeLock = null; }
    }
    s.notice();
  },

  matineeShellKeepAwake__deps: ["$matineeShell"],
  matineeShellKeepAwake: function (on) {
    var s = matineeShell;
    if (on) { s.requestWakeLock(); }
    else if (s.wakeLock && !s.headset) { s.wakeLock.release().catch(function () {}); s.wakeLock = null; }
  },

  // The page's query value of `name` into out (at most size bytes with the NUL); its length, or -1.
  matineeShellQuery__deps: [],
  matineeShellQuery: function (name, out, size) {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null) return -1;
    stringToUTF8(value, out, size);
    return lengthBytesUTF8(value);
  },

  matineeShellOpenLink: function (link) {
    var url = UTF8ToString(link);
    var opened = window.open(url, "_blank");
    if (opened) opened.opener = null;
    else console.log("a link was not opened (blocked by the browser): " + url);
  },

  matineeShellLog: function (error, text) {
    var line = UTF8ToString(text);
    if (error) console.error(line); else console.log(line);
  },
});
