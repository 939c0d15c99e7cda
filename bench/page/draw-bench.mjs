// The in-page half of page_draw_bench: made-up results of the size the
// planning drawings are measured at (a rescheduling of 5,000 events, a
// generation of 1,000 orders), the floor (the same count of plain table rows,
// built cell by cell as the page builds its lists), and one timed draw of
// either. Driven
// from node through window.drawBench.
import {drawOrderTree} from '/page/order-tree.mjs';
import {drawTimeline} from '/page/timeline.mjs';
import {brDate, dayNumber, isoDate} from '/page/plan-dates.mjs';
import {brQuantity} from '/page/plan-layout.mjs';

const FIRST_DAY = dayNumber('2026-12-01');
const LAST_DAY = dayNumber('2027-06-30');

// Weekends off in both calendars; a few holidays, more of them in the
// administrative one.
function calendar() {
  const production = [];
  const administrative = [];
  const holidays = new Set(['2026-12-25', '2027-01-01', '2027-02-15', '2027-02-16', '2027-04-02', '2027-04-21']);
  for (let day = FIRST_DAY; day <= LAST_DAY; day += 1) {
    const weekday = (day + 4) % 7;  // 0 is Sunday
    const iso = isoDate(day);
    const off = weekday === 0 || weekday === 6 || holidays.has(iso);
    if (off) production.push(iso);
    if (off || iso.endsWith('-12-24') || iso.endsWith('-12-31') || weekday === 5 && day % 3 === 0)
      administrative.push(iso);
  }
  return {
    from: isoDate(FIRST_DAY),
    to: isoDate(LAST_DAY),
    production_off: production,
    administrative_off: administrative
  };
}

const pad = (n, width) => String(n).padStart(width, '0');

// `count` events on six levels, breadth first, up to six children each,
// listed in pre-order as the job lists them; every 97th fixed, every 500th
// without valid new dates.
export function rescheduling(count) {
  const parents = [-1];
  const depth = [1];
  for (let n = 1; n < count; n += 1) {
    parents.push(Math.floor((n - 1) / 6));
    depth.push(depth[parents[n]] + 1);
  }
  const kids = parents.map(() => []);
  for (let n = 1; n < count; n += 1) kids[parents[n]].push(n);
  const order = [];
  const stack = [0];
  while (stack.length) {
    const n = stack.pop();
    order.push(n);
    for (let k = kids[n].length - 1; k >= 0; k -= 1) stack.push(kids[n][k]);
  }
  const events = order.map((n) => {
    const end = FIRST_DAY + 150 - depth[n] * 18 - (n % 11);
    const start = end - 3 - (n % 9);
    const shift = 4 + (n % 5);
    const period = (s, e) => ({ start: isoDate(s), end: isoDate(e), limit: isoDate(s + 1) });
    const after = n % 500 === 499 ? { start: null, end: null, limit: null } : period(start + shift, end + shift);
    return {
      event: `EV-${pad(n + 1, 5)}`,
      parent: n === 0 ? null : `EV-${pad(parents[n] + 1, 5)}`,
      depth: depth[n],
      item: `${depth[n] < 5 ? 'MP' : 'CP'}-${pad(n, 4)}`,
      origin: depth[n] < 5 ? 'F' : 'C',
      fixed: n % 97 === 3,
      required: true,
      rewritten: true,
      before: period(start, end),
      after,
    };
  });
  return {
    job: 'reschedule',
    written: false,
    today: '2026-12-17',
    passes: [{ pass: 1, delivery: events[0].before.end, earliest_start: null }],
    readjustment: '',
    forecast: { before: events[0].before.end, after: events[0].after.end },
    events,
    calendar: calendar(),
    completion_flag: true,
    message: { code: '00000', text: '' },
    errors: 0,
  };
}

