// The order tree of a generation result: orders by level, left to right, an
// edge from each parent to its child, a merged order drawn once with a badge
// and an edge from every parent, refused components as leaves of their own
// shape with their message; under the tree, each order's start -> need
// period on the calendar with the production off days. Nodes are focusable
// and tell the page which order was picked. Geometry from plan-layout.
import {attachTooltip, calendarDefs, dateAxis, drawingId, legend, rovingFocus, svg} from './chart-svg.mjs';
import {brDate} from './plan-dates.mjs';
import {orderLabel, orderLines, periodLayout, refusedLines, treeLayout} from './plan-layout.mjs';

// An order's node, cloned from one built per drawing (a clone is much
// cheaper than building the same elements again): a box and three lines in
// one text. Each line ends in a space: invisible at the end of a line, it
// keeps the words of two lines apart in the node's text, which tools compare
// with its accessible name.
function orderPrototype(o) {
  const group = svg('g', { tabindex: '-1', role: 'button', 'data-tip': '', 'data-refused': 'false' });
  const text = svg('text', { class: 'node-text' });
  text.append(svg('tspan', { x: 8, y: 17, class: 'node-title' }, ' '), svg('tspan', { x: 8, y: 34 }, ' '),
    svg('tspan', { x: 8, y: 51 }, ' '));
  group.append(svg('rect', { width: o.nodeWidth, height: o.nodeHeight, rx: 6, class: 'node-box' }), text);
  return group;
}

function orderNode(node, o, prototype) {
  const order = node.order;
  const parents = node.parents;
  const lines = orderLines(order, parents.length);
  const group = prototype.cloneNode(true);
  group.setAttribute('class', `tree-node node-order${node.merged ? ' merged' : ''}`);
  group.setAttribute('transform', `translate(${node.x} ${node.y})`);
  group.setAttribute('aria-label', orderLabel(order, parents.length));
  group.setAttribute('data-order', order.order);
  group.setAttribute('data-item', order.item);
  group.setAttribute('data-parents', parents.join(' '));
  group.setAttribute('data-level', node.level);
  const spans = group.lastChild.childNodes;
  spans[0].firstChild.data = `${lines[0]} `;
  spans[1].firstChild.data = `${lines[1]} `;
  spans[2].firstChild.data = lines[2];
  if (node.merged) {
    spans[2].setAttribute('class', 'node-merged');
    // The badge draws what the line under it says, two lines joining into
    // one; it has no text of its own, so the node's text stays its name's.
    const x = o.nodeWidth - 14;
    group.append(svg('circle', { cx: x, cy: 14, r: 10, class: 'node-badge', 'aria-hidden': 'true' }),
      svg('path',
        { d: `M${x - 6} 9L${x} 14L${x - 6} 19M${x} 14H${x + 6}`, class: 'node-badge-mark', 'aria-hidden': 'true' }));
  }
  return group;
}

// A refused component: a box with cut corners, a dashed outline and a cross,
// "recusado" and its message.
function refusedNode(node, o, parent) {
  const entry = node.refused;
  const lines = refusedLines(entry);
  const group = svg('g', {
    class: 'tree-node node-refused',
    transform: `translate(${node.x} ${node.y})`,
    tabindex: '-1',
    role: 'button',
    'aria-label': lines.join(' '),
    'data-tip': '',
    'data-order': '',
    'data-item': entry.item || '',
    'data-parents': parent || '',
    'data-refused': 'true',
    'data-level': node.level
  });
  const w = o.nodeWidth;
  const h = o.nodeHeight;
  group.append(
    svg('path', { d: `M10 0H${w - 10}L${w} 10V${h - 10}L${w - 10} ${h}H10L0 ${h - 10}V10Z`, class: 'node-box' }),
    svg('path', { d: `M${w - 20} 6l8 8m0 -8l-8 8`, class: 'node-cross', 'aria-hidden': 'true' }));
  lines.slice(0, 4).forEach((line, index) => group.append(svg('text',
                              { x: 10, y: 15 + index * 14, class: index ? 'node-text' : 'node-title' }, `${line} `)));
  return group;
}

