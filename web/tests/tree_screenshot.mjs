// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Saves pictures of the page's tree section for review and for the README:
// web/tests/data/family.ged chosen, Kit's birth selected (born after the
// mother's death), in the light and the dark colour scheme, and the dark one
// again at a large font.
//
//   node web/tests/tree_screenshot.mjs OUT.png   (also OUT-dark.png, OUT-large.png)
import { join } from "node:path";
import { launch, openPage, root } from "./harness.mjs";

const out = process.argv[2] ?? "tree.png";
const browser = await launch();
try {
  const looks = [
    ["light", out, 16],
    ["dark", out.replace(/\.png$/, "-dark.png"), 16],
    ["dark", out.replace(/\.png$/, "-large.png"), 26],
  ];
  for (const [scheme, file, fontSize] of looks) {
    const { page, context } = await openPage(browser, { colorScheme: scheme });
    await page.setViewport({ width: 1400, height: 2400 });
    if (fontSize !== 16) {
      // The reader's own font size: the page's rem and em follow it.
      await page.addStyleTag({ content: `:root { font-size: ${fontSize}px !important; }` }).catch(() => {});
      const session = await page.createCDPSession();
      await session.send("Page.setFontSizes", { fontSizes: { standard: fontSize, fixed: fontSize } });
    }
    const input = await page.$("#TreeInput");
    await input.uploadFile(join(root, "web/tests/data/family.ged"));
    await page.waitForFunction(() => /rows reckoned/.test(document.getElementById("TreeMessage").textContent));
    const kit = await page.$$eval("#TreeRows tr[data-row]", (trs) => trs.find((tr) => tr.cells[0].textContent === "I3" && tr.cells[2].textContent === "BIRT").dataset.row);
    await page.click(`#TreeRows tr[data-row="${kit}"]`);
    await page.waitForFunction(() => document.getElementById("TreeTimelineCaption").textContent.includes("Kit"));
    await page.$eval("#TreeWarningsBox", (d) => (d.open = true));
    // The section, and the report and time line that are wider than it.
    const clip = await page.$eval("#Tree", (e) => {
      const r = e.getBoundingClientRect();
      const right = Math.max(...["Tree", "TreeReport", "TreeTimeline"].map((id) => document.getElementById(id).getBoundingClientRect().right));
      return { x: r.left + scrollX - 8, y: r.top + scrollY - 8, width: Math.min(right - r.left + 16, innerWidth - r.left - scrollX + 8), height: r.height + 16 };
    });
    await page.screenshot({ path: file, clip, captureBeyondViewport: false });
    await context.close();
    console.log(file);
  }
} finally {
  await browser.close();
}
