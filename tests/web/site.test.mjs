// The whole site (build-web/site, or MATINEE_WEB_SITE) on a phone: the storage screens' choosers with
// the browser's media and the thumbnails they show, then the headset with the head driven through the
// orientation sensor's override. Skipped while no site is built.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, rmSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { makeFixtures } from "./fixtures.mjs";
import { serve } from "./server.mjs";
import { canvasRect, canvasPoint, headset, storage } from "./layout.mjs";
import { difference, openSitePage, phone, sideways } from "./site-page.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const site = process.env.MATINEE_WEB_SITE || join(root, "build-web", "site");
// CI builds the site first: there a missing one is a failure, not a skip.
const built = existsSync(join(site, "matinee.wasm")) || process.env.CI === "true";
// Screenshots of each step, for a person to look at when a check fails.
const shots = process.env.MATINEE_WEB_SHOTS || join(root, "build-web", "site-test-shots");

describe("the site's evening with the browser's media", { skip: !built && `no site in ${site}`, timeout: 420000 }, () => {
  let fixtures;
  let server;
  // The page and its helpers (site-page.mjs): the app's log lines, the canvas read back (`grab`), a
  // probe repeated until it holds (`waitFor`), and the head through the orientation sensor (`look`).
  let browser;
  let page;
  let lines;
  let requested;
  let logged;
  let grab;
  let waitFor;
  let look;
  let notice;
  let loseContext;

  const viewport = () => page.viewportSize();
  const tap = (point) => page.tap("canvas", { position: point });
  const tapOn = (where) => tap(canvasPoint(where, viewport()));
  const shoot = (name) => page.screenshot({ path: join(shots, `${name}.png`) });
  // A grab is a rectangle of page pixels: counted here by the colours asked for and their mean
  // heights, and compared between frames.
  const isRed = (d, i) => d[i] > 180 && d[i + 1] < 90 && d[i + 2] < 90;
  const isBlue = (d, i) => d[i + 2] > 180 && d[i] < 90 && d[i + 1] < 90;
  // The lit star of a favourite.
  const isGold = (d, i) => d[i] > 200 && d[i + 1] > 140 && d[i + 1] < 230 && d[i + 2] < 120;
  const gold = ({ w, h, data }) => {
    let count = 0;
    for (let i = 0; i < w * h * 4; i += 4) if (isGold(data, i)) count++;
    return count;
  };
  // The red and blue of the test films in a picture: how many pixels of each and their mean row.
  const colours = ({ w, h, data }) => {
    const found = { red: 0, blue: 0, redY: 0, blueY: 0 };
    for (let row = 0; row < h; row++)
      for (let column = 0; column < w; column++) {
        const i = (row * w + column) * 4;
        if (isRed(data, i)) (found.red++, (found.redY += row));
        else if (isBlue(data, i)) (found.blue++, (found.blueY += row));
      }
    found.redY /= found.red || 1;
    found.blueY /= found.blue || 1;
    return found;
  };
  // The mean difference of two grabs over where the film is in the first (its red and blue), so that
  // the hall's lights and the reticle do not count.
  const meanDifference = (a, b) => {
    let [x0, y0, x1, y1] = [a.w, a.h, -1, -1];
    for (let row = 0; row < a.h; row++)
      for (let column = 0; column < a.w; column++) {
        const i = (row * a.w + column) * 4;
        if (isRed(a.data, i) || isBlue(a.data, i))
          [x0, y0, x1, y1] = [Math.min(x0, column), Math.min(y0, row), Math.max(x1, column), Math.max(y1, row)];
      }
    let sum = 0;
    let count = 0;
    for (let row = y0; row <= y1; row++)
      for (let column = x0; column <= x1; column++) {
        const i = (row * a.w + column) * 4;
        sum += Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) +
          Math.abs(a.data[i + 2] - b.data[i + 2]);
        count += 3;
      }
    return count ? sum / count : 0;
  };
  before(async () => {
    mkdirSync(shots, { recursive: true });
    fixtures = makeFixtures();
    server = await serve(site);
    ({ browser, page, lines, requested, logged, grab, waitFor, look, notice, loseContext } =
      await openSitePage(`${server.url}?scene=StorageAccess`));
    await logged("scene StorageAccess", 30000);
  });

  after(async () => {
    await browser?.close();
    await server?.close();
    if (fixtures) rmSync(fixtures.folder, { recursive: true, force: true });
  });

  // The offer of the paid edition over the subtitle step: its "Not now" sits on the orange "Choose
  // subtitles", so anything but orange there is the offer, closed then.
  const closeOffer = async () => {
    const at = canvasPoint(storage.offerNotNow, viewport());
    const { data } = await grab({ x: at.x, y: at.y, width: 1, height: 1 });
    if (!(data[0] > 200 && data[1] > 120 && data[2] < 100)) {
      await tap(at);
      await page.waitForTimeout(800);
    }
  };

  // The offer comes two seconds of the app's time into the screen, later in a slow page's: its "Not now"
  // is awaited where only the screen's dark ground is before it (a tap there too early would be lost,
  // and the offer would then take the tap meant for "Choose videos").
  const closeFirstOffer = async () => {
    const at = canvasPoint(storage.offerNotNow, viewport());
    const isButton = ({ data }) => data[0] > 45 && data[0] < 80 && data[2] > data[0];
    const seen = await waitFor(() => grab({ x: at.x, y: at.y, width: 1, height: 1 }), isButton);
    assert.ok(isButton(seen), `the offer's "Not now" at ${JSON.stringify(at)}: ${[...seen.data]}`);
    await tap(at);
    await page.waitForTimeout(800);
  };

  test("two films picked show their thumbnails upright, and a subtitle file is taken", async () => {
    await closeFirstOffer();
    const chooser = page.waitForEvent("filechooser");
    await tapOn(storage.chooseVideos);
    await (await chooser).setFiles([fixtures.files.moving, fixtures.files.mp4]);
    await logged("/other film.mp4");
    await logged("Showing the interstitial ad");
    await shoot("01-advertisement");
    await tapOn(storage.closeAdvertisement);
    await closeOffer();
    // The thumbnails come in their own time, over placeholders: the first row's picture, red over blue.
    const row = canvasRect(storage.firstPickedPicture, viewport());
    const first = await waitFor(async () => (await closeOffer(), colours(await grab(row))),
      (c) => c.red > 50 && c.blue > 50);
    await shoot("02-picked");
    assert.ok(first.red > 50 && first.blue > 50, `the first pick's picture: ${JSON.stringify(first)}`);
    assert.ok(first.redY < first.blueY, `red over blue, upright: ${JSON.stringify(first)}`);

    await closeOffer();
    const subtitles = page.waitForEvent("filechooser");
    await tapOn(storage.chooseSubtitles);
    const subtitleChooser = await subtitles;
    assert.match(await subtitleChooser.element().getAttribute("accept"), /^\.srt,\.vtt,/);
    await subtitleChooser.setFiles([fixtures.files.subtitles]);
    await logged("scene MovieSelection");
    assert.ok(!requested.includes("fallback-cjk.ttf"), "the fallback face waits for a text that needs it");
    assert.deepEqual(lines.filter((line) => line.startsWith("page error")), []);
  });

  // The left eye with the first film's star unlit and lit, the gaze straight ahead.
  const leftEye = { x: 0, y: 0, width: sideways.width / 2, height: sideways.height };
  let unlitEye;
  let litEye;
  // Of the pixels where the lit star differs from the unlit one, how many of `eye` look lit.
  const starLit = (eye) => {
    const near = (a, b, i) => Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]);
    let star = 0;
    let lit = 0;
    for (let i = 0; i < eye.w * eye.h * 4; i += 4) {
      if (near(unlitEye.data, litEye.data, i) < 60) continue;
      star++;
      if (near(eye.data, litEye.data, i) < near(eye.data, unlitEye.data, i)) lit++;
    }
    return { star, lit };
  };

  // Both eyes' halves of the sideways page, and whether the picture in each changes over 700 ms.
  const side = ["left", "right"];
  const eyes = () => {
    const half = { y: 0, width: sideways.width / 2, height: sideways.height };
    return Promise.all([grab({ x: 0, ...half }), grab({ x: sideways.width / 2, ...half })]);
  };
  const moves = async (before, moving, what) => {
    const start = before || (await eyes());
    await page.waitForTimeout(700);
    const later = await eyes();
    for (const i of [0, 1]) {
      const difference = meanDifference(start[i], later[i]);
      assert.ok(moving ? difference > 1 : difference < 0.2,
        `${what}: the picture ${moving ? "changes" : "stands still"} in the ${side[i]} eye (${difference})`);
    }
  };

  // Light pixels under the picture of an eye (below its lowest blue row, within its columns, a third of
  // its height down): the subtitle's letters, whose strokes are a pixel or so wide at a phone's size.
  const letters = ({ w, h, data }) => {
    let [x0, x1, bottom, top] = [w, -1, -1, h];
    for (let row = 0; row < h; row++)
      for (let column = 0; column < w; column++)
        if (isBlue(data, (row * w + column) * 4)) {
          [x0, x1] = [Math.min(x0, column), Math.max(x1, column)];
          [top, bottom] = [Math.min(top, row), Math.max(bottom, row)];
        }
    let count = 0;
    const end = Math.min(h, bottom + 2 + Math.round((bottom - top) / 3));
    for (let row = bottom + 2; row < end; row++)
      for (let column = x0; column <= x1; column++) {
        const i = (row * w + column) * 4;
        if (data[i] > 110 && data[i + 1] > 110 && data[i + 2] > 110) count++;
      }
    return count;
  };

  // The run's moments as the app logs them ("NAME t=S ..."), for the report.
  const figure = (text) => lines.find((line) => line.includes(text))?.replace(/^info: /, "") ?? `no "${text}"`;

  test("in the headset: a tile by gaze, a theatre, a seat, and the film moving in both eyes", async (t) => {
    // The viewer turns the phone sideways into the viewer.
    await page.setViewportSize(sideways);
    await look(0, 0);
    await page.waitForTimeout(1500);
    await shoot("03-videos");
    const videos = colours(await grab({ x: 0, y: 0, ...sideways }));
    assert.ok(videos.red > 20, `the tiles show the first film's thumbnail: ${JSON.stringify(videos)}`);

    // The first film made a favourite: its star lights under the gaze's dwell.
    unlitEye = await grab(leftEye);
    const unlit = gold(unlitEye);
    await look(...headset.gaze(headset.movieSelection.firstStar));
    const lit = await waitFor(async () => gold(await grab(leftEye)), (count) => count >= unlit + 2, 50);
    await shoot("03-favourite");
    // The star is a few pixels across at a phone's page size.
    assert.ok(lit >= unlit + 2, `the star lit: ${unlit} gold pixels before, ${lit} after`);
    // The lit star with the gaze back where the unlit one was seen from, for the reload to match.
    await look(0, 0);
    await page.waitForTimeout(1000);
    litEye = await grab(leftEye);

    const mark = lines.length;
    await look(...headset.gaze(headset.movieSelection.firstTile));
    await logged("scene TheatreSelection", 15000, mark);
    await look(...headset.gaze(headset.theatreSelection.neutral));
    await page.waitForTimeout(500);
    await shoot("04-theatres");
    await look(...headset.gaze(headset.theatreSelection.classicHall));
    await logged("scene ClassicHall", 15000, mark);
    // The seat-selection view looks down on the hall from above and behind the seats.
    await page.waitForTimeout(1000);
    await look(...headset.gaze(headset.classicHall.seat, headset.classicHall.seatViewPitch));
    await page.waitForTimeout(500);
    await shoot("05-seats");
    await logged("seat chosen", 20000, mark);
    await look(...headset.gaze(headset.classicHall.screen));
    await logged("first video frame", 20000, mark);
    const started = Date.now();
    await page.waitForTimeout(500);
    await shoot("06-playing");
    // The cue from half a second to two and a half, its Chinese line in the face fetched for it.
    await logged("drawing with fallback-cjk.ttf too", 10000, mark);
    const cue = await waitFor(eyes, (both) => both.every((eye) => letters(eye) > 30), 10);
    await shoot("06-subtitle");
    for (const [i, eye] of cue.entries())
      assert.ok(letters(eye) > 30, `the cue under the picture in the ${side[i]} eye (${letters(eye)} light pixels)`);

    const first = await eyes();
    for (const [i, eye] of first.entries()) {
      const seen = colours(eye);
      assert.ok(seen.red > 200 && seen.blue > 200, `the film in the ${side[i]} eye: ${JSON.stringify(seen)}`);
    }
    await moves(first, true, "playing");
    // Its time over, the cue goes.
    await page.waitForTimeout(Math.max(0, 3500 - (Date.now() - started)));
    await shoot("06-cue-over");
    for (const [i, eye] of (await eyes()).entries())
      assert.ok(letters(eye) < 5, `the cue gone after its time in the ${side[i]} eye (${letters(eye)} light pixels)`);
    t.diagnostic(`measured: ${figure("scene StorageAccess shown")}; ${figure("seat chosen")}; ` +
      `${figure("first video frame")}; our frame cost ${JSON.stringify(await page.evaluate(() => window.matineeFrames))}`);
    assert.deepEqual(lines.filter((line) => line.startsWith("page error")), []);
  });

  // The cue's ink in an eye: its green first word and the grey-white rest, on the rows the green is on
  // (the film's white square is far above them); the mean column of each, and the runs of columns
  // without green between the green word's ends.
  const cueInk = ({ w, h, data }) => {
    const isGreen = (i) => data[i + 1] > 80 && data[i + 1] > data[i] + 40 && data[i + 1] > data[i + 2] + 40;
    const isGrey = (i) => Math.min(data[i], data[i + 1], data[i + 2]) > 80 &&
      Math.max(data[i], data[i + 1], data[i + 2]) - Math.min(data[i], data[i + 1], data[i + 2]) < 40;
    const found = { green: 0, grey: 0, greenX: 0, greyX: 0, greenGaps: 0 };
    const rows = [];
    const greenColumns = new Set();
    for (let row = 0; row < h; row++)
      for (let column = 0; column < w; column++)
        if (isGreen((row * w + column) * 4)) {
          found.green++;
          found.greenX += column;
          greenColumns.add(column);
          if (rows.at(-1) !== row) rows.push(row);
        }
    for (const row of rows)
      for (let column = 0; column < w; column++)
        if (isGrey((row * w + column) * 4)) (found.grey++, (found.greyX += column));
    const columns = [...greenColumns].sort((a, b) => a - b);
    for (let k = 1; k < columns.length; k++) if (columns[k] > columns[k - 1] + 1) found.greenGaps++;
    found.greenX /= found.green || 1;
    found.greyX /= found.grey || 1;
    return found;
  };

  test("a Persian cue reads right to left, its letters joined", async (t) => {
    // The second cue comes six seconds into the film.
    const cue = await waitFor(async () => cueInk(await grab(leftEye)), (c) => c.green > 8 && c.grey > 4, 100);
    await shoot("06-persian-cue");
    t.diagnostic(`the cue's ink: ${JSON.stringify(cue)}`);
    assert.ok(cue.green > 8 && cue.grey > 4, `the cue in the left eye: ${JSON.stringify(cue)}`);
    // The first word is on the right; set left to right it would be on the left.
    assert.ok(cue.greenX > cue.greyX + 3, `the green first word right of the rest: ${JSON.stringify(cue)}`);
    // Joined, "سلام" breaks only after its alef, which joins nothing on its left; its four letters
    // apart would leave three gaps.
    assert.ok(cue.greenGaps <= 1, `the green word's letters joined: ${JSON.stringify(cue)}`);
  });

  // The gaze rests on a control of the bar for its dwell, then goes back to the screen.
  const press = async (control) => {
    await look(...headset.gaze(control));
    await page.waitForTimeout(4500);
    await look(...headset.gaze(headset.classicHall.screen));
    await page.waitForTimeout(1000);
  };
  const errors = (from = 0) => lines.slice(from).filter((line) => line.startsWith("page error") || line.startsWith("error:"));

  test("pause and play by gaze", async () => {
    await press(headset.classicHall.playPause);
    await shoot("07-paused");
    await moves(null, false, "paused");
    await press(headset.classicHall.playPause);
    await moves(null, true, "playing again");
    assert.deepEqual(lines.filter((line) => line.startsWith("page error")), []);
  });

  test("the graphics lost and given back while the film plays: the film again in both eyes, the bar still answering", async (t) => {
    const mark = lines.length;
    const before = await eyes();
    t.diagnostic(`the film at ${await page.evaluate(() => document.querySelector("video").currentTime)} s when the graphics go`);
    await loseContext(true);
    await logged("took the WebGL context away", 5000, mark);
    // Away for longer than a glitch: the viewer is told how to go on.
    await waitFor(notice, (text) => text !== "", 60);
    assert.match(await notice(), /reload/i);
    await shoot("08-graphics-lost");
    await loseContext(false);
    await logged("drawing again", 5000, mark);
    assert.equal(await notice(), "");

    // The players' textures are made again from the next frames: the film in each eye, upright.
    const again = await waitFor(eyes, (both) => both.every((eye) => {
      const seen = colours(eye);
      return seen.red > 200 && seen.blue > 200;
    }), 50);
    await shoot("09-graphics-back");
    for (const [i, eye] of again.entries()) {
      const seen = colours(eye);
      assert.ok(seen.red > 200 && seen.blue > 200, `the film again in the ${side[i]} eye: ${JSON.stringify(seen)}`);
      assert.ok(seen.redY < seen.blueY, `upright in the ${side[i]} eye: ${JSON.stringify(seen)}`);
      // The hall around it made again too: the eye as it was but for the film's moving square.
      const changed = difference(before[i], eye);
      t.diagnostic(`the ${side[i]} eye differs from before the loss by ${changed.toFixed(2)} a channel`);
      assert.ok(changed < 4, `the ${side[i]} eye drawn as before the loss (${changed})`);
    }
    await moves(again, true, "playing after the graphics came back");

    await press(headset.classicHall.playPause);
    await shoot("10-paused-after-loss");
    await moves(null, false, "paused after the graphics came back");
    await press(headset.classicHall.playPause);
    await moves(null, true, "playing again after the graphics came back");
    // The loss itself is the one error: nothing went wrong in the frames after it.
    const lost = (line) => line.includes("took the WebGL context away");
    assert.deepEqual(errors(mark).filter((line) => !lost(line)), []);
    assert.deepEqual(lines.slice(mark).filter((line) => /WebGL:|GL_INVALID|GL ERROR/i.test(line)), []);
  });

  test("the home control's countdown back to the storage screen", async () => {
    const { classicHall } = headset;
    const mark = lines.length;
    await look(...headset.gaze(classicHall.home));
    await page.waitForTimeout(4000);
    await shoot("11-countdown");
    await logged("scene StorageAccess", 20000, mark);
    await page.setViewportSize(phone);
    await page.waitForTimeout(1000);
    await shoot("12-home");
    assert.deepEqual(lines.filter((line) => line.startsWith("page error")), []);
  });

  test("the favourite survives a reload of the page", async () => {
    assert.ok(unlitEye && litEye, "the star was seen unlit and lit before the reload");
    const reloaded = lines.length;
    await page.reload();
    await logged("scene StorageAccess", 30000, reloaded);
    const stored = await page.evaluate(() => Object.values(localStorage).join("\n"));
    assert.match(stored, /moving film\.webm/);
    // The same films again, without subtitles, and the first one's star is lit from the start.
    const mark = lines.length;
    await closeFirstOffer();
    const chooser = page.waitForEvent("filechooser");
    await tapOn(storage.chooseVideos);
    await (await chooser).setFiles([fixtures.files.moving, fixtures.files.mp4]);
    await logged("/other film.mp4", 10000, mark);
    await logged("Showing the interstitial ad", 5000, mark).then(() => tapOn(storage.closeAdvertisement), () => {});
    await page.waitForTimeout(800);
    await closeOffer();
    await tapOn(storage.skipSubtitles);
    await logged("scene MovieSelection", 10000, mark);
    await page.setViewportSize(sideways);
    await look(0, 0);
    // The star is a few pixels at this page size: it is told by the pixels the lighting changed.
    const seen = await waitFor(async () => starLit(await grab(leftEye)), ({ star, lit }) => star > 0 && lit >= star * 0.7, 50);
    await shoot("13-favourite-again");
    assert.ok(seen.star > 0 && seen.lit >= seen.star * 0.7,
      `the first film's star lit after the reload: ${seen.lit} of its ${seen.star} changed pixels look lit`);
  });
});
