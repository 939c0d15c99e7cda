// One window on the desk, drawn from its screenset and updated from each
// screen its worker sends: groups of fields, lists, buttons and menu, the
// notes at a field, the keyboard, and the gate of buttons that wait for
// checked values. A window posts through the `send` it was made with.
import {confirmDialog, el, setMessage} from './dom.mjs';
import {ListView} from './list.mjs';
import {state, topWindow} from './state.mjs';
import {OrderTreeView} from './window-tree.mjs';
import {displayValue, doneText, eventKey, eventList, fallbackGroups, fillFields, inputWidth, isDigitKind, layoutOf, NO_MESSAGE, rawValue,} from './values.mjs';

export class Window {
  constructor(screen, screenset, send) {
    this.send = send;
    this.program = screen.program;
    this.screensetName = screen.screenset;
    this.screenset = screenset;
    this.depth = screen.depth || 1;
    this.screen = screen;
    this.controls = new Map();  // field name -> {field, input}
    this.hidden = new Map();    // hidden field name -> value to post
    this.lists = [];
    this.buttons = [];
    this.node = this.build(screen);
  }

  build(screen) {
    const set = this.screenset;
    const title = set.title || this.program;
    const form = el('form', { class: 'window-body', novalidate: true });
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      this.defaultButton();
    });

    const titleId = `w-${this.depth}-title`;
    const bar = el('div', { class: 'window-bar' }, el('h2', { class: 'window-title', id: titleId, text: title }),
      el('span', { class: 'window-program', text: this.program }));
    const menu = this.buildMenu(set.menu || []);
    const closeButton = el('button', {
      type: 'button',
      class: 'window-close',
      text: (set.close && set.close.label) || 'Fechar',
      data: { close: 'true' },
      onclick: () => this.close(),
    });
    bar.append(closeButton);

    const groups = set.generated ? fallbackGroups(screen) : set.groups || [];
    const area = el('div', { class: 'groups' });
    for (const group of groups) area.append(this.buildGroup(group, screen));
    form.append(area);
    const lists = set.lists || (set.list ? [set.list] : []);
    for (const list of lists) {
      const view = new ListView(this, list);
      this.lists.push(view);
      form.append(view.node);
    }
    // The screenset's generated orders drawn as a tree under the lists.
    if (set.order_tree) {
      this.orderTree = new OrderTreeView(this, set.order_tree);
      form.append(this.orderTree.node);
    }
    // The related windows the system lacks leave the button row for one
    // menu, each entry saying why it cannot open.
    this.buttonRow = el('div', { class: 'window-buttons' });
    this.moreList = el('div', { class: 'more-list', role: 'group', 'aria-label': 'Outras consultas' });
    this.more = el(
      'details', { class: 'more-related', hidden: true }, el('summary', { text: 'Outras consultas' }), this.moreList);
    for (const entry of set.buttons || []) {
      const item = { entry, inBar: true, unavailable: false };
      item.reason = el('span', { class: 'reason', text: 'não disponível neste sistema', hidden: true });
      item.button = el('button', {
        type: 'button',
        class: entry.default ? 'default' : undefined,
        data: { event: entry.event || '', action: entry.action || 'C' },
        onclick: () => this.press(item),
      },
        el('span', { class: 'label', text: entry.label }), item.reason);
      this.buttons.push(item);
      this.buttonRow.append(item.button);
    }
    // Why a button waits for checks is said in the row, in sight with it.
    this.buttonRow.append(this.more, checkHint(this));
    form.append(this.buttonRow);
    const node = el('article', {
      class: 'window',
      'aria-labelledby': titleId,
      data: { window: this.program, depth: String(this.depth) },
    },
      bar, menu, form);
    return node;
  }

  // A button or menu entry pressed: its events, or why it cannot act.
  press(item) {
    if (item.button.disabled) return;
    if (item.unavailable) this.unavailable(item.entry);
    else pressButton(this, item.entry);
  }

  unavailable(entry) {
    const text = `${entry.label}: não disponível neste sistema.`;
    setMessage(text, 'notice');
    this.noteAt(null, text);
  }

  // A note beside a field, or beside a list (the first one when `at`
  // names no field); the message line is the caller's.
  noteAt(at, text) {
    if (at && this.controls.has(at)) {
      this.markField(at, text, false);
      return;
    }
    const list = this.lists.find((view) => view.list.table === at) || this.lists[0];
    if (list) list.setNote(text);
  }

  // A refused value: the field says so beside it, for assistive
  // technology too, and keeps the focus.
  markField(name, text, invalid = true) {
    const control = this.controls.get(name);
    if (!control) return false;
    control.note.textContent = text;
    control.note.hidden = false;
    control.note.classList.toggle('invalid', invalid);
    control.input.setAttribute('aria-describedby', control.note.id);
    if (invalid) control.input.setAttribute('aria-invalid', 'true');
    else control.input.removeAttribute('aria-invalid');
    return true;
  }

  clearMarks() {
    for (const control of this.controls.values()) {
      if (control.note.hidden) continue;
      control.note.hidden = true;
      control.note.textContent = '';
      control.input.removeAttribute('aria-invalid');
      control.input.removeAttribute('aria-describedby');
    }
    for (const list of this.lists) list.setNote('');
  }

  editable(name) {
    const control = this.controls.get(name);
    return control && control.input.tagName !== 'OUTPUT' && !control.input.disabled ? control.input : null;
  }

  inputs() { return [...this.node.querySelectorAll('.groups input:not([disabled]), .groups select:not([disabled])')]; }

  // The first input, else the list, else the default button.
  focusFirst() {
    const target = this.inputs()[0] || (this.lists[0] && this.lists[0].table) ||
      (this.buttons.find(({ entry, unavailable }) => entry.default && !unavailable) || {}).button;
    if (target) target.focus();
  }

  focusAfter(name) {
    const inputs = this.inputs();
    const at = inputs.indexOf(this.editable(name));
    const next = at >= 0 ? inputs[at + 1] : null;
    if (next) next.focus();
    else if (this.lists[0]) this.lists[0].table.focus();
  }

  buildMenu(entries) {
    if (!entries.length) return null;
    const nav = el('nav', { class: 'window-menu' });
    for (const entry of entries) {
      const item = { entry, inBar: false, unavailable: false };
      item.button = el('button', {
        type: 'button',
        text: entry.label,
        data: { event: entry.event || '', action: entry.action || 'C' },
        onclick: () => this.press(item),
      });
      this.buttons.push(item);
      nav.append(item.button);
    }
    return nav;
  }

  buildGroup(group, screen) {
    const box = el('fieldset', { class: 'group' });
    if (group.label) box.append(el('legend', { text: group.label }));
    const grid = el('div', { class: 'fields' });
    for (const field of group.fields || []) {
      if (field.hidden) {
        this.hidden.set(field.name, undefined);
        continue;
      }
      grid.append(...this.buildField(field, screen));
    }
    box.append(grid);
    return box;
  }

  buildField(field, screen) {
    const layout = layoutOf(screen, field.name);
    const id = `f-${this.depth}-${field.name}`;
    const label = el('label', { htmlFor: id, text: field.label || field.name });
    let input;
    if (field.choices || field.choices_from) {
      input = el('select', { id, disabled: !field.input });
      for (const choice of field.choices || []) {
        input.append(el('option', { value: choice.value, text: choice.label }));
      }
      input.addEventListener('change', () => {
        if (field.change) this.raise(field.change, { lenient: true });
      });
    } else if (field.format === 'flag') {
      input = el('input', { id, type: 'checkbox', disabled: !field.input });
      input.addEventListener('change', () => {
        if (field.change) this.raise(field.change, { lenient: true });
      });
    } else if (field.input) {
      const digits = isDigitKind(layout.kind) || field.format === 'number' || /^date/.test(field.format || '');
      input = el('input', { id, type: 'text', autocomplete: 'off', spellcheck: false });
      if (digits) input.inputMode = 'numeric';
      const width = inputWidth(field, layout);
      if (width) input.maxLength = width;
      if (/^date/.test(field.format || '')) input.placeholder = 'DD/MM/AAAA';
      // The browser's own change at blur follows Enter's: only a value
      // not yet checked raises the check.
      input.addEventListener('change', () => {
        const control = this.controls.get(field.name);
        if (field.leave && input.value !== control.shown) this.raise(field.leave, { left: field.name });
      });
      input.addEventListener('keydown', (event) => this.fieldKey(event, field));
    } else {
      input = el('output', { id, class: 'value' });
    }
    input.dataset.field = field.name;
    if (field.format) input.dataset.format = field.format;
    const size = inputWidth(field, layout);
    if (size) input.style.setProperty('--chars', String(Math.min(Math.max(size, 2), 60)));
    const note = el('span', { id: `${id}-note`, class: 'field-note', hidden: true });
    this.controls.set(field.name, { field, input, note, shown: '' });
    return [label, el('div', { class: 'field-cell' }, input, note)];
  }

  fieldKey(event, field) {
    if (event.key !== 'Enter') return;
    const control = this.controls.get(field.name);
    // Enter on a changed field with a check raises the check, not the
    // button; once it passes the next input takes the focus.
    if (field.leave && control.input.value !== control.shown) {
      event.preventDefault();
      state.advance = { win: this, field: field.name };
      control.input.dispatchEvent(new Event('change'));
      state.advance = null;
    } else if (!this.buttons.some(({ entry }) => entry.default)) {
      event.preventDefault();
      this.focusAfter(field.name);
    }
  }

  update(screen) {
    this.screen = screen;
    const fields = screen.fields || {};
    for (const [name, control] of this.controls) {
      const raw = fields[name];
      const layout = layoutOf(screen, name);
      const { field, input } = control;
      if (field.choices_from) this.fillChoices(field, input, screen);
      if (field.choices || field.choices_from) {
        input.value = raw ?? '';
        if (input.value !== (raw ?? '') && raw !== undefined) {
          input.append(el('option', { value: raw, text: raw }));
          input.value = raw;
        }
        control.shown = input.value;
      } else if (field.format === 'flag') {
        input.checked = raw === (field.on ?? '1');
        control.shown = String(input.checked);
      } else {
        const text = displayValue(field, raw, layout);
        if (input.tagName === 'OUTPUT') input.textContent = text;
        else if (!(document.activeElement === input && control.typedDuringPost)) input.value = text;
        control.shown = text;
      }
      control.typedDuringPost = false;
    }
    for (const name of this.hidden.keys()) this.hidden.set(name, fields[name]);
    for (const list of this.lists) list.update(screen);
    if (this.orderTree) this.orderTree.update(screen);
    this.placeRelated(screen);
  }

  placeRelated(screen) {
    const related = new Map((screen.related || []).map((r) => [r.program, r.exists !== false]));
    const bar = [];
    const more = [];
    for (const item of this.buttons) {
      const { entry, button } = item;
      item.unavailable = Boolean(entry.related && related.has(entry.related) && !related.get(entry.related));
      if (item.unavailable) button.setAttribute('aria-disabled', 'true');
      else button.removeAttribute('aria-disabled');
      if (item.reason) item.reason.hidden = !item.unavailable;
      if (item.inBar) (item.unavailable ? more : bar).push(button);
    }
    const same = (parent, nodes) =>
      nodes.length === parent.children.length && nodes.every((node, i) => parent.children[i] === node);
    const row = [...bar, this.more, this.hint];
    if (!same(this.buttonRow, row)) this.buttonRow.replaceChildren(...row);
    if (!same(this.moreList, more)) this.moreList.replaceChildren(...more);
    this.more.hidden = more.length === 0;
    updateCheckedButtons(this);
  }

  // Choices read from a table of the record: its first `count_field` entries.
  fillChoices(field, input, screen) {
    const from = field.choices_from;
    const table = ((screen.tables || {})[from.table]) || [];
    const count = from.count_field ? Number((screen.fields || {})[from.count_field] || 0) : table.length;
    const entries = table.slice(0, count).map((entry) => (typeof entry === 'string' ? entry : ''));
    const current = [...input.options].map((o) => o.value);
    if (current.length === entries.length && current.every((v, i) => v === entries[i])) return;
    input.replaceChildren(...entries.map((text) => el('option', { value: text, text })));
  }

  // Every input of the screenset, as the record wants it. A value that is
  // not acceptable stops the post (the message line says which) when it is
  // the field being left, or for a button (`strict` "*"); another field's
  // goes back to what the record holds, so the check being asked for runs.
  answerFields(strict) {
    const out = {};
    for (const [name, control] of this.controls) {
      const { field, input } = control;
      if (!field.input) continue;
      const layout = layoutOf(this.screen, name);
      const original = (this.screen.fields || {})[name];
      if (field.choices || field.choices_from) {
        out[name] = input.value;
      } else if (field.format === 'flag') {
        out[name] = input.checked ? field.on ?? '1' : field.off ?? '0';
      } else if (input.value === control.shown && original !== undefined) {
        out[name] = original;
      } else {
        const parsed = rawValue(field, input.value, layout);
        if (!parsed.error) {
          out[name] = parsed.value;
        } else if (strict === '*' || strict === name) {
          const text = `${field.label || name}: ${parsed.error}.`;
          setMessage(text, 'error');
          this.markField(name, text);
          input.focus();
          return null;
        } else if (original !== undefined) {
          out[name] = original;
        }
      }
    }
    for (const [name, value] of this.hidden)
      if (value !== undefined) out[name] = value;
    for (const list of this.lists) Object.assign(out, list.answerFields());
    if ('COD-MENSAGEM' in (this.screen.fields || {})) out['COD-MENSAGEM'] = NO_MESSAGE;
    return out;
  }

  // Raises the event of a button, a field or the list: {action, event,
  // set: fields to post with it}, or a list of them, raised one after the
  // other while each comes back as a screen of this window with no message.
  // `left`: the field being left; `lenient`: a wrong value elsewhere does
  // not stop it (a choice, the list).
  raise(events, { left, lenient, entry } = {}) {
    const [first, ...rest] = eventList(events);
    if (!first) return;
    state.chain = rest.length ? { win: this, steps: rest } : null;
    const advance = Boolean(left && state.advance && state.advance.win === this && state.advance.field === left);
    state.origin = { win: this, field: left || null, entry: entry || null, advance };
    this.checking = left ? { name: left, events: new Set(eventList(events).map(eventKey)) } : null;
    const strict = left || (lenient ? null : '*');
    this.send(this, { action: first.action || 'C', event: first.event || '', close: false },
      { strict, set: first.set, keepMessage: Boolean(left) });
  }

  close() {
    state.chain = null;
    state.origin = { win: this, field: null, entry: null, advance: false };
    this.send(this, { action: ' ', event: '', close: true }, { strict: null });
  }

  defaultButton() {
    const found = this.buttons.find(({ entry }) => entry.default);
    if (found) this.press(found);
  }

  isTop() { return topWindow() === this; }
}

