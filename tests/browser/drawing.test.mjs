// The planning drawings in the browser, without a server: the page's modules
// under the page's security policy (tests/browser/static-page.mjs) draw a
// rescheduling with a fixed event and an event without valid new dates, and
// a generation with a merged order and refused components. Checked: the data
// attributes and names of every bar and node, keyboard moves, the tooltip,
// the picked order reported, and axe-core's serious faults. Screenshots are
// kept with the other browser tests'.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync, readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import {launchBrowser, screenshotDir} from './harness.mjs';
import {ORIGIN, pageProblems, serveStatic, sourceDir} from './static-page.mjs';

const HTML = `<!doctype html>
<html lang="pt-BR"><head><meta charset="utf-8"><title>Desenhos do planejamento</title>
<link rel="icon" href="data:,"><link rel="stylesheet" href="/page/page.css"></head>
<body><main id="main"><h1>Desenhos</h1><div id="stage"></div></main></body></html>`;

const rescheduling = {
  job: 'reschedule',
  line: {
    application: 'PEDIDO-4711',
    product: 'PA-2000',
    revision: '01',
    contracted: '2027-01-20',
    priority: '1',
    root: 'EV-0001'
  },
  passes: [
    { pass: 1, delivery: '2027-01-15', earliest_start: { event: 'EV-0004', date: '2026-12-10', origin: 'C' } },
    { pass: 2, delivery: '2027-01-29', earliest_start: null },
  ],
  readjustment: 'a primeira passada começou antes de hoje',
  forecast: { before: '2027-01-15', after: '2027-01-29' },
  events: [
    {
      event: 'EV-0001',
      parent: null,
      depth: 1,
      item: 'PA-2000',
      origin: 'F',
      fixed: false,
      before: { start: '2027-01-05', end: '2027-01-15', limit: '2027-01-06' },
      after: { start: '2027-01-19', end: '2027-01-29', limit: '2027-01-20' }
    },
    {
      event: 'EV-0002',
      parent: 'EV-0001',
      depth: 2,
      item: 'SM-2100',
      origin: 'F',
      fixed: true,
      before: { start: '2026-12-20', end: '2027-01-04', limit: '2026-12-21' },
      after: { start: '2026-12-20', end: '2027-01-04', limit: '2026-12-21' }
    },
    {
      event: 'EV-0004',
      parent: 'EV-0002',
      depth: 3,
      item: 'MP-3100',
      origin: 'C',
      fixed: false,
      before: { start: '2026-12-10', end: '2026-12-28', limit: null },
      after: { start: null, end: null, limit: null }
    },
    {
      event: 'EV-0003',
      parent: 'EV-0001',
      depth: 2,
      item: 'MP-3200',
      origin: 'C',
      fixed: false,
      before: { start: '2026-12-14', end: '2026-12-18', limit: '2026-12-15' },
      after: { start: '2026-12-28', end: '2027-01-08', limit: '2026-12-29' }
    },
  ],
  calendar: {
    from: '2026-12-01',
    to: '2027-02-05',
    production_off: ['2026-12-05', '2026-12-06', '2026-12-12', '2026-12-13', '2026-12-25'],
    administrative_off: ['2026-12-05', '2026-12-06', '2026-12-12', '2026-12-13', '2026-12-24', '2026-12-25']
  },
  completion_flag: true,
  written: false,
  message: { code: '00000', text: '' },
  errors: 0,
};

const order = (number, item, parents, level, start, need) =>
  ({ order: number, item, revision: 'A', quantity: '3.000', start, need, parents, level, merged: parents.length > 1 });
const generation = {
  job: 'generate',
  orders: [
    order('0000000101', 'GB-1000', [], 1, '2027-06-20', '2027-06-30'),
    order('0000000102', 'GB-2100', ['0000000101'], 2, '2027-06-10', '2027-06-19'),
    order('0000000103', 'GB-2200', ['0000000101'], 2, '2027-06-11', '2027-06-19'),
    order('0000000104', 'GB-3100', ['0000000102', '0000000103'], 3, '2027-06-01', '2027-06-09'),
    order('0000000105', 'GB-3200', ['0000000103'], 3, '2027-06-02', '2027-06-10'),
    order('0000000106', 'GB-4100', ['0000000104'], 4, null, '2027-05-31'),
  ],
  refused: [
    { item: 'GB-4300', revision: '', parent: '0000000105', text: 'Item comprado: não gera ordem' },
    { item: 'GB-9999', revision: '', parent: null, text: 'Item sem estrutura' },
  ],
  calendar: {
    from: '2027-05-20',
    to: '2027-07-05',
    production_off: ['2027-05-22', '2027-05-23', '2027-06-05'],
    administrative_off: []
  },
};

let browser;
let page;
let problems;
before(async () => {
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1366, height: 900 } });
  problems = pageProblems(page);
  await serveStatic(page, { texts: { '/': HTML }, folders: { '/page/': path.join(sourceDir, 'serve', 'page') } });
  await page.goto(`${ORIGIN}/`);
});
after(async () => {
  if (browser) await browser.close();
});

