// The whole site (build-web/site, or MATINEE_WEB_SITE) on a phone-sized page: the storage screens'
// choosers with the browser's media, and the thumbnails they show. Skipped while no site is built.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, rmSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

import { makeFixtures } from "./fixtures.mjs";
import { serve } from "./server.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const site = process.env.MATINEE_WEB_SITE || join(root, "build-web", "site");
const built = existsSync(join(site, "matinee.wasm"));

// Where the storage screens put their buttons and the picked films' thumbnails on a 412x800 page.
const at = {
  notNow: { x: 282, y: 468 },
  chooseVideos: { x: 206, y: 552 },
  closeAd: { x: 206, y: 540 },
  chooseSubtitles: { x: 206, y: 483 },
  // The left edge of the first, which the offer of the paid edition leaves uncovered.
  thumbnailTop: { x: 24, y: 305 },
  thumbnailBottom: { x: 24, y: 345 },
};

describe("the site's storage screens with the browser's media", { skip: !built && `no site in ${site}`, timeout: 120000 }, () => {
  let fixtures;
  let server;
  let browser;
  let page;
  const lines = [];

  const tap = (point) => page.tap("canvas", { position: point });
  const logged = (text, timeout = 10000) =>
    new Promise((resolve, reject) => {
      const started = Date.now();
      const look = () => {
        if (lines.some((line) => line.includes(text))) return resolve();
        if (Date.now() - started > timeout) return reject(new Error(`no log line with "${text}" in ${lines.join(" | ")}`));
        setTimeout(look, 50);
      };
      look();
    });
  // The canvas keeps no drawing buffer: it is read in an animation frame after the app's own, before
  // the browser takes the picture away.
  const pixel = (point) =>
    page.evaluate(
      ({ x, y }) =>
        new Promise((resolve) =>
          requestAnimationFrame(() => {
            const source = document.querySelector("canvas");
            const copy = document.createElement("canvas");
            copy.width = source.clientWidth;
            copy.height = source.clientHeight;
            const g = copy.getContext("2d");
            g.drawImage(source, 0, 0, copy.width, copy.height);
            resolve(Array.from(g.getImageData(x, y, 1, 1).data));
          })
        ),
      point
    );

  before(async () => {
    fixtures = makeFixtures();
    server = await serve(site);
    browser = await chromium.launch({
      executablePath: process.env.MATINEE_CHROMIUM || "/usr/lib/chromium/chromium",
      args: ["--autoplay-policy=no-user-gesture-required", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
        "--no-sandbox"],
    });
    page = await browser.newPage({ viewport: { width: 412, height: 800 }, hasTouch: true, isMobile: true });
    page.on("console", (message) => lines.push(message.text()));
    page.on("pageerror", (error) => lines.push(`page error: ${error}`));
    await page.goto(`${server.url}?scene=StorageAccess`);
    await logged("scene StorageAccess", 30000);
    await page.waitForTimeout(1000);
  });

  after(async () => {
    await browser?.close();
    await server?.close();
    if (fixtures) rmSync(fixtures.folder, { recursive: true, force: true });
  });

  test("two films picked show their thumbnails, and a subtitle file is taken", async () => {
    await tap(at.notNow);
    await page.waitForTimeout(800);
    const chooser = page.waitForEvent("filechooser");
    await tap(at.chooseVideos);
    await (await chooser).setFiles([fixtures.files.webm, fixtures.files.mp4]);
    await logged("/other film.mp4");
    await logged("Showing the interstitial ad");
    await tap(at.closeAd);
    // The thumbnails come in their own time, over placeholders.
    let top = await pixel(at.thumbnailTop);
    for (let tries = 0; tries < 100 && !(top[0] > 180 && top[2] < 80); tries++) {
      await page.waitForTimeout(100);
      top = await pixel(at.thumbnailTop);
    }
    const bottom = await pixel(at.thumbnailBottom);
    assert.ok(top[0] > 180 && top[2] < 80, `red over ${top}`);
    assert.ok(bottom[2] > 180 && bottom[0] < 80, `blue under ${bottom}`);

    // The offer of the paid edition may have come back over the button: orange there is the button.
    const [r, g, b] = await pixel(at.notNow);
    if (!(r > 200 && g > 120 && b < 100)) {
      await tap(at.notNow);
      await page.waitForTimeout(800);
    }
    const subtitles = page.waitForEvent("filechooser");
    await tap(at.chooseSubtitles);
    const subtitleChooser = await subtitles;
    assert.match(await subtitleChooser.element().getAttribute("accept"), /^\.srt,\.vtt,/);
    await subtitleChooser.setFiles([fixtures.files.subtitles]);
    await logged("scene MovieSelection");
    assert.deepEqual(lines.filter((line) => line.startsWith("page error")), []);
  });
});