// The events of a field, a button or a row came back clean: Enter moves
// on; a button that did nothing visible says why (`quiet`).
export function finished(win, origin) {
  if (origin.advance && origin.field) win.focusAfter(origin.field);
  const quiet = origin.entry && origin.entry.quiet;
  if (quiet && !(quiet.from_menu_only && win.depth > 1)) {
    const text = fillFields(quiet.text, win.screen.fields || {});
    setMessage(text, 'notice');
    win.noteAt(origin.entry.note_at, text);
  }
}

// ---- Checked values ------------------------------------------------------
// A button marked "needs_checks" (MRPPMOGN's "Gerar ordens") is offered
// only when every input with checks ("leave") has passed them for the
// value now in it; any edit, or a value the window changed, asks again.

function checkedFields(win) {
  const out = [];
  for (const [name, control] of win.controls) {
    if (!control.field.input || !control.field.leave) continue;
    const raw = (win.screen.fields || {})[name];
    const passed = win.checked && win.checked.get(name) === raw && control.input.value === control.shown;
    out.push({ name, control, passed });
  }
  return out;
}

function checkHint(win) {
  win.hint = el('p', { class: 'check-hint', hidden: true, data: { checkHint: 'true' } });
  win.hintText = el('span');
  win.hintRun = el('button', {
    type: 'button',
    text: 'Conferir',
    data: { checkAll: 'true' },
    onclick: () => checkAll(win),
  });
  win.hint.append(win.hintText, ' ', win.hintRun);
  return win.hint;
}

