// File choosers for platform/web/src/media: an <input type=file multiple> per pick. The C++ side names
// each chosen File (by name and size), and this keeps the File under that name for the players and
// thumbnails, or writes its bytes into the wasm file system for the subtitle readers.
mergeInto(LibraryManager.library, {
  $MatineePicks__deps: ["$FS"],
  $MatineePicks: {
    picks: {},
    nextId: 1,
    files: function () {
      if (!Module["matineeFiles"]) Module["matineeFiles"] = new Map();
      return Module["matineeFiles"];
    },
    // How long after the page has its focus back a chooser that sent no 'change' counts as
    // cancelled, where the browser sends no 'cancel' event.
    focusGraceMs: 1500,
    finish: function (pick, state) {
      if (pick.state !== 0) return;
      pick.state = state;
      if (pick.input) {
        pick.input.remove();
        pick.input = null;
      }
      if (pick.onFocus) window.removeEventListener("focus", pick.onFocus);
    },
  },

  // Opens a chooser with the accept list; returns the pick's id, or 0 when the browser would not
  // show one (no user gesture lately).
  matineePickOpen__deps: ["$MatineePicks"],
  matineePickOpen: function (acceptPtr) {
    var activation = navigator["userActivation"];
    if (activation && !activation["isActive"]) return 0;
    var input = document.createElement("input");
    input.type = "file";
    input.multiple = true;
    var accept = UTF8ToString(acceptPtr);
    if (accept) input.accept = accept;
    input.style.display = "none";
    document.body.appendChild(input);
    var id = MatineePicks.nextId++;
    var pick = { state: 0, input: input, files: [], written: 0, failed: [] };
    MatineePicks.picks[id] = pick;
    input.addEventListener("change", function () {
      pick.files = Array.prototype.slice.call(input.files || []);
      MatineePicks.finish(pick, pick.files.length > 0 ? 1 : 2);
    });
    input.addEventListener("cancel", function () {
      MatineePicks.finish(pick, 2);
    });
    pick.onFocus = function () {
      setTimeout(function () {
        if (pick.state === 0 && (!input.files || input.files.length === 0)) MatineePicks.finish(pick, 2);
      }, MatineePicks.focusGraceMs);
    };
    // Added after the chooser has taken the focus, so that the page's own focus now does not count.
    setTimeout(function () {
      if (pick.state === 0) window.addEventListener("focus", pick.onFocus);
    }, 0);
    input.click();
    return id;
  },

  // 0 open, 1 files chosen, 2 cancelled; -1 for no such pick.
  matineePickState__deps: ["$MatineePicks"],
  matineePickState: function (id) {
    var pick = MatineePicks.picks[id];
    return pick ? pick.state : -1;
  },

  matineePickCount__deps: ["$MatineePicks"],
  matineePickCount: function (id) {
    var pick = MatineePicks.picks[id];
    return pick ? pick.files.length : 0;
  },

  // Name of chosen file `index` into `buffer` of `size` bytes; returns the bytes it needs.
  matineePickName__deps: ["$MatineePicks"],
  matineePickName: function (id, index, buffer, size) {
    var pick = MatineePicks.picks[id];
    var name = pick && index < pick.files.length ? pick.files[index].name : "";
    if (size > 0) stringToUTF8(name, buffer, size);
    return lengthBytesUTF8(name);
  },

  matineePickSize__deps: ["$MatineePicks"],
  matineePickSize: function (id, index) {
    var pick = MatineePicks.picks[id];
    return pick && index < pick.files.length ? pick.files[index].size : 0;
  },

  // Keeps chosen file `index` under `path`; with `write`, also copies its bytes to that path of the
  // wasm file system (matineePickWritten tells when every copy has ended).
  matineePickKeep__deps: ["$MatineePicks", "$FS"],
  matineePickKeep: function (id, index, pathPtr, write) {
    var pick = MatineePicks.picks[id];
    if (!pick || index >= pick.files.length) return;
    var path = UTF8ToString(pathPtr);
    var file = pick.files[index];
    MatineePicks.files().set(path, file);
    if (!write) return;
    pick.writing = (pick.writing || 0) + 1;
    file.arrayBuffer().then(
      function (bytes) {
        try {
          FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
          FS.writeFile(path, new Uint8Array(bytes));
        } catch (e) {
          pick.failed.push(index);
        }
        pick.written++;
      },
      function () {
        pick.failed.push(index);
        pick.written++;
      }
    );
  },

  // 1 once every copy asked for has ended, else 0.
  matineePickWritten__deps: ["$MatineePicks"],
  matineePickWritten: function (id) {
    var pick = MatineePicks.picks[id];
    return !pick || pick.written >= (pick.writing || 0) ? 1 : 0;
  },

  // 1 when the copy of file `index` failed.
  matineePickFailed__deps: ["$MatineePicks"],
  matineePickFailed: function (id, index) {
    var pick = MatineePicks.picks[id];
    return pick && pick.failed.indexOf(index) >= 0 ? 1 : 0;
  },

  matineePickClose__deps: ["$MatineePicks"],
  matineePickClose: function (id) {
    var pick = MatineePicks.picks[id];
    if (!pick) return;
    MatineePicks.finish(pick, 2);
    delete MatineePicks.picks[id];
  },
});
