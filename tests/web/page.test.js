// The web page of a consultation in a real browser: answered to a conclusion by
// mouse and by keys, back, forward, a changed answer, a restart, the print
// report, and texts of the base that look like markup.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { chromium } = require("playwright-core");

const { BRIVEL, EXAMPLES, SHOTS, WORK } = process.env;

// A base given as nested [name, question, children...] made into a page
// through the program itself: JSON in, .bz, page out.
function page_of(name, tree) {
  const nodes = [];
  const walk = (node, parent) => {
    const [n, q, ...kids] = node;
    const me = nodes.length;
    nodes.push({ parent, name: n, question: q, password: "" });
    kids.forEach((k) => walk(k, me));
  };
  walk(tree, -1);
  const json = path.join(WORK, name + ".json"), bz = path.join(WORK, name + ".bz");
  fs.writeFileSync(json, JSON.stringify({ format: "brivel-knowledge-base", version: 1, nodes }));
  execFileSync(BRIVEL, ["--import", "json", json, "-o", bz]);
  return export_page(bz, name);
}
function export_page(bz, name) {
  const html = path.join(WORK, name + ".html");
  execFileSync(BRIVEL, ["--export", "html", bz, "-o", html]);
  return "file://" + html;
}

const yesNo = ["Тест", "Комментарий базы",
  ["Начало", "Первый вопрос?",
    ["Да", "Второй вопрос?", ["Сильно", "Заключение А"], ["Слабо", "Заключение Б"]],
    ["Нет", "Заключение В"]]];
const choices = ["Выбор", "",
  ["Начало", "Какой цвет?", ["Красный", "Вы выбрали красный."], ["Зелёный", "Вы выбрали зелёный."],
    ["Синий", "Вы выбрали синий."]]];
// Each a row of the escaping table: shown as typed, running nothing.
const nasty = ["<script>window.__pwned=1</script>", "<!-- -->",
  ["</script><img src=x onerror=\"window.__pwned=2\">", "\"quotes\" & 'apos' &amp; </script>",
    ["<!--", "--> <b>bold</b>"], ["-->", "<script>window.__pwned=3</script>"],
    ["&lt;&", "</SCRIPT >\r\n<!--"]]];

// A base with an explanation and a picture (an SVG, drawn here), through the
// program's JSON import: the companion beside the .bz, the page from both.
function page_with_extras(name) {
  const svg = "<svg xmlns='http://www.w3.org/2000/svg' width='800' height='400'>" +
    "<rect width='800' height='400' fill='#36c'/><circle cx='400' cy='200' r='150' fill='#fc3'/></svg>";
  const picture = { name: "лампа.svg", data: Buffer.from(svg).toString("base64") };
  const nodes = [
    { parent: -1, name: "Лампа", question: "", password: "" },
    { parent: 0, name: "Начало", question: "Горит ли индикатор?", password: "",
      extras: { note: "заметка автора", why: "Индикатор показывает питание.", pictures: [picture] } },
    { parent: 1, name: "Да", question: "Питание есть.", password: "" },
    { parent: 1, name: "Нет", question: "Проверьте кабель.", password: "", extras: { why: "Без кабеля нет питания." } },
  ];
  const json = path.join(WORK, name + ".json"), bz = path.join(WORK, name + ".bz");
  fs.writeFileSync(json, JSON.stringify({ format: "brivel-knowledge-base", version: 1, nodes }));
  execFileSync(BRIVEL, ["--import", "json", json, "-o", bz]);
  return export_page(bz, name);
}

let browser, urls = {};
before(async () => {
  browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true });
  urls.yesNo = page_of("yesno", yesNo);
  urls.choices = page_of("choices", choices);
  urls.nasty = page_of("nasty", nasty);
  urls.extras = page_with_extras("extras");
  urls.cold = export_page(path.join(EXAMPLES, "cold-or-flu.bz"), "cold");
});
after(async () => browser && browser.close());

async function open(url, viewport = { width: 1024, height: 768 }) {
  const page = await browser.newPage({ viewport });
  const dialogs = [];
  page.on("dialog", (d) => { dialogs.push(d.message()); d.dismiss(); });
  page.on("pageerror", (e) => { throw e; });
  await page.goto(url);
  page.dialogs = dialogs;
  return page;
}
const question = (page) => page.locator("#question").textContent();
const pathItems = (page) => page.locator("#path button").allTextContents();
const button = (page, name) => page.locator("#panel").getByRole("button", { name, exact: true });
// A key as a Russian keyboard layout sends it.
const russianKey = (page, key) => page.evaluate((key) =>
  (document.activeElement || document.body).dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true })), key);

