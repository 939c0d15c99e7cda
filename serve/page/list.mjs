// The list area of a window: a page of rows from one table of the record
// and, for paged lists, a scroll bar whose moves set the position field. The
// list asks its window (`win`) to raise events and to press its buttons.
import {el} from './dom.mjs';
import {displayValue} from './values.mjs';

export class ListView {
  constructor(win, list) {
    this.win = win;
    this.list = list;
    this.rows = list.rows || 22;
    this.paged = Boolean(list.position_field && list.scroll);
    this.selected = 0;
    this.position = 0;
    this.count = 0;
    this.build();
  }

  build() {
    const list = this.list;
    const id = `l-${this.win.depth}-${list.table}`;
    this.title = el('h3', { class: 'list-title', id: `${id}-title` });
    // A grid: one tab stop, arrows move the selected row.
    this.table = el('table', {
      class: 'list',
      tabIndex: 0,
      role: 'grid',
      'aria-readonly': 'true',
      'aria-labelledby': `${id}-title`,
      data: { table: list.table },
    });
    this.rowId = (n) => `${id}-row-${n}`;
    const head = el('tr');
    for (const column of list.columns || []) {
      head.append(
        el('th', { text: column.label || column.name, class: column.format === 'number' ? 'num' : undefined }));
    }
    this.table.append(el('thead', null, head));
    this.body = el('tbody');
    this.table.append(this.body);
    this.table.addEventListener('keydown', (event) => this.key(event));
    this.table.addEventListener('wheel', (event) => this.wheel(event), { passive: false });
    // The table scrolls sideways in its own box; a paged list's bar is beside it.
    const wrap = el('div', { class: 'list-wrap' }, this.table);
    const frame = el('div', { class: this.paged ? 'list-frame paged' : 'list-frame' }, wrap);
    if (this.paged) {
      this.spacer = el('div', { class: 'list-spacer' });
      this.scroller = el('div', { class: 'list-scroll', tabIndex: -1, data: { scroll: list.table } }, this.spacer);
      this.scroller.addEventListener('scroll', () => this.scrolled());
      frame.append(this.scroller);
    }
    this.counter = el('p', { class: 'list-count' });
    this.note = el('p', { class: 'list-note', role: 'status', hidden: true });
    this.node = el('section', { class: 'list-area' }, this.title, frame, this.counter, this.note);
  }

  setNote(text) {
    this.note.textContent = text || '';
    this.note.hidden = !text;
  }

  rowsOf(screen) {
    const table = (screen.tables || {})[this.list.table] || [];
    return Array.isArray(table) ? table : [];
  }

  // The text of one column of a row: a named column of a row record, or a
  // slice of a plain text entry.
  cell(row, column, screen) {
    let raw;
    let layout = { kind: column.kind || 'text', decimals: column.decimals || 0 };
    if (typeof row === 'string') {
      const start = (column.start || 1) - 1;
      raw = column.width ? row.slice(start, start + column.width) : row.slice(start);
      raw = raw.replace(/\s+$/, '');
      if (column.format === 'number') raw = raw.trim();
    } else {
      raw = row ? row[column.name] : '';
      const tableLayout = (screen.layout || {})[this.list.table];
      const columnLayout = tableLayout && tableLayout.columns && tableLayout.columns[column.name];
      if (columnLayout) layout = columnLayout;
    }
    return displayValue(column, raw, layout);
  }

  update(screen) {
    const list = this.list;
    const fields = screen.fields || {};
    const rows = this.rowsOf(screen);
    if (list.title_field) this.title.textContent = fields[list.title_field] || '';
    if (!this.title.textContent.trim()) this.title.textContent = list.label || 'Lista';
    this.count = list.count_field ? Number(fields[list.count_field] || 0) : rows.length;
    this.position = list.position_field ? Number(fields[list.position_field] || 0) : 0;
    this.selected = list.selection_field ? Number(fields[list.selection_field] || 0) : this.selected;
    const shown = Math.min(this.paged ? this.rows : rows.length, this.count);
    const total = this.paged ? this.rows : Math.max(shown, this.rows);
    this.body.replaceChildren();
    for (let n = 1; n <= total; n += 1) {
      const filled = n <= shown;
      const row = el('tr', { class: filled ? 'filled' : 'empty', id: this.rowId(n), data: { row: String(n) } });
      if (filled) row.setAttribute('aria-selected', String(n === this.selected));
      if (filled && n === this.selected) row.classList.add('selected');
      for (const column of list.columns || []) {
        row.append(el('td', {
          text: filled ? this.cell(rows[n - 1], column, screen) : '',
          class: column.format === 'number' ? 'num' : undefined,
        }));
      }
      if (filled) {
        row.addEventListener('click', () => this.select(n, rows[n - 1]));
        row.addEventListener('dblclick', () => this.activate(n, rows[n - 1]));
      }
      this.body.append(row);
    }
    this.shown = shown;
    this.markSelected();
    this.counter.textContent = this.count ? `${this.count} linha${this.count === 1 ? '' : 's'}` : 'Nenhuma linha';
    if (this.paged) this.placeScroller();
  }

