// Loads the web build in headless Chromium and checks that the game runs:
// the page starts the program, the saved-data folder loads, frames keep
// coming, the canvas shows a picture (not one flat colour), and a key press
// reaches the program, and mouse and touch presses land where they were made
// in the game's 1280 x 720 view although the window is not 16:9 (the page
// letterboxes the canvas). Then saved progress: a setting saved by its key is
// found again after a reload (IndexedDB), and a page closed between the steps
// of a save (its files put in IndexedDB as that would leave them) recovers at
// the next load as on the desktop. Saves screenshots of the main menu, of the
// run the key press starts and of the recovery notice as <build>/browser-menu.png,
// <build>/browser-test.png and <build>/browser-recovery.png.
// The downloaded page offers no script hook. Last, the test page (<build>/test-page/,
// the same program with the hook) runs the course's determinism script
// (tests/scenarios/scripts/course_determinism.script) through the script driver
// it exposes, and its answers must be the desktop program's, line for line: the
// two builds lay the same course for the same seed and play; and the hook
// refuses a script over its bound without harm to the game; a developer
// screenshot taken there is a PNG file under its tagged, time-stamped name. On
// a phone's viewport with touch events, the touch controls steer, burst and
// pause (<build>/browser-touch.png).
//
// usage: node browser_test.mjs [BUILD_DIR]     (default: ../../build-web)
// env:   CHROMIUM=/path/to/chromium            (default: chromium on PATH)
//        VELITH_BROWSER_TIMEOUT_MS=30000       (per wait)
//        VELITH_NATIVE=/path/to/velith         (default: build/velith; the desktop program to compare with)
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import process from "node:process";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";

import { chromium } from "playwright-core";

import { findChromium, serve } from "./page_server.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = path.resolve(process.argv[2] || path.join(here, "..", "..", "build-web"));
const timeoutMs = Number(process.env.VELITH_BROWSER_TIMEOUT_MS) || 30000;
const screenshotPath = path.join(buildDir, "browser-test.png");
const menuShotPath = path.join(buildDir, "browser-menu.png");
const recoveryShotPath = path.join(buildDir, "browser-recovery.png");
const touchShotPath = path.join(buildDir, "browser-touch.png");
const repoRoot = path.join(here, "..", "..");
const determinismScript = path.join(repoRoot, "tests", "scenarios", "scripts", "course_determinism.script");
const determinismFeatures = "vuvevuvivod_developer";
const determinismSeed = 20;
const nativeProgram = process.env.VELITH_NATIVE || path.join(repoRoot, "build", "velith");

