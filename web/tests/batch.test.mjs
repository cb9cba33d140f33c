// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Many rows at once in the page: a file through BatchInput (or dropped on
// the page) is reckoned in workers that read it in slices, and the result
// that the page offers for download is byte for byte what orvane-calc batch
// writes for the same input and settings, whether the file went to one
// worker or was shared among several. The page words what happened in its
// own terms; a malformed file gives its message and no result.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { closeSync, createReadStream, existsSync, openSync, readFileSync, rmSync, writeFileSync, writeSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { calcPath, launch, openPage, readTable, strangeRequests, temporaryFolder } from "./harness.mjs";

const locales = Object.fromEntries(readTable("keystroke_locales.tsv").map((l) => [l.locale, l]));
// The short date formats of the page's date-order choice; only their order
// counts.
const kOrderFormats = [null, "m/d/yyyy", "d/m/yyyy", "yyyy/m/d"];

let browser;
let folder;
before(async () => {
  assert.ok(existsSync(calcPath), `orvane-calc at ${calcPath}`);
  browser = await launch();
  folder = temporaryFolder();
});
after(async () => {
  await browser?.close();
  folder?.remove();
});

let files = 0;
function inputFile(name, content) {
  const path = join(folder.path, `${++files}`, name);
  spawnSync("mkdir", ["-p", join(folder.path, `${files}`)]);
  writeFileSync(path, content);
  return path;
}

// orvane-calc batch's arguments for the page's settings: the locale's key
// values, the date order chosen (0: the locale's own), the mode and the
// columns chosen.
function calcArgs({ locale = "en-US", order = 0, mode, columns = [] }) {
  const { sDate, sShortDate } = locales[locale];
  return [
    "batch",
    ...(mode ? [mode] : []),
    "--date-separator",
    sDate,
    "--short-date-format",
    order ? kOrderFormats[order] : sShortDate,
    ...columns.flatMap(([field, header]) => ["--column", `${field}=${header}`]),
  ];
}

// orvane-calc batch on the same file, on standard input.
function calc(path, settings = {}) {
  const run = spawnSync(calcPath, calcArgs(settings), { input: readFileSync(path), maxBuffer: 1 << 30 });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr.toString() };
}

// A page in `locale` with `button` checked, its downloads going to a folder
// of their own; with `pieceBytes`, a file is shared among workers in pieces
// of that size (at least).
async function batchPage(locale, button, { pieceBytes } = {}) {
  const opened = await openPage(browser, { locale });
  if (button) await opened.page.click(`#${button}`);
  if (pieceBytes) await opened.page.evaluate((n) => window.orvanePage.setBatchPieceBytes(n), pieceBytes);
  const downloads = join(folder.path, `downloads-${++files}`);
  const cdp = await browser.target().createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", {
    behavior: "allow",
    downloadPath: downloads,
    eventsEnabled: true,
    browserContextId: opened.context.id,
  });
  return { ...opened, cdp, downloads };
}

async function close(opened) {
  assert.deepEqual(strangeRequests(opened.requests), [], "requests the page made");
  assert.deepEqual(opened.problems, [], "script errors and console errors");
  await opened.cdp.detach();
  await opened.context.close();
}

const finished = (page, timeout = 60000) =>
  page.waitForFunction(
    () => !document.getElementById("BatchInput").disabled && document.getElementById("BatchMessage").textContent !== "",
    { timeout, polling: 20 },
  );

async function choose(page, path, { order = 0, timeout } = {}) {
  await page.select("#BatchOrder", String(order));
  await page.evaluate(() => (document.getElementById("BatchMessage").textContent = ""));
  const input = await page.$("#BatchInput");
  await input.uploadFile(path);
  await finished(page, timeout);
}

