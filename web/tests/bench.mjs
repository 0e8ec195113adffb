// Benchmarks of the page in Debian's Chromium (headless), served locally:
//   node tests/bench.mjs
// - page ready to type from a cold start (a new browser profile: nothing
//   cached), median of 5: navigation start to the dictionary loaded (the
//   learned words open in the task after: "learning" among the stages, each
//   counted from the page's script's start);
// - a key to its rows updated (the adapter's answer rendered), p50 and p99
//   over loose phonetic typing of a few thousand keys with the real
//   dictionary;
// - Unicode to Bijoy in the conversion worker, MB/s of input, on a 100 MB
//   file (the worker's own time, reading the file included);
// - the engine and dictionary's size compressed.
// Each figure is printed with the machine's load average beside it.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import { chromium } from "playwright-core";
import { serve } from "../serve.mjs";
import { chromiumArgs } from "./options.mjs";

const here = fileURLToPath(new URL(".", import.meta.url));
const site = process.env.VARNEL_WEB_SITE || resolve(here, "..", "..", "build", "web", "web", "site");
const server = await serve(site);
const origin = `http://127.0.0.1:${server.address().port}/`;
const work = mkdtempSync(join(tmpdir(), "varnel-bench-"));

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const quantile = (xs, q) => {
  const sorted = [...xs].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

// Cold start: a new browser and profile each time.
const ready = [];
const stages = [];
for (let i = 0; i < 5; i++) {
  const loadCold = loadavg()[0];

const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: chromiumArgs });
  const page = await browser.newPage();
  await page.goto(origin);
  await page.waitForSelector('body[data-ready="typing"][data-learning]', { timeout: 60000 });
  ready.push(await page.evaluate(() => window.varnelTimings.readyAt));
  stages.push(await page.evaluate(() => {
    const t = window.varnelTimings;
    const at = (stage) => (t[stage] === undefined ? "-" : t[stage].toFixed(0));
    return `compiled ${at("compiled")}, module ${at("engine")}, typing ${at("typing")}, fetched ${at("fetched")}, inflated ${at("inflated")}, dictionary ${at("dictionary")}, ready ${at("ready")}, learning ${at("learning")}`;
  }));
  await browser.close();
}

const loadCold = loadavg()[0];

const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: chromiumArgs });
const page = await browser.newPage();
await page.goto(origin);
await page.waitForSelector('body[data-ready="typing"][data-learning]');
await page.focus("#editor");
const words = ("ami banglay gan gai amar sonar bangla ami tomay valobasi ekhon kothay jabo " +
  "bhalo achi dhonnobad shuvo sokal bidyaloy porikkha sahitto itihash rashtro sadhinota " +
  "projapoti akash batash nodi pahar shomudro kobita golpo uponnash natok").split(" ");
await page.evaluate(() => {
  window.varnelTimings.keys.length = 0;
  window.varnelTimings.engineKeys.length = 0;
});
let typed = 0;
for (let round = 0; typed < 3000; round++) {
  for (const word of words) {
    await page.keyboard.type(word + " ");
    typed += word.length + 1;
  }
  await page.click("#clear");
  await page.focus("#editor");
}
const loadKeys = loadavg()[0];
const keys = await page.evaluate(() => window.varnelTimings.keys);
const engineKeys = await page.evaluate(() => window.varnelTimings.engineKeys);

const path = join(work, "unicode.txt");
const line = "বাংলা ভাষা ও সাহিত্যের ইতিহাস হাজার বছরের পুরনো; ক্ষুদ্র, শ্রম, রাষ্ট্র, ঊর্ধ্বে।\n";
const size = 100 << 20;
writeFileSync(path, line.repeat(Math.ceil(size / Buffer.byteLength(line))));
await page.click("#tab-convert");
await page.selectOption("#from", "unicode");
await page.selectOption("#to", "bijoy");
await Promise.all([page.waitForEvent("download", { timeout: 300000 }), page.setInputFiles("#files", path)]);
const loadConvert = loadavg()[0];
const seconds = Number(await page.$eval("#jobs li:last-child", (li) => li.dataset.seconds));
const megabytes = (Math.ceil(size / Buffer.byteLength(line)) * Buffer.byteLength(line)) / (1 << 20);

await browser.close();
server.close();
rmSync(work, { recursive: true, force: true });

// What the engine and the dictionary cost to transfer, compressed (the
// dictionary is served gzip-compressed; the others as a server that
// compresses would send them).
const transfer = ["varnel.wasm", "varnel.js", "varnel-module.js"]
  .reduce((sum, name) => sum + gzipSync(readFileSync(join(site, name)), { level: 9 }).length,
    readFileSync(join(site, "words.sqlite.gz")).length);
console.log(`engine and dictionary transferred: ${(transfer / 1048576).toFixed(2)} MB compressed`);
console.log(`page ready to type, cold: median ${median(ready).toFixed(0)} ms (runs: ${ready.map((x) => x.toFixed(0)).join(", ")}) (load ${loadCold.toFixed(1)})`);
console.log(`  from the script's start (ms), each run: ${stages.join("; ")}`);
console.log(`key to rows updated: p50 ${quantile(keys, 0.5).toFixed(3)} ms, p99 ${quantile(keys, 0.99).toFixed(3)} ms, max ${Math.max(...keys).toFixed(3)} ms over ${keys.length} keys (load ${loadKeys.toFixed(1)})`);
console.log(`  of which the adapter and engine (the module's answer): p50 ${quantile(engineKeys, 0.5).toFixed(3)} ms, p99 ${quantile(engineKeys, 0.99).toFixed(3)} ms`);
console.log(`Unicode to Bijoy in the worker: ${(megabytes / seconds).toFixed(1)} MB/s (${megabytes.toFixed(0)} MB in ${seconds.toFixed(2)} s) (load ${loadConvert.toFixed(1)})`);
