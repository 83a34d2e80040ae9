// A phone-sized page of the whole site for the browser tests: Chromium started as the tests start it,
// the app's log lines gathered, the canvas read back, and the head driven through the sensor override.
import { chromium } from "playwright-core";

import { headset } from "./layout.mjs";

export const phone = { width: 412, height: 800 };
export const sideways = { width: phone.height, height: phone.width };

// The quaternion [x, y, z, w] of R = Rz(alpha) Rx(beta) Ry(gamma), angles in degrees.
export function quaternionOf({ alpha, beta, gamma }) {
  const half = (angle) => (angle * Math.PI) / 360;
  const [a, b, g] = [half(alpha), half(beta), half(gamma)];
  const z = [0, 0, Math.sin(a), Math.cos(a)], x = [Math.sin(b), 0, 0, Math.cos(b)], y = [0, Math.sin(g), 0, Math.cos(g)];
  const times = (p, q) => [
    p[3] * q[0] + p[0] * q[3] + p[1] * q[2] - p[2] * q[1],
    p[3] * q[1] - p[0] * q[2] + p[1] * q[3] + p[2] * q[0],
    p[3] * q[2] + p[0] * q[1] - p[1] * q[0] + p[2] * q[3],
    p[3] * q[3] - p[0] * q[0] - p[1] * q[1] - p[2] * q[2],
  ];
  return times(times(z, x), y);
}

// `sensor`: the head through the relative orientation sensor's quaternion instead of the
// deviceorientation event (Chromium lets a page have one of the two overridden).
export async function openSitePage(url, { sensor = false } = {}) {
  const browser = await chromium.launch({
    executablePath: process.env.MATINEE_CHROMIUM || "/usr/lib/chromium/chromium",
    args: ["--autoplay-policy=no-user-gesture-required", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
      "--no-sandbox"],
  });
  const context = await browser.newContext({ viewport: phone, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const lines = [];
  // The site's files the page asked for, by name.
  const requested = [];
  page.on("request", (request) => requested.push(new URL(request.url()).pathname.split("/").pop()));
  page.on("console", (message) => lines.push(message.text()));
  page.on("pageerror", (error) => lines.push(`page error: ${error}`));
  if (sensor) await cdp.send("Emulation.setSensorOverrideEnabled", { enabled: true, type: "relative-orientation" });
  await page.goto(url);

  // Resolves once a log line after `after` holds `text`.
  const logged = (text, timeout = 10000, after = 0) =>
    new Promise((resolve, reject) => {
      const started = Date.now();
      const look = () => {
        if (lines.slice(after).some((line) => line.includes(text))) return resolve();
        if (Date.now() - started > timeout)
          return reject(new Error(`no log line with "${text}" in ${lines.slice(after).join(" | ")}`));
        setTimeout(look, 50);
      };
      look();
    });
  // A rectangle of page pixels, read in an animation frame after the app's own, before the browser takes
  // the picture away (the canvas keeps no drawing buffer): its size in the canvas's own pixels and the
  // pixels themselves. They cross as base64: an array of numbers that size takes seconds to cross.
  const grab = async (rect) => {
    const { base64, ...size } = await page.evaluate(
      (rect) =>
        new Promise((resolve) =>
          requestAnimationFrame(() => {
            const source = document.querySelector("canvas");
            const copy = document.createElement("canvas");
            copy.width = source.width;
            copy.height = source.height;
            const g = copy.getContext("2d");
            g.drawImage(source, 0, 0);
            const ratio = source.width / source.clientWidth;
            const x = Math.max(0, Math.round(rect.x * ratio));
            const y = Math.max(0, Math.round(rect.y * ratio));
            const w = Math.max(1, Math.min(copy.width - x, Math.round(rect.width * ratio)));
            const h = Math.max(1, Math.min(copy.height - y, Math.round(rect.height * ratio)));
            const bytes = g.getImageData(x, y, w, h).data;
            let binary = "";
            for (let i = 0; i < bytes.length; i += 0x8000)
              binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
            resolve({ x, y, w, h, base64: btoa(binary) });
          })
        ),
      rect
    );
    return { ...size, data: Buffer.from(base64, "base64") };
  };
  const waitFor = async (probe, holds, tries = 100) => {
    let seen = await probe();
    for (let i = 0; i < tries && !holds(seen); i++) {
      await page.waitForTimeout(100);
      seen = await probe();
    }
    return seen;
  };
  // The head through the orientation sensor: the phone sideways in the viewer, its screen turned by
  // the page's own angle, looking `yaw` degrees right of and `pitch` degrees above where it first
  // looked (which the app takes as home).
  const look = async (yaw, pitch) => {
    const angle = await page.evaluate(() => (screen.orientation ? screen.orientation.angle : 0));
    const angles = headset.sensorAngles(yaw, pitch, angle);
    if (!sensor) return cdp.send("DeviceOrientation.setDeviceOrientationOverride", angles);
    const [x, y, z, w] = quaternionOf(angles);
    return cdp.send("Emulation.setSensorOverrideReadings",
      { type: "relative-orientation", reading: { quaternion: { x, y, z, w } } });
  };
  // The notice over the canvas, "" while none shows.
  const notice = () => page.evaluate(() => {
    const el = document.getElementById("matinee-notice");
    return el && el.style.display !== "none" ? el.dataset.text : "";
  });
  // The WebGL context taken away (`lose`) or given back, as a browser under pressure does. The
  // extension is kept: a lost context gives none.
  const loseContext = (lose) => page.evaluate((lose) => {
    const gl = document.querySelector("canvas").getContext("webgl2");
    window.loseExtension ||= gl.getExtension("WEBGL_lose_context");
    if (lose) window.loseExtension.loseContext();
    else window.loseExtension.restoreContext();
  }, lose);
  return { browser, page, lines, requested, logged, grab, waitFor, look, notice, loseContext };
}

// Pixels of `colour` (a test of r, g, b) in a grab.
export function count({ w, h, data }, colour) {
  let found = 0;
  for (let i = 0; i < w * h * 4; i += 4) if (colour(data[i], data[i + 1], data[i + 2])) found++;
  return found;
}

// The mean difference of two grabs of the same rectangle, per channel.
export function difference(a, b) {
  let sum = 0;
  for (let i = 0; i < a.data.length; i += 4)
    sum += Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]);
  return sum / ((a.data.length / 4) * 3);
}