// What the page offers: the message, and the downloaded result with its name
// (null when nothing is offered); with `keep`, the result's path instead of
// its bytes.
async function offered({ page, cdp, downloads }, { keep = false, timeout = 20000 } = {}) {
  const message = await page.$eval("#BatchMessage", (e) => e.textContent);
  const shown = await page.$eval("#BatchResult", (e) => !e.hidden && e.hasAttribute("href"));
  if (!shown) return { message, result: null };
  const late = (what) => new Promise((_, reject) => setTimeout(() => reject(new Error(`no ${what}`)), timeout));
  const begun = Promise.race([new Promise((resolve) => cdp.once("Browser.downloadWillBegin", resolve)), late("download")]);
  const done = Promise.race([
    new Promise((resolve) =>
      cdp.on("Browser.downloadProgress", (e) => {
        if (e.state === "completed" || e.state === "canceled") resolve(e);
      }),
    ),
    late("completed download"),
  ]);
  begun.catch(() => {});
  done.catch(() => {});
  await page.click("#BatchResult");
  const { suggestedFilename, url } = await begun;
  assert.match(url, /^blob:null\//);
  assert.equal((await done).state, "completed");
  const path = join(downloads, suggestedFilename);
  return { message, name: suggestedFilename, result: keep ? path : readFileSync(path) };
}

// What the page says is its own: no tool's name, no option to type.
function ownWords(message) {
  assert.doesNotMatch(message, /orvane-calc|--[a-z]/, message);
}

const kMixed = [
  "birth,event,years,months,days,mode",
  "03/15/1950,03/15/1990,0,0,0,age",
  ",01/05/2000,0,0,10,Birth",
  "01/31/2000,,0,1,0,event",
  "02/30/1999,01/01/2000,0,0,0,age",
  '"12/31/9999",,0,0,"1",event',
  "",
].join("\n");

// Rows of every mode, some failing, one of them with a year of two digits
// at line `twoDigitAt`; enough of them to be cut into several pieces.
function manyRows(count, { twoDigitAt = 0, note = (i) => `n${i}` } = {}) {
  const rows = ["birth,event,years,months,days,mode,note"];
  const modes = ["age", "birth", "event"];
  for (let i = 0; i < count; ++i) {
    const y = twoDigitAt === i + 2 ? "64" : String(1800 + ((i * 37) % 200));
    rows.push(`${1 + (i % 12)}/${1 + ((i * 7) % 31)}/${y},${1 + ((i * 5) % 12)}/${1 + (i % 28)}/19${10 + (i % 80)},${i % 90},${i % 12},${i % 30},${modes[i % 3]},${note(i)}`);
  }
  return `${rows.join("\n")}\n`;
}

// Each case in one worker and shared among several, each piece a few bytes
// of the file at least: the same result and the same words either way.
const kShares = [
  { name: "one worker", pieceBytes: undefined },
  { name: "in pieces", pieceBytes: 16 },
];

describe("the result is orvane-calc batch's", () => {
  const cases = [
    {
      name: "a mode column, no mode button",
      text: kMixed,
      file: "census.csv",
      message: "census.csv: 2 rows of 5 could not be answered; the column error of the result says why.",
    },
    {
      name: "a mode column wins over the mode button",
      button: "RBage",
      text: kMixed,
      file: "census.csv",
      message: "census.csv: 2 rows of 5 could not be answered; the column error of the result says why.",
    },
    {
      name: "no mode column: the mode button",
      button: "RbBirth",
      mode: "birth",
      text: 'Event,Days,Months,Years,note\r\n03/10/1990,0,0,40,"a, b"\r\n03/31/2000,0,1,0,x\r\n',
      file: "household.txt",
      message: "household.txt: 1 row of 2 could not be answered; the column error of the result says why.",
    },
    {
      name: "semicolons, day first, quoted line ends",
      locale: "de-DE",
      button: "RBEvent",
      mode: "event",
      text: 'name;birth;years\n"Anna\nMaria";29.02.2000;0\nJohann;31.01.2000;1\n;;\n',
      file: "kirchenbuch.csv",
      message: "kirchenbuch.csv: 1 row of 3 could not be answered; the column error of the result says why.",
    },
    {
      name: "year first, a byte-order mark, no line end at the end",
      locale: "sv-SE",
      text: "\ufeffbirth,event,mode\n1950-03-15,1990-03-15,age\n1990-03-15,1950-03-15,AGE",
      file: "födda.csv",
      message: "födda.csv: every row answered.",
    },
    {
      name: "UTF-16 with its byte-order mark, as spreadsheets save Unicode Text",
      text: Buffer.from(`\ufeffbirth\tevent\tmode\r\n03/15/1950\t03/15/1990\tage\r\n02/29/1900\t\tevent\r\n`, "utf16le"),
      file: "unicode.txt",
      message: "unicode.txt: 1 row of 2 could not be answered; the column error of the result says why.",
    },
    {
      name: "blank lines before the header, CRLF line ends",
      text: "\r\n\r\nbirth,event,mode\r\n3/15/1950,3/15/1990,age\r\n\r\n1/1/1900,,event\r\n",
      file: "spaced.csv",
      message: "spaced.csv: every row answered.",
    },
    {
      name: "many rows, a year of two digits far down",
      text: manyRows(60, { twoDigitAt: 52 }),
      file: "many.csv",
      message:
        "many.csv: 1 row of 60 could not be answered; the column error of the result says why. " +
        "1 row has a year of two digits, read as 1900 to 1999 (the first on line 52: “3/10/64”, read as 1964).",
    },
    {
      name: "quoted notes with line ends across the cuts",
      text: manyRows(40, { note: (i) => `"line one of ${i}\nline two, ""quoted""\nline three"` }),
      file: "notes.csv",
      message: "notes.csv: every row answered.",
    },
  ];
  for (const share of kShares) {
    for (const c of cases) {
      test(`${c.name} (${share.name})`, async () => {
        const locale = c.locale ?? "en-US";
        const path = inputFile(c.file, c.text);
        const expected = calc(path, { locale, mode: c.mode });
        assert.notEqual(expected.status, 2, expected.stderr);
        const opened = await batchPage(locale, c.button, share);
        try {
          await choose(opened.page, path);
          const { message, name, result } = await offered(opened);
          assert.ok(result, message);
          assert.equal(name, c.file.replace(/(\.[^.]+)$/, "-answers$1"));
          assert.equal(result.toString("hex"), expected.stdout.toString("hex"));
          assert.equal(message, c.message);
        } finally {
          await close(opened);
        }
      });
    }
  }

  test("a dropped file, and a large one with progress while the page stays responsive", async () => {
    const rows = ["birth,event,years,months,days,mode"];
    const modes = ["age", "birth", "event"];
    for (let i = 0; i < 600000; ++i) {
      const m = 1 + (i % 12);
      const d = 1 + ((i * 7) % 31);
      const y = 1800 + ((i * 13) % 220);
      rows.push(`${m}/${d}/${y},${1 + ((i * 5) % 12)}/${1 + (i % 28)}/${y + (i % 90)},${i % 100},${i % 12},${i % 31},${modes[i % 3]}`);
    }
    const path = inputFile("large.csv", `${rows.join("\n")}\n`);
    const expected = calc(path);
    const failed = /(\d+) of (\d+) rows failed/.exec(expected.stderr);
    assert.ok(failed, expected.stderr);
    const opened = await batchPage("en-US");
    try {
      const { page } = opened;
      // Dropped on the page: a file of the page's own making, as a drop
      // hands it over.
      await page.evaluate(async (text) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([text], "dropped.csv", { type: "text/csv" }));
        document.getElementById("BatchMessage").textContent = "";
        document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, kMixed);
      await finished(page);
      const dropped = await offered(opened);
      assert.equal(dropped.name, "dropped-answers.csv");
      assert.equal(dropped.result.toString(), calc(inputFile("dropped.csv", kMixed)).stdout.toString());

      // Every value the progress bar takes is recorded (its value attribute
      // follows the property).
      await page.evaluate(() => {
        window.progressSeen = [];
        const bar = document.getElementById("BatchProgress");
        new MutationObserver(() => window.progressSeen.push(bar.value)).observe(bar, { attributes: true });
        document.getElementById("BatchMessage").textContent = "";
      });
      const input = await page.$("#BatchInput");
      await input.uploadFile(path);
      // While the worker reckons, a key typed into a field is answered.
      let typed = null;
      for (let i = 0; i < 5000 && typed === null; ++i) {
        if (await page.$eval("#BatchProgress", (p) => !p.hidden && p.value > 0)) {
          await page.focus("#Birth");
          await page.keyboard.press("7");
          typed = await page.evaluate(() => [
            document.getElementById("Birth").value,
            document.getElementById("BatchInput").disabled,
          ]);
          await page.keyboard.press("Escape"); // unchanged again: leaving it validates nothing
        }
      }
      assert.deepEqual(typed, ["7_/__/____", true], "a key answered while the batch still ran");
      await finished(page);
      const large = await offered(opened);
      assert.equal(
        large.message,
        `large.csv: ${Number(failed[1]).toLocaleString("en-US")} rows of 600,000 could not be answered; the column error of the result says why.`,
      );
      assert.ok(large.result.equals(expected.stdout), "byte for byte");
      assert.equal(await page.$eval("#BatchProgress", (p) => p.hidden), true);
      const seen = await page.evaluate(() => window.progressSeen);
      assert.ok(seen.some((v) => v > 0 && v < 1), `the progress bar showed parts done: ${seen}`);
    } finally {
      await close(opened);
    }
  });
});

