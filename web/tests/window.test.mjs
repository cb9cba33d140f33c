// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The page as the main window: focus and tab order, Enter and Alt+U, the
// Update command typed key by key, the error box, validation on leaving a
// field, the clipboard, the about box, the colour schemes and zoom, and no
// request of any kind.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { errorShown, focused, launch, marked, openPage, pageUrl, pressKeys, strangeRequests } from "./harness.mjs";

const kInvalidInput = "Invalid input value.  Use escape key to abandon changes.";

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

// Runs `body` on a fresh page; afterwards the page must have made no request
// and shown no script error.
async function withPage(options, body) {
  const opened = await openPage(browser, options);
  try {
    await body(opened.page, opened);
    assert.deepEqual(strangeRequests(opened.requests), [], "requests the page made");
    assert.deepEqual(opened.problems, [], "script errors and console errors");
  } finally {
    await opened.context.close();
  }
}

const value = (page, id) => page.$eval(`#${id}`, (e) => e.value);
const checked = (page, id) => page.$eval(`#${id}`, (e) => e.checked);

// Tab from `from` `count` times; the controls that received the focus.
async function tabWalk(page, from, count, key = "<Tab>") {
  await page.focus(`#${from}`);
  const seen = [];
  for (let i = 0; i < count; ++i) {
    await pressKeys(page, key);
    seen.push(await focused(page));
  }
  return seen;
}

async function dismissError(page) {
  await page.click("#ErrorOK");
  assert.equal(await errorShown(page), null);
}

describe("start and focus", () => {
  test("the start state", () =>
    withPage({}, async (page) => {
      assert.equal(await focused(page), "Birth");
      assert.equal(await marked(page, "Birth"), "[__/__/____]");
      assert.equal(await value(page, "Event"), "__/__/____");
      for (const id of ["Years", "Months", "Days"]) assert.equal(await value(page, id), "0__");
      for (const id of ["RBage", "RbBirth", "RBEvent", "AutoCopy"]) assert.equal(await checked(page, id), false, id);
      assert.equal(await value(page, "Answer"), "");
      assert.equal(await page.title(), "Orvane 1.0b");
    }));

  test("tab order: a radio button is a stop only while checked", () =>
    withPage({}, async (page) => {
      assert.deepEqual(await tabWalk(page, "Birth", 12), [
        "Event", "Years", "Months", "Days", "BitBtn1", "AutoCopy", "Answer", "Button1", "BatchOrder", "BatchInput", "TreeInput", "Birth",
      ]);
      await page.click("#RbBirth");
      assert.deepEqual(await tabWalk(page, "BitBtn1", 2), ["RbBirth", "AutoCopy"]);
      assert.deepEqual(await tabWalk(page, "AutoCopy", 3, "<S-Tab>"), ["RbBirth", "BitBtn1", "Days"]);
      await page.click("#RBEvent");
      assert.equal(await checked(page, "RbBirth"), false);
      assert.deepEqual(await tabWalk(page, "BitBtn1", 1), ["RBEvent"]);
      assert.deepEqual(await tabWalk(page, "Birth", 1, "<S-Tab>"), ["TreeInput"]);
    }));

  test("arrows on buttons move along the tab order and check nothing", () =>
    withPage({}, async (page) => {
      assert.deepEqual(await tabWalk(page, "BitBtn1", 4, "<Right>"), ["RBage", "RbBirth", "RBEvent", "AutoCopy"]);
      assert.deepEqual(await tabWalk(page, "AutoCopy", 2, "<Up>"), ["RBEvent", "RbBirth"]);
      assert.deepEqual(await tabWalk(page, "RBage", 1, "<Left>"), ["BitBtn1"]);
      for (const id of ["RBage", "RbBirth", "RBEvent"]) assert.equal(await checked(page, id), false, id);
      // Space checks the focused radio button.
      await page.focus("#RbBirth");
      await pressKeys(page, "<Space>");
      assert.equal(await checked(page, "RbBirth"), true);
    }));
});

