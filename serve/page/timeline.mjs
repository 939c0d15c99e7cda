// The event timeline of a rescheduling result: a row per event in the order
// of the walk, indented by depth with a connector from its parent, the old
// dates (thin bar above) and the new ones (thick bar below) with their
// limits, fixed events marked, each row shaded by its own calendar's off
// days, the two calendars as strips under the date axis, and the forecast
// delivery before and after as vertical lines. Geometry from plan-layout.
import {attachTooltip, calendarDefs, dateAxis, drawingId, legend, rovingFocus, svg} from './chart-svg.mjs';
import {brDate} from './plan-dates.mjs';
import {barLabel, timelineLayout} from './plan-layout.mjs';

const KINDS = ['before', 'after'];

const GEOMETRY = {
  before: { offset: 4, height: 7 },
  after: { offset: 13, height: 11 }
};

// The bars of one drawing are clones of two built once (a clone is much
// cheaper than building the same element again), a <title> in each.
function barPrototypes() {
  const prototypes = {};
  for (const kind of KINDS) {
    const bar =
      svg('rect', { height: GEOMETRY[kind].height, 'data-kind': kind, 'data-tip': '', tabindex: '-1', role: 'img' });
    bar.append(svg('title', undefined, ' '));
    prototypes[kind] = bar;
  }
  return prototypes;
}

// A bar (or, with no valid dates, a note saying so) with the attributes the
// tests read and its accessible name.
function barMark(row, kind, o, prototypes) {
  const event = row.event;
  const period = event[kind];
  const bar = row[kind];
  const top = row.y + GEOMETRY[kind].offset;
  const name = barLabel(event, kind);
  let mark;
  if (bar) {
    mark = prototypes[kind].cloneNode(true);
    mark.setAttribute('x', bar.x);
    mark.setAttribute('y', top);
    mark.setAttribute('width', bar.width);
    mark.setAttribute('class', `bar bar-${kind}${event.fixed ? ' bar-fixed' : ''}`);
    mark.firstChild.firstChild.data = name;
  } else {
    // The note goes after the other bar, where there is one.
    const other = row[kind === 'before' ? 'after' : 'before'];
    const x = other ? other.x + other.width + 6 : o.labelWidth + 4;
    mark = svg('text', {
      x,
      y: top + GEOMETRY[kind].height - 1,
      class: 'bar-missing',
      'data-kind': kind,
      'data-tip': '',
      tabindex: '-1',
      role: 'img'
    },
      kind === 'before' ? 'antes: sem datas válidas' : 'depois: sem datas válidas');
    mark.append(svg('title', undefined, name));
  }
  mark.setAttribute('data-event', event.event);
  mark.setAttribute('data-start', (period && period.start) || '');
  mark.setAttribute('data-end', (period && period.end) || '');
  mark.setAttribute('data-limit', (period && period.limit) || '');
  mark.setAttribute('data-row', row.index);
  mark.setAttribute('aria-label', name);
  return mark;
}

// The limit of a bar as path data: a small triangle over a line across the
// bar ("" when there is none).
function limitPath(row, kind) {
  const bar = row[kind];
  if (!bar || bar.limitX === null) return '';
  const top = row.y + GEOMETRY[kind].offset;
  const bottom = top + GEOMETRY[kind].height;
  return `M${bar.limitX} ${top - 3}l-3 -3h6zM${bar.limitX} ${top}V${bottom}`;
}

