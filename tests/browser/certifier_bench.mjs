// Times the stateful route certifier in headless Chromium: serves the web
// build cross-origin isolated (so that the page's clock reads to a few
// microseconds, not to 100), opens certifier_bench.html and prints what the
// page's program prints: per plan set, the calls certified, the answers that
// were not (a spent wall budget among them, "time_budget_exceeded"), and the
// median, 99th percentile and worst time of a call. It judges nothing but
// that the page ran to its end: the figures depend on the machine.
//
// usage: node certifier_bench.mjs [BUILD_DIR] [ROUNDS]     (default: ../../build-web, 10)
// env:   CHROMIUM=/path/to/chromium                        (default: chromium on PATH)
//        VELITH_BROWSER_TIMEOUT_MS=600000                  (the whole run)
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import process from "node:process";
import { fileURLToPath } from "node:url";

import { chromium } from "playwright-core";

import { findChromium } from "./page_server.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = path.resolve(process.argv[2] || path.join(here, "..", "..", "build-web"));
const rounds = process.argv[3] || "10";
const timeoutMs = Number(process.env.VELITH_BROWSER_TIMEOUT_MS) || 600000;

const kTypes = { ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8" };

// Only the page and its program, with the headers that isolate it.
function serve(root) {
  const files = new Set(["/certifier_bench.html", "/velith_certifier_bench.js"]);
  const server = http.createServer((req, res) => {
    const rel = new URL(req.url, "http://127.0.0.1").pathname;
    if (!files.has(rel)) {
      res.writeHead(404).end();
      return;
    }
    fs.readFile(path.join(root, rel), (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {
        "Content-Type": kTypes[path.extname(rel)],
        "Cache-Control": "no-store",
        "Cross-Origin-Opener-Policy": "same-origin",
        "Cross-Origin-Embedder-Policy": "require-corp",
      });
      res.end(body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolve(server));
  });
}


for (const name of ["certifier_bench.html", "velith_certifier_bench.js"]) {
  if (!fs.existsSync(path.join(buildDir, name))) {
    console.error(`certifier_bench: no ${name} in ${buildDir} (build the web target velith_certifier_bench)`);
    process.exit(2);
  }
}
const executablePath = findChromium();
if (!executablePath) {
  console.error("certifier_bench: no Chromium found (install Debian's chromium, or set CHROMIUM)");
  process.exit(2);
}

const server = await serve(buildDir);
const url = `http://127.0.0.1:${server.address().port}/certifier_bench.html?args=${encodeURIComponent(rounds)}`;
let browser;
let code = 1;
try {
  browser = await chromium.launch({ executablePath, headless: true, timeout: 60000,
                                    args: ["--disable-background-networking", "--disable-renderer-backgrounding"] });
  const page = await browser.newPage();
  page.on("console", (msg) => {
    if (msg.type() === "error" || process.env.VELITH_BENCH_VERBOSE) console.error(msg.text());
  });
  await page.goto(url, { waitUntil: "load", timeout: timeoutMs });
  await page.waitForFunction(() => window.velithBenchDone !== undefined, null, { timeout: timeoutMs, polling: 250 });
  const done = await page.evaluate(() => window.velithBenchDone);
  const version = browser.version();
  console.log(`headless Chromium ${version}, page ${done.isolated ? "cross-origin isolated" : "NOT isolated (clock rounded to 100 us)"}`);
  for (const line of done.lines) console.log(line);
  code = done.code === 0 ? 0 : 1;
} catch (err) {
  console.error(`certifier_bench: ${err.message}`);
} finally {
  if (browser) await browser.close();
  server.close();
}
process.exit(code);
