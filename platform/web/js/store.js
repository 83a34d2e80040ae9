// The key-value store's one entry in the page's localStorage.
mergeInto(LibraryManager.library, {
  // The entry's text, in memory from malloc that the caller frees; 0 when there is none or no storage.
  matineeStoreRead: function (key) {
    try {
      var text = window.localStorage.getItem(UTF8ToString(key));
      if (text === null) return 0;
      var size = lengthBytesUTF8(text) + 1;
      var out = _malloc(size);
      stringToUTF8(text, out, size);
      return out;
    } catch (e) {
      return 0;
    }
  },
  matineeStoreRead__deps: ["malloc"],

  // Writes the whole entry at once; 0 on success, else 1 (quota) or 2 (no storage, private mode).
  matineeStoreWrite: function (key, text) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
      return 0;
    } catch (e) {
      return e && (e.name === "QuotaExceededError" || e.code === 22) ? 1 : 2;
    }
  },
});
