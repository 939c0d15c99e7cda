// A window's generated orders drawn as a tree under its list (a screenset's
// "order_tree": MRPPMOGN after "Gerar ordens"): the result rebuilt from the
// list rows (order-tree's generationFromListRows), each node linked to its
// row, and the factory calendar behind the orders' periods asked of the
// worker (/api/calendar, answered while the window waits).
import {busyWith} from './desk.mjs';
import {el} from './dom.mjs';
import {api} from './http.mjs';
import {drawOrderTree} from './order-tree.mjs';
import {dayNumber, isoDate} from './plan-dates.mjs';
import {generationFromListRows} from './plan-layout.mjs';
import {state} from './state.mjs';

// Days of calendar shaded before the first start and after the last need.
const MARGIN_DAYS = 7;

export class OrderTreeView {
  // `setup`: the screenset's "order_tree" (the lists of orders and messages).
  constructor(win, setup) {
    this.win = win;
    this.setup = setup;
    this.key = '';
    this.chart = el('div', { class: 'plan-chart' });
    this.node = el('section', {
      class: 'order-tree-area',
      hidden: true,
      'aria-labelledby': `t-${win.depth}-title`,
      data: { orderTree: setup.orders },
    },
      el('h3', { class: 'list-title', id: `t-${win.depth}-title`, text: setup.label || 'Árvore das ordens' }),
      this.chart);
  }

  listOf(table) { return this.win.lists.find((view) => view.list.table === table); }

  // The rows a list of the window holds: its table up to its count.
  listedRows(view, screen) {
    if (!view) return [];
    const rows = view.rowsOf(screen);
    const countField = view.list.count_field;
    return rows.slice(0, countField ? Number((screen.fields || {})[countField] || 0) : rows.length);
  }

  update(screen) {
    const orders = this.listOf(this.setup.orders);
    const messages = this.listOf(this.setup.messages);
    const orderRows = this.listedRows(orders, screen);
    const messageRows = this.listedRows(messages, screen);
    if (!orderRows.length) {
      this.key = '';
      this.node.hidden = true;
      this.chart.replaceChildren();
      return;
    }
    const key = JSON.stringify([orderRows, messageRows]);
    if (key === this.key) return;
    this.key = key;
    const result = generationFromListRows(
      orderRows, messageRows, { orderList: orders && orders.list, messageList: messages && messages.list });
    this.draw(result, false);
    this.askCalendar(result, key);
  }

  draw(result, withCalendar) {
    this.node.hidden = false;
    this.node.dataset.calendar = withCalendar ? '1' : '0';
    this.tree = drawOrderTree(this.chart, result, {
      title: 'Árvore das ordens geradas, ligada às linhas da lista',
      onSelect: (entry, kind) => this.select(entry, kind),
    });
  }

  // A node picked: its row of the list selected, in sight and focused.
  select(entry, kind) {
    const order = kind === 'order';
    const view = this.listOf(order ? this.setup.orders : this.setup.messages);
    if (!view) return;
    const column = (view.list.columns || []).find((c) => c.name === (order ? 'NUM-OP' : 'ITEM'));
    const wanted = order ? entry.order : entry.item;
    const rows = view.rowsOf(this.win.screen);
    const at = rows.findIndex((row) => column && String(view.cellRaw(row, column)).trim() === wanted);
    if (at < 0) return;
    view.select(at + 1, rows[at]);
    const tr = view.body.rows[at];
    if (tr) tr.scrollIntoView({ block: 'nearest' });
    view.table.focus();
    if (order && this.tree && this.tree.select) this.tree.select(entry.order);
  }

  // The calendar around the orders' dates, once no post is in flight; the
  // tree is drawn again with it, unless the list changed meanwhile.
  askCalendar(result, key) {
    const days = [];
    for (const o of result.orders)
      for (const date of [o.start, o.need]) {
        const day = dayNumber(date);
        if (day !== null) days.push(day);
      }
    if (!days.length) return;
    const from = isoDate(Math.min(...days) - MARGIN_DAYS);
    const to = isoDate(Math.max(...days) + MARGIN_DAYS);
    let turns = 0;
    const ask = () => {
      if (this.key !== key || !this.node.isConnected) return;
      turns += 1;
      if (state.busy || state.pending) {
        if (turns < 3000) setTimeout(ask, 20);
        return;
      }
      busyWith(async () => {
        const reply = await api('POST', '/api/calendar', { from, to });
        if (reply.type === 'calendar' && this.key === key) {
          result.calendar = reply.calendar;
          this.draw(result, true);
        }
      });
    };
    setTimeout(ask, 0);
  }
}
