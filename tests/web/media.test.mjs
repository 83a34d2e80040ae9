// The browser backend's media half in headless Chromium: choosers, playback into the texture, uploads
// only on new frames, seeks, errors and thumbnails, on the harness page (tests/web/harness).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, rmSync, statSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

import { makeFixtures } from "./fixtures.mjs";
import { serve } from "./server.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, "..", "..");
const site = process.env.MATINEE_MEDIA_HARNESS || join(root, "build-web-harness", "site");
const chromiumPath = process.env.MATINEE_CHROMIUM || "/usr/lib/chromium/chromium";

function picked(file) {
  return `/picked/${statSync(file).size}/${file.split("/").pop()}`;
}

describe("media in the browser", { timeout: 180000 }, () => {
  let fixtures;
  let server;
  let browser;
  let page;
  const errors = [];

  const harness = () => page.evaluate(() => window.harness);
  const send = (command) => page.evaluate((c) => (window.harnessCommands ||= []).push(c), command);
  const until = (predicate, arg, timeout = 15000) =>
    page.waitForFunction(predicate, arg, { timeout, polling: 50 });
  const pixel = (x, y) =>
    page.evaluate(
      ([x, y]) => {
        const source = document.getElementById("canvas");
        const copy = document.createElement("canvas");
        copy.width = source.width;
        copy.height = source.height;
        const g = copy.getContext("2d");
        g.drawImage(source, 0, 0);
        return Array.from(g.getImageData(x, y, 1, 1).data);
      },
      [x, y]
    );
  const isRed = ([r, g, b]) => r > 180 && g < 80 && b < 80;
  const isBlue = ([r, g, b]) => b > 180 && r < 80 && g < 80;

  // A chooser opens only right after a gesture, as on a phone: a click comes first.
  async function choose(command, files) {
    await page.click("#touch");
    const chooser = page.waitForEvent("filechooser");
    await send(command);
    await (await chooser).setFiles(files);
  }

  async function open(index) {
    const frames = (await harness()).frames;
    await send(`open ${index}`);
    await until((n) => window.harness.frames > n + 1 && (window.harness.prepared || window.harness.error !== ""), frames);
  }

  before(async () => {
    if (!process.env.MATINEE_MEDIA_HARNESS)
      execFileSync(join(root, "tests", "web", "harness", "build"), { stdio: "inherit" });
    assert.ok(existsSync(join(site, "harness.wasm")), `no harness page in ${site}`);
    fixtures = makeFixtures();
    server = await serve(site);
    browser = await chromium.launch({
      executablePath: chromiumPath,
      args: ["--autoplay-policy=no-user-gesture-required", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
        "--no-sandbox"],
    });
    page = await browser.newPage({ viewport: { width: 640, height: 400 } });
    page.on("pageerror", (error) => errors.push(String(error)));
    await page.goto(server.url);
    await until(() => window.harness && window.harness.frames > 2);
  });

  after(async () => {
    await browser?.close();
    await server?.close();
    if (fixtures) rmSync(fixtures.folder, { recursive: true, force: true });
  });

  test("two films picked through the chooser go by their names and sizes", async () => {
    const { webm, mp4 } = fixtures.files;
    await choose("pickVideos", [webm, mp4]);
    await until(() => window.harness.videoAnswers === 1);
    assert.deepEqual((await harness()).videos, [picked(webm), picked(mp4)]);
    assert.equal((await harness()).galleryError, "");
  });

  test("a cancelled chooser answers none", async () => {
    await choose("pickVideos", []);
    await until(() => window.harness.videoAnswers === 2, undefined, 8000);
    assert.equal((await harness()).videos, null);
    // Picked again, the same file has the same path.
    await choose("pickVideos", [fixtures.files.webm, fixtures.files.mp4]);
    await until(() => window.harness.videoAnswers === 3);
    assert.equal((await harness()).videos[0], picked(fixtures.files.webm));
  });

  test("without a gesture the chooser does not open, and the pick says why", async () => {
    // Playwright's evaluate counts as a gesture: the command is queued by the page itself.
    const untouched = await browser.newPage();
    try {
      await untouched.addInitScript(() => (window.harnessCommands = ["pickVideos"]));
      await untouched.goto(server.url);
      await untouched.waitForFunction(() => window.harness.videoAnswers === 1, undefined, { timeout: 5000 });
      const state = await untouched.evaluate(() => window.harness);
      assert.equal(state.videos, null);
      assert.match(state.galleryError, /tap/i);
    } finally {
      await untouched.close();
    }
  });

  test("a subtitle file's bytes are in the wasm file system at its path", async () => {
    await choose("pickSubtitles", [fixtures.files.subtitles]);
    await until(() => window.harness.subtitleAnswers === 1);
    const state = await harness();
    assert.deepEqual(state.subtitles, [picked(fixtures.files.subtitles)]);
    assert.equal(state.subtitleBytes, readFileSync(fixtures.files.subtitles, "utf8"));
  });

  test("a webm film plays into the texture, upright, uploading only new frames", async (t) => {
    await open(0);
    let state = await harness();
    assert.equal(state.error, "");
    assert.ok(Math.abs(state.length - 4) < 0.1, `length ${state.length}`);
    // Headless Chromium lists no audio tracks: the one it plays stands for them.
    assert.equal(state.audioTracks, 1);
    assert.equal(state.audio[0].title, "The sound this browser plays");
    assert.ok(state.loadMs >= 0, "the first picture was uploaded while preparing");
    assert.deepEqual([state.textureWidth, state.textureHeight], [320, 180]);
    assert.ok(isRed(await pixel(100, 60)) && isBlue(await pixel(100, 300)), "picture upright");

    await send("play");
    await until(() => window.harness.time > 1.5);
    state = await harness();
    assert.equal(state.frameRate, 25);
    assert.equal(state.frameCount, 100);
    assert.ok(state.frame >= 35 && state.frame < 100, `frame ${state.frame}`);
    assert.ok(state.uploads <= state.framesDrawn);
    // At 25 frames a second under a 60 Hz loop most drawn frames show no new picture.
    const playedFrames = state.time * 25;
    assert.ok(state.uploads <= playedFrames + 4, `${state.uploads} uploads for ${playedFrames} frames`);
    t.diagnostic(`playing: ${state.uploads} uploads in ${state.framesDrawn} frames drawn, ${playedFrames.toFixed(0)} film frames; load to first frame ${state.loadMs.toFixed(1)} ms`);

    await send("pause");
    await until(() => !window.harness.playing);
    await page.waitForTimeout(300);
    const paused = await harness();
    await page.waitForTimeout(500);
    const later = await harness();
    assert.ok(later.framesDrawn > paused.framesDrawn + 5);
    assert.equal(later.uploads, paused.uploads, "a paused film uploads nothing");
    assert.equal(later.time, paused.time);
  });

  test("a seek lands on its frame and shows it", async (t) => {
    const before = await harness();
    await send("seek 10");
    await until(() => window.harness.seekMs >= 0 && window.harness.frame === 10 && window.harness.uploads > 0);
    await until((n) => window.harness.uploads > n, before.uploads);
    const state = await harness();
    assert.ok(Math.abs(state.time - 0.4) < 0.05, `time ${state.time}`);
    t.diagnostic(`seek to first frame: ${state.seekMs.toFixed(1)} ms`);
  });

  test("a film played to its end stops on its last frame, and a looping one goes on", async () => {
    await send("seek 90");
    await send("play");
    await until(() => window.harness.playing);
    await until(() => !window.harness.playing, undefined, 10000);
    let state = await harness();
    assert.equal(state.frame, state.frameCount - 1);
    await send("loop 1");
    await send("play");
    await until(() => window.harness.playing && window.harness.time < 1);
    await page.waitForTimeout(300);
    assert.equal((await harness()).playing, true);
    await send("loop 0");
    await send("stop");
    await until(() => window.harness.frame === 0 && !window.harness.playing);
  });

  test("an mp4 film plays too", async () => {
    await open(1);
    assert.equal((await harness()).error, "");
    await send("play");
    await until(() => window.harness.time > 1);
    const state = await harness();
    assert.equal(state.frameRate, 30);
    assert.ok(isRed(await pixel(100, 60)) && isBlue(await pixel(100, 300)), "picture upright");
    await send("stop");
  });

  test("a thumbnail is drawn from the film", async (t) => {
    await send("thumbnail 1");
    await until(() => window.harness.thumbnailPicture);
    const state = await harness();
    assert.deepEqual([state.thumbnailWidth, state.thumbnailHeight], [192, 108]);
    assert.ok(isRed(await pixel(560, 20)) && isBlue(await pixel(560, 70)), "thumbnail upright");
    t.diagnostic(`thumbnail: ${state.thumbnailMs.toFixed(1)} ms from its turn to its pixels`);
  });

  test("a file that is not a film fails with a sentence for the viewer", async () => {
    const answers = (await harness()).videoAnswers;
    await choose("pickVideos", [fixtures.files.notVideo]);
    await until((n) => window.harness.videoAnswers === n + 1, answers);
    await send("thumbnail 0");
    await open(0);
    const state = await harness();
    assert.equal(state.prepared, false);
    assert.match(state.error, /^Cannot play "broken\.mp4": /);
    // Its thumbnail keeps the placeholder.
    await page.waitForTimeout(1500);
    assert.equal((await harness()).thumbnailPicture, false);
    assert.deepEqual(errors, []);
  });

  test("a path no pick gave fails", async () => {
    await open(7);
    assert.match((await harness()).error, /missing\.mp4.*pick it again/);
  });
});

