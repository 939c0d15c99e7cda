// Where things go on the planning drawings, apart from drawing them: the rows
// and bars of the event timeline, the layers of the order tree (merged orders
// once, refused components as leaves), the texts that name each bar and node,
// and the generation result rebuilt from the rows MRPPMOGN lists. Pure
// functions over the JSON of docs/planning_results.md: no document.
import {brDate, dayNumber, dayRange, isoFromDmy, offRuns} from './plan-dates.mjs';

// A bought or made event goes by its own calendar: made ("F") by the
// production calendar, any other by the administrative one.
export function calendarOf(event) { return event && event.origin === 'F' ? 'production' : 'administrative'; }

// The horizontal scale shared by a drawing: x of the left edge of a day.
export function makeScale(from, to, dayWidth, left) {
  return {
    from,
    to,
    dayWidth,
    left,
    width: (to - from + 1) * dayWidth,
    x(day) { return left + (day - from) * dayWidth; },
  };
}

// The off-day runs of both calendars of `calendar` as x spans on `scale`.
export function offSpans(calendar, scale) {
  const spans = (days) =>
    offRuns(days, scale.from, scale.to).map(([first, last]) => [scale.x(first), (last - first + 1) * scale.dayWidth]);
  return {
    production: spans(calendar && calendar.production_off),
    administrative: spans(calendar && calendar.administrative_off),
  };
}

// One dated period as a bar: x from the start day's left edge to the end
// day's right edge; null when either date is missing or the end is before
// the start.
export function barOf(period, scale) {
  if (!period) return null;
  const start = dayNumber(period.start);
  const end = dayNumber(period.end);
  if (start === null || end === null || end < start) return null;
  const limit = dayNumber(period.limit);
  return {
    x: scale.x(start),
    width: (end - start + 1) * scale.dayWidth,
    limitX: limit === null ? null : scale.x(limit) + scale.dayWidth / 2,
  };
}

// Room right of the last day for the last month's name on the axis.
const RIGHT_ROOM = 120;

export const TIMELINE_DEFAULTS = {
  dayWidth: 8,
  rowHeight: 30,
  labelWidth: 250,
  indent: 14,
  maxIndent: 8,
  axisHeight: 100
};

// What a drawing of rows under a date axis is: its rows, its size and the
// off days of the result's calendars on its scale.
function rowsFrame(o, scale, rows, result) {
  return {
    options: o,
    scale,
    rows,
    width: scale.left + scale.width + RIGHT_ROOM,
    height: o.axisHeight + rows.length * o.rowHeight + 8,
    off: offSpans(result && result.calendar, scale),
  };
}

// The timeline's geometry: one row per event in the order given, its depth's
// indentation, the row of its parent (for the connector), its two bars, and
// the axis, off days and forecast markers on one day scale.
export function timelineLayout(result, options = {}) {
  const o = {...TIMELINE_DEFAULTS, ...options };
  const events = (result && result.events) || [];
  const dates = [];
  for (const event of events) {
    for (const period of [event.before, event.after]) {
      if (period) dates.push(period.start, period.end, period.limit);
    }
  }
  const forecast = (result && result.forecast) || {};
  dates.push(forecast.before, forecast.after);
  const range = dayRange(result && result.calendar, dates);
  const scale = makeScale(range.from, range.to, o.dayWidth, o.labelWidth);
  const rowOf = new Map();
  const rows = events.map((event, index) => {
    const depth = Math.max(1, Number(event.depth) || 1);
    const parentRow = event.parent == null ? null : rowOf.get(event.parent) ?? null;
    if (!rowOf.has(event.event)) rowOf.set(event.event, index);
    return {
      index,
      event,
      depth,
      parentRow,
      y: o.axisHeight + index * o.rowHeight,
      labelX: 8 + Math.min(depth - 1, o.maxIndent) * o.indent,
      calendar: calendarOf(event),
      before: barOf(event.before, scale),
      after: barOf(event.after, scale),
    };
  });
  const markerOf = (iso) => {
    const day = dayNumber(iso);
    return day === null ? null : scale.x(day) + o.dayWidth;
  };
  return {
    ...rowsFrame(o, scale, rows, result),
    forecast: { before: markerOf(forecast.before), after: markerOf(forecast.after) },
  };
}

