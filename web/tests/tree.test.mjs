// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// A whole family tree in the page: a GEDCOM file chosen through TreeInput (or
// dropped) is read and reckoned in a worker; the two downloads are byte for
// byte what orvane-calc gedcom writes with --output and --annotate, the
// summary counts what the report holds, the warnings are the command line's
// with their lines, and the table is sorted and filtered over all its rows
// while only the rows in sight are drawn. A file that is no tree, or too
// large, gets a message; a second file while one is reckoned is refused.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { closeSync, existsSync, ftruncateSync, mkdirSync, openSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { calcPath, launch, openPage, root, strangeRequests, temporaryFolder } from "./harness.mjs";

const data = (name) => join(root, "gedcom/tests/data", name);
const COLUMNS = ["id", "name", "event", "date", "age", "age_reckoned", "birth_estimated", "problem"];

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
function inputFile(name, bytes) {
  const dir = join(folder.path, `${++files}`);
  mkdirSync(dir, { recursive: true });
  const path = join(dir, name);
  writeFileSync(path, bytes);
  return path;
}

// orvane-calc gedcom on the file: the report, the annotated copy and the
// warnings it prints (file name and all).
function calc(path) {
  const dir = join(folder.path, `calc-${++files}`);
  mkdirSync(dir);
  const csv = join(dir, "report.csv");
  const copy = join(dir, "annotated.ged");
  const run = spawnSync(calcPath, ["gedcom", "--input", path, "--output", csv, "--annotate", copy], { maxBuffer: 1 << 30 });
  assert.equal(run.status, 0, run.stderr.toString());
  const prefix = `orvane-calc: ${path}: `;
  const warnings = run.stderr
    .toString()
    .split("\n")
    .filter((l) => l !== "")
    .map((l) => {
      assert.ok(l.startsWith(prefix), l);
      return l.slice(prefix.length);
    });
  return { csv: readFileSync(csv), annotated: readFileSync(copy), warnings };
}

// The records of an RFC 4180 text, each an object of the eight columns.
function parseCsv(text) {
  const records = [];
  let field = "";
  let record = [];
  let quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        ++i;
      } else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ",") {
      record.push(field);
      field = "";
    } else if (c === "\n") {
      record.push(field);
      records.push(record);
      record = [];
      field = "";
    } else field += c;
  }
  const [header, ...rows] = records;
  assert.deepEqual(header, COLUMNS);
  return rows.map((cells) => Object.fromEntries(COLUMNS.map((c, i) => [c, cells[i]])));
}

// The file's text, whatever its byte form.
function decode(bytes) {
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return new TextDecoder("utf-16le").decode(bytes);
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return new TextDecoder("utf-16be").decode(bytes);
  return bytes.toString("latin1");
}

