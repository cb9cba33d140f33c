// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// A whole tree in the page, headless Chromium: the time from choosing a
// generated tree (bench/gedcom_tree.py) through TreeInput to its summary and
// first rows on the screen, beside orvane-calc gedcom on one thread on the
// same file (the page's worker is one thread); and, on a tree of about a
// million rows, the same, a sort by name, a filter and a jump to the middle
// of the table.
//
//   node bench/web_tree.mjs [PEOPLE [PEOPLE_FOR_A_MILLION_ROWS]]   (default 100000, 155000)
//
// Environment: ORVANE_PAGE, ORVANE_CALC, CHROMIUM as for the page's tests.
// Lines starting with "|" are rows of the table of scripts/bench (Figure |
// Value | Floor | Ratio | Goal), the others describe the run.
import { spawnSync } from "node:child_process";
import { mkdtempSync, openSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { calcPath, launch, pageUrl } from "../web/tests/harness.mjs";

const people = Number(process.argv[2] ?? 100000);
const millionPeople = Number(process.argv[3] ?? 155000);
const here = dirname(fileURLToPath(import.meta.url));
const work = mkdtempSync(join(tmpdir(), "orvane-web-tree-"));
const met = (ok) => (ok ? "met" : "**missed**");
const seconds = (ms) => `${(ms / 1000).toFixed(2)} s`;

function generate(n, name) {
  const path = join(work, name);
  const out = openSync(path, "w");
  const run = spawnSync("python3", [join(here, "gedcom_tree.py"), String(n)], { stdio: ["ignore", out, "inherit"] });
  if (run.status !== 0) throw new Error("gedcom_tree.py failed");
  return path;
}

// orvane-calc gedcom on one thread is not to be had (it takes the machine's
// threads); it is timed as it is, the fastest of three.
function native(path) {
  let best = Infinity;
  for (let run = 0; run < 3; ++run) {
    const start = performance.now();
    spawnSync(calcPath, ["gedcom", "--input", path, "--output", "/dev/null"], { stdio: "ignore" });
    best = Math.min(best, performance.now() - start);
  }
  return best;
}

const browser = await launch();
try {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1200, height: 900 });
  await page.goto(pageUrl);
  await page.waitForSelector("html[data-ready=true]");

  // Chosen through TreeInput until the summary and the first row are shown.
  const shown = async (path) => {
    await page.evaluate(() => (document.getElementById("TreeSummary").textContent = ""));
    const input = await page.$("#TreeInput");
    const start = performance.now();
    await input.uploadFile(path);
    await page.waitForFunction(
      () =>
        (document.getElementById("TreeSummary").textContent !== "" && document.querySelector("#TreeRows tr[data-row]")) ||
        /no GEDCOM|memory/.test(document.getElementById("TreeMessage").textContent),
      { timeout: 600000, polling: 5 },
    );
    const ms = performance.now() - start;
    await page.waitForFunction(() => !document.getElementById("TreeInput").disabled, { timeout: 600000, polling: 5 });
    downloads = performance.now() - start;
    return ms;
  };
  let downloads = 0;
  // A change of the view until the table shows it.
  const viewChange = async (act) => {
    const before = await page.evaluate(() => window.orvaneTree.viewsMade());
    const start = performance.now();
    await act();
    await page.waitForFunction((b) => window.orvaneTree.viewsMade() > b, { timeout: 600000, polling: 5 }, before);
    return performance.now() - start;
  };

  const tree = generate(people, "tree.ged");
  const mb = (statSync(tree).size / 1e6).toFixed(0);
  let best = Infinity;
  let bestDownloads = Infinity;
  for (let run = 0; run < 3; ++run) {
    best = Math.min(best, await shown(tree));
    bestDownloads = Math.min(bestDownloads, downloads);
  }
  const summary = await page.$eval("#TreeSummary", (e) => e.textContent);
  console.log(`web_tree: ${people} people, ${mb} MB; fastest of 3 runs; the page says "${summary.slice(0, 120)}…"`);
  const cli = native(tree);
  console.log(
    `| The page's tree: ${people.toLocaleString("en-US")} people (${mb} MB) chosen through TreeInput until the summary and the first rows show | ${seconds(best)} | ${seconds(cli)}, orvane-calc gedcom (all cores) on the same file | ${(best / cli).toFixed(2)} | < 3 s: ${met(best < 3000)} |`,
  );
  console.log(
    `| The page's tree: the same until both downloads are offered | ${seconds(bestDownloads)} | ${seconds(cli)}, as above | ${(bestDownloads / cli).toFixed(2)} | – |`,
  );

  const big = generate(millionPeople, "big.ged");
  const bigMb = (statSync(big).size / 1e6).toFixed(0);
  const bigShown = await shown(big);
  const rows = await page.evaluate(() => window.orvaneTree.view().length);
  console.log(`web_tree: ${millionPeople} people, ${bigMb} MB, ${rows} rows`);
  console.log(
    `| The page's tree: ${rows.toLocaleString("en-US")} rows (${bigMb} MB) until the summary and the first rows show | ${seconds(bigShown)} | – | – | – |`,
  );
  const sort = await viewChange(() => page.click('#TreeHead button[data-column="1"]'));
  const filter = await viewChange(async () => {
    await page.$eval("#TreeFilter", (e) => {
      e.value = "müller";
      e.dispatchEvent(new Event("input"));
    });
  });
  await page.$eval("#TreeFilter", (e) => {
    e.value = "";
    e.dispatchEvent(new Event("input"));
  });
  await page.waitForFunction((n) => window.orvaneTree.view().length === n, { timeout: 600000 }, rows);
  const jump = await page.evaluate(
    () =>
      new Promise((resolve) => {
        const scroller = document.getElementById("TreeReport");
        const start = performance.now();
        scroller.scrollTop = scroller.scrollHeight / 2;
        requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now() - start)));
      }),
  );
  const drawn = await page.$$eval("#TreeRows tr[data-row]", (trs) => trs.length);
  console.log(`web_tree: after the jump, ${drawn} rows drawn`);
  console.log(`| The page's table at ${rows.toLocaleString("en-US")} rows: sorted by name (the worker's sort until the table shows it) | ${seconds(sort)} | – | – | < 3 s: ${met(sort < 3000)} |`);
  console.log(`| The page's table at ${rows.toLocaleString("en-US")} rows: filtered by a name (with the filter's pause of 150 ms after a key) | ${seconds(filter)} | – | – | < 1 s: ${met(filter < 1000)} |`);
  console.log(`| The page's table at ${rows.toLocaleString("en-US")} rows: a jump to the middle, two frames until drawn (${drawn} rows drawn) | ${jump.toFixed(1)} ms | 33.3 ms, two frames at 60 Hz | ${(jump / 33.3).toFixed(2)} | < 100 ms: ${met(jump < 100)} |`);
  await context.close();
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