export function updateCheckedButtons(win) {
  if (!win.hint) return;
  const missing = checkedFields(win).filter((f) => !f.passed);
  let gated = false;
  for (const { entry, button } of win.buttons) {
    if (!entry.needs_checks) continue;
    gated = true;
    button.disabled = missing.length > 0;
    button.title = missing.length ? 'Confira antes os campos indicados abaixo do botão.' : '';
  }
  win.hint.hidden = !gated || !missing.length;
  const gatedLabels = win.buttons.filter(({ entry }) => entry.needs_checks).map(({ entry }) => entry.label);
  win.hintText.textContent = missing.length ?
    `${gatedLabels.join(', ')}: falta conferir ${missing.map((f) => f.control.field.label || f.name).join(', ')}.` :
    '';
}

// Runs the checks of every field not passed, one field after the other,
// stopping at the first message.
async function checkAll(win) {
  for (const { name, control, passed } of checkedFields(win)) {
    if (passed) continue;
    if (!win.isTop() || state.dead) return;
    win.raise(control.field.leave, { left: name });
    await idle();
    if (!win.checked.has(name) || win.checked.get(name) !== (win.screen.fields || {})[name]) return;
  }
}

// Resolves once no post is in flight or waiting (bounded: about 60 s).
function idle() {
  return new Promise((resolve) => {
    let turns = 0;
    const look = () => {
      turns += 1;
      if ((!state.busy && !state.pending && !state.chain) || turns > 3000) resolve();
      else setTimeout(look, 20);
    };
    setTimeout(look, 0);
  });
}

