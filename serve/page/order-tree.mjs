// The order tree of a generation result: orders by level, left to right, an
// edge from each parent to its child, a merged order drawn once with a badge
// and an edge from every parent, refused components as leaves of their own
// shape with their message; under the tree, each order's start -> need
// period on the calendar with the production off days. Nodes are focusable
// and tell the page which order was picked. Geometry from plan-layout.
import {attachTooltip, calendarDefs, dateAxis, drawingId, legend, rovingFocus, svg} from './chart-svg.mjs';
import {brDate} from './plan-dates.mjs';
import {brQuantity, orderLabel, periodLayout, refusedLabel, treeLayout} from './plan-layout.mjs';

// A text cut to `length` characters, with an ellipsis when cut (the whole
// text is in the node's accessible name and tooltip).
function clip(text, length) { return text.length > length ? `${text.slice(0, length - 1)}…` : text; }

function orderNode(node, o) {
  const order = node.order;
  const parents = node.parents;
  const label = orderLabel(order, parents.length);
  const group = svg('g', {
    class: `tree-node node-order${node.merged ? ' merged' : ''}`,
    transform: `translate(${node.x} ${node.y})`,
    tabindex: '-1',
    role: 'button',
    'aria-label': label,
    'data-tip': '',
    'data-order': order.order,
    'data-item': order.item,
    'data-parents': parents.join(' '),
    'data-refused': 'false',
    'data-level': node.level
  });
  group.append(svg('title', undefined, label),
    svg('rect', { width: o.nodeWidth, height: o.nodeHeight, rx: 6, class: 'node-box' }),
    svg('text', { x: 8, y: 17, class: 'node-title' }, `OP ${order.order}`),
    svg('text', { x: 8, y: 34, class: 'node-text' },
      clip(`${order.item}${order.revision ? ` rev ${order.revision}` : ''} · ${brQuantity(order.quantity)}`, 30)));
  if (node.merged) {
    group.append(svg('text', { x: 8, y: 51, class: 'node-merged' }, `aglutinada: ${parents.length} ordens-pai`),
      svg('circle', { cx: o.nodeWidth - 14, cy: 14, r: 10, class: 'node-badge' }),
      svg('text', { x: o.nodeWidth - 14, y: 18, class: 'node-badge-text' }, `×${parents.length}`));
  } else {
    group.append(svg('text', { x: 8, y: 51, class: 'node-text node-dates' },
      `${brDate(order.start) || 'sem data'} → ${brDate(order.need) || 'sem data'}`));
  }
  return group;
}

// A refused component: a box with cut corners and a dashed outline, "recusado"
// and its message.
function refusedNode(node, o, parent) {
  const entry = node.refused;
  const label = refusedLabel(entry);
  const group = svg('g', {
    class: 'tree-node node-refused',
    transform: `translate(${node.x} ${node.y})`,
    tabindex: '-1',
    role: 'button',
    'aria-label': label,
    'data-tip': '',
    'data-order': '',
    'data-item': entry.item || '',
    'data-parents': parent || '',
    'data-refused': 'true',
    'data-level': node.level
  });
  const w = o.nodeWidth;
  const h = o.nodeHeight;
  group.append(svg('title', undefined, label),
    svg('path', { d: `M10 0H${w - 10}L${w} 10V${h - 10}L${w - 10} ${h}H10L0 ${h - 10}V10Z`, class: 'node-box' }),
    svg('text', { x: 10, y: 17, class: 'node-title' },
      clip(`✕ recusado: ${entry.item || ''}${entry.revision ? ` rev ${entry.revision}` : ''}`, 30)),
    svg('text', { x: 10, y: 34, class: 'node-text' }, clip(entry.text || '', 34)),
    svg('text', { x: 10, y: 51, class: 'node-text' }, clip((entry.text || '').slice(33), 34)));
  return group;
}