function periodText(period) {
  if (!period || dayNumber(period.start) === null || dayNumber(period.end) === null) return 'sem datas válidas';
  return `início ${brDate(period.start)}, término ${brDate(period.end)}`;
}

// The accessible name of one bar: the event, its item, the dates of this bar
// and, in brackets, those of the other one.
export function barLabel(event, kind) {
  const name = `${event.event} ${event.item || ''}`.trim();
  const mine = kind === 'before' ? event.before : event.after;
  const other = kind === 'before' ? event.after : event.before;
  const notes = [];
  if (mine && dayNumber(mine.limit) !== null) notes.push(`limite ${brDate(mine.limit)}`);
  if (event.fixed) notes.push('data fixa');
  const extra = notes.length ? `; ${notes.join('; ')}` : '';
  if (kind === 'before') return `${name}, antes: ${periodText(mine)}${extra} (depois: ${periodText(other)})`;
  return `${name}: ${periodText(mine)}${extra} (antes: ${periodText(other)})`;
}

// The rescheduling's outcome in lines of text: each pass's delivery and
// earliest start, why there was a readjustment, the forecast, the completion
// flag, the closing message and any errors.
export function rescheduleSummary(result) {
  const lines = [];
  for (const pass of result.passes || []) {
    let line = `${pass.pass}ª passada: entrega em ${brDate(pass.delivery) || 'data inválida'}`;
    const early = pass.earliest_start;
    if (early) line += `; início mais cedo ${early.event} em ${brDate(early.date) || 'data inválida'}`;
    lines.push(line);
  }
  if (result.readjustment) lines.push(`Reajuste: ${result.readjustment}`);
  const forecast = result.forecast || {};
  if (forecast.before || forecast.after) {
    lines.push(`Entrega prevista: ${brDate(forecast.before) || 'sem data'} → ${brDate(forecast.after) || 'sem data'}`);
  }
  lines.push(result.completion_flag ? 'Indicador de conclusão gravado.' : 'Indicador de conclusão não gravado.');
  if (result.written === false) lines.push('Prévia: nada foi gravado.');
  if (result.message && result.message.text) lines.push(result.message.text);
  if (result.errors)
    lines.push(`${result.errors} erro(s) de banco ou de arquivo: as datas mostradas são as do arquivo.`);
  return lines;
}

// The generation's outcome in lines of text: the orders made, each with its
// period, why an item has more than one order (one for each order that needs
// it, unless equal requirements were merged), the refusals, the closing
// message and any errors.
export function generationSummary(result) {
  const orders = result.orders || [];
  const lines = [`${orders.length} ${orders.length === 1 ? 'ordem criada' : 'ordens criadas'}` +
    (orders.length ? `: ${orders.map((o) => o.order).join(', ')}` : '.')];
  const byNumber = new Map(orders.map((o) => [o.order, o]));
  const byItem = new Map();
  for (const o of orders) {
    lines.push(`OP ${o.order} ${o.item}${o.revision ? ` rev ${o.revision}` : ''} · ${brQuantity(o.quantity)} · ` +
      `${brDate(o.start) || 'sem data'} → ${brDate(o.need) || 'sem data'}` +
      (o.merged ? ` · aglutinada (${o.parents.length} ordens-pai)` : ''));
    byItem.set(o.item, [...(byItem.get(o.item) || []), o]);
  }
  for (const [item, same] of byItem) {
    if (same.length < 2) continue;
    const parents = same.flatMap((o) => o.parents).map((n) => {
      const parent = byNumber.get(n);
      return parent ? `OP ${n} (${parent.item})` : `OP ${n}`;
    });
    lines.push(`${item} em ${same.length} ordens: uma para cada ordem que o usa` +
      (parents.length ? `, ${parents.join(' e ')}` : '') + '; com "Aglutinar necessidades iguais" seria uma só.');
  }
  for (const r of result.refused || [])
    lines.push(`Recusado ${r.item}${r.revision ? ` rev ${r.revision}` : ''}: ${r.text}`);
  if (result.message && result.message.text) lines.push(result.message.text);
  if (result.errors) lines.push(`${result.errors} erro(s) de banco durante a geração.`);
  return lines;
}

