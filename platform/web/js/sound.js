// Sounds through Web Audio: clips made by the program, handed over once as samples, played as buffer
// sources through a gain each. The context starts suspended until the first tap (browsers' rule).
mergeInto(LibraryManager.library, {
  $matineeSound: { context: null, clips: {}, voices: {} },

  matineeSoundInit__deps: ["$matineeSound"],
  matineeSoundInit: function (sampleRate) {
    var AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return 0;
    try {
      matineeSound.context = new AudioContextType({ sampleRate: sampleRate });
    } catch (e) {
      try { matineeSound.context = new AudioContextType(); } catch (e2) { return 0; }
    }
    var resume = function () {
      if (matineeSound.context.state === "suspended") matineeSound.context.resume();
    };
    window.addEventListener("touchend", resume, true);
    window.addEventListener("mousedown", resume, true);
    window.addEventListener("keydown", resume, true);
    return 1;
  },

  // Keeps `count` mono samples at `rate` as clip `id`.
  matineeSoundClip__deps: ["$matineeSound"],
  matineeSoundClip: function (id, samples, count, rate) {
    var ctx = matineeSound.context;
    if (!ctx || count <= 0) return;
    var buffer = ctx.createBuffer(1, count, rate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    matineeSound.clips[id] = buffer;
  },

  matineeSoundPlay__deps: ["$matineeSound"],
  matineeSoundPlay: function (voice, clip, gain, loop) {
    var s = matineeSound;
    var ctx = s.context;
    if (!ctx || !s.clips[clip]) return;
    if (s.voices[voice]) { try { s.voices[voice].source.stop(); } catch (e) {} }
    var source = ctx.createBufferSource();
    source.buffer = s.clips[clip];
    source.loop = !!loop;
    var node = ctx.createGain();
    node.gain.value = gain;
    source.connect(node).connect(ctx.destination);
    var entry = { source: source, gain: node };
    source.onended = function () { if (s.voices[voice] === entry) delete s.voices[voice]; };
    s.voices[voice] = entry;
    source.start();
  },

  matineeSoundStop__deps: ["$matineeSound"],
  matineeSoundStop: function (voice) {
    var v = matineeSound.voices[voice];
    if (!v) return;
    try { v.source.stop(); } catch (e) {}
    delete matineeSound.voices[voice];
  },

  // A short glide, as the desktop's mixer does, so that mute and volume changes do not click.
  matineeSoundGain__deps: ["$matineeSound"],
  // A negative gain or loop leaves that one as it is.
  matineeSoundGain: function (voice, gain, loop) {
    var v = matineeSound.voices[voice];
    if (!v) return;
    if (gain >= 0) v.gain.gain.setTargetAtTime(gain, matineeSound.context.currentTime, 0.005);
    if (loop >= 0) v.source.loop = !!loop;
  },

  matineeSoundPlaying__deps: ["$matineeSound"],
  matineeSoundPlaying: function () { return Object.keys(matineeSound.voices).length; },
});
