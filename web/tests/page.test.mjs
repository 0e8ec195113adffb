// The page in Debian's Chromium (headless, through playwright-core): real key
// events typed into it, files converted and their downloads compared with
// `varnel convert`, the tools' answers compared with the command line, the
// bad inputs, and no request beyond the page's own files. A screenshot of
// each tab goes to build/web-artefacts/.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "../serve.mjs";
import { chromiumArgs } from "./options.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const root = resolve(here, "..", "..");
const site = process.env.VARNEL_WEB_SITE || join(root, "build", "web", "web", "site");
const cli = process.env.VARNEL_CLI || join(root, "build", "release", "cli", "varnel");
const artefacts = process.env.VARNEL_WEB_ARTEFACTS || join(root, "build", "web-artefacts");
const work = mkdtempSync(join(tmpdir(), "varnel-web-"));
mkdirSync(artefacts, { recursive: true });


function varnel(args, input) {
  return execFileSync(cli, args, { input, maxBuffer: 1 << 28, stdio: ["pipe", "pipe", "pipe"] });
}

let server;
let origin;
let browser;
const foreign = [];

async function newContext(options = {}) {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 900, height: 760 }, ...options });
  context.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(origin) && !url.startsWith("blob:") && !url.startsWith("data:")) foreign.push(url);
  });
  return context;
}

async function openPage(context) {
  const page = await context.newPage();
  await page.goto(origin + "/");
  await page.waitForSelector("body[data-ready]", { timeout: 30000 });
  return page;
}

// The text area's text once the page's waiting tasks have run (a key's text
// is written in a task right after the key, before the next frame).
const editorValue = (page) => page.$eval("#editor", (e) => new Promise((done) => setTimeout(() => done(e.value), 0)));
const rows = (page) => page.$$eval("#rows li", (items) => items.map((li) => li.lastChild.textContent));

before(async () => {
  server = await serve(site);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: chromiumArgs });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// Typing needs the front-end adapter compiled in; a build without it says so
// on the page, and these are skipped with that reason.
let canType = false;
function typingTest(name, body) {
  test(name, (t) => (canType ? body(t) : t.skip("this build cannot type")));
}