// Update, typed key by key: the fields as "keys" into the fields named, the
// mode, and the answer or the error box's text.
const kUpdates = [
  { locale: "en-US", mode: "RBage", keys: { Birth: "03151950", Event: "03151990" }, answer: "Years 40 Months 0 Days 0" },
  { locale: "en-US", mode: "RBage", keys: { Birth: "01202000", Event: "03102000" }, answer: "Years 0 Months 1 Days 21" },
  { locale: "en-US", mode: "RBage", keys: { Birth: "01021999", Event: "01011999" }, answer: "Birth On Or Before Event" },
  { locale: "en-US", mode: "RBage", keys: { Birth: "02301999" }, error: "'  /  /    ' is not a valid date." },
  { locale: "en-US", mode: "RbBirth", keys: { Event: "01052000", Days: "10" }, answer: "Abt 26 December 1999" },
  { locale: "en-US", mode: "RbBirth", keys: { Event: "03102000", Years: "40" }, answer: "Abt 10 March 1960" },
  { locale: "en-US", mode: "RbBirth", keys: { Event: "03312000", Months: "1" }, error: "Invalid argument to date encode." },
  { locale: "en-US", mode: "RbBirth", keys: { Event: "03312000", Days: "1<Right>2", Years: "<Del>" }, error: "'1 2' is not a valid integer value." },
  { locale: "en-US", mode: "RBEvent", keys: { Birth: "02292000" }, answer: "Abt 01 March 2000" },
  { locale: "en-US", mode: "RBEvent", keys: { Birth: "01312000", Months: "1" }, answer: "Abt 03 March 2000" },
  { locale: "en-US", mode: "RBEvent", keys: { Birth: "03101950", Years: "<Home><Del><Right>40" }, answer: "Abt 10 March 1990" },
  { locale: "en-US", mode: "RBEvent", keys: { Birth: "12319999", Days: "1" }, error: "Invalid argument to date encode." },
  { locale: "en-US", mode: "RBEvent", keys: { Birth: "01011990", Days: "<Del>" }, error: "'' is not a valid integer value." },
  { locale: "en-GB", mode: "RBage", keys: { Birth: "15031950", Event: "15031990" }, answer: "Years 40 Months 0 Days 0" },
  { locale: "de-DE", mode: "RbBirth", keys: { Event: "05012000", Days: "10" }, answer: "Abt 26 December 1999" },
  { locale: "de-DE", mode: "RBage", keys: { Birth: "1.3.1950", Event: "15031990" }, answer: "Years 40 Months 0 Days 14" },
  { locale: "de-DE", mode: "RBage", keys: { Birth: "1.3.1950" }, error: "'  .  .    ' is not a valid date." },
  { locale: "sv-SE", mode: "RBage", keys: { Birth: "19500315", Event: "19900315" }, answer: "Years 40 Months 0 Days 0" },
  { locale: "sv-SE", mode: "RBEvent", keys: { Birth: "19503-1", Years: "40" }, answer: "Abt 01 March 1990" },
  { locale: "sv-SE", mode: "RbBirth", keys: { Birth: "19500315" }, error: "'    -  -  ' is not a valid date." },
];

