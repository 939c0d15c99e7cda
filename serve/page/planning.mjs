// The planning page: a schedule line rescheduled (previewed, then applied or
// discarded) and drawn as a timeline, and a production-order generation
// drawn as an order tree. The jobs run in the session's worker
// (docs/serve.md); the drawings are timeline.mjs and order-tree.mjs. Values
// are typed in Brazilian conventions and checked here for their form; the
// worker checks them again and a refusal comes back at its field.
import {busyWith} from './desk.mjs';
import {$, el, setMessage, show} from './dom.mjs';
import {api, HttpError} from './http.mjs';
import {drawOrderTree} from './order-tree.mjs';
import {generationSummary, rescheduleSummary} from './plan-layout.mjs';
import {state} from './state.mjs';
import {drawTimeline} from './timeline.mjs';
import {parseDate, parseNumber} from './values.mjs';

export const PLANNING_PAGE = 'planejamento';

// The fields of each form: name as the worker takes it, label, width in
// characters, and the kind of value ('text', 'date', 'quantity', 'flag').
const RESCHEDULE_FIELDS = [
  { name: 'application', label: 'Aplicação (pedido)', width: 15, kind: 'text', upper: true },
  { name: 'product', label: 'Produto', width: 16, kind: 'text', upper: true },
  { name: 'revision', label: 'Revisão', width: 2, kind: 'text', upper: true },
  { name: 'contracted', label: 'Data contratada', width: 10, kind: 'date' },
  { name: 'priority', label: 'Prioridade', width: 1, kind: 'text' },
  { name: 'root', label: 'Evento raiz', width: 10, kind: 'text', upper: true },
  { name: 'readjust', label: 'Reajustar a entrega (segunda passada)', kind: 'flag', value: true },
  { name: 'bring_forward', label: 'Permitir antecipar a entrega', kind: 'flag' },
];

const GENERATE_FIELDS = [
  { name: 'item', label: 'Item', width: 16, kind: 'text', upper: true },
  { name: 'revision', label: 'Revisão (vazia: a atual)', width: 2, kind: 'text', upper: true },
  { name: 'quantity', label: 'Quantidade', width: 14, kind: 'quantity' },
  { name: 'need', label: 'Data de necessidade', width: 10, kind: 'date' },
  { name: 'application', label: 'Aplicação', width: 15, kind: 'text', upper: true },
  { name: 'lot', label: 'Arredondar ao lote econômico', kind: 'flag' },
  { name: 'multiple', label: 'Arredondar ao múltiplo', kind: 'flag' },
  { name: 'require_lot', label: 'Exigir lote econômico (rotina)', kind: 'flag' },
  { name: 'engine', label: 'Usar o motor de geração (MRPVMOGN)', kind: 'flag' },
  { name: 'merge', label: 'Aglutinar necessidades iguais (motor)', kind: 'flag' },
];

// A form of labelled inputs, each with its note for a refusal.
class PlanForm {
  constructor(id, fields) {
    this.fields = fields;
    this.controls = new Map();
    this.node = el('form', { class: 'plan-form', id, novalidate: true });
    const grid = el('div', { class: 'fields' });
    const flags = el('div', { class: 'plan-flags' });
    for (const field of fields) {
      const inputId = `${id}-${field.name}`;
      const note = el('span', { id: `${inputId}-note`, class: 'field-note', hidden: true });
      let input;
      if (field.kind === 'flag') {
        input = el('input', { id: inputId, type: 'checkbox', checked: Boolean(field.value) });
        flags.append(el('label', { class: 'plan-flag' }, input, ` ${field.label}`));
      } else {
        input =
          el('input', { id: inputId, type: 'text', autocomplete: 'off', spellcheck: false, maxLength: field.width });
        if (field.kind === 'date') input.placeholder = 'DD/MM/AAAA';
        if (field.kind === 'date' || field.kind === 'quantity') input.inputMode = 'numeric';
        input.style.setProperty('--chars', String(Math.max(field.width, 2)));
        grid.append(
          el('label', { htmlFor: inputId, text: field.label }), el('div', { class: 'field-cell' }, input, note));
      }
      input.dataset.planField = field.name;
      this.controls.set(field.name, { field, input, note });
    }
    this.node.append(grid, flags);
  }

