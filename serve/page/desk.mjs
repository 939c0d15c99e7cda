// The desk: the windows of the session's worker, one above the other, and
// the conversation with it. One post at a time with the wait indicator on;
// each reply (a screen, an alert, the end, a dead worker, an error) drawn;
// events that follow one another raised while each comes back clean.
import {$, el, focusFirst, setMessage, setStatus, show} from './dom.mjs';
import {api, fetchJson, HttpError} from './http.mjs';
import {state, topWindow} from './state.mjs';
import {eventList, NO_MESSAGE, screensetUrl, startKey} from './values.mjs';
import {afterScreen, finished, Window} from './window.mjs';

// What a refusal for an expired session leads to (main: the login again).
let sessionExpired = () => {};
export function onSessionExpired(handler) { sessionExpired = handler; }

// Runs one request with the wait indicator on; failures end here.
export async function busyWith(work) {
  setBusy(true);
  try {
    await work();
  } catch (error) { failed(error); } finally {
    setBusy(false);
  }
}

function setBusy(on) {
  state.busy = on;
  document.body.dataset.busy = on ? '1' : '0';
  show('wait', on || state.busyShown);
  if (!on && state.pending) {
    const next = state.pending;
    state.pending = null;
    next();
  }
}

export function failed(error) {
  state.pending = null;
  state.chain = null;
  if (error instanceof HttpError) {
    if (error.status === 410 || (error.body && error.body.type === 'dead')) return showDead(error.body);
    if (error.status === 401) {
      setMessage('A sessão expirou. Entre de novo.', 'error');
      return sessionExpired();
    }
    setMessage(error.message, 'error');
    return;
  }
  setMessage(`Sem resposta do servidor (${error.message}).`, 'error');
}

export function showDead(body) {
  state.dead = true;
  closeAllWindows();
  show('login', false);
  show('menu', false);
  show('logout', false);
  $('dead-text').textContent = (body && body.text) || 'A sessão terminou: o processo de trabalho parou. Entre de novo.';
  show('dead', true);
  $('dead-again').focus();
}

export function closeAllWindows() {
  for (const win of state.windows) win.node.remove();
  for (const page of $('desk').querySelectorAll('[data-page]')) page.remove();
  state.windows = [];
}

// ---- Opening ---------------------------------------------------------------

async function loadScreenset(name, program) {
  if (state.screensets.has(name)) return state.screensets.get(name);
  const url = screensetUrl(name);
  let set = url ? await fetchJson(url) : null;
  if (!set) set = { program, title: program, generated: true, groups: [], buttons: [] };
  state.screensets.set(name, set);
  return set;
}

export async function openWindow(program) {
  if (state.busy || state.windows.length) return;
  setMessage('');
  await busyWith(async () => {
    const entry = state.menu.find((e) => e.program === program) || {};
    const set = entry.screenset ? await loadScreenset(entry.screenset, program) : null;
    if (set && set.start && Array.isArray(set.start.key)) {
      showStartForm(program, set);
      return;
    }
    await handleReply(await api('POST', '/api/open', { program }));
  });
}

// A window that needs its caller's key (a receipt note, ...) asks for it
// before it opens, as the window that would have called it.
function showStartForm(program, set) {
  const parts = set.start.key;
  const form = el('form', { class: 'start-form window', novalidate: true, data: { startFor: program } });
  form.append(el('div', { class: 'window-bar' }, el('h2', { class: 'window-title', text: set.title || program }),
    el('span', { class: 'window-program', text: program })));
  const grid = el('div', { class: 'fields window-body' });
  const inputs = parts.map((part, i) => {
    const id = `start-${i + 1}`;
    const input = el('input', {
      id,
      type: 'text',
      autocomplete: 'off',
      maxLength: part.width || undefined,
      value: part.value || '',
      placeholder: part.example || '',
      data: { start: String(i + 1) },
    });
    if (part.kind === 'digits') input.inputMode = 'numeric';
    if (part.width) input.style.setProperty('--chars', String(Math.min(Math.max(part.width, 2), 60)));
    grid.append(el('label', { htmlFor: id, text: part.label || `Chave ${i + 1}` }), input);
    return input;
  });
  const buttons = el('div', { class: 'window-buttons' },
    el('button', { type: 'submit', class: 'default', text: 'Abrir', data: { startOpen: 'true' } }), el('button', {
      type: 'button',
      text: 'Cancelar',
      data: { startCancel: 'true' },
      onclick: () => {
        form.remove();
        show('menu', true);
      },
    }));
  form.append(grid, el('div', { class: 'window-body' }, buttons));
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const key = startKey(parts, inputs.map((input) => input.value));
    if (key.error) {
      setMessage(key.error, 'error');
      inputs[key.at].focus();
      return;
    }
    setMessage('');
    form.remove();
    busyWith(async () => handleReply(
               await api('POST', '/api/open', { program, option: set.start.option ?? ' ', key: key.value })));
  });
  show('menu', false);
  $('desk').append(form);
  if (inputs[0]) inputs[0].focus();
}

// ---- Worker replies -------------------------------------------------------

async function handleReply(reply) {
  if (!reply || typeof reply !== 'object') throw new Error('resposta vazia');
  if (reply.type !== 'screen') {
    state.chain = null;
    state.origin = null;
  }
  switch (reply.type) {
    case 'screen':
      await applyShown(reply.shown);
      await showScreen(reply);
      break;
    case 'alert':
      await applyShown(reply.shown);
      await showAlert(reply.text || '');
      break;
    case 'ended':
      await applyShown(reply.shown);
      closeAllWindows();
      show('menu', true);
      focusFirst($('menu'));
      break;
    case 'dead':
      showDead(reply);
      break;
    case 'error':
      setMessage(reply.text || 'Erro.', 'error');
      if (!state.windows.length) show('menu', true);
      break;
    default:
      throw new Error(`resposta desconhecida: ${reply.type}`);
  }
}