describe("names and the keyboard alone", () => {
  test("labels and accessible names as in the window", () =>
    withPage({}, async (page) => {
      const kNames = {
        Birth: ["textbox", "Date of birth"],
        Event: ["textbox", "Date of event"],
        Years: ["textbox", "Age at event, years"],
        Months: ["textbox", "Age at event, months"],
        Days: ["textbox", "Age at event, days"],
        Answer: ["textbox", "Answer"],
        RBage: ["radio", "Age at Event"],
        RbBirth: ["radio", "Birth Date"],
        RBEvent: ["radio", "Event Date"],
        AutoCopy: ["checkbox", "Auto Copy To Clipboard"],
        BitBtn1: ["button", "Update"],
        Button1: ["button", "About"],
      };
      for (const [id, [role, name]] of Object.entries(kNames)) {
        const node = await page.accessibility.snapshot({ root: await page.$(`#${id}`), interestingOnly: false });
        assert.deepEqual([node.role, node.name.trim()], [role, name], id);
      }
      const labels = await page.$$eval(".label", (ls) => ls.map((l) => l.textContent));
      assert.deepEqual(labels, ["Date Of  Birth", "Date Of Event", "Age at Event", "Years", "Months", "Days"]);
    }));

  test("a whole reckoning and the about box by the keyboard alone", () =>
    withPage({}, async (page) => {
      await pressKeys(page, "01052000<Tab>01052000<Tab><Tab><Tab>10<Tab>");
      assert.equal(await focused(page), "BitBtn1");
      // To "Birth Date" by the arrows, checked by Space; Enter updates.
      await pressKeys(page, "<Right><Right><Space><Enter>");
      assert.equal(await checked(page, "RbBirth"), true);
      assert.equal(await value(page, "Answer"), "Abt 26 December 1999");
      // The answer box selects its text when Tab brings the focus.
      await pressKeys(page, "<Tab><Tab>");
      assert.equal(await focused(page), "Answer");
      assert.equal(await marked(page, "Answer"), "[Abt 26 December 1999]");
      await pressKeys(page, "<Tab><Enter>");
      assert.equal(await page.$eval("#AboutBox", (e) => e.open), true);
      await pressKeys(page, "<Space>");
      assert.equal(await page.$eval("#AboutBox", (e) => e.open), false);
      assert.equal(await focused(page), "Button1");
    }));
});

describe("Update", () => {
  for (const c of kUpdates) {
    const name = `${c.locale} ${c.mode} ${Object.entries(c.keys).map(([f, k]) => `${f} ${k}`).join(", ")}`;
    test(name, () =>
      withPage({ locale: c.locale }, async (page) => {
        await page.evaluate(() => (document.getElementById("Answer").value = "before"));
        for (const [field, keys] of Object.entries(c.keys)) {
          await page.focus(`#${field}`);
          await pressKeys(page, keys);
        }
        await page.click(`#${c.mode}`);
        await page.click("#BitBtn1");
        if (c.error) {
          assert.equal(await errorShown(page), c.error);
          await dismissError(page);
          assert.equal(await value(page, "Answer"), "before", "the answer keeps its text");
          assert.equal(await focused(page), "BitBtn1", "OK gives the focus back");
        } else {
          assert.equal(await errorShown(page), null);
          assert.equal(await value(page, "Answer"), c.answer);
        }
      }));
  }

  test("no mode checked: the answer stays, no error", () =>
    withPage({}, async (page) => {
      await page.click("#BitBtn1");
      assert.equal(await errorShown(page), null);
      assert.equal(await value(page, "Answer"), "");
    }));

  test("Enter runs Update from unchanged fields and other controls, Alt+U from anywhere", () =>
    withPage({}, async (page) => {
      await page.click("#RBEvent");
      await page.focus("#Birth");
      await pressKeys(page, "01312000");
      // Enter in a changed field that passes validation goes no further.
      await pressKeys(page, "<Enter>");
      assert.equal(await value(page, "Answer"), "");
      assert.equal(await errorShown(page), null);
      // Alt+U from the changed field runs Update.
      await pressKeys(page, "<A-u>");
      assert.equal(await value(page, "Answer"), "Abt 31 January 2000");
      // Enter in an unchanged field, in the answer box, on the check box and on
      // a radio button runs it.
      for (const [id, months] of [["Months", "1"], ["Answer", null], ["AutoCopy", null], ["RBEvent", null]]) {
        if (months) {
          await page.focus(`#${id}`);
          await pressKeys(page, `${months}<Tab>`);
          await page.focus("#Days");
        } else {
          await page.focus(`#${id}`);
        }
        await page.evaluate(() => (document.getElementById("Answer").value = ""));
        await pressKeys(page, "<Enter>");
        assert.equal(await value(page, "Answer"), "Abt 03 March 2000", id);
      }
      assert.equal(await checked(page, "AutoCopy"), false, "Enter does not tick the check box");
    }));
});