describe("media in a browser that lists audio tracks and has no frame callbacks", { timeout: 120000 }, () => {
  let fixtures;
  let server;
  let browser;
  let page;

  const harness = () => page.evaluate(() => window.harness);
  const send = (command) => page.evaluate((c) => (window.harnessCommands ||= []).push(c), command);
  const until = (predicate, arg, timeout = 15000) =>
    page.waitForFunction(predicate, arg, { timeout, polling: 50 });

  before(async () => {
    fixtures = makeFixtures();
    server = await serve(site);
    browser = await chromium.launch({
      executablePath: chromiumPath,
      args: ["--autoplay-policy=no-user-gesture-required", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
        "--no-sandbox", "--enable-blink-features=AudioVideoTracks"],
    });
    page = await browser.newPage({ viewport: { width: 640, height: 400 } });
    await page.addInitScript(() => delete HTMLVideoElement.prototype.requestVideoFrameCallback);
    await page.goto(server.url);
    await until(() => window.harness && window.harness.frames > 2);
    await page.click("#touch");
    const chooser = page.waitForEvent("filechooser");
    await send("pickVideos");
    await (await chooser).setFiles([fixtures.files.twoTracks, fixtures.files.webm]);
    await until(() => window.harness.videoAnswers === 1);
  });

  after(async () => {
    await browser?.close();
    await server?.close();
    if (fixtures) rmSync(fixtures.folder, { recursive: true, force: true });
  });

  test("the element's tracks are listed, and the one unmuted last plays alone", async () => {
    await send("open 0");
    await until(() => window.harness.prepared);
    const state = await harness();
    assert.equal(state.audioTracks, 2);
    assert.deepEqual(state.audio.map((track) => track.language), ["eng", "fre"]);
    const enabled = () => page.evaluate(() => Array.from(document.querySelector("video").audioTracks, (t) => t.enabled));
    assert.deepEqual(await enabled(), [true, false]);
    await send("unmute 1");
    await until(() => Array.from(document.querySelector("video").audioTracks, (t) => t.enabled)[1]);
    assert.deepEqual(await enabled(), [false, true]);
  });

  test("without frame callbacks a film still plays, uploading only when its time moves", async (t) => {
    await send("open 1");
    await until(() => window.harness.prepared);
    const start = await harness();
    await send("play");
    await until(() => window.harness.time > 1);
    let state = await harness();
    const uploads = state.uploads - start.uploads;
    const drawn = state.framesDrawn - start.framesDrawn;
    // At most the assumed 30 a second, not the loop's 60.
    assert.ok(uploads > 10 && uploads <= state.time * 30 + 3, `${uploads} uploads in ${state.time} s`);
    t.diagnostic(`no frame callbacks: ${uploads} uploads in ${drawn} frames drawn`);
    await send("pause");
    await until(() => !window.harness.playing);
    await page.waitForTimeout(300);
    state = await harness();
    await page.waitForTimeout(400);
    assert.equal((await harness()).uploads, state.uploads);
    await send("seek 10");
    await until((n) => window.harness.uploads > n && window.harness.seekMs >= 0, state.uploads);
  });
});