  markSelected() {
    if (this.selected > 0 && this.selected <= (this.shown || 0)) {
      this.table.setAttribute('aria-activedescendant', this.rowId(this.selected));
    } else {
      this.table.removeAttribute('aria-activedescendant');
    }
  }

  placeScroller() {
    const visible = this.rows;
    const unit = this.scroller.clientHeight / visible || 20;
    this.spacer.style.height = `${Math.max(this.count, visible) * unit}px`;
    this.shownTop = Math.max(0, this.position - visible);
    this.scroller.scrollTop = this.shownTop * unit;
  }

  // The bar moved: by the person, or by placeScroller (then nothing to ask).
  scrolled() {
    const unit = this.scroller.clientHeight / this.rows || 20;
    const top = Math.round(this.scroller.scrollTop / unit);
    if (top === this.shownTop) return;
    this.shownTop = top;
    this.moveTo(top + this.rows);
  }

  // Asks for the page that ends at list row `last`; `keep`: the page row
  // selected after the move (0: none).
  moveTo(last, keep = 0) {
    const first = Math.min(this.rows, this.count);
    const wanted = Math.max(first, Math.min(this.count, last));
    if (!this.count || wanted === this.position) return false;
    this.position = wanted;
    this.selected = keep;
    this.win.raise(this.list.scroll, { lenient: true });
    return true;
  }

  key(event) {
    const pages = { PageDown: this.rows - 1, PageUp: -(this.rows - 1) };
    const rows = this.rowsOf(this.win.screen);
    if (event.key === 'Enter' && this.selected) {
      event.preventDefault();
      this.activate(this.selected, rows[this.selected - 1]);
      return;
    }
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      this.arrow(event.key === 'ArrowDown' ? 1 : -1, rows);
      return;
    }
    if (!this.paged) return;
    if (event.key in pages) {
      event.preventDefault();
      this.moveTo(this.position + pages[event.key]);
    } else if (event.key === 'Home' || event.key === 'End') {
      event.preventDefault();
      this.moveTo(event.key === 'Home' ? 0 : this.count);
    }
  }

  // Arrows move the selection; past the page's first or last row a paged
  // list scrolls one row and the row at that edge stays selected.
  arrow(step, rows) {
    const shown = this.shown || 0;
    if (!shown) return;
    if (!this.selected) {
      this.select(step > 0 ? 1 : shown, rows[(step > 0 ? 1 : shown) - 1]);
      return;
    }
    const next = this.selected + step;
    if (next >= 1 && next <= shown) {
      this.select(next, rows[next - 1]);
      this.body.rows[next - 1].scrollIntoView({ block: 'nearest' });
    } else if (this.paged) {
      this.moveTo(this.position + step, this.selected);
    }
  }

  wheel(event) {
    if (!this.paged || !event.deltaY) return;
    event.preventDefault();
    this.moveTo(this.position + Math.sign(event.deltaY) * 3);
  }

  select(n, row) {
    this.selected = n;
    for (const tr of this.body.rows) {
      const on = tr.dataset.row === String(n);
      tr.classList.toggle('selected', on);
      if (tr.classList.contains('filled')) tr.setAttribute('aria-selected', String(on));
    }
    this.markSelected();
    for (const [field, column] of Object.entries(this.list.select_into || {})) {
      const declared = (this.list.columns || []).find((c) => c.name === column);
      if (declared) this.win.hidden.set(field, this.cellRaw(row, declared));
    }
  }

  cellRaw(row, column) {
    if (typeof row === 'string') {
      const start = (column.start || 1) - 1;
      return column.width ? row.slice(start, start + column.width) : row.slice(start);
    }
    return row ? row[column.name] : '';
  }

  // A double click or Enter on a row: the window's row action (one of
  // its buttons, `row_action`), else the list's own `activate` event.
  activate(n, row) {
    this.select(n, row);
    const item = this.list.row_action && this.win.buttons.find(({ entry }) => entry.event === this.list.row_action);
    if (item) this.win.press(item);
    else if (this.list.activate) this.win.raise(this.list.activate, { lenient: true });
  }

  answerFields() {
    const out = {};
    if (this.list.position_field) out[this.list.position_field] = String(this.position);
    if (this.list.selection_field) out[this.list.selection_field] = String(this.selected);
    return out;
  }
}