describe("validation and the error box", () => {
  test("leaving a field by Tab with only its day typed", () =>
    withPage({}, async (page) => {
      await page.focus("#Event");
      await pressKeys(page, "12<Tab>");
      assert.equal(await errorShown(page), kInvalidInput);
      assert.equal(await page.$eval("#ErrorBox", (e) => e.matches(":modal")), true);
      assert.equal(await page.$eval("#ErrorCaption", (e) => e.textContent), "orvane");
      assert.equal(await focused(page), "ErrorOK");
      // The box is modal: the window's controls take no click meanwhile.
      await page.click("#RBage");
      assert.equal(await checked(page, "RBage"), false);
      assert.equal(await errorShown(page), kInvalidInput);
      await pressKeys(page, "<Enter>");
      assert.equal(await errorShown(page), null);
      assert.equal(await focused(page), "Event");
      assert.equal(await marked(page, "Event"), "12/__/[_]___");
      // Still changed: Shift+Tab fails again; Escape empties the field.
      await pressKeys(page, "<S-Tab>");
      assert.equal(await errorShown(page), kInvalidInput);
      await pressKeys(page, "<Esc>");
      // Escape dismisses the error box (the browser closes it on a task of its own).
      await page.waitForFunction(() => !document.getElementById("ErrorBox").open, { timeout: 2000 });
      assert.equal(await focused(page), "Event");
      await pressKeys(page, "<Esc>");
      assert.equal(await marked(page, "Event"), "[_]_/__/____");
      await pressKeys(page, "<Tab>");
      assert.equal(await focused(page), "Years");
    }));

  test("a click on another control validates first; a failure keeps the focus and the click", () =>
    withPage({}, async (page) => {
      await page.click("#RBage");
      await page.focus("#Birth");
      await pressKeys(page, "0315");
      await page.click("#BitBtn1");
      assert.equal(await errorShown(page), kInvalidInput);
      await dismissError(page);
      assert.equal(await focused(page), "Birth");
      assert.equal(await value(page, "Answer"), "", "Update did not run");
      await page.click("#Answer");
      assert.equal(await errorShown(page), kInvalidInput);
      await dismissError(page);
      // A click on a field's label is a click on its field: it validates
      // first. A heading that labels no field moves no focus.
      await page.click("#Label2");
      assert.equal(await errorShown(page), kInvalidInput);
      await dismissError(page);
      assert.equal(await focused(page), "Birth");
      await page.click("#Label3");
      assert.equal(await errorShown(page), null);
      assert.equal(await focused(page), "Birth");
      // Once the year is filled the click goes through.
      await pressKeys(page, "1950");
      await page.click("#Label2");
      assert.equal(await focused(page), "Event");
      await page.click("#Answer");
      assert.equal(await focused(page), "Answer");
    }));

  test("a click into a field puts the caret on the clicked cell", () =>
    withPage({}, async (page) => {
      await page.evaluate(() => orvanePage.setStartText("Event", "12/05/1990"));
      const box = await page.$eval("#Event", (e) => {
        const r = e.getBoundingClientRect();
        const s = getComputedStyle(e);
        return { left: r.left + parseFloat(s.borderLeftWidth) + parseFloat(s.paddingLeft), y: r.top + r.height / 2 };
      });
      const width = await page.$eval("#Event", (e) => {
        const c = document.createElement("canvas").getContext("2d");
        const s = getComputedStyle(e);
        c.font = `${s.fontStyle} ${s.fontWeight} ${s.fontSize} ${s.fontFamily}`;
        return c.measureText("0").width;
      });
      await page.mouse.click(box.left + width * 4.2, box.y);
      assert.equal(await focused(page), "Event");
      assert.equal(await marked(page, "Event"), "12/0[5]/1990");
      await pressKeys(page, "7");
      assert.equal(await marked(page, "Event"), "12/07/[1]990");
      // A drag selects; a typed digit clears the selection first.
      await page.mouse.move(box.left + width * 1.2, box.y);
      await page.mouse.down();
      await page.mouse.move(box.left + width * 5.8, box.y);
      await page.mouse.up();
      assert.equal(await marked(page, "Event"), "1[2/07/]1990");
      await pressKeys(page, "3");
      assert.equal(await marked(page, "Event"), "13/[_]_/1990");
    }));
});