// `count` orders on five levels, every 25th made for two parents (merged),
// and one refused component per 50 orders.
export function generation(count) {
  const orders = [];
  for (let n = 0; n < count; n += 1) {
    const parent = n === 0 ? null : Math.floor((n - 1) / 4);
    const parents = parent === null ? [] : [parent];
    if (n % 25 === 24 && parent > 0) parents.push(parent - 1);
    const level = parent === null ? 1 : orders[parent].level + 1;
    const need = FIRST_DAY + 200 - level * 20;
    orders.push({
      order: pad(101 + n, 10),
      item: `IT-${pad(n, 5)}`,
      revision: 'A',
      quantity: `${1 + (n % 40)}.000`,
      start: isoDate(need - 5 - (n % 7)),
      need: isoDate(need),
      parents,
      level,
      merged: parents.length > 1,
    });
  }
  for (const order of orders) order.parents = order.parents.map((p) => orders[p].order);
  const refused = [];
  for (let n = 0; n < count; n += 50) {
    refused.push(
      { item: `CP-${pad(n, 5)}`, revision: '', parent: orders[n].order, text: 'Item comprado: não gera ordem' });
  }
  return {
    job: 'generate',
    mode: 'engine',
    merge: true,
    orders,
    refused,
    calendar: calendar(),
    message: { code: '00000', text: '' },
    errors: 0
  };
}

// The floor: a plain table (none of the lists' sticky columns), one row per
// event or order with the texts the drawing shows.
function table(container, header, rows) {
  const frame = document.createElement('div');
  frame.className = 'plain-frame';
  const tableNode = document.createElement('table');
  tableNode.className = 'plain';
  const head = tableNode.createTHead().insertRow();
  for (const text of header) {
    const th = document.createElement('th');
    th.textContent = text;
    head.append(th);
  }
  const body = document.createElement('tbody');
  for (const cells of rows) {
    const tr = document.createElement('tr');
    tr.className = 'filled';
    for (const text of cells) {
      const td = document.createElement('td');
      td.textContent = text;
      tr.append(td);
    }
    body.append(tr);
  }
  tableNode.append(body);
  frame.append(tableNode);
  container.replaceChildren(frame);
}

function eventTable(container, result) {
  table(container, ['Evento', 'Item', 'Início antes', 'Término antes', 'Limite antes', 'Início', 'Término', 'Limite'],
    result.events.map((e) => [e.event, e.item, brDate(e.before.start), brDate(e.before.end), brDate(e.before.limit),
                        brDate(e.after.start), brDate(e.after.end), brDate(e.after.limit)]));
}

function orderTable(container, result) {
  table(container, ['Ordem', 'Item', 'Rev.', 'Quantidade', 'Início', 'Necessidade', 'Para a ordem'],
    result.orders.map((o) => [o.order, o.item, o.revision, brQuantity(o.quantity), brDate(o.start), brDate(o.need),
                        o.parents.join(' ')]));
}

const stage = () => document.getElementById('stage');
const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

const subjects = {
  timeline: (data) => drawTimeline(stage(), data),
  'event-table': (data) => eventTable(stage(), data),
  tree: (data) => drawOrderTree(stage(), data),
  'order-table': (data) => orderTable(stage(), data),
};

const data = {};

window.drawBench = {
  prepare(events, orders) {
    data.timeline = data['event-table'] = rescheduling(events);
    data.tree = data['order-table'] = generation(orders);
  },
  // What one draw left in the document, to check before timing.
  check(subject) {
    subjects[subject](data[subject]);
    const root = stage();
    return {
      bars: root.querySelectorAll('[data-event][data-kind]').length,
      rects: root.querySelectorAll('rect[data-event]').length,
      nodes: root.querySelectorAll('.tree-node').length,
      merged: root.querySelectorAll('.tree-node.merged').length,
      refused: root.querySelectorAll('.tree-node[data-refused="true"]').length,
      periods: root.querySelectorAll('.periods [data-order]').length,
      rows: root.querySelectorAll('tbody tr').length,
    };
  },
  // One draw on an empty stage: milliseconds to the end of the script, to
  // the end of a forced layout, and to the next frame painted.
  async time(subject) {
    stage().replaceChildren();
    await nextFrame();
    const start = performance.now();
    subjects[subject](data[subject]);
    const script = performance.now();
    void stage().offsetHeight;
    const layout = performance.now();
    await nextFrame();
    const painted = performance.now();
    return { script: script - start, layout: layout - start, painted: painted - start };
  },
};
document.documentElement.dataset.ready = '1';
