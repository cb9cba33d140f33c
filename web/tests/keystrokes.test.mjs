// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The keystroke scenarios that the desktop window's widget tests run, typed
// key by key into the page's fields in the browser's locale of each row.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { errorShown, focused, launch, marked, openPage, pressKeys, readTable, strangeRequests } from "./harness.mjs";

const locales = readTable("keystroke_locales.tsv");
const scenarios = readTable("keystroke_scenarios.tsv");

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

describe("regional settings from the browser's locale", () => {
  for (const { locale, sDate, sShortDate, empty } of locales) {
    test(locale, async () => {
      const { page, context, requests, problems } = await openPage(browser, { locale });
      try {
        assert.deepEqual(await page.evaluate(() => orvanePage.regionalKeys()), [sDate, sShortDate]);
        // The date fields show the separator, the number fields their 0.
        for (const id of ["Birth", "Event"])
          assert.equal(await page.$eval(`#${id}`, (e) => e.value), empty);
        for (const id of ["Years", "Months", "Days"]) assert.equal(await page.$eval(`#${id}`, (e) => e.value), "0__");
        assert.deepEqual(strangeRequests(requests), []);
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  }
});

describe("keystroke scenarios", () => {
  for (const row of scenarios) {
    test(`${row.name} (${row.field}, ${row.locale})`, async () => {
      const { page, context, problems } = await openPage(browser, { locale: row.locale });
      try {
        // The field receives the focus by Tab from the control before it.
        const [before, id] = row.field === "date" ? ["Birth", "Event"] : ["Event", "Years"];
        if (row.start !== "*") await page.evaluate((i, t) => orvanePage.setStartText(i, t), id, row.start);
        await page.focus(`#${before}`);
        await pressKeys(page, "<Tab>");
        assert.equal(await focused(page), id);
        await pressKeys(page, row.keys);
        assert.equal(await marked(page, id), row.shown);
        assert.equal(await page.evaluate((i) => orvanePage.text(i), id), row.text);
        assert.equal(await errorShown(page), row.error === "" ? null : row.error);
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  }
});