describe("clipboard", () => {
  // The page's clipboard, read and written as a user would: through a
  // plain text box of a page of its own, by Ctrl+C and Ctrl+V.
  async function setClipboard(page, text) {
    await page.evaluate(async (t) => navigator.clipboard.writeText(t), text);
  }
  const readClipboard = (page) => page.evaluate(() => navigator.clipboard.readText());

  test("Auto Copy, Shift+Insert and Ctrl+Insert", () =>
    withPage({}, async (page, { context }) => {
      await context.overridePermissions(new URL(pageUrl).origin === "null" ? pageUrl : new URL(pageUrl).origin, [
        "clipboard-read",
        "clipboard-write",
        "clipboard-sanitized-write",
      ]).catch(() => {});
      await setClipboard(page, "12051990");
      await page.focus("#Birth");
      await pressKeys(page, "<S-Ins>");
      assert.equal(await marked(page, "Birth"), "12/05/1990|");
      await pressKeys(page, "<S-Home><C-Ins>");
      assert.equal(await readClipboard(page), "12/05/1990");
      // At the end position nothing is highlighted: the clipboard stays.
      await setClipboard(page, "untouched");
      await pressKeys(page, "<End><C-Ins>");
      assert.equal(await readClipboard(page), "untouched");
      // Ctrl+V is no paste in a masked field.
      await pressKeys(page, "<Home><C-v>");
      assert.equal(await marked(page, "Birth"), "[1]2/05/1990");

      // Auto Copy, ticked by the keyboard, copies the answer.
      await page.focus("#AutoCopy");
      await pressKeys(page, "<Space>");
      await page.click("#RBEvent");
      await page.click("#BitBtn1");
      assert.equal(await value(page, "Answer"), "Abt 05 December 1990");
      assert.equal(await readClipboard(page), "Abt 05 December 1990");
      // After an error the clipboard keeps what it held.
      await page.focus("#Days");
      await pressKeys(page, "<Del>");
      await page.click("#BitBtn1");
      assert.equal(await errorShown(page), "'' is not a valid integer value.");
      await dismissError(page);
      assert.equal(await readClipboard(page), "Abt 05 December 1990");
    }));
});

describe("about box", () => {
  test("shown by About, left by Close About, Enter or its button; Escape does nothing", () =>
    withPage({}, async (page) => {
      await page.focus("#Button1");
      await pressKeys(page, "<Enter>");
      assert.equal(await page.$eval("#AboutBox", (e) => e.open), true);
      assert.equal(await page.$eval("#AboutBox", (e) => e.matches(":modal")), false, "not modal");
      assert.equal(await focused(page), "OKButton");
      assert.equal(await page.$eval("#OKButton", (e) => e.textContent), "Close About");
      await pressKeys(page, "<Tab><Esc>");
      assert.equal(await focused(page), "OKButton");
      assert.equal(await page.$eval("#AboutBox", (e) => e.open), true);
      // The acorn is drawn: brown and tan on white.
      const colours = await page.$eval("#ProgramIcon", (c) => {
        const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
        let white = 0;
        let brown = 0;
        for (let i = 0; i < d.length; i += 4) {
          if (d[i] > 240 && d[i + 1] > 240 && d[i + 2] > 240) ++white;
          else if (d[i] > d[i + 2] + 30) ++brown;
        }
        return { white, brown };
      });
      assert.ok(colours.white > 0 && colours.brown > 200, JSON.stringify(colours));
      // The main window stays usable while it shows.
      await page.click("#RBage");
      assert.equal(await checked(page, "RBage"), true);
      await page.click("#Button1");
      assert.equal(await focused(page), "OKButton");
      await pressKeys(page, "<Enter>");
      assert.equal(await page.$eval("#AboutBox", (e) => e.open), false);
      assert.equal(await focused(page), "Button1", "the control that had the focus gets it back");
      // Moved by its caption, it comes back where it was left.
      await page.click("#Button1");
      const first = await page.$eval("#AboutBox", (e) => e.getBoundingClientRect().toJSON());
      const grip = await page.$eval("#AboutCaption", (e) => e.getBoundingClientRect().toJSON());
      await page.mouse.move(grip.left + 20, grip.top + 5);
      await page.mouse.down();
      await page.mouse.move(grip.left + 20 - 30, grip.top + 5 + 40, { steps: 4 });
      await page.mouse.up();
      await page.click("#OKButton");
      assert.equal(await page.$eval("#AboutBox", (e) => e.open), false);
      await page.click("#Button1");
      const again = await page.$eval("#AboutBox", (e) => e.getBoundingClientRect().toJSON());
      assert.deepEqual([Math.round(again.left - first.left), Math.round(again.top - first.top)], [-30, 40]);
    }));
});