async function screenshot(name) {
  mkdirSync(screenshotDir, { recursive: true });
  await page.screenshot({ path: path.join(screenshotDir, `${name}.png`), fullPage: true });
}

async function accessibilityFaults() {
  const require = createRequire(import.meta.url);
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) {
    await page.evaluate(readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8'));
  }
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .flatMap((v) => v.nodes.map((node) => `${v.id}: ${node.target.join(' ')}`));
  });
}

const tip = () => page.locator('.chart-tip');

test('timeline: each event\'s old and new bars carry its dates, fixed and missing dates said in words', async () => {
  await page.evaluate(async (result) => {
    const { drawTimeline } = await import('/page/timeline.mjs');
    drawTimeline(document.getElementById('stage'), result);
  }, rescheduling);
  const bars = await page.locator('[data-event][data-kind]').evaluateAll((marks) => marks.map((m) => ({
    event: m.dataset.event,
    kind: m.dataset.kind,
    start: m.dataset.start,
    end: m.dataset.end,
    limit: m.dataset.limit,
    tag: m.tagName,
    tabindex: m.getAttribute('tabindex'),
    label: m.getAttribute('aria-label'),
    title: m.querySelector('title').textContent,
  })));
  const expected = rescheduling.events.flatMap((e) => ['before', 'after'].map((kind) => ({
    event: e.event,
    kind,
    start: e[kind].start || '',
    end: e[kind].end || '',
    limit: e[kind].limit || '',
  })));
  assert.deepEqual(bars.map(({ event, kind, start, end, limit }) => ({ event, kind, start, end, limit })), expected);
  assert.deepEqual(bars.map((b) => b.tag), ['rect', 'rect', 'rect', 'rect', 'rect', 'text', 'rect', 'rect']);
  assert.deepEqual(bars.map((b) => b.tabindex), ['0', '-1', '-1', '-1', '-1', '-1', '-1', '-1']);
  assert.ok(bars.every((b) => b.title === b.label));
  assert.equal(bars[7].label,
    'EV-0003 MP-3200: início 28/12/2026, término 08/01/2027; limite 29/12/2026 ' +
      '(antes: início 14/12/2026, término 18/12/2026)');
  const note = page.locator('text[data-event="EV-0004"][data-kind="after"]');
  assert.equal(await note.evaluate((text) => text.firstChild.nodeValue), 'depois: sem datas válidas');
  // The fixed event: a diamond, "fixa" beside its key, its bars outlined.
  assert.match(await page.locator('.event-label', { hasText: 'EV-0002' }).textContent(), /◆ fixa$/);
  assert.equal(await page.locator('rect.bar-fixed').count(), 2);
  assert.deepEqual(await page.locator('[data-forecast]').evaluateAll((lines) => lines.map((l) => l.dataset.date)),
    ['2027-01-15', '2027-01-29']);
  assert.deepEqual(await page.locator('.forecast-label').allTextContents(),
    ['Entrega prevista antes: 15/01/2027', 'Entrega prevista depois: 29/01/2027']);
  // Both calendars as strips under the axis: runs of off days.
  assert.equal(await page.locator('.axis rect.off-production').count(), 3);
  assert.equal(await page.locator('.axis rect.off-administrative').count(), 3);
  assert.match(await page.locator('.chart-legend').textContent(), /Folga do calendário administrativo/);
  assert.deepEqual(problems, []);
});

test('timeline: the arrows move between bars, the tooltip shows the focused bar\'s dates', async () => {
  const focused = () =>
    page.evaluate(() => `${document.activeElement.dataset.event} ${document.activeElement.dataset.kind}`);
  await page.locator('[data-event="EV-0001"][data-kind="before"]').focus();
  await page.keyboard.press('ArrowRight');
  assert.equal(await focused(), 'EV-0001 after');
  await page.keyboard.press('ArrowDown');
  assert.equal(await focused(), 'EV-0002 after');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await focused(), 'EV-0002 before');
  await page.keyboard.press('End');
  assert.equal(await focused(), 'EV-0003 after');
  assert.ok(await tip().isVisible());
  assert.match(await tip().textContent(), /^EV-0003 MP-3200: início 28\/12\/2026/);
  // One tab stop: the last bar focused is the one Tab comes back to.
  assert.equal(await page.locator('[data-kind][tabindex="0"]').count(), 1);
  await page.locator('[data-event="EV-0001"][data-kind="after"]').hover();
  assert.match(await tip().textContent(), /^EV-0001 PA-2000: início 19\/01\/2027, término 29\/01\/2027/);
  await screenshot('drawing-timeline');
  assert.deepEqual(await accessibilityFaults(), []);
});