export const TREE_DEFAULTS = {
  levelWidth: 290,
  nodeWidth: 250,
  nodeHeight: 62,
  slotHeight: 72,
  margin: 12,
  dayWidth: 8,
  rowHeight: 26,
  labelWidth: 250,
  axisHeight: 78,
};

// The order tree by level, left to right: each order once (a merged order at
// its first parent, with an edge from every parent), refused components as
// leaves under their order (under the first top order when it is not known),
// every leaf a slot of its own and every parent centred on the children it
// placed. Nodes come out in placing order, which is top to bottom.
export function treeLayout(result, options = {}) {
  const o = {...TREE_DEFAULTS, ...options };
  const orders = (result && result.orders) || [];
  const refused = (result && result.refused) || [];
  const byNumber = new Map();
  for (const order of orders) {
    if (!byNumber.has(order.order)) byNumber.set(order.order, order);
  }
  const children = new Map();
  const addChild = (parent, node) => {
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(node);
  };
  const roots = [];
  for (const order of byNumber.values()) {
    const parents = (order.parents || []).filter((p) => byNumber.has(p) && p !== order.order);
    if (parents.length === 0) roots.push(order.order);
    for (const parent of parents) addChild(parent, order.order);
  }
  const refusedParents = refused.map((entry, index) => {
    const key = `refused:${index}`;
    const parent = entry.parent != null && byNumber.has(entry.parent) ? entry.parent : roots[0];
    if (parent === undefined) roots.push(key);
    else addChild(parent, key);
    return parent;
  });
  const levelOf = new Map();
  const levelFor = (key, seen = new Set()) => {
    if (levelOf.has(key)) return levelOf.get(key);
    const order = byNumber.get(key);
    let level = Number(order && order.level) || 0;
    if (!level) {
      seen.add(key);
      const parents = (order && order.parents || []).filter((p) => byNumber.has(p) && !seen.has(p));
      level = 1 + parents.reduce((top, p) => Math.max(top, levelFor(p, seen)), 0);
    }
    levelOf.set(key, level);
    return level;
  };

  const nodes = [];
  const preorder = [];
  const placed = new Map();
  let slots = 0;
  // Iterative depth-first walk, so a deep chain does not exhaust the stack.
  const place = (rootKey, rootLevel) => {
    const stack = [{ key: rootKey, level: rootLevel, next: 0, first: null, last: null }];
    placed.set(rootKey, null);
    preorder.push(rootKey);
    while (stack.length) {
      const frame = stack[stack.length - 1];
      const kids = children.get(frame.key) || [];
      if (frame.next < kids.length) {
        const kid = kids[frame.next++];
        if (placed.has(kid)) continue;
        placed.set(kid, null);
        preorder.push(kid);
        const kidLevel = kid.startsWith('refused:') ? frame.level + 1 : Math.max(levelFor(kid), frame.level + 1);
        stack.push({ key: kid, level: kidLevel, next: 0, first: null, last: null });
        continue;
      }
      stack.pop();
      const y = frame.first === null ? o.margin + (slots++) * o.slotHeight : (frame.first + frame.last) / 2;
      const node = { key: frame.key, level: frame.level, y, x: o.margin + (frame.level - 1) * o.levelWidth };
      if (frame.key.startsWith('refused:')) {
        node.kind = 'refused';
        node.refused = refused[Number(frame.key.slice(8))];
      } else {
        node.kind = 'order';
        node.order = byNumber.get(frame.key);
        node.parents = (node.order.parents || []).filter((p) => byNumber.has(p));
        node.merged = Boolean(node.order.merged) || node.parents.length > 1;
      }
      placed.set(frame.key, node);
      nodes.push(node);
      const parent = stack[stack.length - 1];
      if (parent) {
        if (parent.first === null) parent.first = y;
        parent.last = y;
      }
    }
  };
  for (const root of roots) place(root, root.startsWith('refused:') ? 1 : levelFor(root));
  // Orders only reachable through a cycle of parents: drawn at the top.
  for (const key of byNumber.keys()) {
    if (!placed.has(key)) place(key, 1);
  }
  nodes.sort((a, b) => a.y - b.y || a.level - b.level);

  const edges = [];
  for (const node of nodes) {
    const from = node.kind === 'order' ? node.parents : [];
    for (const parentKey of from) edges.push({ from: placed.get(parentKey), to: node });
  }
  refusedParents.forEach((parent, index) => {
    const node = placed.get(`refused:${index}`);
    if (node && parent !== undefined) edges.push({ from: placed.get(parent), to: node });
  });
  const levels = nodes.reduce((top, node) => Math.max(top, node.level), 1);
  return {
    options: o,
    nodes,
    edges,
    preorder: preorder.map((key) => placed.get(key)),
    width: o.margin * 2 + (levels - 1) * o.levelWidth + o.nodeWidth,
    height: o.margin * 2 + Math.max(1, slots) * o.slotHeight,
  };
}