  // Enter in a field or on an option runs the part's default button, as
  // from the keyboard a planner expects; the form itself never submits.
  runOnEnter(button, action) {
    this.node.addEventListener('submit', (event) => {
      event.preventDefault();
      if (!button.disabled) action();
    });
    this.node.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' || !['text', 'checkbox'].includes(event.target.type)) return;
      event.preventDefault();
      if (!button.disabled) action();
    });
  }

  // The body for the worker, or null once the first wrong value is marked.
  values() {
    this.clearMarks();
    const body = {};
    for (const [name, { field, input }] of this.controls) {
      if (field.kind === 'flag') {
        body[name] = input.checked;
        continue;
      }
      const text = field.upper ? input.value.trim().toUpperCase() : input.value.trim();
      input.value = text;
      let error = '';
      if (field.kind === 'date' && text) error = parseDate(text, 'dmy').error || '';
      if (field.kind === 'quantity' && text) error = parseNumber(text, 3, 11, false).error || '';
      if (error) {
        this.mark(name, error);
        return null;
      }
      body[name] = text;
    }
    return body;
  }

  // A refusal at its field: said beside it, in the message line, focused.
  mark(name, why) {
    const control = this.controls.get(name);
    const text = control ? `${control.field.label}: ${why}.` : why;
    setMessage(text, 'error');
    if (!control) return;
    control.note.textContent = text;
    control.note.hidden = false;
    control.note.classList.add('invalid');
    control.input.setAttribute('aria-invalid', 'true');
    control.input.setAttribute('aria-describedby', control.note.id);
    control.input.focus();
  }

  clearMarks() {
    for (const { input, note } of this.controls.values()) {
      note.hidden = true;
      note.textContent = '';
      input.removeAttribute('aria-invalid');
      input.removeAttribute('aria-describedby');
    }
  }

  set(values) {
    for (const [name, value] of Object.entries(values)) {
      const control = this.controls.get(name);
      if (!control) continue;
      if (control.field.kind === 'flag') control.input.checked = Boolean(value);
      else control.input.value = value;
    }
  }
}

// A part of the page (rescheduling, generation): its form, buttons, the
// indicator shown while its job runs, a summary and a drawing.
function part(id, title, form, buttons, runningText) {
  const progress = el('p', { class: 'plan-progress', role: 'status', hidden: true, data: { planProgress: id } },
    el('span', { class: 'spinner', 'aria-hidden': 'true' }), ` ${runningText}`);
  const summary =
    el('div', { class: 'plan-summary', role: 'status', 'aria-live': 'polite', data: { planSummary: id } });
  const chart = el('div', { class: 'plan-chart', data: { planChart: id } });
  const row = el('div', { class: 'plan-buttons' }, ...buttons, progress);
  const section = el('section', { class: 'plan-part', 'aria-labelledby': `${id}-title`, data: { planPart: id } },
    el('h3', { id: `${id}-title`, text: title }), form.node, row, summary, chart);
  return { section, progress, summary, chart, buttons, form };
}

// Runs `work` with the part's indicator on and its buttons off; the focus
// comes back where it was (to the part's first button when that one is off).
async function running(p, work) {
  const focused = document.activeElement;
  const enabled = p.buttons.filter((b) => !b.disabled);
  for (const b of p.buttons) b.disabled = true;
  p.section.setAttribute('aria-busy', 'true');
  p.progress.hidden = false;
  try {
    await busyWith(work);
  } finally {
    p.progress.hidden = true;
    p.section.removeAttribute('aria-busy');
    for (const b of enabled) b.disabled = false;
    p.after?.();
    // Where the focus was, unless a refusal put it at its field.
    const lost = !document.activeElement || document.activeElement === document.body;
    if (lost && focused && focused.isConnected && !focused.disabled) focused.focus();
    else if (lost) p.buttons[0].focus();  // "Aplicar" done: back to "Simular"
  }
}

function button(text, data, onclick, extra = {}) {
  return el('button', { type: 'button', text, data, onclick, ...extra });
}

function lines(node, texts) { node.replaceChildren(el('ul', null, ...texts.map((text) => el('li', { text })))); }

// A worker's reply: {type:"error", text, field} marks the field.
function refused(p, reply) {
  if (reply.field) p.form.mark(reply.field, reply.text);
  else setMessage(reply.text || 'Erro.', 'error');
}