describe("the file's date order", () => {
  test("each order is offered with a date written in it", async () => {
    const expected = {
      "en-GB": ["31/12/1990", "12/31/1990", "31/12/1990", "1990/12/31"],
      "de-DE": ["31.12.1990", "12.31.1990", "31.12.1990", "1990.12.31"],
      "sv-SE": ["1990-12-31", "12-31-1990", "31-12-1990", "1990-12-31"],
    };
    for (const [locale, dates] of Object.entries(expected)) {
      const opened = await batchPage(locale);
      try {
        const options = await opened.page.$$eval("#BatchOrder option", (os) => os.map((o) => o.textContent));
        assert.deepEqual(options, [
          `as this browser writes them (${dates[0]})`,
          `month first (${dates[1]})`,
          `day first (${dates[2]})`,
          `year first (${dates[3]})`,
        ]);
      } finally {
        await close(opened);
      }
    }
  });

  const monthFirst = "birth,event,mode\n03/15/1950,03/15/1990,age\n12/31/1899,01/01/1900,age\n01/02/1900,02/01/1900,age\n";
  const cases = [
    { name: "a month-first file in a day-first browser", locale: "en-GB", order: 1, text: monthFirst, message: "every row answered." },
    {
      name: "the same file read as the browser writes dates",
      locale: "en-GB",
      order: 0,
      text: monthFirst,
      message: "2 rows of 3 could not be answered; the column error of the result says why.",
    },
    { name: "a day-first file in a month-first browser", locale: "en-US", order: 2, text: "birth,event,mode\n15/03/1950,15/03/1990,age\n31/12/1899,,event\n", message: "every row answered." },
    { name: "a year-first file in a day-first browser", locale: "de-DE", order: 3, text: "birth;event;mode\n1950.03.15;1990.03.15;age\n", message: "every row answered." },
  ];
  for (const share of kShares) {
    for (const c of cases) {
      test(`${c.name} (${share.name})`, async () => {
        const path = inputFile("order.csv", c.text);
        const expected = calc(path, { locale: c.locale, order: c.order });
        const opened = await batchPage(c.locale, undefined, share);
        try {
          await choose(opened.page, path, { order: c.order });
          const { message, result } = await offered(opened);
          assert.ok(result, message);
          assert.equal(result.toString(), expected.stdout.toString());
          assert.equal(message, `order.csv: ${c.message}`);
        } finally {
          await close(opened);
        }
      });
    }
  }

  test("the order chosen changes the answers, and stays chosen for the next file", async () => {
    const path = inputFile("order.csv", monthFirst);
    const asBrowser = calc(path, { locale: "en-GB" }).stdout.toString();
    const asChosen = calc(path, { locale: "en-GB", order: 1 }).stdout.toString();
    assert.notEqual(asBrowser, asChosen);
    const opened = await batchPage("en-GB");
    try {
      await choose(opened.page, path, { order: 1 });
      assert.equal((await offered(opened)).result.toString(), asChosen);
      assert.equal(await opened.page.$eval("#BatchOrder", (s) => s.value), "1");
      await choose(opened.page, path, { order: 0 });
      assert.equal((await offered(opened)).result.toString(), asBrowser);
    } finally {
      await close(opened);
    }
  });
});

