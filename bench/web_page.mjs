// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The page in headless Chromium: its size, the time from opening it to the
// fields taking keys, and the batch's rows per second in the page's workers,
// beside their floors (an empty page opened the same way; orvane-calc batch
// on one thread on the same rows); then a large file of short rows through
// the page: its speed, its download against orvane-calc batch's output, and
// the memory meanwhile.
//
//   node bench/web_page.mjs [ROWS]      (default 1000000 rows)
//
// Environment: ORVANE_PAGE, ORVANE_CALC, CHROMIUM as for the page's tests;
// RUNS, the page openings measured (default 20); ORVANE_PAGE_BIG_MB, the
// large file's size (default 1000; 0 leaves it out). Lines starting with "|" are
// rows of the table of scripts/bench (Figure | Value | Floor | Ratio | Goal),
// the others describe the run.
import { spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import {
  closeSync,
  createReadStream,
  mkdtempSync,
  openSync,
  readFileSync,
  readdirSync,
  rmSync,
  statSync,
  writeFileSync,
  writeSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { calcPath, launch, pagePath, pageUrl } from "../web/tests/harness.mjs";

const rows = Number(process.argv[2] ?? 1000000);
const runs = Number(process.env.RUNS ?? 20);
const work = mkdtempSync(join(tmpdir(), "orvane-web-bench-"));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const range = (xs) => `${Math.min(...xs).toFixed(1)}–${Math.max(...xs).toFixed(1)}`;
const met = (ok) => (ok ? "met" : "**missed**");

const browser = await launch();
try {
  // Size: everything is inside the one file.
  const size = statSync(pagePath).size;
  console.log(`| The page, build-web/index.html, everything embedded | ${(size / 1024).toFixed(0)} KiB (${size} bytes) | – | – | ≤ 1 MB: ${met(size <= 1000000)} |`);

  // Opening: navigation start to the page's mark "orvane-interactive", set
  // once the core is compiled, the fields made and the focus in Birth; an
  // empty page's load event is the floor. Each opening in a fresh context,
  // the two taking turns.
  const empty = join(work, "empty.html");
  writeFileSync(empty, "<!DOCTYPE html><html><head><meta charset=utf-8><title>empty</title></head><body></body></html>");
  const open = async (url, mark) => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(url, { waitUntil: "load" });
    const ms = await page.evaluate(
      (m) =>
        m
          ? new Promise((resolve) => {
              const look = () => {
                const entry = performance.getEntriesByName(m)[0];
                if (entry) resolve(entry.startTime);
                else setTimeout(look, 1);
              };
              look();
            })
          : performance.getEntriesByType("navigation")[0].loadEventStart,
      mark,
    );
    await context.close();
    return ms;
  };
  await open(pageUrl, "orvane-interactive"); // once unmeasured
  const interactive = [];
  const floor = [];
  for (let i = 0; i < runs; ++i) {
    interactive.push(await open(pageUrl, "orvane-interactive"));
    floor.push(await open(pathToFileURL(empty).href, null));
  }
  const v = median(interactive);
  const f = median(floor);
  console.log(
    `| The page: opening to the fields taking keys, headless Chromium (median of ${runs}, range) | ${v.toFixed(1)} ms (${range(interactive)}) | ${f.toFixed(1)} ms (${range(floor)}), an empty page's load | ${(v / f).toFixed(2)} | < 200 ms: ${met(v < 200)} |`,
  );

  // The batch in the page's worker: the rows of bench/batch_rows.sh's kind,
  // chosen through BatchInput, until the result is offered.
  const csv = join(work, "rows.csv");
  const lines = ["name,event,years,months,days"];
  let seed = 1841;
  const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  for (let i = 0; i < rows; ++i) {
    const two = (n) => String(n).padStart(2, "0");
    lines.push(
      `Person ${i},${two(1 + Math.floor(random() * 12))}/${two(1 + Math.floor(random() * 28))}/${1800 + Math.floor(random() * 150)},${Math.floor(random() * 90)},${Math.floor(random() * 12)},${Math.floor(random() * 28)}`,
    );
  }
  writeFileSync(csv, `${lines.join("\n")}\n`);
  console.log(`web_page: ${rows} rows, ${(statSync(csv).size / 1e6).toFixed(0)} MB; fastest of 3 runs`);

  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(pageUrl);
  await page.waitForSelector("html[data-ready=true]");
  await page.click("#RbBirth");
  // One batch through BatchInput until the page has its word: the time, and
  // what the page says.
  const pageBatch = async (path) => {
    await page.evaluate(() => (document.getElementById("BatchMessage").textContent = ""));
    const input = await page.$("#BatchInput");
    const start = performance.now();
    await input.uploadFile(path);
    await page.waitForFunction(
      () => !document.getElementById("BatchInput").disabled && document.getElementById("BatchMessage").textContent !== "",
      { timeout: 1800000, polling: 5 },
    );
    return { ms: performance.now() - start, message: await page.$eval("#BatchMessage", (e) => e.textContent) };
  };
  let best = Infinity;
  let message = "";
  for (let run = 0; run < 3; ++run) {
    const done = await pageBatch(csv);
    best = Math.min(best, done.ms);
    message = done.message;
  }
  console.log(`web_page: the page says "${message}"; ${page.workers().length} workers`);

  const native = [];
  for (let run = 0; run < 3; ++run) {
    const start = performance.now();
    // On one thread, as each of the page's workers is.
    spawnSync(calcPath, ["batch", "birth", "--jobs", "1", "--input", csv, "--date-separator", "/", "--short-date-format", "m/d/yyyy"], {
      stdio: "ignore",
    });
    native.push(performance.now() - start);
  }
  const rate = rows / (best / 1000);
  const nativeRate = rows / (Math.min(...native) / 1000);
  const speed = (r) => (r >= 1e6 ? `${(r / 1e6).toFixed(2)} M rows/s` : `${(r / 1e3).toFixed(1)} k rows/s`);
  console.log(
    `| The page's batch, Birth Date: rows per second, ${rows} rows chosen through BatchInput until the result is offered | ${speed(rate)} (${(best / 1000).toFixed(3)} s) | ${speed(nativeRate)}, orvane-calc batch --jobs 1 on the same rows | ${(rate / nativeRate).toFixed(2)} | ≥ 5 M rows/s: ${met(rate >= 5e6)} |`,
  );

  // A large file of short rows (`p1,03/08/1864,28,2,25`, ORVANE_PAGE_BIG_MB
  // megabytes, default 1000): its rows per second, whether the download is
  // orvane-calc batch's to the byte, and the memory of the page's workers
  // and of the browser's processes meanwhile.
  const bigMB = Number(process.env.ORVANE_PAGE_BIG_MB ?? 1000);
  if (bigMB > 0) {
    const big = join(work, "short.csv");
    let bigRows = 0;
    const fd = openSync(big, "w");
    writeSync(fd, "name,event,years,months,days\n");
    const two = (n) => String(n).padStart(2, "0");
    for (let written = 0; written < bigMB * 1e6; ) {
      const lines = [];
      for (let i = 0; i < 100000; ++i, ++bigRows) {
        lines.push(`p${bigRows},${two(1 + (bigRows % 12))}/${two(1 + (bigRows % 28))}/${1800 + (bigRows % 150)},${bigRows % 90},${bigRows % 12},${bigRows % 28}\n`);
      }
      const text = lines.join("");
      writeSync(fd, text);
      written += text.length;
    }
    closeSync(fd);
    const bigSize = statSync(big).size;
    console.log(`web_page: ${bigRows} short rows, ${(bigSize / 1e6).toFixed(0)} MB`);

    // Resident memory of the browser's processes, sampled while the page
    // reckons: the browser process (which keeps the Blobs' bytes) and the
    // page's renderer (the page and its workers).
    const processes = () => {
      const parents = new Map();
      for (const name of readdirSync("/proc")) {
        if (!/^\d+$/.test(name)) continue;
        try {
          const stat = readFileSync(`/proc/${name}/stat`, "utf8");
          const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
          parents.set(Number(name), parent);
        } catch {}
      }
      const root = browser.process().pid;
      const inTree = (pid) => {
        for (let p = pid; p > 1; p = parents.get(p) ?? 0) if (p === root) return true;
        return false;
      };
      const found = { browser: 0, renderer: 0 };
      for (const pid of parents.keys()) {
        if (!inTree(pid)) continue;
        try {
          const rss = Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0) * 1024;
          const command = readFileSync(`/proc/${pid}/cmdline`, "utf8");
          if (pid === root) found.browser = rss;
          else if (command.includes("--type=renderer")) found.renderer = Math.max(found.renderer, rss);
        } catch {}
      }
      return found;
    };
    const before = processes();
    const peak = { ...before };
    const sampler = setInterval(() => {
      const now = processes();
      for (const k of Object.keys(peak)) peak[k] = Math.max(peak[k], now[k]);
    }, 100);
    const done = await pageBatch(big);
    clearInterval(sampler);
    const workers = page.workers();
    const wasm = await Promise.all(workers.map((w) => w.evaluate(() => core.HEAPU8.length)));
    console.log(`web_page: the page says "${done.message}"; ${workers.length} workers`);

    // The download, against orvane-calc batch on all cores.
    const downloads = join(work, "downloads");
    const cdp = await browser.target().createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", {
      behavior: "allow",
      downloadPath: downloads,
      eventsEnabled: true,
      browserContextId: context.id,
    });
    const completed = new Promise((resolve) =>
      cdp.on("Browser.downloadProgress", (e) => {
        if (e.state === "completed" || e.state === "canceled") resolve(e.state);
      }),
    );
    await page.click("#BatchResult");
    const state = await completed;
    const expected = join(work, "expected.csv");
    const out = openSync(expected, "w");
    const nativeStart = performance.now();
    spawnSync(calcPath, ["batch", "birth", "--input", big, "--date-separator", "/", "--short-date-format", "m/d/yyyy"], {
      stdio: ["ignore", out, "ignore"],
    });
    const nativeMs = performance.now() - nativeStart;
    closeSync(out);
    const sha256 = async (path) => {
      const hash = createHash("sha256");
      for await (const chunk of createReadStream(path, { highWaterMark: 8 << 20 })) hash.update(chunk);
      return hash.digest("hex");
    };
    const result = join(downloads, "short-answers.csv");
    const same = state === "completed" && (await sha256(result)) === (await sha256(expected));
    const bigRate = bigRows / (done.ms / 1000);
    const mib = (bytes) => `${(bytes / 1048576).toFixed(0)} MiB`;
    console.log(
      `| The page's batch, Birth Date: rows per second, ${bigRows} short rows (${(bigSize / 1e6).toFixed(0)} MB) until the result is offered | ${speed(bigRate)} (${(done.ms / 1000).toFixed(2)} s) | ${speed(bigRows / (nativeMs / 1000))}, orvane-calc batch on all cores | ${(bigRate / (bigRows / (nativeMs / 1000))).toFixed(2)} | ≥ 5 M rows/s: ${met(bigRate >= 5e6)} |`,
    );
    console.log(
      `| The page's batch, ${(bigSize / 1e6).toFixed(0)} MB: the download against orvane-calc batch | ${same ? "identical" : "**different**"} (${(statSync(expected).size / 1e6).toFixed(0)} MB) | – | – | identical: ${met(same)} |`,
    );
    console.log(
      `| The page's batch, ${(bigSize / 1e6).toFixed(0)} MB: memory of its ${workers.length} workers' WebAssembly, and the page's renderer's peak resident memory | ${wasm.map(mib).join(", ")}; renderer ${mib(peak.renderer)} (${mib(before.renderer)} before) | browser process ${mib(peak.browser)} (${mib(before.browser)} before), which keeps the Blobs' bytes | – | WebAssembly memory as started (16 MiB): ${met(wasm.every((m) => m === 16 << 20))} |`,
    );
  }
  await context.close();
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