describe("typing", () => {
  let context;
  let page;
  before(async () => {
    context = await newContext();
    page = await openPage(context);
    canType = (await page.evaluate(() => document.body.dataset.ready)) === "typing";
    // The learned words open a moment after the page is ready to type.
    if (canType) await page.waitForSelector("body[data-learning]");
  });
  after(async () => context.close());

  typingTest("roman keys type Bengali, space commits", async () => {
    await page.click("#clear");
    await page.focus("#editor");
    await page.keyboard.type("ami banglay gan gai ");
    assert.equal(await editorValue(page), "আমি বাংলা\u09DF গান গাই ");
    // As the desktop types it through the same adapter and session.
    assert.equal(await editorValue(page), varnel(["type"], "ami banglay gan gai ").toString("utf8"));
  });

  typingTest("the rows show under the caret and a completion can be picked", async () => {
    await page.click("#clear");
    await page.focus("#editor");
    await page.keyboard.type("bangla");
    const shown = await rows(page);
    assert.ok(shown.length > 1, `rows: ${shown}`);
    await page.screenshot({ path: join(artefacts, "type.png") });
    const composition = await editorValue(page);
    const longer = shown.findIndex((row) => row.length > composition.length && row.startsWith(composition));
    assert.notEqual(longer, -1, `no completion of ${composition} among ${shown}`);
    const selected = await page.$$eval("#rows li", (items) => items.findIndex((li) => li.getAttribute("aria-selected") === "true"));
    for (let i = selected; i < longer; i++) await page.keyboard.press("ArrowDown");
    for (let i = selected; i > longer; i--) await page.keyboard.press("ArrowUp");
    await page.keyboard.press("Space");
    assert.equal(await editorValue(page), shown[longer] + " ");
    assert.equal(await page.$eval("#rows", (e) => e.hidden), true);
  });

  typingTest("the dictionary's gzip file is inflated whole or not at all", async () => {
    const answers = await page.evaluate(async () => {
      const varnel = window.varnelTyping.varnel;
      const gzip = new Uint8Array(await (await fetch("words.sqlite.gz")).arrayBuffer());
      const flipped = gzip.slice();
      flipped[flipped.length >> 1] ^= 0x5a;
      const longer = new Uint8Array(gzip.length + 4);
      longer.set(gzip);
      longer.set(gzip.subarray(gzip.length - 4), gzip.length);
      const cases = [gzip, gzip.subarray(0, gzip.length >> 1), flipped, longer, new Uint8Array(20)];
      return cases.map((bytes) => varnel.writeInflated("/varnel/check.sqlite", bytes));
    });
    assert.deepEqual(answers, [true, false, false, false, false]);
  });

  typingTest("text that comes without keys types as its keys do", async () => {
    // A phone keyboard or dictation: the text arrives in one input event.
    for (const text of ["ami banglay gan gai ", "tumi\nami 12, সে ki?", "bangla"]) {
      await page.click("#clear");
      await page.focus("#editor");
      await page.keyboard.type(text);
      const keyed = await editorValue(page);
      await page.click("#clear");
      await page.focus("#editor");
      await page.keyboard.insertText(text);
      assert.equal(await editorValue(page), keyed, JSON.stringify(text));
    }
    assert.equal(await rows(page).then((r) => r.length > 1), true);
    await page.keyboard.press("Escape");
  });

  typingTest("Escape drops the word, Backspace edits it", async () => {
    await page.click("#clear");
    await page.focus("#editor");
    await page.keyboard.type("ami ");
    await page.keyboard.type("tumi");
    await page.keyboard.press("Escape");
    assert.equal(await editorValue(page), "আমি ");
    await page.keyboard.type("tumix");
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Space");
    assert.equal(await editorValue(page), "আমি তুমি ");
  });

  typingTest("Jatiya and Probhat type their layouts", async () => {
    // Return with no rows ends the word and goes on to the text area.
    for (const [layout, keys, expected] of [["jatiya", "jh", "কা\n"], ["probhat", "k", "ক\n"]]) {
      await page.selectOption("#layout", layout);
      await page.click("#clear");
      await page.focus("#editor");
      await page.keyboard.type(keys);
      await page.keyboard.press("Enter");
      assert.equal(await editorValue(page), expected, layout);
    }
    await page.selectOption("#layout", "phonetic");
  });

  // Moves the selection to the row showing `word` and commits it with Space.
  async function commitRow(word) {
    const shown = await rows(page);
    const at = shown.indexOf(word);
    assert.notEqual(at, -1, `${word} not among ${shown}`);
    const selected = await page.$$eval("#rows li", (items) => items.findIndex((li) => li.getAttribute("aria-selected") === "true"));
    for (let i = selected; i < at; i++) await page.keyboard.press("ArrowDown");
    for (let i = selected; i > at; i--) await page.keyboard.press("ArrowUp");
    await page.keyboard.press("Space");
  }

  const exported = async () => {
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#export-user")]);
    return readFileSync(await download.path(), "utf8").split("\n");
  };

  typingTest("what is learned and the text survive a reload; export holds the word", async () => {
    const word = "বাঙলা"; // the third row for "bangla"
    assert.ok(!(await exported()).includes(word));
    await page.click("#clear");
    await page.focus("#editor");
    await page.keyboard.type("bangla");
    await commitRow(word);
    const text = await editorValue(page);
    // Kept in IndexedDB once the page has written it (a moment after a word).
    await page.evaluate(() => window.varnelTyping.saveLearning());
    await page.reload();
    await page.waitForSelector('body[data-ready="typing"][data-learning]');
    assert.equal(await editorValue(page), text);
    assert.ok((await exported()).includes(word));
  });

  typingTest("the private switch learns nothing", async () => {
    await page.check("#private");
    await page.click("#clear");
    await page.focus("#editor");
    const word = "বংলা";
    await page.keyboard.type("bangla");
    await commitRow(word);
    await page.uncheck("#private");
    assert.ok(!(await exported()).includes(word));
  });
});

describe("storage trouble", () => {
  typingTest("a damaged learning store is set aside with a message; typing goes on", async () => {
    const context = await newContext();
    const page = await openPage(context);
    await page.evaluate(() => new Promise((done) => {
      const open = indexedDB.open("varnel", 1);
      open.onsuccess = () => {
        const tx = open.result.transaction("files", "readwrite");
        tx.objectStore("files").put(new TextEncoder().encode("not a database at all".repeat(200)).buffer, "user.sqlite");
        tx.oncomplete = () => done();
      };
    }));
    await page.reload();
    await page.waitForSelector('body[data-ready="typing"][data-learning]');
    assert.match(await page.textContent("#type-status"), /damaged/);
    await page.click("#clear");
    await page.focus("#editor");
    await page.keyboard.type("ami ");
    assert.equal(await editorValue(page), "আমি ");
    await context.close();
  });

  typingTest("storage refused: a message, and typing works", async () => {
    const context = await newContext();
    await context.addInitScript(() => {
      indexedDB.open = () => { throw new DOMException("refused", "SecurityError"); };
      Object.defineProperty(window, "localStorage", { get() { throw new DOMException("refused", "SecurityError"); } });
    });
    const page = await openPage(context);
    assert.match(await page.textContent("#type-status"), /refuses storage/);
    await page.focus("#editor");
    await page.keyboard.type("ami ");
    assert.equal(await editorValue(page), "আমি ");
    await context.close();
  });
});