// After each screen of a window: a field whose checks all came back
// without a message has passed them for the value it holds; a button's
// "done" line says what it did.
export function afterScreen(win, screen, stopped) {
  if (!win.checked) win.checked = new Map();
  const fields = screen.fields || {};
  if (win.checking && (stopped || (!state.chain && !state.pending))) {
    const { name, events } = win.checking;
    win.checking = null;
    if (stopped) {
      win.checked.delete(name);
    } else {
      for (const [other, control] of win.controls) {
        // Checks that depend on the field left must run again.
        if ((control.field.depends_on || []).includes(name)) win.checked.delete(other);
      }
      for (const [other, control] of win.controls) {
        // The chain ran every check of another field too (the revision with
        // the item): that field passed as well.
        const leave = eventList(control.field.leave);
        if (other === name || (control.field.input && leave.length && leave.every((e) => events.has(eventKey(e))))) {
          win.checked.set(other, fields[other]);
        }
      }
    }
  }
  const done = win.pressed;
  win.pressed = null;
  if (done && !stopped && screen.program === win.program) {
    if (done.entry.confirm_repeat) win.generated.add(done.key);
    for (const name of done.entry.unchecks || []) win.checked.delete(name);
    if (done.entry.done) setMessage(doneText(done.entry.done, screen), 'notice');
  }
  updateCheckedButtons(win);
}

// A button: a repeat of what "confirm_repeat" names asks first.
async function pressButton(win, entry) {
  if (!win.generated) win.generated = new Set();
  let key = null;
  if (entry.confirm_repeat) {
    const fields = win.screen.fields || {};
    key = JSON.stringify((entry.confirm_repeat.fields || []).map((name) => fields[name]));
    const ask = entry.confirm_repeat;
    if (win.generated.has(key) && !(await confirmDialog(ask.text || 'Repetir?', ask.yes || 'Sim'))) return;
  }
  win.pressed = { entry, key };
  win.raise(entry, { entry });
}

// Any input: the gate of the top window looks again; typing while a post is
// in flight is kept, not overwritten by its answer.
export function typed(event) {
  const win = topWindow();
  if (win && event.target.dataset && event.target.dataset.field) updateCheckedButtons(win);
  if (!state.busy) return;
  const name = event.target.dataset && event.target.dataset.field;
  const control = name && win && win.controls.get(name);
  if (control) control.typedDuringPost = true;
}
