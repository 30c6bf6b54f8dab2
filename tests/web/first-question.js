// For the benchmark: seconds from opening the page in the browser until it
// shows its first question, and until it has read the whole base. Usage: node first-question.js PAGE.html
"use strict";
const { chromium } = require("playwright-core");

(async () => {
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true });
  const page = await browser.newPage();
  const t0 = Date.now();
  await page.goto("file://" + require("node:path").resolve(process.argv[2]), { waitUntil: "commit", timeout: 120000 });
  await page.locator("#question:not(:empty)").waitFor({ timeout: 120000 });
  if ((await page.locator("#question").textContent()) === "В базе знаний нет вопросов.") throw new Error("no question");
  const shown = Date.now() - t0;
  await page.waitForLoadState("domcontentloaded", { timeout: 120000 });
  await page.locator("#path button").first().waitFor();
  // The first question, then the whole base read and the page ready for answers.
  console.log((shown / 1000).toFixed(3), ((Date.now() - t0) / 1000).toFixed(3));
  await browser.close();
})().catch((e) => { console.error(e.message); process.exit(1); });