describe("the page itself", () => {
  test("its policy forbids every request", () =>
    withPage({}, async (page, opened) => {
      const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (m) => m.content);
      assert.match(policy, /default-src 'none'/);
      assert.match(policy, /connect-src 'none'/);
      assert.doesNotMatch(policy, /'unsafe-inline'|'unsafe-eval'|https?:|\*/);
      const refused = await page.evaluate(async () => {
        const results = [];
        for (const url of ["https://example.org/", "data:text/plain,x"]) {
          try {
            await fetch(url);
            results.push(`${url} fetched`);
          } catch {
            results.push("refused");
          }
        }
        return results;
      });
      assert.deepEqual(refused, ["refused", "refused"]);
      // The browser tells of each refusal; nothing else went wrong.
      assert.ok(opened.problems.every((p) => p.includes("Content Security Policy")), opened.problems.join("\n"));
      opened.problems.length = 0;
    }));

  for (const colorScheme of ["light", "dark"]) {
    for (const zoom of [1, 2]) {
      test(`legible in the ${colorScheme} scheme at ${zoom * 100} %`, () =>
        withPage({ colorScheme }, async (page) => {
          await page.setViewport({ width: 1280 / zoom, height: 800 / zoom, deviceScaleFactor: zoom });
          const report = await page.evaluate(() => {
            const parse = (c) => c.match(/[\d.]+/g).map(Number);
            const luminance = (c) => {
              const [r, g, b] = parse(c).map((v) => {
                const s = v / 255;
                return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
              });
              return 0.2126 * r + 0.7152 * g + 0.0722 * b;
            };
            const background = (e) => {
              for (let n = e; n; n = n.parentElement) {
                const c = getComputedStyle(n).backgroundColor;
                if (parse(c).length === 3 || parse(c)[3] > 0) return c;
              }
              return "rgb(255, 255, 255)";
            };
            const problems = [];
            const ids = ["Label1", "Label2", "Label3", "Label5", "Label6", "Label7", "Birth", "Event", "Years", "Months",
              "Days", "Answer", "Panel1", "RBageBox", "RbBirthBox", "RBEventBox", "AutoCopyBox", "BitBtn1", "Button1"];
            const boxes = {};
            for (const id of ids) {
              const e = document.getElementById(id);
              const [l1, l2] = [luminance(getComputedStyle(e).color), luminance(background(e))];
              const contrast = (Math.max(l1, l2) + 0.05) / (Math.min(l1, l2) + 0.05);
              if (contrast < 4.5) problems.push(`${id}: contrast ${contrast.toFixed(2)}`);
              if (e.scrollWidth > e.clientWidth + 1 && e.tagName !== "INPUT") problems.push(`${id}: text clipped`);
              boxes[id] = e.getBoundingClientRect();
            }
            // No two controls overlap.
            for (let i = 0; i < ids.length; ++i) {
              for (let j = i + 1; j < ids.length; ++j) {
                const [a, b] = [boxes[ids[i]], boxes[ids[j]]];
                const [x, y] = [document.getElementById(ids[i]), document.getElementById(ids[j])];
                if (x.contains(y) || y.contains(x)) continue; // the panel and its radio buttons
                if (a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5)
                  problems.push(`${ids[i]} overlaps ${ids[j]}`);
              }
            }
            // The date fields show their whole display.
            for (const id of ["Birth", "Event"]) {
              const e = document.getElementById(id);
              if (e.scrollWidth > e.clientWidth) problems.push(`${id}: display cut`);
            }
            return problems;
          });
          assert.deepEqual(report, []);
        }));
    }
  }
});

