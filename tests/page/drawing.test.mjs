// The planning drawings' geometry and texts, apart from the document: days
// and the date axis, off days merged into runs, the timeline's rows and bars,
// the order tree's layers (merged orders once, refused components as leaves),
// the accessible names, and the generation result rebuilt from MRPPMOGN's
// list rows.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {brDate, dayNumber, dayRange, isoDate, isoFromDmy, monthLabel, monthSpans, offRuns, tickDays} from '../../serve/page/plan-dates.mjs';
import {barLabel, brQuantity, generationFromListRows, generationSummary, orderLabel, orderLines, periodLayout, refusedLines, rescheduleSummary, timelineLayout, treeLayout, wrapWords} from '../../serve/page/plan-layout.mjs';

function table(call, cases) {
  for (const [args, expected] of cases) {
    assert.deepEqual(call(...args), expected, `${call.name}(${args.map((a) => JSON.stringify(a)).join(', ')})`);
  }
}

const day = (iso) => dayNumber(iso);

test('days: ISO dates to day numbers and back, DD/MM/AAAA, the list\'s DDMMYYYY', () => {
  table(dayNumber, [
    [['1970-01-01'], 0],
    [['2027-01-29'], 20847],
    [['2028-02-29'], 21243],
    [['2027-02-29'], null],
    [['2027-13-01'], null],
    [['27-01-29'], null],
    [[null], null],
    [[''], null],
  ]);
  assert.equal(isoDate(20847), '2027-01-29');
  table(brDate, [[['2027-01-29'], '29/01/2027'], [['2026-12-05'], '05/12/2026'], [[null], ''], [['2027-02-30'], '']]);
  table(isoFromDmy, [
    [['29012027'], '2027-01-29'],
    [[' 05122026 '], '2026-12-05'],
    [['00000000'], null],
    [['31022027'], null],
    [['        '], null],
    [[undefined], null],
  ]);
});

test('off days: merged into runs of consecutive days, inside the range only', () => {
  const runs = offRuns(
    [
      '2026-12-06', '2026-12-05', '2026-12-05', '2026-12-12', '2026-12-13', '2026-12-25', 'nada', '2026-11-30',
      '2027-03-01'
    ],
    day('2026-12-01'), day('2027-02-28'));
  assert.deepEqual(runs, [
    [day('2026-12-05'), day('2026-12-06')],
    [day('2026-12-12'), day('2026-12-13')],
    [day('2026-12-25'), day('2026-12-25')],
  ]);
  assert.deepEqual(offRuns(undefined, 0, 10), []);
});

test('axis: months named in Portuguese, ticks that do not overlap', () => {
  assert.deepEqual(
    monthSpans(day('2026-12-20'), day('2027-02-03')).map((m) => [isoDate(m.first), isoDate(m.last), m.label]), [
      ['2026-12-20', '2026-12-31', 'dezembro de 2026'],
      ['2027-01-01', '2027-01-31', 'janeiro de 2027'],
      ['2027-02-01', '2027-02-03', 'fevereiro de 2027'],
    ]);
  // A month cut short at the start gets a short name or none, never one
  // that runs into the next month's; the last keeps its whole name.
  const months = monthSpans(day('2026-11-28'), day('2027-02-03'));
  assert.deepEqual(months.map((m, i) => monthLabel(m, 8, i === months.length - 1)),
    ['', 'dezembro de 2026', 'janeiro de 2027', 'fevereiro de 2027']);
  assert.equal(monthLabel(months[0], 20, false), 'nov/26');
  const from = day('2026-12-01');
  const to = day('2027-01-31');
  // Wide days: every day; 14 px: Mondays; 3 px: first of each month.
  assert.equal(tickDays(from, to, 90).length, 62);
  assert.deepEqual(tickDays(from, day('2026-12-20'), 14).map(isoDate), ['2026-12-07', '2026-12-14']);
  assert.deepEqual(tickDays(from, to, 3).map(isoDate), ['2026-12-01', '2027-01-01']);
  assert.deepEqual(tickDays(from, day('2027-06-30'), 1).map(isoDate), ['2026-12-01', '2027-03-01', '2027-06-01']);
});