// A phone's browser that starts a film with sound only inside a tap (as some do, whatever came before):
// play() is refused until a tap has come, and with `mutedToo` even a muted film waits for one.
describe("a browser that starts films only after a tap", { timeout: 120000 }, () => {
  let fixtures;
  let server;
  let browser;
  let page;

  const harness = () => page.evaluate(() => window.harness);
  const send = (command) => page.evaluate((c) => (window.harnessCommands ||= []).push(c), command);
  const until = (predicate, arg, timeout = 15000) =>
    page.waitForFunction(predicate, arg, { timeout, polling: 50 });
  const notice = () => page.evaluate(() => {
    const el = document.getElementById("matinee-notice");
    return el && el.style.display !== "none" ? el.dataset.text : "";
  });
  const element = () => page.evaluate(() => {
    const v = document.querySelector("video");
    return { muted: v.muted, paused: v.paused, time: v.currentTime };
  });
  const refuseUntilTap = (mutedToo) => page.evaluate((mutedToo) => {
    window.tapped = false;
    window.mutedToo = mutedToo;
  }, mutedToo);

  before(async () => {
    fixtures = makeFixtures();
    server = await serve(site);
    browser = await chromium.launch({
      executablePath: chromiumPath,
      args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"],
    });
    page = await browser.newPage({ viewport: { width: 640, height: 400 } });
    await page.addInitScript(() => {
      window.tapped = true;
      window.mutedToo = false;
      for (const name of ["pointerup", "touchend", "mousedown", "keydown"])
        window.addEventListener(name, () => (window.tapped = true), true);
      const play = HTMLMediaElement.prototype.play;
      HTMLMediaElement.prototype.play = function () {
        if (!window.tapped && (window.mutedToo || !this.muted))
          return Promise.reject(new DOMException("the user has not tapped", "NotAllowedError"));
        return play.call(this);
      };
    });
    await page.goto(server.url);
    await until(() => window.harness && window.harness.frames > 2);
    await page.click("#touch");
    const chooser = page.waitForEvent("filechooser");
    await send("pickVideos");
    await (await chooser).setFiles([fixtures.files.moving]);
    await until(() => window.harness.videoAnswers === 1);
    await send("open 0");
    await until(() => window.harness.prepared);
  });

  after(async () => {
    await browser?.close();
    await server?.close();
    if (fixtures) rmSync(fixtures.folder, { recursive: true, force: true });
  });

  test("a film refused its sound plays muted with a notice, and the next tap gives the sound back", async () => {
    await refuseUntilTap(false);
    await send("play");
    await until(() => document.querySelector("video").currentTime > 0.5);
    assert.equal((await element()).muted, true);
    assert.match(await notice(), /tap.*sound/i);
    await page.mouse.click(320, 200);
    await until(() => !document.querySelector("video").muted);
    assert.equal(await notice(), "");
    const before = (await element()).time;
    await page.waitForTimeout(500);
    assert.ok((await element()).time > before, "still playing, with its sound");
    await send("pause");
    await until(() => document.querySelector("video").paused);
  });

  test("a film refused even muted asks for the tap that starts it", async () => {
    await refuseUntilTap(true);
    await send("play");
    await until(() => document.getElementById("matinee-notice")?.dataset.text?.includes("start"));
    const held = await element();
    await page.waitForTimeout(500);
    assert.equal((await element()).time, held.time, "not playing before the tap");
    assert.match(await notice(), /tap.*start/i);
    await page.mouse.click(320, 200);
    await until((t) => document.querySelector("video").currentTime > t + 0.3, held.time);
    assert.equal((await element()).muted, false);
    assert.equal(await notice(), "");
    assert.ok((await harness()).playing);
  });
});