function drawPeriods(id, result, tree, options) {
  const layout = periodLayout(result, tree, options);
  const o = layout.options;
  const root = svg('svg', {
    class: 'chart periods',
    width: layout.width,
    height: layout.height,
    viewBox: `0 0 ${layout.width} ${layout.height}`,
    role: 'group',
    'aria-label': 'Períodos das ordens: do início à necessidade'
  });
  // A result rebuilt from a window's rows may come without its calendar: no
  // strip then, rather than one that says there are no days off.
  const known = Boolean(result && result.calendar && result.calendar.from);
  root.append(calendarDefs(id, layout, o.axisHeight, o.rowHeight),
    dateAxis(id, layout, layout.height - 8, known ? ['production'] : []));
  // Every row goes by the production calendar: one rectangle shades them all.
  const shading = svg('rect', {
    x: layout.scale.left,
    y: o.axisHeight,
    width: layout.scale.width,
    height: layout.rows.length * o.rowHeight,
    fill: `url(#${id}-row-production)`,
    class: 'row-off row-production',
    'aria-hidden': 'true'
  });
  const labels = svg('g', { class: 'labels', 'aria-hidden': 'true' });
  const marks = svg('g', { class: 'bars' });
  const bars = [];
  const label = svg('text', { x: 8, class: 'event-label' }, ' ');
  const bar =
    svg('rect', { height: o.rowHeight - 12, class: 'bar bar-period', 'data-tip': '', tabindex: '-1', role: 'img' });
  for (const row of layout.rows) {
    const order = row.order;
    const text = label.cloneNode(true);
    text.setAttribute('y', row.y + o.rowHeight / 2 + 4);
    text.firstChild.data = `${order.order} ${order.item}`;
    labels.append(text);
    const name = `Ordem ${order.order} ${order.item}: início ${brDate(order.start) || 'sem data'}, ` +
      `necessidade ${brDate(order.need) || 'sem data'}`;
    let mark;
    if (row.bar) {
      mark = bar.cloneNode(false);
      mark.setAttribute('x', row.bar.x);
      mark.setAttribute('y', row.y + 6);
      mark.setAttribute('width', row.bar.width);
    } else {
      mark = svg('text', {
        x: o.labelWidth + 4,
        y: row.y + o.rowHeight / 2 + 4,
        class: 'bar-missing',
        'data-tip': '',
        tabindex: '-1',
        role: 'img'
      },
        'sem datas válidas');
    }
    mark.setAttribute('data-order', order.order);
    mark.setAttribute('data-start', order.start || '');
    mark.setAttribute('data-end', order.need || '');
    mark.setAttribute('data-row', row.index);
    mark.setAttribute('aria-label', name);
    marks.append(mark);
    bars.push(mark);
  }
  root.append(shading, labels, marks);
  return { root, layout, bars };
}