// WCAG contrast of two computed colours, in the page.
const kContrast = `
  const parse = (c) => c.match(/[\\d.]+/g).map(Number);
  const luminance = (c) => {
    const [r, g, b] = parse(c).slice(0, 3).map((v) => {
      const s = v / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const contrast = (a, b) => {
    const [l1, l2] = [luminance(a), luminance(b)];
    return (Math.max(l1, l2) + 0.05) / (Math.min(l1, l2) + 0.05);
  };
  const background = (e) => {
    for (let n = e; n; n = n.parentElement) {
      const c = getComputedStyle(n).backgroundColor;
      if (parse(c).length === 3 || parse(c)[3] > 0) return c;
    }
    return "rgb(255, 255, 255)";
  };`;

describe("accessibility and comfort", () => {
  test("the answer is told by a polite live region, again when it repeats", () =>
    withPage({}, async (page) => {
      const said = await page.$eval("#AnswerSaid", (e) => [e.getAttribute("role"), e.getAttribute("aria-live"), e.textContent]);
      assert.deepEqual(said, ["status", "polite", ""]);
      await page.click("#RBage");
      await page.focus("#Birth");
      await pressKeys(page, "03/15/1950<Tab>03/15/1990<A-u>");
      assert.equal(await focused(page), "Event", "the focus stays");
      const first = await page.$eval("#AnswerSaid", (e) => e.textContent);
      assert.equal(first, "Years 40 Months 0 Days 0");
      await pressKeys(page, "<A-u>");
      const second = await page.$eval("#AnswerSaid", (e) => e.textContent);
      assert.notEqual(second, first, "the region changes, so that the same answer is told again");
      assert.equal(second.trim(), "Years 40 Months 0 Days 0");
    }));

  for (const [locale, order] of [["en-US", "month/day/year"], ["en-GB", "day/month/year"], ["de-DE", "day.month.year"], ["sv-SE", "year-month-day"]]) {
    test(`the date order in words: ${locale}`, () =>
      withPage({ locale }, async (page) => {
        for (const id of ["Birth", "Event"]) {
          const node = await page.accessibility.snapshot({ root: await page.$(`#${id}`), interestingOnly: false });
          assert.equal(node.description, order, id);
          assert.equal(await page.$eval(`#${id}`, (e) => e.title), order);
          // Shown beside the field, whole and inside the window.
          const help = await page.$eval(`#${id}Order`, (e) => {
            const r = e.getBoundingClientRect();
            const w = document.querySelector("#OrvaneFm .client").getBoundingClientRect();
            return { text: e.textContent, visible: r.width > 0 && r.left >= w.left && r.right <= w.right, clipped: e.scrollWidth > e.clientWidth + 1 };
          });
          assert.deepEqual(help, { text: order, visible: true, clipped: false });
        }
      }));
  }

  test("each field's label is a label for it, just before it; the fields ask for digits", () =>
    withPage({}, async (page) => {
      const report = await page.evaluate(() =>
        ["Birth", "Event", "Years", "Months", "Days"].map((id) => {
          const field = document.getElementById(id);
          const label = field.labels[0];
          let before = field.previousElementSibling;
          return [id, label?.id, before === label, field.inputMode];
        }),
      );
      assert.deepEqual(report, [
        ["Birth", "Label1", true, "numeric"],
        ["Event", "Label2", true, "numeric"],
        ["Years", "Label5", true, "numeric"],
        ["Months", "Label6", true, "numeric"],
        ["Days", "Label7", true, "numeric"],
      ]);
    }));

  for (const colorScheme of ["light", "dark"]) {
    test(`the focus ring stands out at least 3:1 (${colorScheme})`, () =>
      withPage({ colorScheme }, async (page) => {
        await page.click("#RbBirth"); // a checked mode button is a tab stop
        await page.focus("#Birth");
        const rings = [];
        for (let i = 0; i < 12; ++i) {
          rings.push(
            await page.evaluate(`(() => {${kContrast}
              const e = document.activeElement;
              const s = getComputedStyle(e);
              const around = background(e.closest(".choice") ? e.closest(".choice").parentElement : e.parentElement);
              return [e.id, s.outlineStyle, parseFloat(s.outlineWidth) >= 2, contrast(s.outlineColor, around) >= 3,
                      contrast(s.outlineColor, around).toFixed(2)];
            })()`),
          );
          await pressKeys(page, "<Tab>");
        }
        const failing = rings.filter(([, style, wide, enough]) => style !== "solid" || !wide || !enough);
        assert.deepEqual(failing, []);
        assert.deepEqual(rings.map((r) => r[0]), ["Birth", "Event", "Years", "Months", "Days", "BitBtn1", "RbBirth", "AutoCopy", "Answer", "Button1", "BatchOrder", "BatchInput"]);
      }));
  }

  for (const features of [[{ name: "prefers-color-scheme", value: "light" }], [{ name: "prefers-color-scheme", value: "dark" }], [{ name: "forced-colors", value: "active" }]]) {
    test(`the captions are legible (${features[0].name}: ${features[0].value})`, () =>
      withPage({}, async (page) => {
        // Over the protocol: puppeteer knows no forced colours.
        const session = await page.createCDPSession();
        await session.send("Emulation.setEmulatedMedia", { features });
        assert.equal(await page.evaluate((q) => matchMedia(q).matches, `(${features[0].name}: ${features[0].value})`), true);
        const low = await page.evaluate(`(() => {${kContrast}
          return [...document.querySelectorAll(".caption")].map((c) => {
            const s = getComputedStyle(c);
            return [c.id, contrast(s.color, background(c)).toFixed(2)];
          }).filter(([, ratio]) => Number(ratio) < 4.5);
        })()`);
        await session.detach();
        assert.deepEqual(low, []);
      }));
  }

  test("the window's text follows the browser's default font size", () =>
    withPage({}, async (page) => {
      await page.setViewport({ width: 1600, height: 900 });
      const size = () => page.$eval("#Label1", (e) => parseFloat(getComputedStyle(e).fontSize));
      const standard = await size();
      const session = await page.createCDPSession();
      await session.send("Page.setFontSizes", { fontSizes: { standard: 24 } });
      const larger = await size();
      await session.detach();
      assert.ok(Math.abs(larger / standard - 1.5) < 0.02, `${standard} -> ${larger}`);
    }));

  test("an input method's composition is typed when it ends, digits and all", () =>
    withPage({}, async (page) => {
      await page.focus("#Birth");
      const session = await page.createCDPSession();
      for (const text of ["1", "12", "122"])
        await session.send("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length });
      await session.send("Input.insertText", { text: "122" });
      await session.detach();
      assert.equal(await marked(page, "Birth"), "12/2[_]/____");
      await pressKeys(page, "5/1990");
      assert.equal(await marked(page, "Birth"), "12/25/1990|");
    }));

  test("rejected keys beep at most once in 100 ms", () =>
    withPage({}, async (page) => {
      const { beeps, elapsed } = await page.evaluate(() => {
        let beeps = 0;
        const original = AudioContext.prototype.createOscillator;
        AudioContext.prototype.createOscillator = function (...args) {
          ++beeps;
          return original.apply(this, args);
        };
        const field = document.getElementById("Birth");
        field.focus();
        const start = performance.now();
        for (let i = 0; i < 2000; ++i) field.dispatchEvent(new KeyboardEvent("keydown", { key: "x", bubbles: true, cancelable: true }));
        const elapsed = performance.now() - start;
        AudioContext.prototype.createOscillator = original;
        return { beeps, elapsed };
      });
      assert.ok(beeps >= 1, "a rejected key beeps");
      assert.ok(beeps <= Math.floor(elapsed / 100) + 1, `${beeps} beeps in ${elapsed} ms`);
    }));
});