describe("nothing half-offered, and the page's own words", () => {
  const elf = Buffer.concat([Buffer.from("\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00", "latin1"), Buffer.from("\r\x00\x3e\x00\x01\rbirth\r")]);
  const cases = [
    { name: "a quoted field without its closing quote", text: 'birth,event,mode\n"03/15/1950,03/15/1990,age\n', message: "line 2: a quoted field has no closing quote." },
    { name: "a row with more fields than the header", text: "birth,event,mode\n03/15/1950,03/15/1990,age\n1,2,3,4\n", message: "line 3: the row has 4 fields, the header 3 fields." },
    { name: "an empty file", text: "", message: "the file is empty: a CSV file starts with a header row that names its columns." },
    {
      name: "two columns of the same name",
      text: "birth,Birth,mode\n",
      message: "the header has two columns named “birth”. Rename one of them and choose the file again.",
    },
    {
      name: "a program, not text",
      text: elf,
      message: "this is not a text file. Choose a CSV file (text with a header row and values separated by commas, semicolons or tabs).",
    },
    {
      name: "old Mac line ends",
      text: "birth,event,mode\r03/15/1950,03/15/1990,age\r",
      message: "its lines end in a lone CR (old Mac text). Save it again with Windows or Unix line ends and choose it again.",
    },
    { name: "text after a closing quote", text: 'birth,event,mode\n"03/15/1950"x,03/15/1990,age\n', message: "line 2: text follows the closing quote of a field." },
    {
      name: "a row over 16 MiB",
      text: `birth,event,mode\n03/15/1950,03/15/1990,age\n${"x".repeat(17 << 20)}\n`,
      message: "line 3: the row is longer than 16 MiB.",
    },
    {
      name: "a bad row far down, in a later piece",
      text: `${manyRows(50)}1,2,3\n`,
      message: "line 52: the row has 3 fields, the header 7 fields.",
    },
    {
      name: "a quote left open far down, running past the cuts",
      text: `${manyRows(50)}"1/1/1900,,0,0,0,event,x\n${manyRows(20).split("\n").slice(1).join("\n")}`,
      message: "line 52: a quoted field has no closing quote.",
    },
  ];
  for (const share of kShares) {
    for (const c of cases) {
      test(`${c.name} (${share.name})`, async () => {
        const good = inputFile("good.csv", kMixed);
        const bad = inputFile("bad.csv", c.text);
        const expected = calc(bad, { mode: "age" });
        assert.equal(expected.status, 2, expected.stderr);
        const opened = await batchPage("en-US", "RBage", share);
        try {
          // A result offered before is withdrawn.
          await choose(opened.page, good);
          assert.ok((await offered(opened)).result);
          await choose(opened.page, bad);
          const { message, result } = await offered(opened);
          assert.equal(result, null);
          assert.equal(message, `bad.csv: ${c.message}`);
          ownWords(message);
          // A line the page names is the one orvane-calc names.
          const named = /line \d+:/.exec(message);
          if (named) assert.ok(expected.stderr.includes(named[0]), expected.stderr);
        } finally {
          await close(opened);
        }
      });
    }
  }

  test("no mode column and no mode chosen", async () => {
    const path = inputFile("modeless.csv", "birth,event\n03/15/1950,03/15/1990\n");
    const opened = await batchPage("en-US");
    try {
      await choose(opened.page, path);
      const { message, result } = await offered(opened);
      assert.equal(result, null);
      assert.equal(message, "modeless.csv: choose a mode (Age at Event, Birth Date or Event Date) above, or give the file a column named mode.");
    } finally {
      await close(opened);
    }
  });

  test("a file that can no longer be read: the page says so and takes the next file", async () => {
    const path = inputFile("gone.csv", kMixed);
    const opened = await batchPage("en-US");
    try {
      const { page } = opened;
      // A File taken from disk, then deleted before the worker reads it.
      const picker = await page.evaluateHandle(() => {
        const input = document.createElement("input");
        input.type = "file";
        document.body.append(input);
        return input;
      });
      await picker.uploadFile(path);
      // Its size is taken before it goes (a File's size is looked up when
      // first asked for).
      assert.equal(await page.evaluate((input) => input.files[0].size, picker), kMixed.length);
      rmSync(path);
      await page.evaluate((input) => {
        const transfer = new DataTransfer();
        transfer.items.add(input.files[0]);
        input.remove();
        document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, picker);
      await finished(page);
      const { message, result } = await offered(opened);
      assert.equal(result, null);
      assert.match(message, /^gone\.csv: the file could not be read \(.+\)\. Choose it again\.$/);
      const good = inputFile("good.csv", kMixed);
      await choose(page, good);
      assert.equal((await offered(opened)).result.toString(), calc(good).stdout.toString());
    } finally {
      await close(opened);
    }
  });

  test("a second file dropped during a run is refused with a word, and the first completes", async () => {
    const big = manyRows(300000);
    const path = inputFile("first.csv", big);
    const expected = calc(path);
    const opened = await batchPage("en-US");
    try {
      const { page } = opened;
      // Both dropped at once: the second comes while the first is reckoned.
      const shown = await page.evaluate((text, small) => {
        const drop = (name, content) => {
          const transfer = new DataTransfer();
          transfer.items.add(new File([content], name, { type: "text/csv" }));
          document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
        };
        drop("first.csv", text);
        drop("second.csv", small);
        return document.getElementById("BatchMessage").textContent;
      }, big, kMixed);
      assert.equal(shown, "Reckoning first.csv… second.csv was not taken: one file at a time. Choose or drop it again once this one is done.");
      await finished(page);
      const { message, name, result } = await offered(opened);
      assert.equal(name, "first-answers.csv");
      assert.ok(result.equals(expected.stdout), message);
      assert.match(message, /^first\.csv: [\d,]+ rows of 300,000 could not be answered/);
    } finally {
      await close(opened);
    }
  });
});

describe("a file without a column the mode needs: a choice of column", () => {
  const cases = [
    {
      name: "Birth Date without an event column",
      button: "RbBirth",
      mode: "birth",
      text: "name,died,years,months,days\nAnna,03/10/1990,40,0,0\nJohann,,1,0,0\n",
      message: "Birth Date needs the event date, and the file has no column named event. Choose the column that holds it below.",
      labels: ["Event dates in"],
      choose: [["event", "died"]],
      result: "1 row of 2 could not be answered; the column error of the result says why.",
    },
    {
      name: "Age at Event without either date",
      button: "RBage",
      mode: "age",
      text: "name;born;died\nAnna;03/10/1950;03/10/1990\n",
      message:
        "Age at Event needs the birth and event dates, and the file has no column named birth or event. Choose the column that holds each below.",
      labels: ["Birth dates in", "Event dates in"],
      choose: [
        ["birth", "born"],
        ["event", "died"],
      ],
      result: "every row answered.",
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const path = inputFile("household.csv", c.text);
      const expected = calc(path, { mode: c.mode, columns: c.choose });
      const opened = await batchPage("en-US", c.button);
      try {
        const { page } = opened;
        await choose(page, path);
        const refused = await offered(opened);
        assert.equal(refused.result, null);
        assert.equal(refused.message, `household.csv: ${c.message}`);
        ownWords(refused.message);
        const header = c.text.split("\n")[0].split(/[,;]/);
        const offeredChoices = await page.$$eval("#BatchColumnChoices label", (labels) =>
          labels.map((l) => ({ label: l.firstChild.textContent, options: [...l.querySelector("select").options].map((o) => o.value) })),
        );
        assert.deepEqual(offeredChoices, c.labels.map((label) => ({ label, options: header })));
        // The choice is reached by Tab from the file chooser, as the page's
        // other controls are.
        await page.focus("#BatchInput");
        const stops = [];
        for (let i = 0; i <= c.choose.length; ++i) {
          await page.keyboard.press("Tab");
          stops.push(await page.evaluate(() => document.activeElement.id || document.activeElement.tagName));
        }
        assert.deepEqual(stops, [...c.choose.map(() => "SELECT"), "BatchColumnsGo"]);
        for (const [i, [, column]] of c.choose.entries()) {
          await page.select(`#BatchColumnChoices label:nth-child(${i + 1}) select`, column);
        }
        await page.evaluate(() => (document.getElementById("BatchMessage").textContent = ""));
        await page.click("#BatchColumnsGo");
        await finished(page);
        const { message, result } = await offered(opened);
        assert.equal(message, `household.csv: ${c.result}`);
        assert.equal(result.toString(), expected.stdout.toString());
        assert.equal(await page.$eval("#BatchColumns", (e) => e.hidden), true);
      } finally {
        await close(opened);
      }
    });
  }
});