// The words of each problem kind in the summary, and how to know it in the
// problem column, written out here apart from the page and the library.
const KINDS = [
  ["the recorded age disagrees with the birth date", /the recorded age disagrees with the birth date/],
  ["the event is before the birth", /the event is before the birth/],
  ["death before birth", /(^|; )death before birth/],
  ["burial before death", /burial before death/],
  ["born when the mother was under 12", /born when the mother was under 12/],
  ["born when the father was under 12", /born when the father was under 12/],
  ["born after the mother's death", /born after the mother's death/],
  ["born more than a year after the father's death", /born more than a year after the father's death/],
  ["an age over 120 at the event", /an age over 120 at the event/],
  ["Invalid argument to date encode", /Invalid argument to date encode/],
  ["the birth estimates share no date", /the birth estimates share no date/],
  ["cannot read the date", /cannot read the date '/],
  ["the date is not reckoned", /the date '.*?' is not reckoned/],
  ["cannot read the age", /cannot read the age '/],
  ["the age is not of the GEDCOM form", /the age '.*?' is not of the GEDCOM form/],
  ["the age is beyond what can be reckoned", /the age '.*?' is beyond what can be reckoned/],
  ["a dual year read as either year", /the dual year .* read as either year/],
  ["the event is after the death", /the event is after the death/],
  ["married after the spouse's death", /married after the spouse's death/],
  ["is their own ancestor", /is their own ancestor/],
];

// A small tree (data/family.ged) with something wrong at every turn: lines not of the form, a
// level that jumps, an unknown and a user tag, a link to nobody, a death
// before the birth, a mother under 12, a child after the mother's death, an
// age that disagrees, an estimated birth, a name with accents and a comma.
const kTroubled = readFileSync(join(root, "web/tests/data/family.ged"), "utf8");

// Text without case or accents, as the filter and the sort see it.
const fold = (text) => text.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();

// A page whose downloads go to a folder of their own.
async function treePage(options = {}) {
  const opened = await openPage(browser, options);
  await opened.page.setViewport({ width: 1100, height: 900 });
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

const settled = (page) =>
  page.waitForFunction(
    () => !document.getElementById("TreeInput").disabled && /: |is no|too large|memory/.test(document.getElementById("TreeMessage").textContent),
    { timeout: 120000 },
  );

async function choose(page, path) {
  await page.evaluate(() => (document.getElementById("TreeMessage").textContent = ""));
  const input = await page.$("#TreeInput");
  await input.uploadFile(path);
  await settled(page);
}

// A download link clicked, and the file it saved.
async function download({ page, cdp, downloads }, id) {
  const timeout = (what) => new Promise((_, reject) => setTimeout(() => reject(new Error(`no ${what}`)), 30000));
  const begun = Promise.race([new Promise((resolve) => cdp.once("Browser.downloadWillBegin", resolve)), timeout("download")]);
  let listener;
  const done = Promise.race([
    new Promise((resolve) => {
      listener = (e) => {
        if (e.state === "completed" || e.state === "canceled") resolve(e);
      };
      cdp.on("Browser.downloadProgress", listener);
    }),
    timeout("completed download"),
  ]);
  begun.catch(() => {});
  done.catch(() => {});
  await page.click(`#${id}`);
  const { suggestedFilename, url } = await begun;
  assert.match(url, /^blob:null\//);
  assert.equal((await done).state, "completed");
  cdp.off("Browser.downloadProgress", listener);
  return { name: suggestedFilename, bytes: readFileSync(join(downloads, suggestedFilename)) };
}

// The rows drawn in the table: their row numbers and cells.
const drawnRows = (page) =>
  page.$$eval("#TreeRows tr[data-row]", (trs) => trs.map((tr) => ({ row: Number(tr.dataset.row), cells: [...tr.cells].map((td) => td.textContent) })));
const view = (page) => page.evaluate(() => window.orvaneTree.view());

// The view the table shows once `act` has asked for a new one.
async function viewAfter(page, act) {
  const before = await page.evaluate(() => window.orvaneTree.viewsMade());
  await act();
  await page.waitForFunction((b) => window.orvaneTree.viewsMade() > b, { timeout: 30000 }, before);
  return view(page);
}

// Problem rows first, each group in file order.
const problemsFirst = (rows, indices = rows.map((_, i) => i)) => [
  ...indices.filter((i) => rows[i].problem !== ""),
  ...indices.filter((i) => rows[i].problem === ""),
];

describe("the downloads and the summary are the command line's", () => {
  const cases = [
    { name: "a tree with warnings and problems of many kinds", file: "troubled.ged", bytes: Buffer.from(kTroubled) },
    { name: "the same with CR LF line ends", file: "troubled-crlf.ged", bytes: Buffer.from(kTroubled.replaceAll("\n", "\r\n")) },
    { name: "royal92: 3,010 people", file: "royal92.ged", path: data("royal92.ged") },
    { name: "bronte: estimated births added to the copy", file: "bronte.ged", path: data("bronte.ged") },
    { name: "UTF-16 little-endian", file: "utf16le.ged", path: data("utf16le.ged") },
    { name: "UTF-16 big-endian", file: "utf16be.ged", path: data("utf16be.ged") },
    { name: "ANSEL", file: "ansel.ged", path: data("ansel.ged") },
    { name: "ages written every way", file: "ages.ged", path: data("ages.ged") },
    { name: "a tree of nobody", file: "nobody.ged", bytes: Buffer.from("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 TRLR\n") },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const path = inputFile(c.file, c.path ? readFileSync(c.path) : c.bytes);
      const expected = calc(path);
      const rows = parseCsv(expected.csv.toString("utf8"));
      const opened = await treePage();
      const { page } = opened;
      try {
        await choose(page, path);
        const stem = c.file.replace(/\.ged$/, "");
        assert.equal(await page.$eval("#TreeMessage", (e) => e.textContent), `${c.file}: ${rows.length.toLocaleString("en-US")} ${rows.length === 1 ? "row" : "rows"} reckoned.`);

        assert.equal(await page.$eval("#Tree", (e) => e.dataset.state), "ready");
        const report = await download(opened, "TreeReportCsv");
        assert.equal(report.name, `${stem}-report.csv`);
        assert.ok(report.bytes.equals(expected.csv), "the report is orvane-calc gedcom --output's, byte for byte");
        const copy = await download(opened, "TreeAnnotated");
        assert.equal(copy.name, `${stem}-annotated.ged`);
        assert.ok(copy.bytes.equals(expected.annotated), "the copy is orvane-calc gedcom --annotate's, byte for byte");

        // The summary's counts, each against the file or the report.
        const summary = await page.$eval("#TreeSummary", (e) => e.textContent);
        const figure = (words) => {
          const m = summary.match(new RegExp(`(?:^|[ :;,] ?)([0-9][0-9,]*) ${words.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}(?=[,;.:])`));
          return m ? Number(m[1].replaceAll(",", "")) : 0;
        };
        const text = decode(readFileSync(path));
        const people = text.split(/\r\n|\r|\n/).filter((l) => /^0 @[^@]+@ INDI\b/.test(l.replace(/^\uFEFF/, ""))).length;
        assert.equal(figure(people === 1 ? "person" : "people"), people, summary);
        const estimated = decode(expected.annotated).split(/\r\n|\r|\n/).filter((l) => / NOTE Estimated by Orvane/.test(l)).length;
        assert.equal(figure(estimated === 1 ? "birth estimated" : "births estimated"), estimated, summary);
        for (const [words, pattern] of KINDS) assert.equal(figure(words), rows.filter((r) => pattern.test(r.problem)).length, `${words} in ${summary}`);
        const problems = KINDS.reduce((n, [, pattern]) => n + rows.filter((r) => pattern.test(r.problem)).length, 0);
        if (problems === 0) assert.match(summary, /no problems/);
        else assert.equal(figure(problems === 1 ? "problem" : "problems"), problems);
        assert.equal(await page.$eval("#TreeShown", (e) => e.textContent), `${rows.length.toLocaleString("en-US")} ${rows.length === 1 ? "row" : "rows"}`);

        // The warnings: the command line's, line by line.
        const warnings = await page.$$eval("#TreeWarnings li", (items) => items.map((li) => li.textContent));
        assert.deepEqual(
          warnings,
          expected.warnings.map((w) => w.replace(/^line ([0-9]+): /, (_, n) => `line ${Number(n).toLocaleString("en-US")} `)),
        );
        if (expected.warnings.length === 0) assert.match(summary, /no warnings\.$/);
        else assert.equal(figure(expected.warnings.length === 1 ? "warning" : "warnings"), expected.warnings.length);

        // The table: problem rows first, the cells as in the report.
        assert.deepEqual(await view(page), problemsFirst(rows));
        const drawn = await drawnRows(page);
        assert.equal(drawn.length > 0, rows.length > 0);
        for (const d of drawn) assert.deepEqual(d.cells, COLUMNS.map((col) => rows[d.row][col]), `row ${d.row}`);
        const marked = await page.$$eval("#TreeRows tr[data-row]", (trs) => trs.map((tr) => tr.classList.contains("problem")));
        assert.deepEqual(marked, drawn.map((d) => rows[d.row].problem !== ""));
      } finally {
        await close(opened);
      }
    });
  }
});

describe("the table", () => {
  test("sorted by any column, either way, stable on file order", async () => {
    const path = inputFile("royal92.ged", readFileSync(data("royal92.ged")));
    const rows = parseCsv(calc(path).csv.toString("utf8"));
    const opened = await treePage();
    const { page } = opened;
    try {
      await choose(page, path);
      // Rows that sort alike stay in file order, whichever way.
      const base = rows.map((_, i) => i);
      const sortBy = (c) => viewAfter(page, () => page.click(`#TreeHead button[data-column="${c}"]`));
      const number = (id) => Number(id.replace(/^I/, ""));

      // By id: I2 before I10, the ids being I1 to I3010; a person's rows
      // in file order.
      const byId = [...base].sort((a, b) => number(rows[a].id) - number(rows[b].id));
      assert.deepEqual(await sortBy(0), byId);
      assert.equal(await page.$eval('#TreeHead th[aria-sort]', (th) => `${th.textContent} ${th.getAttribute("aria-sort")}`), "id ascending");
      const byIdDown = [...base].sort((a, b) => number(rows[b].id) - number(rows[a].id));
      assert.deepEqual(await sortBy(0), byIdDown);
      assert.equal(await page.$eval('#TreeHead th[aria-sort]', (th) => th.getAttribute("aria-sort")), "descending");
      const first = (await drawnRows(page))[0];
      assert.equal(first.cells[0], rows[byIdDown[0]].id);

      // By date: in time, whatever the form of the date; a plain year or
      // day of a year stands for its first day, rows without a date last.
      const years = (await sortBy(3)).map((i) => rows[i].date);
      const plain = years.map((d) => d.match(/^(?:(?:[0-9]{1,2} )?(?:JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC) )?([0-9]{3,4})$/)).filter(Boolean).map((m) => Number(m[1]));
      assert.ok(plain.length > 1000);
      for (let i = 1; i < plain.length; ++i) assert.ok(plain[i - 1] <= plain[i], `${plain[i - 1]} before ${plain[i]}`);
      assert.ok(years.findIndex((d) => d === "") === -1 || years.slice(years.findIndex((d) => d === "")).every((d) => d === ""), "rows without a date last");

      // By event, a text: in the order of the tags, each in file order.
      const byEvent = [...base].sort((a, b) => (rows[a].event < rows[b].event ? -1 : rows[a].event > rows[b].event ? 1 : 0));
      assert.deepEqual(await sortBy(2), byEvent);

      // By age_reckoned: by the youngest age, the empty cells last.
      const ages = (await sortBy(5)).map((i) => rows[i].age_reckoned);
      const days = ages.filter((a) => a !== "").map((a) => a.match(/^([0-9]+)y ([0-9]+)m ([0-9]+)d/)).map((m) => (Number(m[1]) * 12 + Number(m[2])) * 31 + Number(m[3]));
      for (let i = 1; i < days.length; ++i) assert.ok(days[i - 1] <= days[i]);
      assert.ok(ages.slice(days.length).every((a) => a === ""));
    } finally {
      await close(opened);
    }
  });

  test("filtered by name, id and problem, folding case (accented letters too), and by problem kind", async () => {
    const path = inputFile("royal92.ged", readFileSync(data("royal92.ged")));
    const rows = parseCsv(calc(path).csv.toString("utf8"));
    const opened = await treePage();
    const { page } = opened;
    try {
      await choose(page, path);
      const filter = (text) =>
        viewAfter(page, () =>
          page.$eval(
            "#TreeFilter",
            (e, t) => {
              e.value = t;
              e.dispatchEvent(new Event("input"));
            },
            text,
          ),
        );
      const all = rows.map((_, i) => i);
      const holding = (needle, among = rows) => problemsFirst(among, among.map((_, i) => i).filter((i) => [among[i].name, among[i].id, among[i].problem].some((t) => fold(t).includes(needle))));
      for (const [typed, needle] of [
        ["STUART", "stuart"],
        ["  Stuart ", "stuart"],
        ["i12", "i12"],
        ["before the birth", "before the birth"],
      ]) {
        const expected = holding(needle);
        assert.ok(expected.length > 0 && expected.length < rows.length, `${typed} picks out some rows`);
        assert.deepEqual(await filter(typed), expected, typed);
        assert.equal(await page.$eval("#TreeShown", (e) => e.textContent), `${expected.length.toLocaleString("en-US")} of ${rows.length.toLocaleString("en-US")} rows`);
        for (const d of await drawnRows(page)) assert.ok(expected.includes(d.row));
      }
      // Nothing matches: an empty table, no rows drawn.
      assert.deepEqual(await filter("no such person anywhere"), []);
      assert.deepEqual(await drawnRows(page), []);
      await filter("");

      // The kinds: one of them, any, none; and with a text as well.
      const kinds = await page.$$eval("#TreeKind option", (os) => os.map((o) => ({ value: o.value, text: o.textContent })));
      const pick = (value) => viewAfter(page, () => page.select("#TreeKind", value));
      const mother = kinds.find((k) => k.text.startsWith("born after the mother's death ("));
      assert.ok(mother, JSON.stringify(kinds));
      const withKind = all.filter((i) => rows[i].problem.includes("born after the mother's death"));
      assert.equal(mother.text, `born after the mother's death (${withKind.length})`);
      assert.deepEqual(await pick(mother.value), withKind);
      assert.deepEqual(await pick(kinds.find((k) => k.text === "rows without a problem").value), all.filter((i) => rows[i].problem === ""));
      assert.deepEqual(await pick(kinds.find((k) => k.text === "any problem").value), all.filter((i) => rows[i].problem !== ""));
      const both = all.filter((i) => rows[i].problem !== "" && rows[i].name.toLowerCase().includes("romanov"));
      assert.ok(both.length > 0);
      assert.deepEqual(await filter("Romanov"), both);

      // Accented capitals match their small letters, and letters match with
      // or without their accents.
      const troubled = inputFile("troubled.ged", Buffer.from(kTroubled));
      const small = parseCsv(calc(troubled).csv.toString("utf8"));
      await choose(page, troubled);
      for (const [typed, needle] of [
        ["BRONTË", "bronte"],
        ["bronte", "bronte"],
        ["élise", "elise"],
        ["JOSE GARCÍA", "jose garcia"],
      ]) {
        const expected = holding(needle, small);
        assert.ok(expected.length > 0 && expected.length < small.length, typed);
        assert.deepEqual(await filter(typed), expected, typed);
      }
    } finally {
      await close(opened);
    }
  });

  test("only the rows in sight are drawn, to the last row of the view", async () => {
    const path = inputFile("royal92.ged", readFileSync(data("royal92.ged")));
    const rows = parseCsv(calc(path).csv.toString("utf8"));
    const opened = await treePage();
    const { page } = opened;
    try {
      await choose(page, path);
      const order = await view(page);
      const top = await drawnRows(page);
      assert.ok(top.length < 60, `${top.length} rows drawn of ${rows.length}`);
      assert.deepEqual(top.map((d) => d.row), order.slice(0, top.length));
      for (const at of [0.5, 1]) {
        await page.$eval("#TreeReport", (e, f) => (e.scrollTop = (e.scrollHeight - e.clientHeight) * f), at);
        await page.waitForFunction((f) => {
          const last = [...document.querySelectorAll("#TreeRows tr[data-row]")].at(-1);
          return f < 1 || Number(last?.dataset.row) === window.orvaneTree.view().at(-1);
        }, { timeout: 10000 }, at);
        const drawn = await drawnRows(page);
        assert.ok(drawn.length > 0 && drawn.length < 60);
        // The rows drawn are a stretch of the view, in its order, and they
        // fill the scroller's height where it shows.
        const from = order.indexOf(drawn[0].row);
        assert.deepEqual(drawn.map((d) => d.row), order.slice(from, from + drawn.length));
        for (const d of drawn) assert.deepEqual(d.cells, COLUMNS.map((c) => rows[d.row][c]));
        const seen = await page.$eval("#TreeReport", (e) => {
          const box = e.getBoundingClientRect();
          const trs = [...e.querySelectorAll("tr[data-row]")].filter((tr) => {
            const r = tr.getBoundingClientRect();
            return r.bottom > box.top && r.top < box.bottom;
          });
          return trs.length;
        });
        assert.ok(seen >= 8, `${seen} rows in sight`);
        if (at === 1) assert.equal(drawn.at(-1).row, order.at(-1));
      }
    } finally {
      await close(opened);
    }
  });
});

describe("the keyboard", () => {
  test("Tab reaches every control of the tree; arrows in the table move the selection and the time line", async () => {
    const path = inputFile("family.ged", Buffer.from(kTroubled));
    const rows = parseCsv(calc(path).csv.toString("utf8"));
    const opened = await treePage();
    const { page } = opened;
    try {
      await choose(page, path);
      await page.focus("#BatchInput");
      const seen = [];
      for (let i = 0; i < 15; ++i) {
        await page.keyboard.press("Tab");
        seen.push(await page.evaluate(() => document.activeElement.id || document.activeElement.textContent));
      }
      assert.deepEqual(seen, ["TreeInput", "TreeReportCsv", "TreeAnnotated", "TreeFilter", "TreeKind", "TreeReport", ...COLUMNS, "Birth"]);
      await page.focus("#TreeReport");
      const order = await view(page);
      for (const [key, at] of [["ArrowDown", 0], ["ArrowDown", 1], ["ArrowDown", 2], ["ArrowUp", 1]]) {
        await page.keyboard.press(key);
        await page.waitForFunction((r) => document.querySelector("#TreeRows tr[aria-selected]")?.dataset.row === String(r), { timeout: 5000 }, order[at]);
        const person = rows[order[at]];
        await page.waitForFunction((caption) => document.getElementById("TreeTimelineCaption").textContent === caption, { timeout: 5000 }, `The life of ${person.name} (${person.id})`);
      }
      // A header sorts by Enter as by a click.
      // Élise between the D's and the F's, not after Thomas.
      const byName = [...order].sort((a, b) => (fold(rows[a].name) < fold(rows[b].name) ? -1 : fold(rows[a].name) > fold(rows[b].name) ? 1 : a - b));
      assert.deepEqual(byName.map((i) => rows[i].name.split(" ")[0]), ["Élise", "Élise", "Élise", "José", "Kit", "Thomas", "Thomas", "Thomas"]);
      await page.focus('#TreeHead button[data-column="1"]');
      assert.deepEqual(await viewAfter(page, () => page.keyboard.press("Enter")), byName);
    } finally {
      await close(opened);
    }
  });
});

describe("the time line", () => {
  test("a row's person: the events with their ages, the problem, the mother's death it is about", async () => {
    const path = inputFile("troubled.ged", Buffer.from(kTroubled));
    const rows = parseCsv(calc(path).csv.toString("utf8"));
    for (const scheme of ["light", "dark"]) {
      const opened = await treePage({ colorScheme: scheme });
      const { page } = opened;
      try {
        await choose(page, path);
        // Kit's birth: after the mother's death, and the mother under 12.
        const kit = rows.findIndex((r) => r.id === "I3" && r.event === "BIRT");
        assert.match(rows[kit].problem, /born after the mother's death/);
        await page.click(`#TreeRows tr[data-row="${kit}"]`);
        await page.waitForSelector("#TreeTimelinePicture svg");
        assert.equal(await page.$eval("#TreeTimelineCaption", (e) => e.textContent), "The life of Kit Brontë (I3)");
        const texts = await page.$$eval("#TreeTimelinePicture svg text", (ts) => ts.map((t) => t.textContent));
        assert.ok(texts.includes("birth 5 JAN 1855"), texts.join(" | "));
        assert.ok(texts.includes(`⚠ ${rows[kit].problem}`), texts.join(" | "));
        assert.ok(texts.includes("mother's death 1 JAN 1849: Élise Brontë, née Smith"), texts.join(" | "));
        assert.ok(texts.includes("father's birth 1840: Thomas Brontë"), texts.join(" | "));
        assert.deepEqual(await page.$eval("#TreeRows tr[aria-selected]", (tr) => tr.dataset.row), String(kit));
        // The marks lie on the axis where their years are: the birth in 1855
        // right of the mother's death in 1849.
        const xs = await page.$$eval("#TreeTimelinePicture svg g.lane", (gs) =>
          gs.map((g) => ({ label: g.querySelector("text.label").textContent, x: Number((g.querySelector(".day")?.getAttribute("cx") ?? g.querySelector(".day")?.getAttribute("x")) ?? NaN) })),
        );
        const at = (label) => xs.find((l) => l.label.startsWith(label)).x;
        assert.ok(at("birth 5 JAN 1855") > at("mother's death"));
        assert.ok(at("mother's death") > at("father's birth"));

        // Thomas's census: the recorded and the reckoned age, the estimate
        // drawn as a span.
        // The filter waits for typing to stop: click only once the table
        // shows its rows, or the click lands on a row that is about to move.
        const filtered = await viewAfter(page, () =>
          page.$eval("#TreeFilter", (e) => {
            e.value = "Thomas";
            e.dispatchEvent(new Event("input"));
          }),
        );
        assert.ok(filtered.length > 0 && filtered.every((i) => rows[i].name.startsWith("Thomas")), filtered.join(" "));
        const census = rows.findIndex((r) => r.id === "I2" && r.event === "CENS");
        await page.waitForSelector(`#TreeRows tr[data-row="${census}"]`);
        await page.click(`#TreeRows tr[data-row="${census}"]`);
        await page.waitForFunction(() => document.getElementById("TreeTimelineCaption").textContent.includes("Thomas"));
        const lane = await page.$$eval("#TreeTimelinePicture svg g.lane.selected text", (ts) => ts.map((t) => t.textContent));
        assert.equal(lane[0], "census 6 JUN 1841");
        assert.equal(lane[1], `age ${rows[census].age} recorded, ${rows[census].age_reckoned} reckoned, birth ${rows[census].birth_estimated}`);
        assert.equal(await page.$$eval("#TreeTimelinePicture svg g.lane.selected .estimate", (es) => es.length), 1);
        // Legible: no text of the picture runs past its edge.
        const outside = await page.$eval("#TreeTimelinePicture svg", (svg) => {
          const box = svg.getBoundingClientRect();
          return [...svg.querySelectorAll("text")].filter((t) => {
            const r = t.getBoundingClientRect();
            return r.left < box.left - 1 || r.right > box.right + 1;
          }).length;
        });
        assert.equal(outside, 0);
      } finally {
        await close(opened);
      }
    }
  });
});

describe("files that are no tree, too large, or come too soon", () => {
  const cases = [
    { name: "a CSV file", file: "census.ged", bytes: Buffer.from("birth,event\n03/15/1950,03/15/1990\n") },
    { name: "an empty file", file: "empty.ged", bytes: Buffer.alloc(0) },
    { name: "a picture", file: "photo.ged", bytes: Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13]) },
  ];
  for (const c of cases) {
    test(`no tree: ${c.name}`, async () => {
      const path = inputFile(c.file, c.bytes);
      const run = spawnSync(calcPath, ["gedcom", "--input", path, "--output", join(folder.path, "none.csv")]);
      assert.equal(run.status, 2);
      const why = run.stderr.toString().trim().replace(`orvane-calc: ${path}: `, "");
      const opened = await treePage();
      const { page } = opened;
      try {
        // After a good tree, so that the old report must go.
        await choose(page, inputFile("good.ged", Buffer.from(kTroubled)));
        await choose(page, path);
        assert.equal(await page.$eval("#TreeMessage", (e) => e.textContent), `${c.file} is no GEDCOM family tree: ${why}.`);
        assert.equal(await page.$eval("#TreeResult", (e) => e.hidden), true);
        assert.equal(await page.$$eval("#TreeRows tr", (trs) => trs.length), 0);
        assert.equal(await page.$eval("#Tree", (e) => e.dataset.state), "failed");
        // Nothing of the tree before is offered any more.
        assert.equal(await page.$eval("#TreeReportCsv", (e) => e.hasAttribute("href")), false);
        assert.equal(await page.$eval("#TreeSummary", (e) => e.textContent), "");
      } finally {
        await close(opened);
      }
    });
  }

  test("too large for the browser's memory: the limit said, nothing read, the page still working", async () => {
    const path = join(folder.path, "huge.ged");
    const fd = openSync(path, "w");
    ftruncateSync(fd, 300 * 1024 * 1024); // sparse: no disk taken
    closeSync(fd);
    const opened = await treePage();
    const { page } = opened;
    try {
      await choose(page, path);
      assert.equal(
        await page.$eval("#TreeMessage", (e) => e.textContent),
        "huge.ged is 300 MB: too large for the page, which reads trees of up to 256 MB in the browser's memory. orvane-calc gedcom reads it.",
      );
      assert.equal(await page.$eval("#TreeProgress", (e) => e.hidden), true);
      // The next tree is read.
      await choose(page, inputFile("small.ged", Buffer.from(kTroubled)));
      assert.match(await page.$eval("#TreeMessage", (e) => e.textContent), /^small\.ged: [0-9]+ rows reckoned\.$/);
    } finally {
      await close(opened);
    }
  });

  test("a second file dropped while one is reckoned is refused with a message; a .ged dropped anywhere is the tree's", async () => {
    // Large enough to be still at work when the second comes.
    const big = join(folder.path, "big.ged");
    const out = openSync(big, "w");
    spawnSync("python3", [join(root, "bench/gedcom_tree.py"), "60000"], { stdio: ["ignore", out, "inherit"] });
    closeSync(out);
    const opened = await treePage();
    const { page } = opened;
    try {
      const input = await page.$("#TreeInput");
      await input.uploadFile(big);
      await page.waitForFunction(() => document.getElementById("TreeInput").disabled);
      assert.equal(await page.$eval("#TreeProgress", (e) => e.hidden), false);
      assert.match(await page.$eval("#Tree", (e) => e.dataset.state), /^(reading|shown)$/);
      // The page answers meanwhile: a reckoning in the form above.
      await page.click("#RBage");
      assert.equal(await page.$eval("#RBage", (e) => e.checked), true);
      const drop = (target, name) =>
        page.evaluate(
          (t, n, text) => {
            const transfer = new DataTransfer();
            transfer.items.add(new File([text], n));
            document.querySelector(t).dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
          },
          target,
          name,
          kTroubled,
        );
      await drop("#Tree", "second.ged");
      assert.equal(
        await page.$eval("#TreeNotice", (e) => e.textContent),
        "second.ged was not read: big.ged is still being reckoned. Choose or drop it again once that is done.",
      );
      await settled(page);
      assert.match(await page.$eval("#TreeMessage", (e) => e.textContent), /^big\.ged: [0-9,]+ rows reckoned\.$/);
      assert.match(await page.$eval("#TreeSummary", (e) => e.textContent), /^60,000 people/);
      // Dropped on the page's top, a .ged file goes to the tree, not the batch.
      await page.evaluate(() => (document.getElementById("TreeMessage").textContent = ""));
      await drop("#OrvaneFm", "third.ged");
      await settled(page);
      assert.match(await page.$eval("#TreeMessage", (e) => e.textContent), /^third\.ged: [0-9]+ rows reckoned\.$/);
      assert.equal(await page.$eval("#TreeNotice", (e) => e.textContent), "");
      assert.equal(await page.$eval("#BatchMessage", (e) => e.textContent), "");
    } finally {
      await close(opened);
    }
  });
});
