// The game's looks in the browser: the nine screens of the desktop looks test
// (tests/looks/looks.sh: the main menu, a run, the pause panel, the results,
// the Holvar Board and the four panels of the main menu), reached by the same scripts on the test page
// (<build>/test-page/) and held to the pictures in tests/looks/reference/web/.
// WebGL in headless Chromium draws through SwiftShader, not Mesa, so the web
// references are kept apart from the desktop ones.
//
// Each screen: Module.velith_show_script_frame runs the prepared save's script
// (seed 7's flight to the first Holvar Gate, banked) and then the screen's
// script as the next start on that save, and the page shows the frame the
// screen's script left; the canvas is captured at 1280 x 720 and compared by
// velith-looks-compare from the desktop build.
//
// usage: node looks_test.mjs [BUILD_DIR] [--update | --capture-only] [SCREEN...]   (default: ../../build-web)
//        --update copies the screenshots over the references; --capture-only leaves
//        them in BUILD_DIR/looks/ and compares nothing (any script of tests/looks/screens/).
// env:   CHROMIUM=/path/to/chromium
//        VELITH_LOOKS_COMPARE=/path/to/velith-looks-compare   (default: build/velith-looks-compare)
//        VELITH_BROWSER_TIMEOUT_MS=30000
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import process from "node:process";
import { fileURLToPath } from "node:url";

import { chromium } from "playwright-core";

import { findChromium, serve } from "./page_server.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.join(here, "..", "..");
const positional = process.argv.slice(2).filter((a) => !a.startsWith("--"));
const update = process.argv.includes("--update");
const captureOnly = process.argv.includes("--capture-only");
const buildDir = path.resolve(positional[0] || path.join(repoRoot, "build-web"));
const wanted = positional.slice(1);
const screens = wanted.length > 0 ? wanted : ["menu", "run", "pause", "results", "board", "style", "stats", "leaderboard", "reset"];
const timeoutMs = Number(process.env.VELITH_BROWSER_TIMEOUT_MS) || 30000;
const compareTool = process.env.VELITH_LOOKS_COMPARE || path.join(repoRoot, "build", "velith-looks-compare");
const references = path.join(repoRoot, "tests", "looks", "reference", "web");
const outDir = path.join(buildDir, "looks");
const seed = 7;
const prepareScript =
  fs.readFileSync(path.join(repoRoot, "tests", "scenarios", "scripts", "seed7_to_first_gate.script"), "utf8") +
  fs.readFileSync(path.join(repoRoot, "tests", "looks", "screens", "prepare.script"), "utf8");


// velith-looks-compare's verdict: { ok, text }.
function compare(name, shot) {
  try {
    const text = execFileSync(compareTool, ["--name", `web ${name}`, path.join(references, `${name}.png`), shot,
                                            path.join(outDir, `${name}-diff.png`)],
                              { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
    return { ok: true, text: text.trim() };
  } catch (err) {
    return { ok: false, text: String(err.stderr || err.message).trim() };
  }
}

async function main() {
  if (!fs.existsSync(path.join(buildDir, "test-page", "index.js"))) {
    console.log(`FAIL ${path.join(buildDir, "test-page")} is missing: build the web version first (scripts/test-web.sh)`);
    return 1;
  }
  if (!update && !captureOnly && !fs.existsSync(compareTool)) {
    console.log(`FAIL no ${compareTool}: build the desktop program's tools, or set VELITH_LOOKS_COMPARE`);
    return 1;
  }
  const executablePath = findChromium();
  if (!executablePath) {
    console.log("FAIL no Chromium found: install Debian's chromium or set CHROMIUM");
    return 1;
  }
  fs.mkdirSync(outDir, { recursive: true });
  const server = await serve(buildDir);
  const url = `http://127.0.0.1:${server.address().port}/test-page/`;
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
                "--autoplay-policy=user-gesture-required"];
  if (typeof process.getuid === "function" && process.getuid() === 0) args.push("--no-sandbox");

  const failedScreens = [];
  let browser;
  try {
    browser = await chromium.launch({ executablePath, headless: true, args, timeout: timeoutMs });
    const page = await browser.newPage({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
    await page.goto(url, { waitUntil: "load", timeout: timeoutMs });
    await page.waitForFunction(() => (window.Module && (Module.velithRunning === true || Module.velithFailed)) || null,
                               null, { timeout: timeoutMs });
    const failure = await page.evaluate(() => Module.velithFailed || "");
    if (failure) throw new Error(`the test page's program failed: ${failure}`);
    const canvas = await page.$("canvas");
    for (const name of screens) {
      const screen = fs.readFileSync(path.join(repoRoot, "tests", "looks", "screens", `${name}.script`), "utf8");
      const answer = await page.evaluate(({ prepare, screen, seed }) =>
        JSON.parse(Module.velith_show_script_frame(prepare, screen, "", seed)), { prepare: prepareScript, screen, seed });
      if (answer.status !== 0) {
        console.log(`FAIL web ${name}: the script stopped: ${answer.err.split("\n").filter((l) => l).slice(-3).join(" | ")}`);
        failedScreens.push(name);
        continue;
      }
      // Two frames later the canvas holds the still picture.
      const frames = await page.evaluate(() => Module.velithFrames | 0);
      await page.waitForFunction((n) => (Module.velithFrames | 0) >= n + 3, frames, { timeout: timeoutMs });
      const shot = path.join(outDir, `${name}.png`);
      await canvas.screenshot({ path: shot });
      if (captureOnly) {
        console.log(`looks: web ${name}: ${shot}`);
        continue;
      }
      if (update) {
        fs.mkdirSync(references, { recursive: true });
        fs.copyFileSync(shot, path.join(references, `${name}.png`));
        console.log(`looks: web ${name}: reference updated (${path.join(references, name + ".png")})`);
        continue;
      }
      const verdict = compare(name, shot);
      console.log(verdict.ok ? `ok   ${verdict.text}` : `FAIL ${verdict.text}\n     the screenshot is ${shot}`);
      if (!verdict.ok) failedScreens.push(name);
    }
    await page.evaluate(() => Module.velith_show_live_frame());
  } catch (err) {
    console.log(`FAIL the browser looks test ran to the end: ${err.message.split("\n")[0]}`);
    failedScreens.push("(run)");
  } finally {
    if (browser) await browser.close().catch(() => {});
    server.close();
  }
  if (failedScreens.length > 0) {
    console.log(`looks: FAIL: web ${failedScreens.join(" ")} (after an intended change of the look: scripts/update-looks.sh)`);
    return 1;
  }
  console.log(`looks: web ok (${screens.join(" ")})`);
  return 0;
}

process.exitCode = await main();