function drawPeriods(id, result, nodes, options) {
  const layout = periodLayout(result, nodes, options);
  const o = layout.options;
  const root = svg('svg', {
    class: 'chart periods',
    width: layout.width,
    height: layout.height,
    viewBox: `0 0 ${layout.width} ${layout.height}`,
    role: 'group',
    'aria-label': 'Períodos das ordens: do início à necessidade'
  });
  root.append(
    calendarDefs(id, layout, o.axisHeight, o.rowHeight), dateAxis(id, layout, layout.height - 8, ['production']));
  const shading = svg('g', { class: 'row-shading', 'aria-hidden': 'true' });
  const labels = svg('g', { class: 'labels', 'aria-hidden': 'true' });
  const marks = svg('g', { class: 'bars' });
  const bars = [];
  for (const row of layout.rows) {
    const order = row.order;
    shading.append(svg('rect', {
      x: layout.scale.left,
      y: row.y,
      width: layout.scale.width,
      height: o.rowHeight,
      fill: `url(#${id}-row-production)`,
      class: 'row-off row-production'
    }));
    labels.append(
      svg('text', { x: 8, y: row.y + o.rowHeight / 2 + 4, class: 'event-label' }, `${order.order} ${order.item}`));
    const name = `Ordem ${order.order} ${order.item}: início ${brDate(order.start) || 'sem data'}, ` +
      `necessidade ${brDate(order.need) || 'sem data'}`;
    const attributes = {
      'data-order': order.order,
      'data-start': order.start || '',
      'data-end': order.need || '',
      'data-row': row.index,
      'data-tip': '',
      tabindex: '-1',
      role: 'img',
      'aria-label': name
    };
    const mark = row.bar ?
      svg('rect', {
        ...attributes,
        x: row.bar.x,
        y: row.y + 6,
        width: row.bar.width,
        height: o.rowHeight - 12,
        class: 'bar bar-period'
      }) :
      svg('text', {...attributes, x: o.labelWidth + 4, y: row.y + o.rowHeight / 2 + 4, class: 'bar-missing' },
        'sem datas válidas');
    mark.append(svg('title', undefined, name));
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
  const id = drawingId('tree');
  const root = svg('svg', {
    class: 'chart order-tree',
    width: layout.width,
    height: layout.height,
    viewBox: `0 0 ${layout.width} ${layout.height}`,
    role: 'group',
    'aria-label': options.title || 'Árvore das ordens geradas, por nível'
  });
  const edges = svg('g', { class: 'edges', 'aria-hidden': 'true' });
  for (const edge of layout.edges) {
    if (!edge.from || !edge.to) continue;
    const x1 = edge.from.x + o.nodeWidth;
    const y1 = edge.from.y + o.nodeHeight / 2;
    const x2 = edge.to.x;
    const y2 = edge.to.y + o.nodeHeight / 2;
    const bend = (x2 - x1) / 2;
    edges.append(svg('path', {
      d: `M${x1} ${y1}C${x1 + bend} ${y1} ${x2 - bend} ${y2} ${x2 - 4} ${y2}`,
      class: `edge${edge.to.kind === 'refused' ? ' edge-refused' : ''}`,
      'marker-end': `url(#${id}-arrow)`
    }));
  }
  const defs = svg('defs');
  const arrow = svg('marker',
    { id: `${id}-arrow`, viewBox: '0 0 8 8', refX: 4, refY: 4, markerWidth: 8, markerHeight: 8, orient: 'auto' });
  arrow.append(svg('path', { d: 'M0 0L8 4L0 8z', class: 'edge-arrow' }));
  defs.append(arrow);
  const group = svg('g', { class: 'nodes' });
  const parentOfRefused = new Map();
  for (const edge of layout.edges) {
    if (edge.to.kind === 'refused' && edge.from) parentOfRefused.set(edge.to, edge.from.key);
  }
  const marks = layout.nodes.map(
    (node) => node.kind === 'order' ? orderNode(node, o) : refusedNode(node, o, parentOfRefused.get(node)));
  group.append(...marks);
  const indexOf = new Map(marks.map((mark, index) => [mark, index]));
  root.append(defs, edges, group);

  const periodsId = drawingId('periods');
  const periods = drawPeriods(periodsId, result, layout.nodes, options);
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
