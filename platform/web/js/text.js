// The browser's TextDecoder for old subtitle files (platform/web/src/text): the page's languages, and
// the most plausible reading of bytes among a list of legacy encodings.
mergeInto(LibraryManager.library, {
  $MatineeText: {
    // The patterns, made at the first use: a library's values are copied into the program as source,
    // which a RegExp does not survive.
    patterns: null,
    made: function () {
      if (MatineeText.patterns) return MatineeText.patterns;
      MatineeText.patterns = {
        // A word in one script, as a right reading gives; the scripts of Japanese count as one.
        oneScript: new RegExp(
          "^(?:\\p{Script=Latin}+|\\p{Script=Cyrillic}+|\\p{Script=Greek}+|\\p{Script=Arabic}+|" +
            "\\p{Script=Hebrew}+|\\p{Script=Thai}+|\\p{Script=Hangul}+|" +
            "[\\p{Script=Han}\\p{Script=Hiragana}\\p{Script=Katakana}\\u30FC]+)$",
          "u"
        ),
        // Letters and the marks that join them, so that a combining accent does not split a word.
        words: new RegExp("[\\p{L}\\p{M}]+", "gu"),
        marks: new RegExp("\\p{M}", "gu"),
        // What a wrong reading leaves that a right one never does: C1 controls (the bytes a code page
        // has no character for) and replacement characters.
        strays: new RegExp("[\\u0080-\\u009F\\uFFFD]", "g"),
      };
      return MatineeText.patterns;
    },
    score: function (text) {
      var p = MatineeText.made();
      var score = 0;
      var words = text.match(p.words) || [];
      for (var i = 0; i < words.length; i++) {
        var word = words[i].replace(p.marks, "");
        if (word && !p.oneScript.test(word)) score++;
      }
      var strays = text.match(p.strays);
      return score + (strays ? strays.length : 0);
    },
  },

  // The page's languages, one a line, in memory from malloc that the caller frees; 0 for none.
  matineeTextLanguages__deps: ["malloc"],
  matineeTextLanguages: function () {
    var languages = [];
    if (typeof navigator !== "undefined" && navigator.languages) languages = navigator.languages.slice();
    else if (typeof navigator !== "undefined" && navigator.language) languages = [navigator.language];
    if (languages.length === 0 && typeof Intl !== "undefined")
      languages = [Intl.DateTimeFormat().resolvedOptions().locale];
    var text = languages.join("\n");
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  },

  // The bytes read in the best of the encodings (one a line), as UTF-8 in memory from malloc that the
  // caller frees, its length in *outSize; 0 when none reads them.
  matineeTextDecode__deps: ["malloc", "$MatineeText"],
  matineeTextDecode: function (bytesPtr, size, encodingsPtr, outSize) {
    if (typeof TextDecoder === "undefined") return 0;
    var bytes = HEAPU8.subarray(bytesPtr, bytesPtr + size);
    var encodings = UTF8ToString(encodingsPtr).split("\n");
    var best = null;
    var bestScore = Infinity;
    for (var i = 0; i < encodings.length && bestScore > 0; i++) {
      if (!encodings[i]) continue;
      var text;
      try {
        text = new TextDecoder(encodings[i], { fatal: true }).decode(bytes);
      } catch (e) {
        continue; // not valid in that encoding, or an encoding this browser does not know
      }
      var score = MatineeText.score(text);
      if (score < bestScore) {
        best = text;
        bestScore = score;
      }
    }
    if (best === null) return 0;
    var length = lengthBytesUTF8(best);
    var out = _malloc(length + 1);
    stringToUTF8(best, out, length + 1);
    HEAP32[outSize >> 2] = length;
    return out;
  },
});