function buildReschedule() {
  const form = new PlanForm('plan-reschedule', RESCHEDULE_FIELDS);
  const simulate = button('Simular', { planAction: 'preview' }, () => preview(), { class: 'default' });
  const apply = button('Aplicar', { planAction: 'apply' }, () => applyPreview(), { disabled: true });
  const discard = button('Descartar', { planAction: 'discard' }, () => discardPreview(), { disabled: true });
  const p =
    part('reprogramacao', 'Reprogramação de eventos (MRPPEVDT)', form, [simulate, apply, discard], 'Reprogramando…');
  let held = false;  // the worker holds a preview
  p.after = () => {
    apply.disabled = !held;
    discard.disabled = !held;
  };
  const drawResult = (result, note) => {
    drawTimeline(p.chart, result, { title: `Linha do tempo dos eventos de ${result.line?.root || ''}` });
    lines(p.summary, [...(note ? [note] : []), ...rescheduleSummary(result)]);
  };
  async function preview() {
    const body = form.values();
    if (!body) return;
    setMessage('');
    await running(p, async () => {
      const reply = await api('POST', '/api/reschedule', { action: 'preview', ...body });
      if (reply.type !== 'result') {
        held = false;
        return refused(p, reply);
      }
      held = true;
      drawResult(reply.result, 'Simulação: nada foi gravado ainda. Aplique para gravar as datas ou descarte.');
      setMessage('Simulação pronta: confira e aplique ou descarte.', 'notice');
    });
  }
  async function applyPreview() {
    await running(p, async () => {
      const reply = await api('POST', '/api/reschedule', { action: 'apply' });
      if (reply.type === 'changed') {
        held = true;
        drawResult(reply.result, reply.text);
        setMessage(reply.text, 'error');
        return;
      }
      if (reply.type !== 'result') return refused(p, reply);
      held = false;
      drawResult(reply.result, 'Datas gravadas.');
      setMessage('Datas gravadas.', 'notice');
    });
  }
  async function discardPreview() {
    await running(p, async () => {
      const reply = await api('POST', '/api/reschedule', { action: 'discard' });
      if (reply.type !== 'discarded') return refused(p, reply);
      held = false;
      p.chart.replaceChildren();
      lines(p.summary, ['Simulação descartada: nada foi gravado.']);
      setMessage('Nada foi gravado.', 'notice');
    });
  }
  form.runOnEnter(simulate, preview);
  return p;
}

function buildGenerate() {
  const form = new PlanForm('plan-generate', GENERATE_FIELDS);
  const generate = button('Gerar ordens', { planAction: 'generate' }, () => run(), { class: 'default' });
  const p = part('geracao', 'Geração de ordens de produção', form, [generate], 'Gerando ordens…');
  async function run() {
    const body = form.values();
    if (!body) return;
    setMessage('');
    await running(p, async () => {
      const reply = await api('POST', '/api/generate', body);
      if (reply.type !== 'result') return refused(p, reply);
      const result = reply.result;
      drawOrderTree(p.chart, result, { title: `Ordens geradas para ${result.request?.item || ''}` });
      const texts = generationSummary(result);
      lines(p.summary, texts);
      setMessage(texts[0], 'notice');
    });
  }
  form.runOnEnter(generate, run);
  return p;
}

export function closePlanning() {
  const node = document.querySelector('#desk [data-page]');
  if (node) node.remove();
  if (window.location.hash === `#${PLANNING_PAGE}`) history.replaceState(null, '', window.location.pathname);
}

// Opens the page from the menu (or its address). A user the menu does not
// offer it to is told why by the front's own refusal.
export async function openPlanning() {
  if (state.busy) return;
  if (state.windows.length) {
    setMessage('Feche a janela aberta antes de abrir o planejamento.', 'notice');
    return;
  }
  if (!state.menu.some((entry) => entry.page === PLANNING_PAGE)) {
    await busyWith(async () => {
      try {
        await api('POST', '/api/reschedule', { action: 'discard' });
      } catch (error) {
        if (!(error instanceof HttpError) || error.status !== 403) throw error;
        setMessage(error.message, 'error');
      }
    });
    if (window.location.hash === `#${PLANNING_PAGE}`) history.replaceState(null, '', window.location.pathname);
    return;
  }
  setMessage('');
  const reschedule = buildReschedule();
  const generation = buildGenerate();
  const close = el('button', {
    type: 'button',
    class: 'window-close',
    text: 'Fechar',
    data: { close: 'true' },
    onclick: () => {
      closePlanning();
      show('menu', true);
      document.querySelector('#menu [data-page]')?.focus();
    },
  });
  const page =
    el('article', { class: 'window planning', 'aria-labelledby': 'plan-title', data: { page: PLANNING_PAGE } },
      el('div', { class: 'window-bar' },
        el('h2', { class: 'window-title', id: 'plan-title', text: 'Planejamento: reprogramação e ordens' }), close),
      el('div', { class: 'window-body' }, reschedule.section, generation.section));
  page.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && !state.busy) {
      event.preventDefault();
      close.click();
    }
  });
  show('menu', false);
  $('desk').append(page);
  if (window.location.hash !== `#${PLANNING_PAGE}`) history.replaceState(null, '', `#${PLANNING_PAGE}`);
  reschedule.form.controls.get('application').input.focus();
}