test('order tree: merged order once under both parents, refused components as leaves, the pick reported', async () => {
  await page.evaluate(async (result) => {
    const { drawOrderTree } = await import('/page/order-tree.mjs');
    window.picked = [];
    window.tree = drawOrderTree(document.getElementById('stage'), result,
      { onSelect: (entry, kind) => window.picked.push(`${kind} ${entry.order || entry.item}`) });
  }, generation);
  const nodes = await page.locator('.tree-node').evaluateAll((marks) => marks.map((m) => ({
    order: m.dataset.order,
    item: m.dataset.item,
    parents: m.dataset.parents,
    refused: m.dataset.refused,
    text: m.textContent,
    label: m.getAttribute('aria-label'),
  })));
  assert.equal(nodes.filter((n) => n.refused === 'false').length, 6);
  const merged = nodes.filter((n) => n.item === 'GB-3100');
  assert.equal(merged.length, 1);
  assert.equal(merged[0].parents, '0000000102 0000000103');
  assert.match(merged[0].text, /aglutinada: 2 ordens-pai/);
  assert.equal(merged[0].label,
    'OP 0000000104 GB-3100 rev A · 3,000 aglutinada: 2 ordens-pai; início 01/06/2027, necessidade 09/06/2027');
  const refused = nodes.filter((n) => n.refused === 'true');
  assert.deepEqual(
    refused.map((n) => [n.item, n.parents, n.order]), [['GB-4300', '0000000105', ''], ['GB-9999', '0000000101', '']]);
  assert.equal(refused[0].text, 'recusado: GB-4300 Item comprado: não gera ordem ');
  assert.equal(refused[0].label, 'recusado: GB-4300 Item comprado: não gera ordem');
  assert.equal(await page.locator('.tree-node.merged .node-badge').count(), 1);

  // Picked by click and by Enter; the page can mark a node from its list.
  await page.locator('.tree-node[data-order="0000000104"]').click();
  await page.locator('.tree-node[data-item="GB-4300"]').focus();
  await page.keyboard.press('Enter');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.order), '0000000105');
  assert.deepEqual(await page.evaluate(() => window.picked), ['order 0000000104', 'refused GB-4300']);
  await page.evaluate(() => window.tree.select('0000000106'));
  assert.equal(await page.locator('.tree-node[aria-current="true"]').getAttribute('data-order'), '0000000106');

  // The periods under the tree: one bar per order, none for a missing start.
  const periods =
    await page.locator('.periods [data-order]')
      .evaluateAll((marks) => marks.map((m) => [m.tagName, m.dataset.order, m.dataset.start, m.dataset.end]));
  assert.equal(periods.length, 6);
  assert.deepEqual(periods.find((p) => p[1] === '0000000104'), ['rect', '0000000104', '2027-06-01', '2027-06-09']);
  assert.deepEqual(periods.find((p) => p[1] === '0000000106'), ['text', '0000000106', '', '2027-05-31']);
  await screenshot('drawing-order-tree');
  assert.deepEqual(await accessibilityFaults(), []);
  assert.deepEqual(problems, []);
});

test('order tree from MRPPMOGN\'s rows: the orders as listed, no calendar strip without a calendar', async () => {
  // Rows of text as the window sends them (trailing blanks dropped).
  const rows =
    [
      ['0000001001', 'GB-1000', '00000002000', '31122026', '15012027', '', ''],
      ['0000001002', 'GB-2100', '00000002000', '28122026', '31122026', '0000001001', 'GB-1000'],
      ['0000001003', 'GB-2200', '00000002000', '28122026', '31122026', '0000001001', 'GB-1000'],
      ['0000001004', 'GB-3100', '00000002000', '23122026', '28122026', '0000001002', 'GB-2100'],
      ['0000001005', 'GB-3100', '00000002000', '23122026', '28122026', '0000001003', 'GB-2200'],
    ].map(([number, item, quantity, start, need, parent, parentItem]) =>
            `${number}${item.padEnd(16)}A ${'DESCRICAO'.padEnd(55)}PC  ${quantity}${''.padEnd(15)}${start}${need}` +
        `${parent.padEnd(10)}${parentItem}`.trimEnd());
  const drawn = await page.evaluate(async (rows) => {
    const { drawOrderTree } = await import('/page/order-tree.mjs');
    const { generationFromListRows } = await import('/page/plan-layout.mjs');
    drawOrderTree(document.getElementById('stage'), generationFromListRows(rows, ['', '']));
    return [...document.querySelectorAll('.tree-node')].map((n) => `${n.dataset.order} ${n.dataset.parents}`);
  }, rows);
  assert.deepEqual(drawn.sort(), [
    '0000001001 ', '0000001002 0000001001', '0000001003 0000001001', '0000001004 0000001002', '0000001005 0000001003'
  ]);
  assert.equal(await page.locator('.periods .axis-strip').count(), 0);
  assert.deepEqual(
    await page.locator('.periods [data-order="0000001004"]').evaluate((bar) => [bar.dataset.start, bar.dataset.end]),
    ['2026-12-23', '2026-12-28']);
  assert.deepEqual(problems, []);
});