// The desktop program's answers to the determinism script.
function nativeDeterminismAnswers() {
  if (!fs.existsSync(nativeProgram)) return { ok: false, why: `no desktop program at ${nativeProgram} (build it, or set VELITH_NATIVE)` };
  try {
    const out = execFileSync(nativeProgram, ["--headless", "--feature", determinismFeatures, "--seed", String(determinismSeed),
                                             "--script", determinismScript], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    return { ok: true, out };
  } catch (err) {
    return { ok: false, why: `the desktop program failed: ${err.message.split("\n")[0]}` };
  }
}

let passed = 0;
let failed = 0;
function check(ok, what, detail = "") {
  if (ok) {
    passed += 1;
    console.log(`ok   ${what}`);
  } else {
    failed += 1;
    console.log(`FAIL ${what}${detail ? ": " + detail : ""}`);
  }
  return ok;
}


// --- PNG decoding (8-bit RGB / RGBA, as Chromium writes them) ---------------------------------

function decodePng(buffer) {
  const signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
  if (buffer.length < 8 || !buffer.subarray(0, 8).equals(signature)) throw new Error("not a PNG");
  let offset = 8;
  let width = 0, height = 0, depth = 0, colorType = 0, interlace = 0;
  const idat = [];
  while (offset + 8 <= buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString("latin1", offset + 4, offset + 8);
    const data = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      depth = data[8];
      colorType = data[9];
      interlace = data[12];
    } else if (type === "IDAT") {
      idat.push(data);
    } else if (type === "IEND") {
      break;
    }
    offset += 12 + length;
  }
  const channels = { 2: 3, 6: 4 }[colorType];
  if (depth !== 8 || !channels || interlace !== 0) {
    throw new Error(`unsupported PNG (depth ${depth}, colour type ${colorType}, interlace ${interlace})`);
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const prev = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[x - channels] : 0;
      const b = prev[x];
      const c = x >= channels ? prev[x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) {
        throw new Error(`bad PNG filter ${filter}`);
      }
      out[x] = v & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

// How many distinct RGB colours, and the share of the most common one.
function colourStats(image) {
  const counts = new Map();
  const { pixels, channels } = image;
  for (let i = 0; i < pixels.length; i += channels) {
    const key = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  let top = 0;
  for (const n of counts.values()) top = Math.max(top, n);
  const total = pixels.length / channels;
  return { distinct: counts.size, topShare: total > 0 ? top / total : 1 };
}

// --- Saved progress across reloads ------------------------------------------------------------

const kSave = "/velith-yvark/vuvevuvivod_save.json";

// The save file as the page's folder holds it now, or null.
function readSave(page, suffix = "") {
  return page.evaluate((file) => (FS.analyzePath(file).exists ? FS.readFile(file, { encoding: "utf8" }) : null),
                       kSave + suffix);
}

// Waits until the program has copied its folder to IndexedDB and nothing is queued.
async function waitForStorageIdle(page) {
  await page.waitForFunction(() => Module.velithStorage && !Module.velithStorage.busy && !Module.velithStorage.pending,
                             null, { timeout: timeoutMs });
}

async function reloadAndStart(page) {
  await page.reload({ waitUntil: "load", timeout: timeoutMs });
  return page
    .waitForFunction(() => window.Module && window.Module.velithRunning === true, null, { timeout: timeoutMs })
    .then(() => true, () => false);
}

// Puts files into the page's folder and copies them to IndexedDB, as a page
// closed in the middle of a save would have left them.
async function stageFiles(page, files) {
  await page.evaluate(async (entries) => {
    for (const [name, text] of entries) {
      const file = "/velith-yvark/" + name;
      if (text === null) {
        if (FS.analyzePath(file).exists) FS.unlink(file);
      } else {
        FS.writeFile(file, text);
      }
    }
    await new Promise((resolve, reject) => FS.syncfs(false, (err) => (err ? reject(err) : resolve())));
  }, Object.entries(files));
}

const sha256 = (text) => crypto.createHash("sha256").update(text, "utf8").digest("hex");

async function checkSavedProgress(page, url) {
  // A setting changed by its key is saved, copied to IndexedDB and found again after a reload.
  // The key's event is fired inside the page, so the check runs in the same task: the copy to
  // IndexedDB must have begun before the event returned, not wait for the next frame (a page
  // reloaded in between lost the save).
  const copyingAtOnce = await page.evaluate((file) => {
    for (const type of ["keydown", "keyup"]) {
      window.dispatchEvent(new KeyboardEvent(type, { code: "KeyM", key: "m", bubbles: true }));
    }
    const saved = FS.analyzePath(file).exists &&
                  FS.readFile(file, { encoding: "utf8" }).includes('"feedback_sound_enabled":false');
    return saved && Module.velithStorage.busy === true;
  }, kSave);
  check(copyingAtOnce, "a save made by a key is on its way to IndexedDB before the key's event returns");
  await waitForStorageIdle(page);
  check(((await readSave(page)) || "").includes('"feedback_sound_enabled":false'), "M saves the sound setting");
  if (!check(await reloadAndStart(page), "the page starts again after a reload")) return;
  check(((await readSave(page)) || "").includes('"feedback_sound_enabled":false'),
        "the save is there again after the reload (IndexedDB)");
  // The game loaded it: M now turns sound back on (from defaults it would turn it off).
  await page.keyboard.press("KeyM");
  await page.waitForFunction((file) => FS.readFile(file, { encoding: "utf8" }).includes('"feedback_sound_enabled":true'),
                             kSave, { timeout: timeoutMs }).catch(() => {});
  check(((await readSave(page)) || "").includes('"feedback_sound_enabled":true'), "the reloaded game took the saved setting");
  await waitForStorageIdle(page);

  // A page closed between the steps of a save: after the rotation, the
  // previous primary in its slot, the new text staged, the marker naming both.
  const older = await readSave(page);
  const record = JSON.parse(older);
  record.total_holvar_fragments = 77;
  const newer = JSON.stringify(record) + "\n";
  const marker = (text) => `pending:primary promotion|sha256=${sha256(text)}|rollback=vuvevuvivod_save.json.rollback`;
  await stageFiles(page, {
    "vuvevuvivod_save.json": null,
    "vuvevuvivod_save.json.rollback": older,
    "vuvevuvivod_save.json.tmp": newer,
    "vuvevuvivod_save.json.quarantine": marker(newer),
  });
  if (!check(await reloadAndStart(page), "the page starts after a save stopped after its rotation")) return;
  check((await readSave(page)) === older, "the previous primary is back from its rollback slot");
  check((await readSave(page, ".quarantine")) === null && (await readSave(page, ".rollback")) === null,
        "the interrupted transaction is settled");
  await page.screenshot({ path: recoveryShotPath });
  console.log(`screenshot: ${recoveryShotPath}`);
  await waitForStorageIdle(page);

  // ... and after the promotion: the new primary is on disk and matches the marker.
  await stageFiles(page, {
    "vuvevuvivod_save.json": newer,
    "vuvevuvivod_save.json.rollback": older,
    "vuvevuvivod_save.json.tmp": null,
    "vuvevuvivod_save.json.quarantine": marker(newer),
  });
  if (!check(await reloadAndStart(page), "the page starts after a save stopped after its promotion")) return;
  check((await readSave(page)) === newer && (await readSave(page, ".quarantine")) === null,
        "the promoted save is committed, not undone");
}

// --- The test -----------------------------------------------------------------------------------

// The page's script hook takes a script of any length without harm: one of
// 1.3 MB (which, copied onto the wasm stack, once trapped the module and left
// the game deaf to keys) is refused with a message, one just under the bound
// runs, and the game still takes keys afterwards.
async function checkScriptBounds(page) {
  const answers = await page.evaluate(() => {
    const most = Module._velith_run_script_max_bytes();
    const lines = (bytes) => "# filler line\n".repeat(Math.floor(bytes / 14));
    const run = (script) => {
      try {
        return JSON.parse(Module.velith_run_script(script, "", -1));
      } catch (e) {
        return { status: -1, err: String(e) };
      }
    };
    return { most, over: run(lines(1300000)), under: run(lines(most - 100) + "status\n") };
  });
  check(answers.most === 1048576, "the page states its script bound", `${answers.most}`);
  check(answers.over.status === 2 && /script refused: 1299998 bytes, at most 1048576 bytes/.test(answers.over.err),
        "a script of 1.3 MB is refused with a message", JSON.stringify(answers.over).slice(0, 200));
  check(answers.under.status === 0 && answers.under.out.trim().length > 0, "a script just under the bound runs",
        JSON.stringify(answers.under).slice(0, 200));
  const keysBefore = await page.evaluate(() => Module.velithKeyCount | 0);
  await page.keyboard.press("Space");
  const keyArrived = await page
    .waitForFunction((n) => (Module.velithKeyCount | 0) > n, keysBefore, { timeout: timeoutMs })
    .then(() => true, () => false);
  check(keyArrived, "the game still takes keys after the refused script");
}

// A named score reaches the page's score board as data. The test page's board
// receives exactly the payload (the entry as the board holds it, plus the build
// version), a name built to break out of a script included; a page without a
// board, with a board whose submitScore is not a function, or whose call throws
// answers "bridge_unavailable"; the three answers the game knows pass.
async function checkWebScore(page) {
  const entry = {
    entry_id: "1_4120_5000", name: "Q\"'\\</script><script>window.velithOwned=1</script>\u2028\u2029`${x}`\u0001",
    run: 1, distance: 4120, stage: 3, stage_part: 2, tier_id: "normal", tier: "Normal", kit_id: "balanced_runner",
    kit: "Balanced Runner", banked_fragments: 5, boss_attempts: 0, boss_wins: 0, boss_clears: 0, reason: "Extracted",
    timestamp: "2027-03-05T08:30:00", is_new_tier_best: true,
  };
  const answers = await page.evaluate((entry) => {
    // One driver word in double quotes: backslashes and quotes escaped.
    const word = (text) => "\"" + text.replace(/\\/g, "\\\\").replace(/"/g, "\\\"") + "\"";
    const script = "call _submit_global_web_score " + word(JSON.stringify(entry)) + "\nprint last_web_score_outcome\n";
    const send = () => {
      const answer = JSON.parse(Module.velith_run_script(script, "", -1));
      const line = answer.out.trim().split("\n").pop() || "";
      try {
        return { status: answer.status, outcome: JSON.parse(line).last_web_score_outcome, err: answer.err };
      } catch (e) {
        return { status: answer.status, outcome: "", err: answer.err + " | " + line };
      }
    };
    const received = [];
    const board = (reply) => ({
      submitScore(payload) {
        received.push({ payload, plain: Object.getPrototypeOf(payload) === Object.prototype, self: this === window.ZudevivirozUvivadora });
        if (reply === "throw") throw new Error("board down");
        return reply;
      },
    });
    const out = {};
    window.ZudevivirozUvivadora = board("queued");
    out.queued = send();
    out.received = received.slice();
    for (const reply of ["queue_full", "storage_unavailable", "throw", "QUEUED"]) {
      window.ZudevivirozUvivadora = board(reply);
      out[reply] = send();
    }
    window.ZudevivirozUvivadora = { submitScore: "not a function" };
    out.notFunction = send();
    delete window.ZudevivirozUvivadora;
    out.noBoard = send();
    out.owned = window.velithOwned === undefined ? "" : String(window.velithOwned);
    out.calls = received.length;
    return out;
  }, entry);
  const expected = JSON.stringify({ ...entry, build_version: "v0.4.2-alpha" });
  check(answers.queued.status === 0 && answers.queued.outcome === "queued", "a score board that queues answers queued",
        JSON.stringify(answers.queued).slice(0, 300));
  check(answers.received.length === 1 && JSON.stringify(answers.received[0].payload) === expected,
        "the score board received exactly the payload, the hostile name as a plain string",
        JSON.stringify(answers.received).slice(0, 400));
  check(answers.received.length === 1 && answers.received[0].plain && answers.received[0].self,
        "the payload is a plain object, handed to the board's own submitScore");
  check(answers.owned === "", "nothing in the name ran in the page", answers.owned);
  check(answers.queue_full.outcome === "queue_full" && answers.storage_unavailable.outcome === "storage_unavailable",
        "the board's queue_full and storage_unavailable pass", `${answers.queue_full.outcome} ${answers.storage_unavailable.outcome}`);
  for (const [what, key] of [["a board that throws", "throw"], ["an answer the game does not know", "QUEUED"],
                             ["a submitScore that is not a function", "notFunction"], ["a page without a score board", "noBoard"]]) {
    check(answers[key].status === 0 && answers[key].outcome === "bridge_unavailable", `${what} answers bridge_unavailable`,
          JSON.stringify(answers[key]).slice(0, 300));
  }
  check(answers.calls === 5, "only pages with a submitScore function were called", `${answers.calls}`);
}

// The whole rename path in the page: a run ends, the player's typed name goes
// through the rename panel's submit, the save holds it, and the page's score
// board receives the named entry as data.
async function checkRenameHandsTheScoreToThePage(page) {
  const answer = await page.evaluate(() => {
    const received = [];
    window.ZudevivirozUvivadora = { submitScore(payload) { received.push(payload); return "queued"; } };
    const script = [
      "call start_run", "step 5", "call _on_hazard_hit", "step 60", "call _on_hazard_hit",
      "node HUD/ArcadeNameEntryPanel visible",
      "call _submit_arcade_name \"ace</script><b>\"",
      "node HUD/ArcadeNameEntryPanel visible",
      "print last_arcade_name_notice last_web_score_outcome",
      "quit", ""].join("\n");
    const result = JSON.parse(Module.velith_run_script(script, "web", 7));
    delete window.ZudevivirozUvivadora;
    return { result, received: received.map((p) => JSON.stringify(p)), owned: window.velithOwned };
  });
  const lines = (answer.result.out || "").trim().split("\n");
  check(answer.result.status === 0, "the rename script ran", answer.result.err.slice(0, 300));
  check(lines[0] === '{"visible":true}' && lines[1] === '{"visible":false}',
        "the rename panel opened after the run and closed on submit", lines.slice(0, 2).join(" "));
  check(lines[2] === '{"last_arcade_name_notice":"Local arcade score saved as ACESCR. Global alpha-board submission queued.","last_web_score_outcome":"queued"}',
        "the named score was saved and queued by the page", lines[2] || "");
  const payload = answer.received.length === 1 ? JSON.parse(answer.received[0]) : {};
  check(answer.received.length === 1 && payload.name === "ACESCR" && payload.reason === "Failed",
        "the page received the run's entry under its sanitized name", answer.received.join(" ").slice(0, 300));
}

// A developer screenshot on the test page: the script driver's scene (a
// developer build) captures the canvas into its data folder's evidence
// folder under the tagged, time-stamped name, as a PNG file.
async function checkDeveloperCapture(page) {
  const answer = await page.evaluate(() => {
    const run = JSON.parse(Module.velith_run_script(
      "call dev_capture_screenshot \"Browser Check!\"\nprint dev_sandbox_status\n", "vuvevuvivod_developer", -1));
    const line = run.out.trim().split("\n").pop() || "";
    let status = "";
    try {
      status = JSON.parse(line).dev_sandbox_status || "";
    } catch (e) {
      status = "";
    }
    const path = status.startsWith("Capture saved: ") ? status.slice("Capture saved: ".length) : "";
    const exists = path !== "" && FS.analyzePath(path).exists;
    const head = exists ? Array.from(FS.readFile(path).slice(0, 8)) : [];
    const bytes = exists ? FS.readFile(path).length : 0;
    return { status: run.status, err: run.err, line, path, exists, head, bytes };
  });
  const name = answer.path.split("/").pop();
  check(answer.status === 0 && /\/developer_evidence\/vuvevuvivod_browsercheck_\d{8}T\d{6}\.png$/.test(answer.path),
        "a developer capture on the test page names its file by the cleaned tag and the time",
        `${answer.line} ${answer.err}`.slice(0, 300));
  check(answer.exists && answer.head.join(",") === "137,80,78,71,13,10,26,10" && answer.bytes > 1000,
        "the developer capture is a PNG file in the page's data folder", `${name} ${answer.bytes} bytes`);
}


// --- Touch controls on a phone ------------------------------------------------------------------

// The test page on a phone's viewport (landscape, three device pixels per CSS
// pixel, touch events on): the touch controls show during a run, a finger
// dragged on the playfield steers the craft to the world height under it (the
// camera zooms out to 0.9 under reduced motion, on by default), BURST and
// PAUSE act at touch-down, and PAUSE reads RESUME while the run is paused.
// Leaves <build>/browser-touch.png (the run with its touch controls).
async function checkTouchControls(browser, url, pageErrors) {
  const page = await browser.newPage({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  page.on("pageerror", (err) => pageErrors.push(String(err)));
  try {
    await page.goto(`${url}test-page/`, { waitUntil: "load", timeout: timeoutMs });
    const started = await page
      .waitForFunction(() => window.Module && Module.velithRunning === true, null, { timeout: timeoutMs })
      .then(() => true, () => false);
    if (!check(started, "the test page starts on a phone's viewport")) return;
    const live = () => page.evaluate(() => Module.velith_live_state());
    const box = await page.locator("#canvas").boundingBox();
    // A point of the game's 1280 x 720 view, in page pixels.
    const at = (x, y) => ({ x: box.x + (x / 1280) * box.width, y: box.y + (y / 720) * box.height });
    const cdp = await page.context().newCDPSession(page);
    const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    const tap = async (x, y) => {
      await touch("touchStart", [at(x, y)]);
      await touch("touchEnd", []);
    };
    const frames = (n) => page.evaluate((n) => new Promise((resolve) => {
      const until = (Module.velithFrames | 0) + n;
      const wait = () => ((Module.velithFrames | 0) >= until ? resolve() : requestAnimationFrame(wait));
      wait();
    }), n);

    await page.keyboard.press("Space");
    const running = await page
      .waitForFunction(() => { const s = Module.velith_live_state(); return s.running && s.touch_controls; }, null, { timeout: timeoutMs })
      .then(() => true, () => false);
    if (!check(running, "a run shows the touch controls", JSON.stringify(await live()))) return;

    // A drag on the playfield: the craft settles at the world height under the finger.
    const screenY = 460;
    await touch("touchStart", [at(400, 300)]);
    await frames(2);
    await touch("touchMove", [at(400, 370)]);
    await frames(2);
    await touch("touchMove", [at(400, screenY)]);
    await page
      .waitForFunction((y) => { const s = Module.velith_live_state(); return Math.abs(s.craft_y - s.touch_target_y) < 0.5; },
                       screenY, { timeout: timeoutMs })
      .catch(() => {});
    const steered = await live();
    await page.screenshot({ path: touchShotPath });
    console.log(`screenshot: ${touchShotPath}`);
    await touch("touchEnd", []);
    const worldY = Math.min(steered.arena_max_y, Math.max(steered.arena_min_y,
                            steered.camera_y + (screenY - 360) / steered.camera_zoom));
    // The page hands the finger over in whole CSS pixels: one of them, in world units.
    const onePixel = 720 / box.height / steered.camera_zoom + 0.05;
    check(steered.touch_active && Math.abs(steered.camera_zoom - 0.9) < 1e-6, "the drag steers under the camera's zoom of 0.9",
          JSON.stringify(steered));
    check(Math.abs(steered.touch_target_y - worldY) < onePixel && Math.abs(steered.craft_y - worldY) < onePixel,
          "a drag steers the craft to the touched world height", `touched view y ${screenY}, world ${worldY.toFixed(2)}: ${JSON.stringify(steered)}`);
    check(Math.abs(steered.craft_y - screenY) > 3 * onePixel, "the craft's world height is not the screen's",
          `${steered.craft_y} against ${screenY}, a pixel ${onePixel.toFixed(2)}`);

    // BURST fires at touch-down.
    const before = await live();
    await tap(968 + 66, 596 + 44);
    await page.waitForFunction((n) => Module.velith_live_state().burst_uses > n, before.burst_uses, { timeout: timeoutMs }).catch(() => {});
    const burst = await live();
    check(burst.burst_uses === before.burst_uses + 1, "a tap on BURST bursts", `${before.burst_uses} -> ${burst.burst_uses}`);

    // PAUSE pauses, reads RESUME, and resumes.
    await tap(1112 + 66, 36 + 44);
    await page.waitForFunction(() => Module.velith_live_state().pause_caption === "RESUME", null, { timeout: timeoutMs }).catch(() => {});
    const paused = await live();
    check(paused.paused && paused.pause_caption === "RESUME" && !paused.burst_shown, "PAUSE pauses and reads RESUME",
          JSON.stringify(paused));
    await tap(1112 + 66, 36 + 44);
    await page.waitForFunction(() => Module.velith_live_state().pause_caption === "PAUSE", null, { timeout: timeoutMs }).catch(() => {});
    const resumed = await live();
    check(!resumed.paused && resumed.pause_caption === "PAUSE", "RESUME resumes and reads PAUSE again", JSON.stringify(resumed));
  } finally {
    await page.close();
  }
}

async function main() {
  for (const name of ["index.html", "index.js", "index.wasm",
                      "test-page/index.html", "test-page/index.js", "test-page/index.wasm"]) {
    if (!fs.existsSync(path.join(buildDir, name))) {
      console.log(`FAIL ${path.join(buildDir, name)} is missing: build the web version first (scripts/test-web.sh)`);
      return 1;
    }
  }
  const executablePath = findChromium();
  if (!executablePath) {
    console.log("FAIL no Chromium found: install Debian's chromium or set CHROMIUM");
    return 1;
  }

  const server = await serve(buildDir);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const args = [
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--ignore-gpu-blocklist",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    "--disable-quic",
    "--autoplay-policy=user-gesture-required",
  ];
  if (typeof process.getuid === "function" && process.getuid() === 0) args.push("--no-sandbox");

  let browser;
  const pageErrors = [];
  const consoleLines = [];
  try {
    browser = await chromium.launch({ executablePath, headless: true, args, timeout: timeoutMs });
    // Taller than 16:9, so the canvas is letterboxed; two device pixels per
    // CSS pixel, as on a phone.
    // Opens the game at `at` and waits until its program runs (or fails).
    const openGame = async (at) => {
      const opened = await browser.newPage({ viewport: { width: 1000, height: 800 }, deviceScaleFactor: 2, hasTouch: true });
      opened.on("console", (msg) => consoleLines.push(`[${msg.type()}] ${msg.text()}`));
      opened.on("pageerror", (err) => pageErrors.push(String(err)));
      await opened.goto(at, { waitUntil: "load", timeout: timeoutMs });
      const state = await opened
        .waitForFunction(
          () => (window.Module && (window.Module.velithRunning === true || window.Module.velithFailed)) || null,
          null,
          { timeout: timeoutMs },
        )
        .then(() => opened.evaluate(() => ({ running: Module.velithRunning === true, failed: Module.velithFailed || "" })))
        .catch((err) => ({ running: false, failed: "timed out: " + err.message.split("\n")[0] }));
      return { opened, state };
    };
    const { opened: page, state } = await openGame(url);
    if (!check(state.running, "the program starts", state.failed)) throw new Error("not running");

    const storage = await page.evaluate(() => (Module.velithStorage ? Module.velithStorage.state : -1));
    check(storage === 1, "the saved-data folder loads from IndexedDB", `state ${storage}`);

    const framesBefore = await page.evaluate(() => Module.velithFrames | 0);
    const moreFrames = await page
      .waitForFunction((n) => (Module.velithFrames | 0) >= n + 30, framesBefore, { timeout: timeoutMs })
      .then(() => true, () => false);
    check(moreFrames, "frames keep coming", `stuck at ${await page.evaluate(() => Module.velithFrames | 0)}`);
    // The main menu stands still: its frames keep the picture on the canvas and draw nothing.
    const still = await page.evaluate(() => new Promise((resolve) => {
      const at = () => [Module.velithFrames | 0, Module.velithDrawnFrames | 0];
      const [frames0, drawn0] = at();
      const wait = () => {
        const [frames, drawn] = at();
        if (frames >= frames0 + 30) resolve({ frames: frames - frames0, drawn: drawn - drawn0 });
        else requestAnimationFrame(wait);
      };
      wait();
    }));
    check(still.drawn <= 2, "an unchanged frame is not drawn again", `${still.drawn} of ${still.frames} menu frames drew`);

    const canvasBox = await page.locator("#canvas").boundingBox();
    const centred = canvasBox && Math.abs(canvasBox.y + canvasBox.height / 2 - 400) <= 1;
    check(canvasBox && Math.abs(canvasBox.width / canvasBox.height - 16 / 9) < 0.01 && centred,
          "the canvas is 16:9 and centred", JSON.stringify(canvasBox));
    const pixels = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(Math.abs(pixels[0] - canvasBox.width * 2) <= 1 && Math.abs(pixels[1] - canvasBox.height * 2) <= 1,
          "the canvas has a pixel per device pixel", `${pixels[0]} x ${pixels[1]}`);
    const shot = decodePng(await page.locator("#canvas").screenshot());
    const stats = colourStats(shot);
    check(stats.distinct >= 2 && stats.topShare < 0.995, "the canvas shows a picture",
          `${stats.distinct} colours, the commonest covers ${(stats.topShare * 100).toFixed(1)}%`);
    await page.screenshot({ path: menuShotPath });
    console.log(`screenshot: ${menuShotPath}`);

    const keysBefore = await page.evaluate(() => Module.velithKeyCount | 0);
    await page.keyboard.press("Space");
    const keyArrived = await page
      .waitForFunction((n) => (Module.velithKeyCount | 0) > n, keysBefore, { timeout: timeoutMs })
      .then(() => true, () => false);
    const lastKey = await page.evaluate(() => Module.velithLastKey || "");
    check(keyArrived && lastKey === "SPACE", "a key press reaches the program", `last key "${lastKey}"`);
    // A run moves: every frame that ran a step draws (a frame that came
    // sooner than the next fixed step has nothing new to draw).
    const moving = await page.evaluate(() => new Promise((resolve) => {
      const frames0 = Module.velithFrames | 0, stepped0 = Module.velithSteppedFrames | 0, drawn0 = Module.velithDrawnFrames | 0;
      const wait = () => {
        if ((Module.velithFrames | 0) >= frames0 + 30) {
          resolve({ frames: (Module.velithFrames | 0) - frames0, stepped: (Module.velithSteppedFrames | 0) - stepped0,
                    drawn: (Module.velithDrawnFrames | 0) - drawn0 });
        } else {
          requestAnimationFrame(wait);
        }
      };
      wait();
    }));
    check(moving.stepped >= moving.frames / 2 && moving.drawn >= moving.stepped - 2, "a run's changing frames are drawn",
          `${moving.drawn} of ${moving.frames} run frames drew, ${moving.stepped} ran a step`);

    await page.keyboard.press("NumpadEnter");
    await page.waitForFunction((n) => (Module.velithKeyCount | 0) > n + 1, keysBefore, { timeout: timeoutMs })
      .catch(() => {});
    const keypadKey = await page.evaluate(() => Module.velithLastKey || "");
    check(keypadKey === "KP_ENTER", "keypad Enter is told from Enter", `last key "${keypadKey}"`);

    // Presses at known points of the canvas, expected in view coordinates.
    const at = (fx, fy) => [canvasBox.x + canvasBox.width * fx, canvasBox.y + canvasBox.height * fy];
    const near = (press, kind, x, y) => press && press.kind === kind && Math.abs(press.x - x) <= 3 && Math.abs(press.y - y) <= 3;
    await page.mouse.click(...at(0.25, 0.75));
    const click = await page.evaluate(() => Module.velithLastPress || null);
    check(near(click, "mouse", 320, 540), "a click lands at its view position", JSON.stringify(click));
    // On the playfield: this page has touch events, so the run shows its touch
    // controls, and a tap on PAUSE (top right) would leave the run paused.
    await page.touchscreen.tap(...at(0.6, 0.3));
    await page.waitForFunction(() => Module.velithLastPress && Module.velithLastPress.kind === "touch", null,
                               { timeout: timeoutMs }).catch(() => {});
    const tap = await page.evaluate(() => Module.velithLastPress || null);
    check(near(tap, "touch", 768, 216), "a tap lands at its view position", JSON.stringify(tap));

    await page.screenshot({ path: screenshotPath });
    console.log(`screenshot: ${screenshotPath}`);

    await checkSavedProgress(page, url);
    const hook = await page.evaluate(() => [typeof Module.velith_run_script, typeof Module._velith_run_script_text]);
    check(hook[0] === "undefined" && hook[1] === "undefined", "the downloaded page has no script hook", hook.join(", "));
    await page.close();

    // The same course as on the desktop, on the test page.
    const testPage = await openGame(`${url}test-page/`);
    if (!check(testPage.state.running, "the test page's program starts", testPage.state.failed)) throw new Error("not running");
    const script = fs.readFileSync(determinismScript, "utf8");
    const web = await testPage.opened.evaluate(({ script, features, seed }) =>
      JSON.parse(Module.velith_run_script(script, features, seed)),
      { script, features: determinismFeatures, seed: determinismSeed });
    check(web.status === 0, "the page runs the determinism script", web.err.split("\n").filter((l) => l.startsWith("line")).join(" | "));
    const webLines = web.out.trim().split("\n");
    console.log(`web course: ${webLines[webLines.length - 1]}`);
    const native = nativeDeterminismAnswers();
    if (check(native.ok, "the desktop program runs the determinism script", native.why)) {
      const nativeLines = native.out.trim().split("\n");
      const firstDiff = nativeLines.findIndex((line, i) => line !== webLines[i]);
      check(firstDiff < 0 && nativeLines.length === webLines.length, "the web build lays the desktop's course",
            firstDiff < 0 ? `${webLines.length} lines against ${nativeLines.length}`
                          : `line ${firstDiff + 1}: web ${webLines[firstDiff]} desktop ${nativeLines[firstDiff]}`);
    }
    await checkScriptBounds(testPage.opened);
    await checkWebScore(testPage.opened);
    await checkRenameHandsTheScoreToThePage(testPage.opened);
    await checkDeveloperCapture(testPage.opened);
    await checkTouchControls(browser, url, pageErrors);
    check(pageErrors.length === 0, "no script errors on the page", pageErrors.join(" | "));
  } catch (err) {
    if (err.message !== "not running") check(false, "the browser test ran to the end", err.message.split("\n")[0]);
  } finally {
    if (browser) await browser.close().catch(() => {});
    server.close();
  }
  if (failed > 0 && consoleLines.length > 0) {
    console.log("page console:");
    for (const line of consoleLines.slice(-40)) console.log("  " + line);
  }
  console.log(`${passed} passed, ${failed} failed`);
  return failed === 0 ? 0 : 1;
}

process.exitCode = await main();