test("answers to a conclusion by mouse, then starts again", async () => {
  const page = await open(urls.yesNo);
  assert.equal(await page.title(), "Тест");
  assert.equal(await question(page), "Первый вопрос?");
  assert.ok(await button(page, "Назад").isDisabled());
  assert.ok(await button(page, "Вперёд").isDisabled());
  await button(page, "Да").click();
  assert.equal(await question(page), "Второй вопрос?");
  await button(page, "Нет").click();
  assert.equal(await question(page), "Заключение Б");
  assert.equal(await page.locator("#answers button").count(), 1);
  assert.deepEqual(await pathItems(page), ["Тест", "Начало", "Да", "Слабо"]);
  await button(page, "Начать сначала").click();
  assert.equal(await question(page), "Первый вопрос?");
  assert.deepEqual(await pathItems(page), ["Тест", "Начало"]);
  await page.close();
});

test("back, forward and a changed answer", async () => {
  const page = await open(urls.yesNo);
  await button(page, "Да").click();
  await button(page, "Да").click();
  assert.equal(await question(page), "Заключение А");
  await button(page, "Назад").click();
  assert.equal(await question(page), "Второй вопрос?");
  // The earlier answer is marked, and forward leads back to it.
  assert.match(await button(page, "Да").getAttribute("class"), /earlier/);
  assert.equal(await button(page, "Нет").getAttribute("class"), null);
  await button(page, "Вперёд").click();
  assert.equal(await question(page), "Заключение А");
  await button(page, "Назад").click();
  await button(page, "Назад").click();
  assert.equal(await question(page), "Первый вопрос?");
  assert.ok(await button(page, "Назад").isDisabled());
  await button(page, "Нет").click();
  assert.equal(await question(page), "Заключение В");
  assert.ok(await button(page, "Вперёд").isDisabled());
  assert.deepEqual(await pathItems(page), ["Тест", "Начало", "Нет"]);
  // A path item leads to its step; the base's own item shows its comment.
  await page.locator("#path button", { hasText: "Начало" }).click();
  assert.equal(await question(page), "Первый вопрос?");
  await page.locator("#path button", { hasText: "Тест" }).click();
  assert.equal(await page.locator("#pathNote").textContent(), "Комментарий базы");
  await page.close();
});

test("the program's keys", async () => {
  const page = await open(urls.yesNo);
  await russianKey(page, "д");
  assert.equal(await question(page), "Второй вопрос?");
  await page.keyboard.press("Backspace");
  assert.equal(await question(page), "Первый вопрос?");
  await page.keyboard.press("Alt+ArrowRight");
  assert.equal(await question(page), "Второй вопрос?");
  await page.keyboard.press("Alt+ArrowLeft");
  await page.keyboard.press("y");
  await page.keyboard.press("2");
  assert.equal(await question(page), "Заключение Б");
  await page.keyboard.press("Enter");  // the focus is on "Начать сначала"
  assert.equal(await question(page), "Первый вопрос?");
  await russianKey(page, "н");
  assert.equal(await question(page), "Заключение В");
  await page.close();

  const pick = await open(urls.choices);
  await pick.keyboard.press("3");
  assert.equal(await question(pick), "Вы выбрали синий.");
  await pick.keyboard.press("Backspace");
  const options = pick.locator("#answers button");
  assert.deepEqual(await options.allTextContents(), ["1. Красный", "2. Зелёный", "3. Синий"]);
  assert.match(await options.nth(2).getAttribute("class"), /earlier/);
  await options.nth(0).focus();
  await pick.keyboard.press("ArrowDown");
  await pick.keyboard.press("Enter");
  assert.equal(await question(pick), "Вы выбрали зелёный.");
  await pick.keyboard.press("Backspace");
  await pick.locator("#answers button").first().focus();
  await pick.keyboard.press("End");
  await pick.keyboard.press("Space");
  assert.equal(await question(pick), "Вы выбрали синий.");
  await pick.close();
});

test("a move by key puts the focus on the earlier answer", async () => {
  const focused = (page) => page.evaluate(() => document.activeElement.textContent);
  const page = await open(urls.yesNo);
  await button(page, "Да").click();
  await button(page, "Нет").click();
  assert.equal(await question(page), "Заключение Б");
  // Each row: the key, the question it leads to, the answer given there before.
  for (const [key, to, earlier] of [["Backspace", "Второй вопрос?", "Нет"],
    ["Alt+ArrowLeft", "Первый вопрос?", "Да"], ["Alt+ArrowRight", "Второй вопрос?", "Нет"]]) {
    await page.keyboard.press(key);
    assert.equal(await question(page), to, key);
    assert.equal(await focused(page), earlier, key);
  }
  // Enter on the focused answer takes the same way again.
  await page.keyboard.press("Enter");
  assert.equal(await question(page), "Заключение Б");
  // A path item keeps the focus while the path is drawn again.
  await page.locator("#path button", { hasText: "Начало" }).focus();
  await page.keyboard.press("Enter");
  assert.equal(await question(page), "Первый вопрос?");
  assert.equal(await focused(page), "Начало");
  await page.close();

  const pick = await open(urls.choices);
  await pick.keyboard.press("3");
  await pick.keyboard.press("Backspace");
  assert.equal(await focused(pick), "3. Синий");
  await pick.close();
});