test('range: the calendar\'s range, widened to every date drawn', () => {
  const calendar = { from: '2026-12-01', to: '2027-02-28' };
  assert.deepEqual(dayRange(calendar, ['2027-01-05', null]), { from: day('2026-12-01'), to: day('2027-02-28') });
  assert.deepEqual(
    dayRange(calendar, ['2027-03-10', '2026-11-20']), { from: day('2026-11-17'), to: day('2027-03-13') });
  assert.deepEqual(dayRange(null, ['2027-01-05', '2027-01-02']), { from: day('2026-12-30'), to: day('2027-01-08') });
  assert.deepEqual(dayRange(calendar, []), { from: day('2026-12-01'), to: day('2027-02-28') });
});

// The rescheduling of the results' JSON, with a fixed child and a child
// whose new dates are not valid.
const rescheduling = {
  job: 'reschedule',
  passes: [
    { pass: 1, delivery: '2027-01-15', earliest_start: { event: 'EV-0004', date: '2026-12-10', origin: 'C' } },
    { pass: 2, delivery: '2027-01-29', earliest_start: null },
  ],
  readjustment: 'a entrega passou da data contratada',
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
      before: { start: '2026-12-01', end: '2026-12-20', limit: null },
      after: { start: null, end: null, limit: null }
    },
  ],
  calendar: {
    from: '2026-12-01',
    to: '2027-02-28',
    production_off: ['2026-12-05', '2026-12-06'],
    administrative_off: ['2026-12-05', '2026-12-06', '2026-12-07']
  },
  completion_flag: true,
  written: false,
  message: { code: '00000', text: '' },
  errors: 0,
};

test('timeline: a row per event, indented by depth, bars on one day scale', () => {
  const layout = timelineLayout(rescheduling, { dayWidth: 10, labelWidth: 200, rowHeight: 30, axisHeight: 100 });
  const x = (iso) => 200 + (day(iso) - day('2026-12-01')) * 10;
  assert.deepEqual(layout.rows.map((r) => [r.event.event, r.y, r.depth, r.parentRow, r.calendar]), [
    ['EV-0001', 100, 1, null, 'production'],
    ['EV-0002', 130, 2, 0, 'production'],
    ['EV-0004', 160, 3, 1, 'administrative'],
  ]);
  assert.ok(layout.rows[2].labelX > layout.rows[1].labelX && layout.rows[1].labelX > layout.rows[0].labelX);
  // A bar runs from the start day's left edge to the end day's right edge.
  assert.deepEqual(layout.rows[0].after, { x: x('2027-01-19'), width: 110, limitX: x('2027-01-20') + 5 });
  assert.deepEqual(layout.rows[2].before, { x: x('2026-12-01'), width: 200, limitX: null });
  assert.equal(layout.rows[2].after, null);
  assert.deepEqual(layout.off.production, [[x('2026-12-05'), 20]]);
  assert.deepEqual(layout.off.administrative, [[x('2026-12-05'), 30]]);
  assert.deepEqual(layout.forecast, { before: x('2027-01-15') + 10, after: x('2027-01-29') + 10 });
  assert.equal(layout.width, 200 + 90 * 10 + 120);
  assert.equal(layout.height, 100 + 3 * 30 + 8);
});

