// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// What the page's tests share: Debian's Chromium, headless, driven over the
// DevTools protocol; the page opened from the file system in a given locale;
// keys pressed as the keystroke scenarios write them; every request the page
// makes recorded.
//
//   ORVANE_PAGE   the page (default: build-web/index.html of this checkout)
//   ORVANE_CALC   orvane-calc, for the batch comparisons (default: build/orvane-calc)
//   CHROMIUM      the browser (default: /usr/bin/chromium)
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, "../..");
export const pagePath = resolve(process.env.ORVANE_PAGE ?? join(root, "build-web/index.html"));
export const calcPath = resolve(process.env.ORVANE_CALC ?? join(root, "build/orvane-calc"));
export const pageUrl = pathToFileURL(pagePath).href;

export async function launch() {
  if (!existsSync(pagePath)) throw new Error(`no page at ${pagePath}: build build-web/ first`);
  // Chromium's sandbox refuses to run as root; nothing else loosens it.
  const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args,
  });
}

// The rows of a tab-separated table of form/tests/ (as masked_edit_test.cpp
// reads it): "#" lines are comments, the first other line names the columns.
export function readTable(name) {
  const lines = readFileSync(join(root, "form/tests", name), "utf8").split("\n");
  const rows = [];
  let columns = null;
  for (const line of lines) {
    if (line === "" || line.startsWith("#")) continue;
    const cells = line.split("\t").map((c) => (c.length >= 2 && c.startsWith('"') && c.endsWith('"') ? c.slice(1, -1) : c));
    if (!columns) {
      columns = cells;
      continue;
    }
    rows.push(Object.fromEntries(columns.map((c, i) => [c, cells[i]])));
  }
  return rows;
}

// A fresh page in `locale`, ready for keys; `requests` lists every request
// it made, `problems` every script error and console error.
export async function openPage(browser, { locale = "en-US", colorScheme } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const requests = [];
  const problems = [];
  page.on("request", (r) => requests.push(r.url()));
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  page.on("console", (m) => {
    if (m.type() === "error" || m.type() === "warning") problems.push(`console ${m.type()}: ${m.text()}`);
  });
  // The batch worker's own requests and messages count as the page's.
  page.on("workercreated", (worker) => {
    const client = worker.client;
    client.on("Network.requestWillBeSent", (e) => requests.push(e.request.url));
    client.on("Log.entryAdded", ({ entry }) => {
      if (entry.level === "error" || entry.level === "warning") problems.push(`worker ${entry.level}: ${entry.text}`);
    });
    client.on("Runtime.exceptionThrown", (e) => problems.push(`worker error: ${e.exceptionDetails.text}`));
    for (const domain of ["Network", "Log", "Runtime"]) client.send(`${domain}.enable`).catch(() => {});
  });
  const session = await page.createCDPSession();
  await session.send("Emulation.setLocaleOverride", { locale });
  if (colorScheme) await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: colorScheme }]);
  await page.goto(pageUrl);
  await page.waitForSelector("html[data-ready=true]", { timeout: 10000 });
  return { page, context, session, requests, problems };
}

// The requests a page may make: the page itself, and the batch worker made
// of the page's own text.
export function strangeRequests(requests) {
  return requests.filter((url) => url !== pageUrl && !/^blob:null\/[0-9a-f-]+$/.test(url));
}

// Presses keys written as in the keystroke scenarios: a plain character is
// typed, <Name> is a key, "S-" Shift, "C-" Ctrl, <KP5> the keypad's 5.
const NAMED = {
  Left: "ArrowLeft",
  Right: "ArrowRight",
  Up: "ArrowUp",
  Down: "ArrowDown",
  Home: "Home",
  End: "End",
  Del: "Delete",
  Bs: "Backspace",
  Esc: "Escape",
  Ins: "Insert",
  Space: "Space",
  Tab: "Tab",
  Enter: "Enter",
};
export async function pressKeys(page, script) {
  for (let i = 0; i < script.length; ++i) {
    if (script[i] !== "<") {
      await page.keyboard.press(script[i]);
      continue;
    }
    const close = script.indexOf(">", i);
    if (close < 0) throw new Error(`unclosed key name in ${script}`);
    let name = script.slice(i + 1, close);
    i = close;
    const modifiers = [];
    for (;;) {
      if (name.startsWith("S-")) modifiers.push("Shift");
      else if (name.startsWith("C-")) modifiers.push("Control");
      else if (name.startsWith("A-")) modifiers.push("Alt");
      else break;
      name = name.slice(2);
    }
    if (/^KP[0-9]$/.test(name) && modifiers.length === 0) {
      await keypadDigit(page, name[2]);
      continue;
    }
    let key;
    if (NAMED[name]) key = NAMED[name];
    else if (name.length === 1) key = name;
    else throw new Error(`unknown key <${name}>`);
    for (const m of modifiers) await page.keyboard.down(m);
    await page.keyboard.press(key);
    for (const m of modifiers.reverse()) await page.keyboard.up(m);
  }
}

// A digit of the keypad with Num Lock on, as a real keyboard sends it (the
// protocol's own Numpad keys are those with Num Lock off).
async function keypadDigit(page, digit) {
  const session = await page.createCDPSession();
  const key = { key: digit, code: `Numpad${digit}`, windowsVirtualKeyCode: 96 + Number(digit), location: 3 };
  await session.send("Input.dispatchKeyEvent", { type: "keyDown", text: digit, unmodifiedText: digit, ...key });
  await session.send("Input.dispatchKeyEvent", { type: "keyUp", ...key });
  await session.detach();
}

// A field's display with its selection marked, as the widget tests write it:
// "[" and "]" around the selection, "|" for a plain cursor.
export function marked(page, id) {
  return page.$eval(`#${id}`, (e) => {
    const v = e.value;
    if (e.selectionStart !== e.selectionEnd)
      return `${v.slice(0, e.selectionStart)}[${v.slice(e.selectionStart, e.selectionEnd)}]${v.slice(e.selectionEnd)}`;
    return `${v.slice(0, e.selectionStart)}|${v.slice(e.selectionStart)}`;
  });
}

export const focused = (page) => page.evaluate(() => document.activeElement?.id ?? "");

// What the error box shows, or null when it is closed.
export const errorShown = (page) =>
  page.evaluate(() => (document.getElementById("ErrorBox").open ? document.getElementById("ErrorText").textContent : null));

export function temporaryFolder() {
  const path = mkdtempSync(join(tmpdir(), "orvane-page-"));
  return { path, remove: () => rmSync(path, { recursive: true, force: true }) };
}