// The periods beside the tree: a row per order, in the tree's reading order
// (an order, then what was made for it), its start -> need as a bar on one
// day scale with the production off days.
export function periodLayout(result, tree, options = {}) {
  const o = {...TREE_DEFAULTS, ...options };
  const orders = tree.preorder.filter((node) => node.kind === 'order').map((node) => node.order);
  const dates = [];
  for (const order of orders) dates.push(order.start, order.need);
  const range = dayRange(result && result.calendar, dates);
  const scale = makeScale(range.from, range.to, o.dayWidth, o.labelWidth);
  const rows = orders.map((order, index) => ({
    index,
    order,
    y: o.axisHeight + index * o.rowHeight,
    bar: barOf({ start: order.start, end: order.need }, scale),
  }));
  return rowsFrame(o, scale, rows, result);
}

// "3.000" -> "3,000" as the page shows quantities.
export function brQuantity(text) {
  const match = /^(-?)(\d+)(?:\.(\d+))?$/.exec(String(text ?? '').trim());
  if (!match) return String(text ?? '');
  const whole = match[2].replace(/^0+(?=\d)/, '').replace(/\B(?=(\d{3})+(?!\d))/g, '.');
  return `${match[1]}${whole}${match[3] ? `,${match[3]}` : ''}`;
}

// The lines a node shows. Its accessible name starts with the same words,
// so what is seen is what a speech tool reads and what voice control finds.
export function orderLines(order, parentCount) {
  const what = `${order.item}${order.revision ? ` rev ${order.revision}` : ''} · ${brQuantity(order.quantity)}`;
  const third = parentCount > 1 ? `aglutinada: ${parentCount} ordens-pai` :
                                  `${brDate(order.start) || 'sem data'} → ${brDate(order.need) || 'sem data'}`;
  return [`OP ${order.order}`, what, third];
}

export function orderLabel(order, parentCount) {
  const dates = `início ${brDate(order.start) || 'sem data'}, necessidade ${brDate(order.need) || 'sem data'}`;
  return `${orderLines(order, parentCount).join(' ')}; ${dates}`;
}

// A message cut into lines of at most `width` characters at spaces (a word
// longer than a line is cut).
export function wrapWords(text, width) {
  const lines = [];
  let line = '';
  for (const word of String(text || '').split(/\s+/).filter(Boolean)) {
    let rest = word;
    while (rest.length > width) {
      if (line) lines.push(line);
      lines.push(rest.slice(0, width));
      rest = rest.slice(width);
      line = '';
    }
    if (!rest) continue;
    if (line && line.length + 1 + rest.length > width) {
      lines.push(line);
      line = rest;
    } else {
      line = line ? `${line} ${rest}` : rest;
    }
  }
  if (line) lines.push(line);
  return lines;
}

export function refusedLines(entry, width = 36) {
  return [
    `recusado: ${entry.item || ''}${entry.revision ? ` rev ${entry.revision}` : ''}`, ...wrapWords(entry.text, width)
  ];
}

export function refusedLabel(entry) { return refusedLines(entry).join(' '); }

