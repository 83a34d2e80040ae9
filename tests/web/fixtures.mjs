// Test films and files for the browser tests, made once per run with ffmpeg into a temporary folder.
// Each film is red over its top half and blue over its bottom half, so that a picture drawn upside
// down shows.
import { execFileSync } from "node:child_process";
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

function film(path, rate, codecArgs, { moving = false, seconds = 4 } = {}) {
  const halves = "drawbox=x=0:y=90:w=320:h=90:color=blue:t=fill";
  // A moving film carries a white square across its middle, so that its frames differ.
  const picture = moving
    ? ["-f", "lavfi", "-i", `color=c=white:size=40x40:rate=${rate}:duration=${seconds}`,
      "-filter_complex", `[0:v]${halves}[ground];[ground][2:v]overlay=x='mod(t*120,280)':y=70,format=yuv420p`]
    : ["-vf", `${halves},format=yuv420p`];
  execFileSync("ffmpeg", [
    "-v", "error", "-y",
    "-f", "lavfi", "-i", `color=c=red:size=320x180:rate=${rate}:duration=${seconds}`,
    "-f", "lavfi", "-i", `sine=frequency=440:duration=${seconds}`,
    ...picture,
    ...codecArgs, "-shortest", path,
  ]);
}

export function makeFixtures() {
  const folder = mkdtempSync(join(tmpdir(), "matinee-web-"));
  const files = {
    webm: join(folder, "film.webm"),
    mp4: join(folder, "other film.mp4"),
    subtitles: join(folder, "film.srt"),
    notVideo: join(folder, "broken.mp4"),
    twoTracks: join(folder, "two tracks.webm"),
    moving: join(folder, "moving film.webm"),
  };
  film(files.webm, 25, ["-c:v", "libvpx-vp9", "-b:v", "200k", "-deadline", "realtime", "-c:a", "libopus"]);
  // Long enough to play on through the site test's theatre, its pauses and its lost graphics, on a
  // slow machine too; the encoder's fastest setting keeps it to seconds.
  film(files.moving, 25, ["-c:v", "libvpx-vp9", "-b:v", "200k", "-deadline", "realtime", "-cpu-used", "8",
    "-c:a", "libopus"], { moving: true, seconds: 90 });
  film(files.mp4, 30, ["-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-movflags", "+faststart"]);
  execFileSync("ffmpeg", [
    "-v", "error", "-y",
    "-f", "lavfi", "-i", "color=c=red:size=160x90:rate=25:duration=2",
    "-f", "lavfi", "-i", "sine=frequency=440:duration=2",
    "-f", "lavfi", "-i", "sine=frequency=660:duration=2",
    "-map", "0", "-map", "1", "-map", "2",
    "-c:v", "libvpx-vp9", "-deadline", "realtime", "-c:a", "libopus",
    "-metadata:s:a:0", "language=eng", "-metadata:s:a:0", "title=Original",
    "-metadata:s:a:1", "language=fre", "-metadata:s:a:1", "title=Doublage",
    files.twoTracks,
  ]);
  // The first cue's second line is in Chinese, which the site's own face lacks: the page fetches its
  // fallback face when the cue is first laid out. The second, seconds after the first has gone, is
  // Persian, "سلام دنیا", its first word green: the site test reads its order and joining from the
  // pixels.
  writeFileSync(files.subtitles, "1\n00:00:00,500 --> 00:00:02,500\nHello from the film\n你好，电影\n\n" +
    "2\n00:00:06,000 --> 00:01:30,000\n<font color=\"#00ff00\">\u0633\u0644\u0627\u0645</font> \u062F\u0646\u06CC\u0627\n");
  writeFileSync(files.notVideo, "these bytes are not a film\n".repeat(40));
  return { folder, files };
}
