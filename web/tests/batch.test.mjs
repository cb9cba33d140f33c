// Many rows at once in the page: a file through BatchInput (or dropped on
// the page) is reckoned in a worker, and the result that the page offers for
// download is byte for byte what orvane-calc batch writes for the same input
// and settings; a malformed file gives the batch's message and no result.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { calcPath, launch, openPage, readTable, strangeRequests, temporaryFolder } from "./harness.mjs";

const locales = Object.fromEntries(readTable("keystroke_locales.tsv").map((l) => [l.locale, l]));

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
function inputFile(name, text) {
  const path = join(folder.path, `${++files}`, name);
  spawnSync("mkdir", ["-p", join(folder.path, `${files}`)]);
  writeFileSync(path, text);
  return path;
}

// orvane-calc batch on the same file in the locale's settings.
function calc(path, locale, mode) {
  const { sDate, sShortDate } = locales[locale];
  const args = ["batch", ...(mode ? [mode] : []), "--date-separator", sDate, "--short-date-format", sShortDate];
  // On standard input, so that a message names no file.
  const run = spawnSync(calcPath, args, { input: readFileSync(path), maxBuffer: 1 << 30 });
  // The page shows the message without the tool's name before it.
  const message = run.stderr.toString().trim().replace(/^orvane-calc( batch)?: /, "");
  return { status: run.status, stdout: run.stdout, stderr: message };
}

// A page in `locale` with `button` checked, its downloads going to a folder
// of their own.
async function batchPage(locale, button) {
  const opened = await openPage(browser, { locale });
  if (button) await opened.page.click(`#${button}`);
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

const finished = (page) =>
  page.waitForFunction(
    () => !document.getElementById("BatchInput").disabled && document.getElementById("BatchMessage").textContent !== "",
    { timeout: 60000 },
  );

async function choose(page, path) {
  await page.evaluate(() => (document.getElementById("BatchMessage").textContent = ""));
  const input = await page.$("#BatchInput");
  await input.uploadFile(path);
  await finished(page);
}

// What the page offers: the message, and the downloaded result with its name
// (null when nothing is offered).
async function offered({ page, cdp, downloads }) {
  const message = await page.$eval("#BatchMessage", (e) => e.textContent);
  const shown = await page.$eval("#BatchResult", (e) => !e.hidden && e.hasAttribute("href"));
  if (!shown) return { message, result: null };
  const timeout = (what) => new Promise((_, reject) => setTimeout(() => reject(new Error(`no ${what}`)), 20000));
  const begun = Promise.race([new Promise((resolve) => cdp.once("Browser.downloadWillBegin", resolve)), timeout("download")]);
  const done = Promise.race([
    new Promise((resolve) =>
      cdp.on("Browser.downloadProgress", (e) => {
        if (e.state === "completed" || e.state === "canceled") resolve(e);
      }),
    ),
    timeout("completed download"),
  ]);
  begun.catch(() => {});
  done.catch(() => {});
  await page.click("#BatchResult");
  const { suggestedFilename, url } = await begun;
  assert.match(url, /^blob:null\//);
  assert.equal((await done).state, "completed");
  return { message, name: suggestedFilename, result: readFileSync(join(downloads, suggestedFilename)) };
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

describe("the result is orvane-calc batch's", () => {
  const cases = [
    { name: "a mode column, no mode button", locale: "en-US", text: kMixed, file: "census.csv" },
    { name: "a mode column wins over the mode button", locale: "en-US", button: "RBage", text: kMixed, file: "census.csv" },
    {
      name: "no mode column: the mode button",
      locale: "en-US",
      button: "RbBirth",
      mode: "birth",
      text: "Event,Days,Months,Years,note\r\n03/10/1990,0,0,40,\"a, b\"\r\n03/31/2000,0,1,0,x\r\n",
      file: "household.txt",
    },
    {
      name: "semicolons, day first, quoted line ends",
      locale: "de-DE",
      button: "RBEvent",
      mode: "event",
      text: 'name;birth;years\n"Anna\nMaria";29.02.2000;0\nJohann;31.01.2000;1\n;;\n',
      file: "kirchenbuch.csv",
    },
    {
      name: "year first, a byte-order mark, no line end at the end",
      locale: "sv-SE",
      text: "\ufeffbirth,event,mode\n1950-03-15,1990-03-15,age\n1990-03-15,1950-03-15,AGE",
      file: "födda.csv",
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const path = inputFile(c.file, c.text);
      const expected = calc(path, c.locale, c.mode);
      assert.notEqual(expected.status, 2, expected.stderr);
      const opened = await batchPage(c.locale, c.button);
      try {
        await choose(opened.page, path);
        const { message, name, result } = await offered(opened);
        assert.ok(result, message);
        assert.equal(name, c.file.replace(/(\.[^.]+)$/, "-answers$1"));
        assert.equal(result.toString("hex"), expected.stdout.toString("hex"));
        assert.equal(message, expected.status === 0 ? `${c.file}: every row answered.` : `${c.file}: ${expected.stderr}.`);
      } finally {
        await close(opened);
      }
    });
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
    const expected = calc(path, "en-US");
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
      assert.equal(dropped.result.toString(), calc(inputFile("dropped.csv", kMixed), "en-US").stdout.toString());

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
      assert.equal(large.message, `large.csv: ${expected.stderr}.`);
      assert.ok(large.result.equals(expected.stdout), "byte for byte");
      assert.equal(await page.$eval("#BatchProgress", (p) => p.hidden), true);
      const seen = await page.evaluate(() => window.progressSeen);
      assert.ok(seen.some((v) => v > 0 && v < 1), `the progress bar showed parts done: ${seen}`);
    } finally {
      await close(opened);
    }
  });
});

describe("nothing half-offered", () => {
  const cases = [
    { name: "a quoted field without its closing quote", text: 'birth,event,mode\n"03/15/1950,03/15/1990,age\n' },
    { name: "a row with more fields than the header", text: "birth,event,mode\n03/15/1950,03/15/1990,age\n1,2,3,4\n" },
    { name: "an empty file", text: "" },
    { name: "two columns of the same name", text: "birth,Birth,mode\n" },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const good = inputFile("good.csv", kMixed);
      const bad = inputFile("bad.csv", c.text);
      const expected = calc(bad, "en-US", "age");
      assert.equal(expected.status, 2);
      const opened = await batchPage("en-US", "RBage");
      try {
        // A result offered before is withdrawn.
        await choose(opened.page, good);
        assert.ok((await offered(opened)).result);
        await choose(opened.page, bad);
        const { message, result } = await offered(opened);
        assert.equal(result, null);
        assert.equal(message, `bad.csv: ${expected.stderr}.`);
      } finally {
        await close(opened);
      }
    });
  }

  test("no mode column and no mode chosen", async () => {
    const path = inputFile("modeless.csv", "birth,event\n03/15/1950,03/15/1990\n");
    const opened = await batchPage("en-US");
    try {
      await choose(opened.page, path);
      const { message, result } = await offered(opened);
      assert.equal(result, null);
      assert.match(message, /^modeless\.csv: Choose a mode/);
    } finally {
      await close(opened);
    }
  });
});