test('timeline: each bar named by its event, its dates and the other bar\'s', () => {
  const [top, fixed, missing] = rescheduling.events;
  assert.equal(barLabel(top, 'after'),
    'EV-0001 PA-2000: início 19/01/2027, término 29/01/2027; limite 20/01/2027 (antes: início 05/01/2027, término 15/01/2027)');
  assert.equal(barLabel(top, 'before'),
    'EV-0001 PA-2000, antes: início 05/01/2027, término 15/01/2027; limite 06/01/2027 (depois: início 19/01/2027, término 29/01/2027)');
  assert.match(barLabel(fixed, 'after'), /; data fixa \(antes:/);
  assert.equal(
    barLabel(missing, 'after'), 'EV-0004 MP-3100: sem datas válidas (antes: início 01/12/2026, término 20/12/2026)');
});

test('summary: the passes, why the readjustment, the forecast and the flag', () => {
  assert.deepEqual(rescheduleSummary(rescheduling), [
    '1ª passada: entrega em 15/01/2027; início mais cedo EV-0004 em 10/12/2026',
    '2ª passada: entrega em 29/01/2027',
    'Reajuste: a entrega passou da data contratada',
    'Entrega prevista: 15/01/2027 → 29/01/2027',
    'Indicador de conclusão gravado.',
    'Prévia: nada foi gravado.',
  ]);
  assert.deepEqual(
    rescheduleSummary(
      { passes: [], completion_flag: false, errors: 2, message: { code: '00123', text: 'Evento não cadastrado' } }),
    [
      'Indicador de conclusão não gravado.',
      'Evento não cadastrado',
      '2 erro(s) de banco ou de arquivo: as datas mostradas são as do arquivo.',
    ]);
});

const order = (number, item, parents, level, extra = {}) => ({
  order: number,
  item,
  revision: 'A',
  quantity: '3.000',
  start: '2027-06-20',
  need: '2027-06-30',
  parents,
  level,
  merged: parents.length > 1,
  ...extra
});

// The shape of GB-1000's generation: six orders, GB-3100 made once for two
// parents, a refused bought component under its order and one whose order is
// not known.
const generation = {
  job: 'generate',
  orders: [
    order('0000000101', 'GB-1000', [], 1),
    order('0000000102', 'GB-2100', ['0000000101'], 2),
    order('0000000103', 'GB-2200', ['0000000101'], 2),
    order('0000000104', 'GB-3100', ['0000000102', '0000000103'], 3),
    order('0000000105', 'GB-3200', ['0000000103'], 3),
    order('0000000106', 'GB-4100', ['0000000104'], 4),
  ],
  refused: [
    { item: 'GB-4300', revision: '', parent: '0000000105', text: 'Item comprado: não gera ordem' },
    { item: 'GB-9999', revision: '', parent: null, text: 'Item sem estrutura' },
  ],
  calendar:
    { from: '2027-06-01', to: '2027-07-10', production_off: ['2027-06-05', '2027-06-06'], administrative_off: [] },
};

test('tree: by level, merged orders once with an edge from each parent, refused components as leaves', () => {
  const layout = treeLayout(generation, { levelWidth: 100, slotHeight: 10, margin: 0, nodeWidth: 80 });
  const nodes =
    Object.fromEntries(layout.nodes.map((n) => [n.kind === 'order' ? n.order.item : `x ${n.refused.item}`, n]));
  assert.equal(layout.nodes.length, 8);
  assert.deepEqual(Object.keys(nodes).sort(),
    ['GB-1000', 'GB-2100', 'GB-2200', 'GB-3100', 'GB-3200', 'GB-4100', 'x GB-4300', 'x GB-9999']);
  assert.deepEqual(Object.values(nodes).map((n) => n.x / 100 + 1), Object.values(nodes).map((n) => n.level));
  assert.deepEqual(
    [nodes['GB-3100'].level, nodes['GB-4100'].level, nodes['x GB-4300'].level, nodes['x GB-9999'].level], [3, 4, 4, 2]);
  assert.equal(nodes['GB-3100'].merged, true);
  assert.equal(nodes['GB-2100'].merged, false);
  const edges = layout.edges.map((e) => `${e.from.key}>${e.to.key}`).sort();
  assert.deepEqual(edges, [
    '0000000101>0000000102',
    '0000000101>0000000103',
    '0000000101>refused:1',
    '0000000102>0000000104',
    '0000000103>0000000104',
    '0000000103>0000000105',
    '0000000104>0000000106',
    '0000000105>refused:0',
  ]);
  // Leaves take a slot each, top to bottom; a parent sits between its first
  // and last child; nodes come out top to bottom.
  const leaves = ['GB-4100', 'x GB-4300', 'x GB-9999'].map((k) => nodes[k].y);
  assert.deepEqual(leaves, [0, 10, 20]);
  assert.equal(nodes['GB-3100'].y, nodes['GB-4100'].y);
  assert.equal(nodes['GB-1000'].y, (nodes['GB-2100'].y + nodes['x GB-9999'].y) / 2);
  assert.deepEqual(layout.nodes.map((n) => n.y), [...layout.nodes.map((n) => n.y)].sort((a, b) => a - b));
  assert.equal(layout.height, 3 * 10);
});

test('tree: nothing lost on odd input (a parent cycle, unknown parents, no orders)', () => {
  const cycle = treeLayout(
    { orders: [order('1', 'A', ['2'], 0), order('2', 'B', ['1'], 0), order('3', 'C', ['9'], 0)], refused: [] });
  assert.deepEqual(cycle.nodes.map((n) => n.key).sort(), ['1', '2', '3']);
  const refusedOnly = treeLayout({ orders: [], refused: [{ item: 'X', parent: null, text: 'recusado' }] });
  assert.deepEqual(refusedOnly.nodes.map((n) => [n.kind, n.level]), [['refused', 1]]);
  assert.deepEqual(treeLayout({}).nodes, []);
});

test('periods: a row per order, each order before those made for it, its start to its need', () => {
  const tree = treeLayout(generation);
  const layout = periodLayout(generation, tree, { dayWidth: 4, labelWidth: 100, rowHeight: 20, axisHeight: 50 });
  assert.deepEqual(
    layout.rows.map((r) => r.order.item), ['GB-1000', 'GB-2100', 'GB-3100', 'GB-4100', 'GB-2200', 'GB-3200']);
  assert.deepEqual(layout.rows[0].bar, { x: 100 + 19 * 4, width: 11 * 4, limitX: null });
  assert.deepEqual(layout.off.production, [[100 + 4 * 4, 8]]);
});

test('list rows: MRPPMOGN\'s orders and messages as a generation result', () => {
  const row = (number, item, quantity, start, need, parent, parentItem) => ({
    'NUM-OP': number,
    ITEM: item,
    REV: 'A ',
    QUANTIDADE: quantity,
    INICIO: start,
    NECESSIDADE: need,
    'OP-PAI': parent,
    'ITEM-PAI': parentItem
  });
  const result = generationFromListRows(
    [
      row('0000000101', 'GB-1000', '00000003000', '20062027', '30062027', '          ', ''),
      row('0000000102', 'GB-2100', '00000006000', '10062027', '19062027', '0000000101', 'GB-1000'),
      row('0000000103', 'GB-2200', '00000000500', '00000000', '19062027', '0000000101', 'GB-1000'),
      row('0000000104', 'GB-3100', '00000012000', '01062027', '09062027', '0000000102', 'GB-2100'),
      row('0000000104', 'GB-3100', '00000012000', '01062027', '09062027', '0000000103', 'GB-2200'),
      row('0000000000', '', '00000000000', '00000000', '00000000', '0000000000', ''),
      row('', '', '', '', '', '', ''),
    ],
    [{ ITEM: 'GB-4300', REV: '  ', TEXTO: 'Item comprado: não gera ordem' }, { ITEM: '', REV: '', TEXTO: '' }]);
  assert.deepEqual(
    result.orders.map((o) => [o.order, o.quantity, o.start, o.need, o.parents.join(' '), o.level, o.merged]), [
      ['0000000101', '3.000', '2027-06-20', '2027-06-30', '', 1, false],
      ['0000000102', '6.000', '2027-06-10', '2027-06-19', '0000000101', 2, false],
      ['0000000103', '0.500', null, '2027-06-19', '0000000101', 2, false],
      ['0000000104', '12.000', '2027-06-01', '2027-06-09', '0000000102 0000000103', 3, true],
    ]);
  assert.equal(result.orders[0].revision, 'A');
  assert.deepEqual(
    result.refused, [{ item: 'GB-4300', revision: '', parent: null, text: 'Item comprado: não gera ordem' }]);

  // Rows of text, sliced by the list's columns; a quantity already shown.
  const text = (fields) => fields.map(([value, width]) => value.padEnd(width)).join('');
  const line = text([
    ['0000000201', 10], ['PA-1000', 16], ['01', 2], ['Bomba', 55], ['PC', 4], ['1.250,500', 11], ['', 15],
    ['01072027', 8], ['15072027', 8], ['', 10], ['', 16]
  ]);
  const fromText = generationFromListRows([line], [text([['CP-1', 16], ['', 2], ['Sem roteiro', 62]])]);
  assert.deepEqual(fromText.orders.map((o) => [o.order, o.item, o.revision, o.quantity, o.start, o.need, o.level]),
    [['0000000201', 'PA-1000', '01', '1250.500', '2027-07-01', '2027-07-15', 1]]);
  assert.deepEqual(fromText.refused, [{ item: 'CP-1', revision: '', parent: null, text: 'Sem roteiro' }]);
  // The tree draws it: GB-3100 once, under both parents.
  const tree = treeLayout(result);
  assert.equal(tree.nodes.filter((n) => n.kind === 'order' && n.order.item === 'GB-3100').length, 1);
  assert.equal(tree.edges.filter((e) => e.to.key === '0000000104').length, 2);
});

test('quantities: "3.000" shown "3,000", thousands grouped', () => {
  table(brQuantity,
    [[['3.000'], '3,000'], [['1250.500'], '1.250,500'], [['0.500'], '0,500'], [['abc'], 'abc'], [[null], '']]);
});

test('node texts: the lines shown, the name starting with them, messages wrapped at spaces', () => {
  const merged = generation.orders[3];
  assert.deepEqual(orderLines(merged, 2), ['OP 0000000104', 'GB-3100 rev A · 3,000', 'aglutinada: 2 ordens-pai']);
  assert.deepEqual(
    orderLines({...merged, start: null }, 1), ['OP 0000000104', 'GB-3100 rev A · 3,000', 'sem data → 30/06/2027']);
  assert.equal(orderLabel(merged, 2),
    'OP 0000000104 GB-3100 rev A · 3,000 aglutinada: 2 ordens-pai; início 20/06/2027, necessidade 30/06/2027');
  table(wrapWords, [
    [['Item comprado: não gera ordem', 36], ['Item comprado: não gera ordem']],
    [
      ['Componente sem estrutura cadastrada para a revisão informada', 20],
      ['Componente sem', 'estrutura cadastrada', 'para a revisão', 'informada']
    ],
    [['ABCDEFGHIJKLMNOPQRSTUVWXYZ fim', 10], ['ABCDEFGHIJ', 'KLMNOPQRST', 'UVWXYZ fim']],
    [['  ', 10], []],
    [[undefined, 10], []],
  ]);
  assert.deepEqual(refusedLines({ item: 'GB-4300', revision: '02', text: 'Item comprado: não gera ordem' }),
    ['recusado: GB-4300 rev 02', 'Item comprado: não gera ordem']);
});

test('generation summary: the orders, why an item has two orders, the refusals', () => {
  const order = (n, item, parents) => ({
    order: n,
    item,
    revision: 'A',
    quantity: '3.000',
    start: '2027-06-16',
    need: '2027-06-18',
    parents,
    merged: parents.length > 1
  });
  const result = {
    orders: [
      order('1001', 'GB-1000', []), order('1002', 'GB-2100', ['1001']), order('1003', 'GB-2200', ['1001']),
      order('1004', 'GB-3100', ['1002']), order('1005', 'GB-3100', ['1003'])
    ],
    refused: [{ item: 'GB-2300', revision: 'A', parent: '1001', text: 'Componente com documento inativo' }],
    message: { code: '00000', text: '' },
    errors: 0,
  };
  const lines = generationSummary(result);
  assert.equal(lines[0], '5 ordens criadas: 1001, 1002, 1003, 1004, 1005');
  assert.equal(lines[4], 'OP 1004 GB-3100 rev A · 3,000 · 16/06/2027 → 18/06/2027');
  assert.deepEqual(lines.slice(6), [
    'GB-3100 em 2 ordens: uma para cada ordem que o usa, OP 1002 (GB-2100) e OP 1003 (GB-2200); ' +
      'com "Aglutinar necessidades iguais" seria uma só.',
    'Recusado GB-2300 rev A: Componente com documento inativo',
  ]);
  // Merged: one order with two parents, nothing repeated to explain.
  const merged = { orders: [order('1001', 'GB-1000', []), order('1004', 'GB-3100', ['1002', '1003'])] };
  assert.deepEqual(generationSummary(merged).slice(1), [
    'OP 1001 GB-1000 rev A · 3,000 · 16/06/2027 → 18/06/2027',
    'OP 1004 GB-3100 rev A · 3,000 · 16/06/2027 → 18/06/2027 · aglutinada (2 ordens-pai)',
  ]);
});
