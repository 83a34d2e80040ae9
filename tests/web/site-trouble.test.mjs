// The whole site when things go wrong, on a phone-sized page: the graphics taken away and given back,
// a subtitle file too large to take (beside a film named in Japanese, for which the fallback face comes),
// and a file that is not a film chosen in the theatre. Skipped while
// no site is built, except under CI.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { copyFileSync, existsSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { makeFixtures } from "./fixtures.mjs";
import { serve } from "./server.mjs";
import { canvasPoint, canvasRect, headset, storage } from "./layout.mjs";
import { count, difference, openSitePage, phone, sideways } from "./site-page.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const site = process.env.MATINEE_WEB_SITE || join(root, "build-web", "site");
const built = existsSync(join(site, "matinee.wasm")) || process.env.CI === "true";
const shots = process.env.MATINEE_WEB_SHOTS || join(root, "build-web", "site-test-shots");

describe("the site when things go wrong", { skip: !built && `no site in ${site}`, timeout: 420000 }, () => {
  let fixtures;
  let server;
  let s;

  const tapOn = (where) => s.page.tap("canvas", { position: canvasPoint(where, s.page.viewportSize()) });
  const shoot = (name) => s.page.screenshot({ path: join(shots, `${name}.png`) });
  const whole = () => ({ x: 0, y: 0, ...s.page.viewportSize() });

  before(async () => {
    mkdirSync(shots, { recursive: true });
    fixtures = makeFixtures();
    // Over the 16 MB a subtitle file may have: a film picked by mistake, say.
    fixtures.files.huge = join(fixtures.folder, "huge.srt");
    writeFileSync(fixtures.files.huge, Buffer.alloc(17 << 20, 0x41));
    // A name in scripts the site's own face lacks, Japanese and Korean: their faces are fetched for it.
    fixtures.files.eastAsian = join(fixtures.folder, "夜の映画 밤의 영화.webm");
    copyFileSync(fixtures.files.webm, fixtures.files.eastAsian);
    server = await serve(site);
    s = await openSitePage(`${server.url}?scene=StorageAccess`);
    await s.logged("scene StorageAccess", 30000);
  });

  after(async () => {
    await s?.browser.close();
    await server?.close();
    if (fixtures) rmSync(fixtures.folder, { recursive: true, force: true });
  });

  test("the graphics taken away come back drawn as before, and a long wait says how to go on", async () => {
    // The offer of the paid edition shows two seconds into the screen and stays: a still picture.
    await s.page.waitForTimeout(3500);
    const before = await s.grab(whole());
    await s.loseContext(true);
    await s.logged("took the WebGL context away", 5000);
    await s.waitFor(s.notice, (text) => text !== "", 50);
    assert.match(await s.notice(), /reload/i);
    await shoot("20-graphics-lost");
    await s.loseContext(false);
    await s.logged("drawing again", 5000);
    assert.equal(await s.notice(), "");
    const again = await s.waitFor(() => s.grab(whole()), (grab) => difference(before, grab) < 1, 30);
    assert.ok(difference(before, again) < 1, `the screen drawn as before the loss (${difference(before, again)})`);
    assert.deepEqual(s.lines.filter((line) => line.startsWith("page error")), []);
    // Nothing of the lost context is handed to the one given back.
    assert.deepEqual(s.lines.filter((line) => /WebGL:|GL_INVALID/.test(line)), []);
  });

  test("a subtitle file too large to take is named on the screen, and the next one is taken", async () => {
    await tapOn(storage.offerNotNow);
    await s.page.waitForTimeout(800);
    let chooser = s.page.waitForEvent("filechooser");
    await tapOn(storage.chooseVideos);
    for (const face of ["fallback-cjk.ttf", "fallback-hangul.ttf"])
      assert.ok(!s.requested.includes(face), `${face} waits for a text that needs it`);
    await (await chooser).setFiles([fixtures.files.notVideo, fixtures.files.eastAsian]);
    await s.logged("/夜の映画 밤의 영화.webm");
    await s.logged("drawing with fallback-cjk.ttf too", 10000);
    await s.logged("drawing with fallback-hangul.ttf too", 10000);
    await s.page.waitForTimeout(300);
    await shoot("20-picked-east-asian-name");
    await s.logged("Showing the interstitial ad", 5000).then(() => tapOn(storage.closeAdvertisement), () => {});
    await s.page.waitForTimeout(1000);
    // The subtitle step's hint, under its title.
    const hint = canvasRect({ x: 90, y: 1320, width: 900, height: 150 }, phone);
    const usual = await s.grab(hint);
    const mark = s.lines.length;
    chooser = s.page.waitForEvent("filechooser");
    await tapOn(storage.chooseSubtitles);
    await (await chooser).setFiles([fixtures.files.huge]);
    await s.logged("huge.srt is too large", 10000, mark);
    const told = await s.waitFor(() => s.grab(hint), (grab) => difference(usual, grab) > 2, 30);
    await shoot("21-subtitles-too-large");
    assert.ok(difference(usual, told) > 2, "the hint under the title says something else");
    assert.ok(!s.lines.slice(mark).some((line) => line.includes("scene MovieSelection")), "the step stays");

    chooser = s.page.waitForEvent("filechooser");
    await tapOn(storage.chooseSubtitles);
    await (await chooser).setFiles([fixtures.files.subtitles]);
    await s.logged("scene MovieSelection", 10000, mark);
  });

  test("a file that is not a film says so on the theatre's screen", async () => {
    const mark = s.lines.length;
    await s.page.setViewportSize(sideways);
    await s.look(0, 0);
    await s.page.waitForTimeout(1500);
    await s.look(...headset.gaze(headset.movieSelection.firstTile));
    await s.logged("scene TheatreSelection", 15000, mark);
    await s.look(...headset.gaze(headset.theatreSelection.neutral));
    await s.page.waitForTimeout(500);
    await s.look(...headset.gaze(headset.theatreSelection.classicHall));
    await s.logged("scene ClassicHall", 15000, mark);
    await s.logged("video: cannot play", 20000, mark);
    // The notice's warm white over the lit screen, seen from the seat-selection view in each eye: the
    // hall's own gold is darker, and a film's colours are other.
    const isNotice = (r, g, b) => r >= 195 && g >= 180 && g < r && b >= 140 && b <= r - 35;
    const half = { y: 0, width: sideways.width / 2, height: sideways.height };
    const eyes = async () => Promise.all([s.grab({ x: 0, ...half }), s.grab({ x: sideways.width / 2, ...half })]);
    const seen = await s.waitFor(async () => (await eyes()).map((eye) => count(eye, isNotice)),
      (counts) => counts.every((n) => n > 80), 50);
    await shoot("22-not-a-film");
    assert.ok(seen.every((n) => n > 80), `the notice's text in both eyes: ${seen} pixels`);
    assert.deepEqual(s.lines.filter((line) => line.startsWith("page error")), []);
  });
});
