// The planning drawings against plain table rows, in one headless Chromium
// run: the event timeline of 5,000 events against a table of 5,000 event
// rows, the order tree of 1,000 orders against a table of 1,000 order rows.
// The page files are answered from the source tree through request
// interception (tests/browser/static-page.mjs: no server, no traffic), under
// the page's own security policy.
// Each repetition times both sides in alternating order; the ratios use the
// medians. Usage: node bench/page_draw_bench.mjs [--repetitions=N]
// [--events=N] [--orders=N]. Goal: each drawing at most 2x its floor.
import {existsSync} from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {ORIGIN, pageProblems, serveStatic} from '../tests/browser/static-page.mjs';

const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const chromiumPath = process.env.FABRICA_CHROMIUM || '/usr/bin/chromium';
const options = {
  repetitions: 7,
  events: 5000,
  orders: 1000
};
for (const arg of process.argv.slice(2)) {
  const match = /^--(repetitions|events|orders)=(\d+)$/.exec(arg);
  if (!match) {
    console.error(`page_draw_bench: unknown argument ${arg}`);
    process.exit(2);
  }
  options[match[1]] = Number(match[2]);
}

const modules = path.join(source, 'tests', 'browser', 'node_modules');
if (!existsSync(chromiumPath) || !existsSync(path.join(modules, 'playwright-core'))) {
  console.log(`page_draw_bench: skipped (needs ${chromiumPath} and playwright-core: run tests/browser/run once)`);
  process.exit(0);
}
const { chromium } = createRequire(path.join(modules, 'x.js'))('playwright-core');

const FOLDERS = {
  '/page/': path.join(source, 'serve', 'page'),
  '/bench/': path.join(source, 'bench', 'page')
};

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => `${value.toFixed(1).padStart(7)} ms`;

async function main() {
  const args = typeof process.getuid === 'function' && process.getuid() === 0 ? ['--no-sandbox'] : [];
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args });
  try {
    const page = await browser.newPage({ viewport: { width: 1366, height: 900 } });
    const problems = pageProblems(page);
    await serveStatic(page, { folders: FOLDERS });
    await page.goto(`${ORIGIN}/bench/draw-bench.html`);
    await page.waitForSelector('html[data-ready="1"]');
    await page.evaluate(
      ([events, orders]) => window.drawBench.prepare(events, orders), [options.events, options.orders]);

    // Each side once, checked, before anything is timed.
    const timeline = await page.evaluate(() => window.drawBench.check('timeline'));
    const tree = await page.evaluate(() => window.drawBench.check('tree'));
    const eventRows = await page.evaluate(() => window.drawBench.check('event-table'));
    const orderRows = await page.evaluate(() => window.drawBench.check('order-table'));
    const expected = [
      [timeline.bars, options.events * 2, 'timeline bars'],
      [tree.nodes - tree.refused, options.orders, 'tree order nodes'],
      [tree.periods, options.orders, 'period bars'],
      [eventRows.rows, options.events, 'event table rows'],
      [orderRows.rows, options.orders, 'order table rows'],
    ];
    for (const [got, want, what] of expected) {
      if (got !== want) problems.push(`${what}: ${got}, expected ${want}`);
    }
    if (problems.length) throw new Error(`the drawing is not right:\n  ${problems.join('\n  ')}`);
    console.log(`checked: ${timeline.bars} bars (${timeline.rects} drawn), ${tree.nodes} nodes ` +
      `(${tree.merged} merged, ${tree.refused} refused), ${tree.periods} periods`);

    const pairs = [
      ['timeline', 'event-table', `timeline, ${options.events} events`, `table, ${options.events} rows`],
      ['tree', 'order-table', `order tree, ${options.orders} orders`, `table, ${options.orders} rows`],
    ];
    const times = {};
    const time = async (subject) => {
      const t = await page.evaluate((name) => window.drawBench.time(name), subject);
      (times[subject] ||= []).push(t);
    };
    for (const [subject, floor] of pairs) {
      await time(subject);  // warm-up, not counted
      await time(floor);
      times[subject] = [];
      times[floor] = [];
    }
    for (let n = 0; n < options.repetitions; n += 1) {
      for (const [subject, floor] of pairs) {
        if (n % 2) {
          await time(floor);
          await time(subject);
        } else {
          await time(subject);
          await time(floor);
        }
      }
    }
    if (problems.length) throw new Error(problems.join('\n'));

    console.log(`\nmedians of ${options.repetitions} repetitions (script / to layout / to next frame):`);
    const ratios = [];
    for (const [subject, floor, subjectName, floorName] of pairs) {
      for (const [name, label] of [[subject, subjectName], [floor, floorName]]) {
        const t = times[name];
        console.log(
          `  ${label.padEnd(28)} ${ms(median(t.map((x) => x.script)))} ${ms(median(t.map((x) => x.layout)))} ` +
          `${ms(median(t.map((x) => x.painted)))}`);
      }
      const layoutRatio = median(times[subject].map((x) => x.layout)) / median(times[floor].map((x) => x.layout));
      const paintRatio = median(times[subject].map((x) => x.painted)) / median(times[floor].map((x) => x.painted));
      ratios.push(`${subjectName} / ${floorName}: ${layoutRatio.toFixed(2)}x to layout, ` +
        `${paintRatio.toFixed(2)}x to the next frame (goal: at most 2x)`);
    }
    console.log('');
    for (const line of ratios) console.log(line);
  } finally { await browser.close(); }
}

main().catch((error) => {
  console.error(`page_draw_bench: ${error.message}`);
  process.exit(1);
});