// Draws `result` (a rescheduling result) into `container`, replacing what it
// held. Options: dayWidth, rowHeight, labelWidth, indent (pixels), and
// `title` (the drawing's accessible name). Returns {svg, layout, bars}.
export function drawTimeline(container, result, options = {}) {
  const layout = timelineLayout(result, options);
  const o = layout.options;
  const id = drawingId('timeline');
  const root = svg('svg', {
    class: 'chart timeline',
    width: layout.width,
    height: layout.height,
    viewBox: `0 0 ${layout.width} ${layout.height}`,
    role: 'group',
    'aria-label': options.title || 'Linha do tempo dos eventos: datas anteriores e novas'
  });
  const calendars = ['production', 'administrative'];
  root.append(calendarDefs(id, layout, o.axisHeight, o.rowHeight));
  const bottom = layout.height - 8;
  root.append(dateAxis(id, layout, bottom, calendars));

  // Marks without a name of their own (connectors, limits, fixed diamonds)
  // are one path each, and rows of one calendar one after another share a
  // shading rectangle: a few elements a row, however many rows.
  const shading = svg('g', { class: 'row-shading', 'aria-hidden': 'true' });
  const labels = svg('g', { class: 'labels' });
  const marks = svg('g', { class: 'bars' });
  const links = [];
  const limits = [];
  const fixed = [];
  const bars = [];
  const prototypes = barPrototypes();
  const shade = (calendar, first, last) => {
    shading.append(svg('rect', {
      x: layout.scale.left,
      y: first.y,
      width: layout.scale.width,
      height: last.y + o.rowHeight - first.y,
      fill: `url(#${id}-row-${calendar})`,
      class: `row-off row-${calendar}`
    }));
  };
  let runFirst = null;
  let runLast = null;
  for (const row of layout.rows) {
    const event = row.event;
    if (runFirst && runFirst.calendar !== row.calendar) {
      shade(runFirst.calendar, runFirst, runLast);
      runFirst = null;
    }
    runFirst = runFirst || row;
    runLast = row;
    const textY = row.y + o.rowHeight / 2 + 4;
    if (row.parentRow !== null) {
      const parent = layout.rows[row.parentRow];
      links.push(`M${parent.labelX + 3} ${parent.y + o.rowHeight - 6}V${textY - 4}H${row.labelX - 2}`);
    }
    const label = svg('text', { x: row.labelX, y: textY, class: 'event-label' }, `${event.event} ${event.item || ''}`);
    if (event.fixed) label.append(svg('tspan', { class: 'fixed-tag' }, ' ◆ fixa'));
    labels.append(label);
    for (const kind of KINDS) {
      const mark = barMark(row, kind, o, prototypes);
      marks.append(mark);
      bars.push(mark);
      limits.push(limitPath(row, kind));
    }
    if (event.fixed && row.after) fixed.push(`M${row.after.x - 6} ${row.y + 18.5}l6 -6l6 6l-6 6z`);
  }
  if (runFirst) shade(runFirst.calendar, runFirst, runLast);
  root.append(shading, svg('path', { d: links.join(''), class: 'link', 'aria-hidden': 'true' }), labels, marks,
    svg('path', { d: limits.join(''), class: 'limit-mark', 'aria-hidden': 'true' }),
    svg('path', { d: fixed.join(''), class: 'fixed-mark', 'aria-hidden': 'true' }));

  const forecast = svg('g', { class: 'forecast' });
  const markers = [['before', 'Entrega prevista antes', 80], ['after', 'Entrega prevista depois', 94]];
  const right = layout.scale.left + layout.scale.width;
  for (const [kind, text, y] of markers) {
    const x = layout.forecast[kind];
    if (x === null) continue;
    const date = ((result && result.forecast) || {})[kind];
    // The label reads away from the right edge when it would not fit there.
    const nearEdge = x > right - 240;
    forecast.append(svg('line', {
      x1: x,
      y1: y - 12,
      x2: x,
      y2: bottom,
      class: `forecast-line forecast-${kind}`,
      'data-forecast': kind,
      'data-date': date
    }),
      svg('text', {
        x: nearEdge ? x - 4 : x + 4,
        y,
        'text-anchor': nearEdge ? 'end' : 'start',
        class: `forecast-label forecast-${kind}`
      },
        `${text}: ${brDate(date)}`));
  }
  root.append(forecast);

  const frame = document.createElement('div');
  frame.className = 'chart-frame';
  frame.append(root);
  const key = legend(id, [
    [
      () => svg('rect', { x: 1, y: 4, width: 26, height: 6, class: 'bar bar-before' }),
      'Datas anteriores (barra fina, acima)'
    ],
    [
      () => svg('rect', { x: 1, y: 2, width: 26, height: 10, class: 'bar bar-after' }),
      'Datas novas (barra larga, abaixo)'
    ],
    [() => svg('path', { d: 'M14 4l-3 -3h6zM14 4V13', class: 'limit-mark' }), 'Data limite'],
    [() => svg('path', { d: 'M8 7l6 -6l6 6l-6 6z', class: 'fixed-mark' }), 'Evento de data fixa (◆ fixa)'],
    [
      (d) => svg('rect', { width: 28, height: 14, fill: `url(#${d}-hatch-production)` }),
      'Folga do calendário de produção (itens fabricados)'
    ],
    [
      (d) => svg('rect', { width: 28, height: 14, fill: `url(#${d}-hatch-administrative)` }),
      'Folga do calendário administrativo (itens comprados)'
    ],
    [
      () => svg('line', { x1: 14, y1: 0, x2: 14, y2: 14, class: 'forecast-line forecast-before' }),
      'Entrega prevista antes'
    ],
    [
      () => svg('line', { x1: 14, y1: 0, x2: 14, y2: 14, class: 'forecast-line forecast-after' }),
      'Entrega prevista depois'
    ],
  ]);
  container.replaceChildren(frame, key);
  attachTooltip(frame, root);
  rovingFocus(root, bars, (mark, keyName) => {
    const index = Number(mark.dataset.row) * 2 + (mark.dataset.kind === 'after' ? 1 : 0);
    const steps = { ArrowDown: 2, ArrowUp: -2, ArrowRight: 1, ArrowLeft: -1 };
    if (keyName === 'Home') return bars[0];
    if (keyName === 'End') return bars[bars.length - 1];
    if (!(keyName in steps)) return null;
    return bars[index + steps[keyName]] || null;
  });
  return { svg: root, layout, bars };
}
