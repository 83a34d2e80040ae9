// Figures for the report, not a test: a 1280x720 film of 30 frames a second on the harness page, its
// load and seeks to their first frame, and its uploads against the frames drawn over five seconds of
// playing, then seeks while it plays. Run: node tests/web/measure.mjs (after tests/web/harness/build).
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

import { serve } from "./server.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const folder = mkdtempSync(join(tmpdir(), "matinee-measure-"));
const films = { "VP9 webm": join(folder, "film.webm"), "H.264 mp4": join(folder, "film.mp4") };
for (const [kind, path] of Object.entries(films))
  execFileSync("ffmpeg", ["-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30:duration=20",
    ...(kind.startsWith("VP9") ? ["-c:v", "libvpx-vp9", "-deadline", "realtime", "-b:v", "1M"] : ["-c:v", "libx264", "-preset", "ultrafast"]),
    "-pix_fmt", "yuv420p", path]);

const server = await serve(join(root, "build-web-harness", "site"));
const browser = await chromium.launch({
  executablePath: "/usr/lib/chromium/chromium",
  args: ["--autoplay-policy=no-user-gesture-required", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
});
try {
  for (const [kind, path] of Object.entries(films)) {
    const page = await browser.newPage();
    await page.goto(server.url);
    const until = (f, a, timeout = 20000) => page.waitForFunction(f, a, { timeout, polling: 20 });
    const send = (c) => page.evaluate((c) => (window.harnessCommands ||= []).push(c), c);
    const harness = () => page.evaluate(() => window.harness);
    await until(() => window.harness && window.harness.frames > 2);
    await page.click("#touch");
    const chooser = page.waitForEvent("filechooser");
    await send("pickVideos");
    await (await chooser).setFiles([path]);
    await until(() => window.harness.videoAnswers === 1);
    await send("open 0");
    await until(() => window.harness.prepared && window.harness.loadMs >= 0);
    const load = (await harness()).loadMs;
    const start = await harness();
    await send("play");
    await page.waitForTimeout(5000);
    const end = await harness();
    const seeks = [];
    for (const frame of [450, 90, 300, 30, 540]) {
      const before = await harness();
      await send(`seek ${frame}`);
      await until((n) => window.harness.seekMs >= 0 && window.harness.uploads > n, before.uploads);
      await page.waitForTimeout(100);
      seeks.push((await harness()).seekMs);
    }
    await send("pause");
    await send("thumbnail 0");
    await until(() => window.harness.thumbnailPicture);
    const thumbnail = (await harness()).thumbnailMs;
    console.log(`${kind} 1280x720, 30 fps: load to first frame ${load.toFixed(0)} ms; seek to first frame ` +
      `${seeks.map((ms) => ms.toFixed(0)).join(", ")} ms; playing ${(end.time - start.time).toFixed(2)} s: ` +
      `${end.uploads - start.uploads} uploads in ${end.framesDrawn - start.framesDrawn} frames drawn ` +
      `(${(((end.time - start.time) * 30)).toFixed(0)} film frames); thumbnail ${thumbnail.toFixed(0)} ms`);
    await page.close();
  }
} finally {
  await browser.close();
  await server.close();
  rmSync(folder, { recursive: true, force: true });
}