// Draws `result` (a generation result) into `container`, replacing what it
// held. Options: `onSelect(entry, kind)` called when a node is clicked or
// activated with Enter or Space (kind "order" with the order, "refused" with
// the refused component); levelWidth, nodeWidth, nodeHeight, slotHeight,
// dayWidth, rowHeight, labelWidth (pixels); `title`. Returns {svg, periods,
// layout, nodes, select(orderNumber)}: select marks that order's node.
export function drawOrderTree(container, result, options = {}) {
  const layout = treeLayout(result, options);
  const o = layout.options;
  const root = svg('svg', {
    class: 'chart order-tree',
    width: layout.width,
    height: layout.height,
    viewBox: `0 0 ${layout.width} ${layout.height}`,
    role: 'group',
    'aria-label': options.title || 'Árvore das ordens geradas, por nível'
  });
  // All edges in two paths (to orders, to refused components, dashed) and
  // their arrowheads in a third: a handful of elements for any tree.
  const curves = { order: [], refused: [] };
  const heads = [];
  for (const edge of layout.edges) {
    if (!edge.from || !edge.to) continue;
    const x1 = edge.from.x + o.nodeWidth;
    const y1 = edge.from.y + o.nodeHeight / 2;
    const x2 = edge.to.x;
    const y2 = edge.to.y + o.nodeHeight / 2;
    const bend = (x2 - x1) / 2;
    curves[edge.to.kind].push(`M${x1} ${y1}C${x1 + bend} ${y1} ${x2 - bend} ${y2} ${x2 - 6} ${y2}`);
    heads.push(`M${x2} ${y2}l-7 -4v8z`);
  }
  const edges = svg('g', { class: 'edges', 'aria-hidden': 'true' });
  edges.append(svg('path', { d: curves.order.join(''), class: 'edge' }),
    svg('path', { d: curves.refused.join(''), class: 'edge edge-refused' }),
    svg('path', { d: heads.join(''), class: 'edge-arrow' }));
  const group = svg('g', { class: 'nodes' });
  const parentOfRefused = new Map();
  for (const edge of layout.edges) {
    if (edge.to.kind === 'refused' && edge.from) parentOfRefused.set(edge.to, edge.from.key);
  }
  const prototype = orderPrototype(o);
  const marks = layout.nodes.map(
    (node) => node.kind === 'order' ? orderNode(node, o, prototype) : refusedNode(node, o, parentOfRefused.get(node)));
  group.append(...marks);
  const indexOf = new Map(marks.map((mark, index) => [mark, index]));
  root.append(edges, group);

  const periodsId = drawingId('periods');
  const periods = drawPeriods(periodsId, result, layout, options);
  const treeFrame = document.createElement('div');
  treeFrame.className = 'chart-frame';
  treeFrame.append(root);
  const periodFrame = document.createElement('div');
  periodFrame.className = 'chart-frame';
  periodFrame.append(periods.root);
  // The hatching of the legend is the one defined in the periods' drawing.
  const key = legend(periodsId, [
    [
      () => svg('rect', { x: 1, y: 1, width: 26, height: 12, rx: 3, class: 'node-box' }),
      'Ordem (número, item, revisão, quantidade)'
    ],
    [
      () => svg('circle', { cx: 14, cy: 7, r: 6, class: 'node-badge' }),
      'Aglutinada: uma ordem para mais de uma ordem-pai'
    ],
    [
      () => svg('path', { d: 'M4 1H24L27 4V10L24 13H4L1 10V4Z', class: 'node-refused-swatch' }),
      'Componente recusado, com a mensagem'
    ],
    [
      () => svg('rect', { x: 1, y: 3, width: 26, height: 8, class: 'bar bar-period' }),
      'Período da ordem: início → necessidade'
    ],
    [
      (d) => svg('rect', { width: 28, height: 14, fill: `url(#${d}-hatch-production)` }),
      'Folga do calendário de produção'
    ],
  ]);
  container.replaceChildren(treeFrame, periodFrame, key);
  attachTooltip(treeFrame, root);
  attachTooltip(periodFrame, periods.root);

  const pick = (mark) => {
    if (!options.onSelect) return;
    const node = layout.nodes[indexOf.get(mark)];
    if (node) options.onSelect(node.kind === 'order' ? node.order : node.refused, node.kind);
  };
  group.addEventListener('click', (event) => {
    const mark = event.target.closest('.tree-node');
    if (mark) pick(mark);
  });
  group.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    const mark = event.target.closest('.tree-node');
    if (!mark) return;
    event.preventDefault();
    pick(mark);
  });
  const byKey = new Map(layout.nodes.map((node, index) => [node.key, marks[index]]));
  const firstChild = new Map();
  for (const edge of layout.edges) {
    if (edge.from && !firstChild.has(edge.from.key)) firstChild.set(edge.from.key, edge.to.key);
  }
  rovingFocus(root, marks, (mark, keyName) => {
    const index = indexOf.get(mark);
    const node = layout.nodes[index];
    if (keyName === 'ArrowDown') return marks[index + 1] || null;
    if (keyName === 'ArrowUp') return marks[index - 1] || null;
    if (keyName === 'Home') return marks[0];
    if (keyName === 'End') return marks[marks.length - 1];
    if (keyName === 'ArrowRight') return byKey.get(firstChild.get(node.key)) || null;
    if (keyName === 'ArrowLeft') {
      const parent = node.kind === 'order' ? node.parents[0] : parentOfRefused.get(node);
      return byKey.get(parent) || null;
    }
    return null;
  });
  rovingFocus(periods.root, periods.bars, (mark, keyName) => {
    const index = Number(mark.dataset.row);
    const steps = { ArrowDown: 1, ArrowUp: -1, ArrowRight: 1, ArrowLeft: -1 };
    if (keyName === 'Home') return periods.bars[0];
    if (keyName === 'End') return periods.bars[periods.bars.length - 1];
    return keyName in steps ? periods.bars[index + steps[keyName]] || null : null;
  });

  let selected = null;
  const select = (orderNumber) => {
    if (selected) {
      selected.classList.remove('selected');
      selected.removeAttribute('aria-current');
    }
    selected = byKey.get(orderNumber) || null;
    if (selected) {
      selected.classList.add('selected');
      selected.setAttribute('aria-current', 'true');
    }
  };
  return { svg: root, periods: periods.root, layout, nodes: marks, select };
}
