// Saves pictures of the page for review and for the README: an age reckoned
// by the keyboard alone, in the light and in the dark colour scheme.
//
//   node web/tests/screenshot.mjs OUT.png       (also OUT-dark.png)
import { launch, openPage, pressKeys } from "./harness.mjs";

const out = process.argv[2] ?? "page.png";
const browser = await launch();
try {
  for (const [scheme, file] of [["light", out], ["dark", out.replace(/\.png$/, "-dark.png")]]) {
    const { page, context } = await openPage(browser, { colorScheme: scheme });
    await page.setViewport({ width: 760, height: 520 });
    await pressKeys(page, "03151950<Tab>03151990<Tab><Tab><Tab><Tab><Right><Space><Enter>");
    await page.screenshot({ path: file });
    await context.close();
    console.log(file);
  }
} finally {
  await browser.close();
}
