// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Saves pictures of the page for review and for the README: an age reckoned
// by the keyboard alone, the dates typed as written, in the light and in the
// dark colour scheme and on a phone's screen.
//
//   node web/tests/screenshot.mjs OUT.png       (also OUT-dark.png, OUT-phone.png)
import { launch, openPage, pressKeys } from "./harness.mjs";

const out = process.argv[2] ?? "page.png";
const browser = await launch();
try {
  const shots = [
    ["light", out, { width: 760, height: 520 }],
    ["dark", out.replace(/\.png$/, "-dark.png"), { width: 760, height: 520 }],
    ["light", out.replace(/\.png$/, "-phone.png"), { width: 390, height: 700, deviceScaleFactor: 2, isMobile: true }],
  ];
  for (const [scheme, file, viewport] of shots) {
    const { page, context } = await openPage(browser, { colorScheme: scheme });
    await page.setViewport(viewport);
    await pressKeys(page, "03/15/1950<Tab>03/15/1990<Tab><Tab><Tab><Tab><Right><Space><Enter>");
    await page.screenshot({ path: file });
    await context.close();
    console.log(file);
  }
} finally {
  await browser.close();
}