test("the base's comment is shown under its name", async () => {
  const page = await open(urls.yesNo);
  assert.ok(await page.locator("#comment").isVisible());
  assert.equal(await page.locator("#comment").textContent(), "Комментарий базы");
  await page.close();
  // A base without a comment shows no empty line for it.
  const none = await open(urls.choices);
  assert.ok(!(await none.locator("#comment").isVisible()));
  await none.close();
});

test("texts that look like markup show as typed and run nothing", async () => {
  const page = await open(urls.nasty);
  assert.equal(await page.title(), nasty[0]);
  assert.equal(await page.locator("#title").textContent(), nasty[0]);
  assert.equal(await question(page), nasty[2][1]);
  const names = nasty[2].slice(2).map((k) => k[0]);
  assert.deepEqual(await page.locator("#answers button").allTextContents(), names.map((n, i) => `${i + 1}. ${n}`));
  for (let i = 0; i < names.length; i++) {
    await page.locator("#answers button").nth(i).click();
    assert.equal(await question(page), nasty[2][2 + i][1]);
    await button(page, "Назад").click();
  }
  assert.equal(await page.evaluate(() => window.__pwned), undefined);
  assert.equal(await page.locator("img").count(), 0);
  assert.equal(await page.locator("script").count(), 3, "only the page's own scripts: excerpt, code, base");
  assert.deepEqual(page.dialogs, []);
  await page.close();
});

test("every control has an accessible name", async () => {
  for (const url of [urls.yesNo, urls.choices]) {
    const page = await open(url);
    const unnamed = await page.evaluate(() => [...document.querySelectorAll("button")]
      .filter((b) => !(b.getAttribute("aria-label") || b.textContent).trim()).length);
    assert.equal(unnamed, 0);
    await page.close();
  }
});

test("printed, the page is the report of the answers", async () => {
  const page = await open(urls.yesNo);
  await button(page, "Да").click();
  await button(page, "Нет").click();
  await page.emulateMedia({ media: "print" });
  assert.ok(await page.locator("#report").isVisible());
  assert.ok(!(await page.locator("main").isVisible()));
  const report = await page.locator("#report").innerText();
  for (const text of ["Отчёт о консультации", "Тест", "Первый вопрос?", "Ответ: Да", "Второй вопрос?", "Ответ: Нет", "Заключение Б"])
    assert.ok(report.includes(text), text);
  if (SHOTS) await page.screenshot({ path: path.join(SHOTS, "print-report.png"), fullPage: true });
  await page.close();
});

test("phone and desktop widths", async () => {
  for (const [name, viewport] of [["phone", { width: 375, height: 740 }], ["desktop", { width: 1280, height: 800 }]]) {
    const page = await open(urls.cold, viewport);
    // Nothing wider than the screen: no sideways scrolling.
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), name);
    if (SHOTS) await page.screenshot({ path: path.join(SHOTS, `${name}-question.png`), fullPage: true });
    while (await page.locator("#restart").count() === 0) await page.locator("#answers button").first().click();
    if (SHOTS) await page.screenshot({ path: path.join(SHOTS, `${name}-conclusion.png`), fullPage: true });
    await page.close();
  }
});

test("pictures under the question, full size, and «Почему?» by button and key", async () => {
  const page = await open(urls.extras, { width: 375, height: 740 });
  const picture = page.locator("#extras img");
  await picture.waitFor();
  assert.ok(await picture.evaluate((img) => img.complete && img.naturalWidth === 800));
  // Scaled to the phone's width: nothing scrolls sideways.
  assert.ok((await picture.boundingBox()).width <= 375);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
  assert.equal(await page.locator("body").textContent().then((t) => t.includes("заметка автора")), false);
  if (SHOTS) await page.screenshot({ path: path.join(SHOTS, "extras-web-phone.png"), fullPage: true });

  await page.locator("#extras .pic").focus();
  await page.keyboard.press("Enter");
  assert.ok(await page.locator("#full img").isVisible());
  await page.keyboard.press("Escape");
  assert.equal(await page.locator("#full").count(), 0);

  assert.ok(!(await page.locator("#whyText").isVisible()));
  await page.keyboard.press("F6");
  assert.equal(await page.locator("#whyText").textContent(), "Индикатор показывает питание.");
  assert.ok(await page.locator("#whyText").isVisible());
  await button(page, "Нет").click();
  await button(page, "Почему?").click();
  assert.equal(await page.locator("#whyText").textContent(), "Без кабеля нет питания.");
  assert.equal(await page.locator("#extras img").count(), 0);
  assert.ok((await page.locator("#report").textContent()).includes("Почему: Индикатор показывает питание."));
  await page.close();
});