async function applyShown(shown) {
  for (const item of shown || []) {
    const fields = item.fields || [];
    switch (item.service) {
      case 'SYBUSY':
        state.busyShown = fields[0] === 'S';
        break;
      case 'SYHINT':
        setStatus(fields[1] || '');
        break;
      case 'SYABOUT':
        showAbout(fields);
        break;
      case 'SYGUIDE':
        setStatus('Não há ajuda para este ponto da janela.');
        break;
      default:
        break;
    }
  }
  show('wait', state.busy || state.busyShown);
}

function showAlert(text) {
  $('alert-text').textContent = text;
  state.alertOpen = true;
  $('alert').showModal();
}

// The box closed (OK or Esc): only now does the window go on.
export function acknowledge() {
  if (!state.alertOpen) return;
  state.alertOpen = false;
  $('alert').close();
  busyWith(async () => handleReply(await api('POST', '/api/ack', {})));
}

function showAbout(fields) {
  const top = topWindow();
  $('about-version').textContent = fields[0] || '';
  $('about-date').textContent = fields[1] || '';
  $('about-program').textContent = fields[2] || (top ? top.program : '');
  $('about-window').textContent = top && top.screenset ? top.screenset.title || '' : '';
  $('about').showModal();
}

// Posts an answer for a window; one at a time, the latest waiting one kept.
// `how`: {strict: see Window.answerFields, set: fields added, keepMessage:
// leave the message line as it is until the answer comes}.
function send(win, answer, how) {
  const post = () => {
    if (!win.isTop() || state.dead) return;
    win.clearMarks();
    const fields = win.answerFields(how.strict);
    if (!fields) {
      state.chain = null;
      return;
    }
    Object.assign(fields, how.set || {});
    for (const control of win.controls.values()) control.typedDuringPost = false;
    busyWith(async () => handleReply(await api('POST', '/api/answer', {...answer, fields })));
  };
  if (state.busy) {
    state.pending = post;
    return;
  }
  if (!how.keepMessage) setMessage('');
  post();
}
async function showScreen(screen) {
  const depth = Math.max(1, Number(screen.depth) || 1);
  // Windows deeper than this screen have returned to their caller, which
  // takes the focus back where it was.
  const returned = state.windows.length > depth;
  while (state.windows.length > depth) state.windows.pop().node.remove();
  let win = state.windows[depth - 1];
  if (!win || win.program !== screen.program) {
    if (win) win.node.remove();
    const set = await loadScreenset(screen.screenset, screen.program);
    const caller = state.windows[depth - 2];
    if (caller && caller.node.contains(document.activeElement)) caller.returnFocus = document.activeElement;
    win = new Window(screen, set, send);
    state.windows[depth - 1] = win;
    state.windows.length = depth;
    $('desk').append(win.node);
    win.update(screen);
    win.focusFirst();
    const opening = eventList(set.open);
    if (opening.length) state.chain = { win, steps: opening };
  } else {
    win.update(screen);
  }
  state.windows.forEach((w, i) => {
    const covered = i < state.windows.length - 1;
    w.node.inert = covered;
    w.node.classList.toggle('covered', covered);
    w.node.dataset.active = covered ? 'false' : 'true';
  });
  // Only once it is no longer inert can the caller take the focus back.
  if (returned && win.returnFocus && win.returnFocus.isConnected) win.returnFocus.focus();
  show('menu', false);
  const fields = screen.fields || {};
  const hasMessage = fields['COD-MENSAGEM'] && fields['COD-MENSAGEM'] !== NO_MESSAGE;
  const origin = state.origin && state.origin.win === win ? state.origin : null;
  let text = '';
  if (screen.refused) {
    text = `Valor recusado: ${screen.refused}`;
    setMessage(text, 'error');
  } else if (hasMessage) {
    text = fields['TEXTO-MENSAGEM'] || `Mensagem ${fields['COD-MENSAGEM']}`;
    setMessage(text, 'notice');
  } else {
    setMessage('');
  }
  // A message stops what the person queued or what was to follow.
  if (screen.refused || hasMessage) {
    state.chain = null;
    state.pending = null;
    state.origin = null;
    // The refused value, or the field whose check answered, says so.
    const named = screen.refused && /^([A-Z0-9-]+):/.exec(screen.refused);
    const field = (named && win.editable(named[1]) && named[1]) || (origin && origin.field);
    if (field && win.markField(field, text)) win.editable(field)?.focus();
    else if (origin && origin.entry) win.noteAt(origin.entry.note_at, text);
  } else if (state.chain && state.chain.win === win && state.chain.steps.length) {
    const next = state.chain.steps.shift();
    if (!state.chain.steps.length) state.chain = null;
    send(win, { action: next.action || 'C', event: next.event || '', close: false },
      { strict: null, set: next.set, keepMessage: true });
  } else {
    state.chain = null;
    state.origin = null;
    if (origin && !returned) finished(win, origin);
  }
  afterScreen(win, screen, Boolean(screen.refused || hasMessage));
  document.body.dataset.screens = String(Number(document.body.dataset.screens || 0) + 1);
}