describe("a file of several hundred MB", () => {
  // About 450 MB of rows of every mode, with quoted notes, some holding a
  // line end: written a block at a time.
  function writeLargeFile(path) {
    const fd = openSync(path, "w");
    writeSync(fd, "name,birth,event,years,months,days,mode,note\n");
    const modes = ["age", "birth", "event"];
    for (let block = 0; block < 120; ++block) {
      const rows = [];
      for (let i = 0; i < 100000; ++i) {
        const n = block * 100000 + i;
        const y = 1700 + ((n * 13) % 300);
        const note = n % 9973 === 0 ? `"moved\nto ${n}"` : n % 7 === 0 ? `"of ${block}, ${i}"` : `r${n}`;
        rows.push(`p${n},${1 + (n % 12)}/${1 + ((n * 7) % 31)}/${y},${1 + ((n * 5) % 12)}/${1 + (n % 28)}/${y + (n % 95)},${n % 97},${n % 13},${n % 32},${modes[n % 3]},${note}\n`);
      }
      writeSync(fd, rows.join(""));
    }
    closeSync(fd);
  }

  async function sha256(path) {
    const hash = createHash("sha256");
    for await (const chunk of createReadStream(path, { highWaterMark: 8 << 20 })) hash.update(chunk);
    return hash.digest("hex");
  }

  test("is shared among workers whose memory stays flat, and the download is orvane-calc's", async () => {
    const path = join(folder.path, "parish.csv");
    writeLargeFile(path);
    const expectedPath = join(folder.path, "parish-expected.csv");
    const out = openSync(expectedPath, "w");
    const run = spawnSync(calcPath, [...calcArgs({}), "--input", path], { stdio: ["ignore", out, "pipe"] });
    closeSync(out);
    const failed = /(\d+) of (\d+) rows failed/.exec(run.stderr.toString());
    assert.ok(failed, run.stderr.toString());
    const opened = await batchPage("en-US");
    try {
      const { page } = opened;
      await choose(page, path, { timeout: 600000 });
      const { message, result } = await offered(opened, { keep: true, timeout: 120000 });
      assert.equal(
        message,
        `parish.csv: ${Number(failed[1]).toLocaleString("en-US")} rows of 12,000,000 could not be answered; the column error of the result says why.`,
      );
      assert.equal(await sha256(result), await sha256(expectedPath));
      rmSync(result);
      // Each worker's memory: its WebAssembly memory as it started (16 MiB),
      // and, once what is no longer used is collected, no more in its script
      // heap than its buffers (an output part of 16 MiB and a slice of the
      // file of 8 MiB), the bytes outside the heap included.
      const workers = page.workers();
      assert.ok(workers.length > 1, "the file was shared among workers");
      for (const worker of workers) {
        assert.equal(await worker.evaluate(() => core.HEAPU8.length), 16 << 20);
        await worker.client.send("HeapProfiler.collectGarbage");
        const heap = await worker.client.send("Runtime.getHeapUsage");
        assert.ok(heap.usedSize + (heap.backingStorageSize ?? 0) < 32 << 20, JSON.stringify(heap));
      }
    } finally {
      rmSync(path);
      rmSync(expectedPath);
      await close(opened);
    }
  });
});