// MRPPMOGN's columns (start and width in a row of text), for rows that come
// as text rather than as records.
const ORDER_COLUMNS = [
  ['NUM-OP', 1, 10],
  ['ITEM', 11, 16],
  ['REV', 27, 2],
  ['QUANTIDADE', 88, 11],
  ['INICIO', 114, 8],
  ['NECESSIDADE', 122, 8],
  ['OP-PAI', 130, 10],
  ['ITEM-PAI', 140, 16],
];
const MESSAGE_COLUMNS = [['ITEM', 1, 16], ['REV', 17, 2], ['TEXTO', 19, 62]];

function columnsOf(list, fallback) {
  if (list && Array.isArray(list.columns)) return list.columns.map((c) => [c.name, c.start || 1, c.width || 0]);
  return fallback;
}

function recordOf(row, columns) {
  if (typeof row !== 'string') return row || {};
  const record = {};
  for (const [name, start, width] of columns)
    record[name] = row.slice(start - 1, width ? start - 1 + width : undefined);
  return record;
}

// A QUANTIDADE of the list (11 digits, 3 implied decimals, or already
// "3,000") -> "3.000".
function quantityOf(raw) {
  const text = String(raw ?? '').trim();
  if (/^[+-]?\d+$/.test(text)) {
    const sign = text.startsWith('-') ? '-' : '';
    const digits = text.replace(/^[+-]/, '').padStart(4, '0');
    const whole = digits.slice(0, -3).replace(/^0+(?=\d)/, '');
    return `${sign}${whole}.${digits.slice(-3)}`;
  }
  if (/^-?[\d.]+,\d+$/.test(text)) return text.replace(/\./g, '').replace(',', '.');
  return text;
}

const cell = (record, name) => String(record[name] ?? '').trim();

// The generation result rebuilt from MRPPMOGN's lists: LISTA-ORDENS rows
// (an order listed once per parent it was made for: one merged order) and
// LISTA-MENSAGENS rows (the refused components, their order not known).
// Rows are records by column name or rows of text; `options.orderList` and
// `options.messageList` are the screenset's lists when their columns differ,
// `options.calendar` the calendar to shade, if the page has one.
export function generationFromListRows(orderRows, messageRows, options = {}) {
  const orderColumns = columnsOf(options.orderList, ORDER_COLUMNS);
  const messageColumns = columnsOf(options.messageList, MESSAGE_COLUMNS);
  const orders = [];
  const byNumber = new Map();
  for (const row of orderRows || []) {
    const record = recordOf(row, orderColumns);
    const number = cell(record, 'NUM-OP');
    // Rows past the list's count are blank, or zeros where the column is digits.
    if (/^0*$/.test(number)) continue;
    let order = byNumber.get(number);
    if (!order) {
      order = {
        order: number,
        item: cell(record, 'ITEM'),
        revision: cell(record, 'REV'),
        quantity: quantityOf(record.QUANTIDADE),
        start: isoFromDmy(record.INICIO),
        need: isoFromDmy(record.NECESSIDADE),
        parents: [],
        level: 0,
        merged: false,
      };
      byNumber.set(number, order);
      orders.push(order);
    }
    const parent = cell(record, 'OP-PAI');
    if (parent && !/^0+$/.test(parent) && !order.parents.includes(parent)) order.parents.push(parent);
  }
  const levelOf = (order, seen) => {
    if (order.level) return order.level;
    seen.add(order.order);
    const above = order.parents.map((p) => byNumber.get(p)).filter((p) => p && !seen.has(p.order));
    order.level = 1 + above.reduce((top, p) => Math.max(top, levelOf(p, seen)), 0);
    return order.level;
  };
  for (const order of orders) {
    levelOf(order, new Set());
    order.merged = order.parents.length > 1;
  }
  const refused = [];
  for (const row of messageRows || []) {
    const record = recordOf(row, messageColumns);
    const text = cell(record, 'TEXTO');
    const item = cell(record, 'ITEM');
    if (!text && !item) continue;
    refused.push({ item, revision: cell(record, 'REV'), parent: null, text });
  }
  return {
    job: 'generate',
    orders,
    refused,
    calendar: options.calendar || { from: null, to: null, production_off: [], administrative_off: [] },
  };
}
