// The head through the relative orientation sensor, where the browser has one: the same view as the
// deviceorientation event gives for the same turn of the phone, one page driven by each. Skipped while
// no site is built, except under CI.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { serve } from "./server.mjs";
import { difference, openSitePage, sideways } from "./site-page.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const site = process.env.MATINEE_WEB_SITE || join(root, "build-web", "site");
const built = existsSync(join(site, "matinee.wasm")) || process.env.CI === "true";

describe("the head by either sensor", { skip: !built && `no site in ${site}`, timeout: 180000 }, () => {
  let server;
  const pages = [];

  before(async () => {
    server = await serve(site);
  });

  after(async () => {
    for (const s of pages) await s.browser.close();
    await server?.close();
  });

  // A page of the void's seat choice, its head first at home and then at `yaw`, `pitch`: what it shows.
  const viewAt = async (sensor, turns) => {
    const s = await openSitePage(`${server.url}?scene=void`, { sensor });
    pages.push(s);
    await s.page.setViewportSize(sideways);
    await s.logged("scene void", 30000);
    const views = [];
    for (const [yaw, pitch] of turns) {
      await s.look(yaw, pitch);
      await s.page.waitForTimeout(1200);
      views.push(await s.grab({ x: 0, y: 0, ...sideways }));
    }
    return { s, views };
  };

  test("a turn read as a quaternion shows what the same turn read as angles shows", async () => {
    const turns = [[0, 0], [30, -12], [-40, 20]];
    const event = await viewAt(false, turns);
    const quaternion = await viewAt(true, turns);
    assert.ok(!quaternion.s.lines.some((line) => line.includes("relative orientation sensor")),
      "the overridden sensor reads: " + quaternion.s.lines.join(" | "));
    for (let i = 1; i < turns.length; i++) {
      const moved = difference(quaternion.views[0], quaternion.views[i]);
      const apart = difference(event.views[i], quaternion.views[i]);
      assert.ok(moved > 4 * apart && moved > 2, `turn ${turns[i]}: moved ${moved}, the two readings apart ${apart}`);
    }
  });
});
