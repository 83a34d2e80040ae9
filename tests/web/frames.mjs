// Figures for the report, not a test: the theatre frame program (bench/theatre_frames.cpp) in
// Chromium's engine, the one a phone's browser runs, beside its runs under node and natively.
// Run: node tests/web/frames.mjs [FRAMES [WARM_UP [ROUNDS]]] after scripts/build-web --test.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const program = join(root, "build-web", "cmake", "bin", "theatre-frames-page.js");
const [frames = "10000", warmUp = "5000", rounds = "5"] = process.argv.slice(2);

const folder = mkdtempSync(join(tmpdir(), "matinee-frames-"));
const page = join(folder, "frames.html");
writeFileSync(page, `<!doctype html><meta charset="utf-8"><script>
var Module = { arguments: ${JSON.stringify([frames, warmUp])}, print: (line) => { document.title = line; } };
</script><script src="${pathToFileURL(program)}"></script>`);

const browser = await chromium.launch({ executablePath: "/usr/lib/chromium/chromium", args: ["--no-sandbox"] });
try {
  for (let round = 0; round < Number(rounds); ++round) {
    const tab = await browser.newPage();
    await tab.goto(pathToFileURL(page).href);
    await tab.waitForFunction(() => document.title.startsWith("frames="), null, { timeout: 600000, polling: 100 });
    console.log(`chromium ${await tab.title()}`);
    await tab.close();
  }
} finally {
  await browser.close();
  rmSync(folder, { recursive: true, force: true });
}
