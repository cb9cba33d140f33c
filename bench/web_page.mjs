// The page in headless Chromium: its size, the time from opening it to the
// fields taking keys, and the batch's rows per second in the page's worker,
// beside their floors (an empty page opened the same way; orvane-calc batch
// on one thread on the same rows).
//
//   node bench/web_page.mjs [ROWS]      (default 1000000 rows)
//
// Environment: ORVANE_PAGE, ORVANE_CALC, CHROMIUM as for the page's tests;
// RUNS, the page openings measured (default 20). Lines starting with "|" are
// rows of the table of scripts/bench (Figure | Value | Floor | Ratio | Goal),
// the others describe the run.
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, statSync, writeFileSync } from "node:fs";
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
  let best = Infinity;
  let message = "";
  for (let run = 0; run < 3; ++run) {
    await page.evaluate(() => (document.getElementById("BatchMessage").textContent = ""));
    const input = await page.$("#BatchInput");
    const start = performance.now();
    await input.uploadFile(csv);
    await page.waitForFunction(
      () => !document.getElementById("BatchResult").hidden || document.getElementById("BatchMessage").textContent.includes(":"),
      { timeout: 600000, polling: 5 },
    );
    best = Math.min(best, performance.now() - start);
    message = await page.$eval("#BatchMessage", (e) => e.textContent);
  }
  await context.close();
  console.log(`web_page: the page says "${message}"`);

  const native = [];
  for (let run = 0; run < 3; ++run) {
    const start = performance.now();
    // On one thread, as the page's worker is.
    spawnSync(calcPath, ["batch", "birth", "--jobs", "1", "--input", csv, "--date-separator", "/", "--short-date-format", "m/d/yyyy"], {
      stdio: "ignore",
    });
    native.push(performance.now() - start);
  }
  const rate = rows / (best / 1000);
  const nativeRate = rows / (Math.min(...native) / 1000);
  const speed = (r) => (r >= 1e6 ? `${(r / 1e6).toFixed(2)} M rows/s` : `${(r / 1e3).toFixed(1)} k rows/s`);
  console.log(
    `| The page's batch, Birth Date: rows per second, ${rows} rows chosen through BatchInput until the result is offered | ${speed(rate)} (${(best / 1000).toFixed(3)} s) | ${speed(nativeRate)}, orvane-calc batch --jobs 1 on the same rows | ${(rate / nativeRate).toFixed(2)} | ≥ 1 M rows/s: ${met(rate >= 1e6)} |`,
  );
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