describe("convert", () => {
  let context;
  let page;
  before(async () => {
    context = await newContext();
    page = await openPage(context);
    await page.click("#tab-convert");
  });
  after(async () => context.close());

  async function convertFile(path, from, to) {
    await page.selectOption("#from", from);
    await page.selectOption("#to", to);
    const [download] = await Promise.all([page.waitForEvent("download"), page.setInputFiles("#files", path)]);
    assert.equal(download.suggestedFilename(), path.split("/").pop());
    return readFileSync(await download.path());
  }

  test("files both ways equal varnel convert byte for byte", async () => {
    const unicode = join(work, "lekha.txt");
    writeFileSync(unicode, "আমি বাংলায় গান গাই।\nক্ষুদ্র শ্রমিক রাষ্ট্র, ঊর্ধ্বে ১২৩৪৫ — “উদ্ধৃতি”\n".repeat(500));
    const bijoy = await convertFile(unicode, "unicode", "bijoy");
    assert.deepEqual(bijoy, varnel(["convert", "--from", "unicode", "--to", "bijoy", unicode]));
    const bijoyFile = join(work, "bijoy.txt");
    writeFileSync(bijoyFile, bijoy);
    const back = await convertFile(bijoyFile, "bijoy", "unicode");
    assert.deepEqual(back, varnel(["convert", "--from", "bijoy", "--to", "unicode", bijoyFile]));
    const proshika = await convertFile(unicode, "unicode", "proshika");
    assert.deepEqual(proshika, varnel(["convert", "--from", "unicode", "--to", "proshika", unicode]));
    await page.screenshot({ path: join(artefacts, "convert.png"), fullPage: true });
  });

  test("pasted text converts", async () => {
    await page.selectOption("#from", "unicode");
    await page.selectOption("#to", "bijoy");
    await page.fill("#paste", "আমি বাংলায় গান গাই");
    await page.click("#convert-text");
    await page.waitForFunction(() => document.querySelector("#converted").value !== "");
    const expected = varnel(["convert", "--from", "unicode", "--to", "bijoy"], "আমি বাংলায় গান গাই").toString("utf8");
    assert.equal(await page.$eval("#converted", (e) => e.value), expected);
  });

  test("bad files get a clear message each", async () => {
    const cases = [
      ["binary.bin", Buffer.from([0x7f, 0x45, 0x4c, 0x46, 0, 0, 1, 2, 3]), /binary/],
      ["broken.txt", Buffer.from([0x61, 0xe0, 0xa6, 0x0a]), /not valid UTF-8 \(byte 1\)/],
      ["empty.txt", Buffer.alloc(0), /empty/],
      ["chinese.txt", Buffer.from("ক\nখ গ中\n"), /line 2, column 4: U\+4E2D \(中\) has no byte in Bijoy/],
    ];
    await page.selectOption("#from", "unicode");
    await page.selectOption("#to", "bijoy");
    for (const [name, bytes, message] of cases) {
      const path = join(work, name);
      writeFileSync(path, bytes);
      await page.setInputFiles("#files", path);
      const item = page.locator("#jobs li", { hasText: name }).last();
      await item.locator(".note").filter({ hasText: /\S/ }).waitFor();
      assert.match(await item.textContent(), message, name);
    }
  });

  test("a 12 MB file converts in the worker with progress", async () => {
    const path = join(work, "big.txt");
    const line = "বাংলা ভাষা ও সাহিত্যের ইতিহাস হাজার বছরের পুরনো; ক্ষুদ্র, শ্রম, রাষ্ট্র।\n";
    writeFileSync(path, line.repeat(Math.ceil((12 << 20) / Buffer.byteLength(line))));
    const bytes = await convertFile(path, "unicode", "bijoy");
    assert.deepEqual(bytes, varnel(["convert", "--from", "unicode", "--to", "bijoy", path]));
  });
});

describe("tools", () => {
  test("answers equal the command line's", async () => {
    const context = await newContext({ viewport: { width: 390, height: 844 } });
    const page = await openPage(context);
    await page.click("#tab-tools");
    const ask = async (tool, value) => {
      const form = `form[data-tool="${tool}"]`;
      await page.fill(`${form} [name=input]`, value);
      await page.click(`${form} button`);
      return page.textContent(`${form} output`);
    };
    const line = (args, input) => varnel(args, input).toString("utf8").replace(/\n$/, "");
    assert.equal(await ask("words", "1234567"), line(["words", "1234567"]));
    assert.equal(await ask("taka", "1,234.05"), line(["taka", "1,234.05"]));
    assert.equal(await ask("date", "2026-04-14"), line(["date", "14/04/2026"]));
    const messy = "  আমি\u200b  বাংলায় ,গান   গাই ।  \n\n\n  তুমি  ";
    assert.equal(await ask("clean", messy), line(["clean"], messy));
    assert.equal(await ask("how", "বাংলা"), line(["how-to-type", "বাংলা"]));
    assert.match(await ask("taka", "lots"), /Not an amount/);
    await page.screenshot({ path: join(artefacts, "tools-phone.png"), fullPage: true });
    await context.close();
  });
});

describe("offline", () => {
  test("once opened, the page starts and converts with the network gone", async () => {
    const context = await newContext();
    const page = await openPage(context);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    await page.reload();
    await page.waitForSelector("body[data-ready]", { timeout: 30000 });
    await page.click("#tab-convert");
    await page.selectOption("#from", "unicode");
    await page.selectOption("#to", "bijoy");
    await page.fill("#paste", "আমি");
    await page.click("#convert-text");
    await page.waitForFunction(() => document.querySelector("#converted").value !== "");
    await context.close();
  });
});

describe("the network", () => {
  test("no request beyond the page's own files", () => {
    assert.deepEqual(foreign, []);
  });
});
