// What the planning drawings share on the document: SVG elements built from
// attributes (data reaches the drawing only through attributes and
// textContent), the hatchings of the two calendars' off days, the date axis,
// the tooltip of the focused or hovered mark, and moving between marks with
// the arrow keys. The drawing is built detached and attached once, and
// nothing here reads the layout back.
import {brDate, isoDate, monthLabel, monthSpans, tickDays} from './plan-dates.mjs';

export const SVG_NS = 'http://www.w3.org/2000/svg';

export function svg(tag, attributes, text) {
  const node = document.createElementNS(SVG_NS, tag);
  for (const key in attributes) {
    const value = attributes[key];
    if (value !== undefined && value !== null) node.setAttribute(key, value);
  }
  if (text !== undefined) node.textContent = text;
  return node;
}

let drawings = 0;

// A fresh prefix for the ids of one drawing, so two on a page do not clash.
export function drawingId(kind) { return `${kind}-${++drawings}`; }

// The patterns of the off days: diagonal hatching for the production
// calendar, dots for the administrative one; and, per calendar, a pattern
// one row high and as wide as the drawing that holds that calendar's off-day
// runs, so a single rectangle shades a whole row by its own calendar.
export function calendarDefs(id, layout, rowTop, rowHeight) {
  const defs = svg('defs');
  const hatch = svg('pattern', {
    id: `${id}-hatch-production`,
    width: 6,
    height: 6,
    patternUnits: 'userSpaceOnUse',
    patternTransform: 'rotate(45)'
  });
  hatch.append(svg('rect', { width: 6, height: 6, class: 'off-production-ground' }),
    svg('line', { x1: 0, y1: 0, x2: 0, y2: 6, class: 'off-production-line' }));
  const dots =
    svg('pattern', { id: `${id}-hatch-administrative`, width: 5, height: 5, patternUnits: 'userSpaceOnUse' });
  dots.append(svg('rect', { width: 5, height: 5, class: 'off-administrative-ground' }),
    svg('circle', { cx: 2.5, cy: 2.5, r: 1.1, class: 'off-administrative-dot' }));
  defs.append(hatch, dots);
  for (const kind of ['production', 'administrative']) {
    const row = svg('pattern', {
      id: `${id}-row-${kind}`,
      x: 0,
      y: rowTop,
      width: layout.width,
      height: rowHeight,
      patternUnits: 'userSpaceOnUse'
    });
    for (const [x, width] of layout.off[kind]) {
      row.append(svg('rect', { x, y: 0, width, height: rowHeight, fill: `url(#${id}-hatch-${kind})` }));
    }
    defs.append(row);
  }
  return defs;
}

// The date axis at the top: months named, labelled ticks DD/MM/AAAA, a thin
// strip per calendar showing its off days, and day lines down the drawing.
export function dateAxis(id, layout, bottom, calendars) {
  const { scale } = layout;
  const group = svg('g', { class: 'axis', 'aria-hidden': 'true' });
  const right = scale.left + scale.width;
  const months = monthSpans(scale.from, scale.to);
  months.forEach((month, index) => {
    const x = scale.x(month.first);
    group.append(svg('line', { x1: x, y1: 4, x2: x, y2: bottom, class: 'axis-month-line' }));
    const label = monthLabel(month, scale.dayWidth, index === months.length - 1);
    if (label) group.append(svg('text', { x: x + 4, y: 16, class: 'axis-month' }, label));
  });
  for (const day of tickDays(scale.from, scale.to, scale.dayWidth)) {
    const x = scale.x(day);
    group.append(svg('line', { x1: x, y1: 22, x2: x, y2: 28, class: 'axis-tick' }),
      svg('text', { x: x + 2, y: 36, class: 'axis-day' }, brDate(isoDate(day))));
  }
  const names = { production: 'Produção', administrative: 'Administrativo' };
  calendars.forEach((kind, index) => {
    const y = 44 + index * 12;
    group.append(svg('text', { x: scale.left - 6, y: y + 9, class: 'axis-strip-name' }, names[kind]),
      svg('rect', { x: scale.left, y, width: scale.width, height: 10, class: 'axis-strip' }));
    for (const [x, width] of layout.off[kind]) {
      group.append(svg('rect', { x, y, width, height: 10, fill: `url(#${id}-hatch-${kind})`, class: `off-${kind}` }));
    }
  });
  group.append(svg('line', { x1: scale.left, y1: 28, x2: right, y2: 28, class: 'axis-line' }));
  return group;
}

// The legend under a drawing: an HTML list, each entry a small swatch drawn
// as it is in the drawing and its meaning in words.
export function legend(id, entries) {
  const list = document.createElement('ul');
  list.className = 'chart-legend';
  for (const [shape, text] of entries) {
    const item = document.createElement('li');
    const swatch = svg('svg', { width: 28, height: 14, viewBox: '0 0 28 14', 'aria-hidden': 'true' });
    swatch.append(shape(id));
    item.append(swatch, document.createTextNode(text));
    list.append(item);
  }
  return list;
}

// A tooltip for the marks of `root` (elements with an aria-label and a
// data-tip-x / data-tip-y), shown on hover and on focus, with the mark's
// accessible name: its dates and its key.
export function attachTooltip(container, root) {
  const tip = document.createElement('div');
  tip.className = 'chart-tip';
  tip.setAttribute('role', 'tooltip');
  tip.hidden = true;
  container.append(tip);
  const show = (target) => {
    const mark = target && target.closest && target.closest('[data-tip]');
    if (!mark || !root.contains(mark)) return;
    tip.textContent = mark.getAttribute('aria-label');
    const box = mark.getBoundingClientRect();
    const frame = container.getBoundingClientRect();
    tip.style.left = `${Math.max(0, box.left - frame.left + container.scrollLeft)}px`;
    tip.style.top = `${box.bottom - frame.top + container.scrollTop + 4}px`;
    tip.hidden = false;
  };
  const hide = () => { tip.hidden = true; };
  root.addEventListener('mouseover', (event) => show(event.target));
  root.addEventListener('mouseout', hide);
  root.addEventListener('focusin', (event) => show(event.target));
  root.addEventListener('focusout', hide);
  return tip;
}

// One tab stop for a set of marks, the arrows moving between them: `move`
// answers the mark to go to for a key from a mark, or null.
export function rovingFocus(root, marks, move) {
  if (marks.length === 0) return;
  let current = marks[0];
  current.setAttribute('tabindex', '0');
  root.addEventListener('focusin', (event) => {
    const mark = event.target.closest && event.target.closest('[data-tip]');
    if (!mark || mark === current) return;
    current.setAttribute('tabindex', '-1');
    mark.setAttribute('tabindex', '0');
    current = mark;
  });
  root.addEventListener('keydown', (event) => {
    const mark = event.target.closest && event.target.closest('[data-tip]');
    if (!mark) return;
    const next = move(mark, event.key);
    if (!next) return;
    event.preventDefault();
    next.focus();
  });
}
