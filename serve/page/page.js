// The browser side of `fabrica serve`: login, the menu of the task register
// and one generic renderer that draws any window from its screenset file and
// the screens its worker sends. Plain ES2020, no framework. Data reaches the
// document only through textContent and element properties.
'use strict';

(() => {
  const NO_MESSAGE = '00000';

  const state = {
    csrf: '',
    user: '',
    menu: [],
    windows: [],      // open windows, index = depth - 1
    screensets: new Map(),
    busy: false,
    pending: null,    // one action waiting for the post in flight
    chain: null,      // {win, steps}: events that follow the one in flight
    origin: null,     // {win, field, entry, advance}: what raised the events in flight
    advance: null,    // {win, field}: Enter on a changed field, being raised
    busyShown: false, // SYBUSY "S" not yet followed by "N"
    dead: false,
    alertOpen: false, // an alert waits to be closed before its ack
  };

  const $ = (id) => document.getElementById(id);

  function el(tag, props, ...children) {
    const node = document.createElement(tag);
    if (props) {
      for (const [key, value] of Object.entries(props)) {
        if (value === undefined || value === null || value === false) continue;
        if (key === 'class') node.className = value;
        else if (key === 'text') node.textContent = value;
        else if (key === 'data') Object.assign(node.dataset, value);
        else if (key in node) node[key] = value;
        else node.setAttribute(key, value === true ? '' : String(value));
      }
    }
    for (const child of children) if (child) node.append(child);
    return node;
  }

  function show(id, visible) { $(id).hidden = !visible; }

  // ---- HTTP ---------------------------------------------------------------

  class HttpError extends Error {
    constructor(status, body) {
      super((body && (body.error || body.text)) || `HTTP ${status}`);
      this.status = status;
      this.body = body;
    }
  }

  async function api(method, url, body) {
    const init = { method, headers: {}, credentials: 'same-origin', cache: 'no-store' };
    if (method === 'POST') {
      init.headers['Content-Type'] = 'application/json';
      init.headers['X-CSRF-Token'] = state.csrf;
      init.body = JSON.stringify(body || {});
    }
    const response = await fetch(url, init);
    let data = null;
    try { data = await response.json(); } catch (e) { data = null; }
    if (!response.ok) throw new HttpError(response.status, data);
    return data;
  }

  // Runs one request with the wait indicator on; failures end here.
  async function busyWith(work) {
    setBusy(true);
    try {
      await work();
    } catch (error) {
      failed(error);
    } finally {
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

  function failed(error) {
    state.pending = null;
    state.chain = null;
    if (error instanceof HttpError) {
      if (error.status === 410 || (error.body && error.body.type === 'dead')) return showDead(error.body);
      if (error.status === 401) { setMessage('A sessão expirou. Entre de novo.', 'error'); return start(); }
      setMessage(error.message, 'error');
      return;
    }
    setMessage(`Sem resposta do servidor (${error.message}).`, 'error');
  }

  // ---- Session ------------------------------------------------------------

  async function start() {
    state.windows = [];
    $('desk').replaceChildren();
    let session;
    try {
      session = await api('GET', '/api/session');
    } catch (error) {
      failed(error);
      return;
    }
    state.csrf = session.csrf || '';
    if (session.logged_in) {
      state.user = session.user || '';
      showMenu(session.menu || []);
    } else {
      showLogin(session.demo_users || []);
    }
  }

  function showLogin(demoUsers) {
    show('menu', false);
    show('dead', false);
    show('who', false);
    show('logout', false);
    show('login', true);
    const list = $('demo-list');
    list.replaceChildren();
    for (const name of demoUsers) {
      list.append(el('li', null, el('button', {
        type: 'button', text: name, class: 'demo-user', data: { demoUser: name },
        onclick: () => login(name, undefined),
      })));
    }
    show('demo-users', demoUsers.length > 0);
    $('login-user').focus();
  }

  // A login page left open past the idle timeout holds a session the front
  // has forgotten: a new one (a new CSRF token) is fetched. True when it was.
  async function renewSession() {
    const session = await api('GET', '/api/session');
    if (!session || !session.csrf || session.csrf === state.csrf) return false;
    state.csrf = session.csrf;
    return true;
  }

  async function login(user, password) {
    show('login-error', false);
    await busyWith(async () => {
      const body = { user };
      if (password) body.password = password;
      try {
        let answer;
        try {
          answer = await api('POST', '/api/login', body);
        } catch (error) {
          // Tried once more only when the refusal came from an expired session.
          if (!(error instanceof HttpError && error.status === 401) || !(await renewSession())) throw error;
          answer = await api('POST', '/api/login', body);
        }
        state.csrf = answer.csrf || state.csrf;
        state.user = user;
        $('login-password').value = '';
        setMessage('');
        showMenu(answer.menu || []);
      } catch (error) {
        $('login-password').value = '';
        if (error instanceof HttpError && error.status === 401) {
          $('login-error').textContent = error.message || 'Usuário ou senha inválidos.';
          show('login-error', true);
          return;
        }
        throw error;
      }
    });
  }

  function showMenu(menu) {
    state.menu = menu;
    show('login', false);
    show('dead', false);
    $('who').textContent = state.user;
    show('who', true);
    show('logout', true);
    const list = $('menu-list');
    list.replaceChildren();
    for (const entry of menu) {
      list.append(el('li', null, el('button', {
        type: 'button', class: 'menu-entry', data: { program: entry.program },
        onclick: () => openWindow(entry.program),
      }, el('span', { class: 'menu-program', text: entry.program }),
      el('span', { class: 'menu-title', text: entry.title || entry.program }))));
    }
    show('menu-empty', menu.length === 0);
    show('menu', state.windows.length === 0);
  }

  async function openWindow(program) {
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
    form.append(el('div', { class: 'window-bar' },
      el('h2', { class: 'window-title', text: set.title || program }),
      el('span', { class: 'window-program', text: program })));
    const grid = el('div', { class: 'fields window-body' });
    const inputs = parts.map((part, i) => {
      const id = `start-${i + 1}`;
      const input = el('input', {
        id, type: 'text', autocomplete: 'off', maxLength: part.width || undefined,
        value: part.value || '', placeholder: part.example || '', data: { start: String(i + 1) },
      });
      if (part.kind === 'digits') input.inputMode = 'numeric';
      if (part.width) input.style.setProperty('--chars', String(Math.min(Math.max(part.width, 2), 60)));
      grid.append(el('label', { htmlFor: id, text: part.label || `Chave ${i + 1}` }), input);
      return input;
    });
    const buttons = el('div', { class: 'window-buttons' },
      el('button', { type: 'submit', class: 'default', text: 'Abrir', data: { startOpen: 'true' } }),
      el('button', {
        type: 'button', text: 'Cancelar', data: { startCancel: 'true' },
        onclick: () => { form.remove(); show('menu', true); },
      }));
    form.append(grid, el('div', { class: 'window-body' }, buttons));
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      let key = '';
      for (const [i, part] of parts.entries()) {
        const text = inputs[i].value.trim();
        const width = part.width || text.length;
        if (part.kind === 'digits') {
          if (!/^\d*$/.test(text) || text.length > width) {
            setMessage(`${part.label || 'Chave'}: use até ${width} algarismos.`, 'error');
            inputs[i].focus();
            return;
          }
          key += text.padStart(width, '0');
        } else {
          if ([...text].length > width) {
            setMessage(`${part.label || 'Chave'}: no máximo ${width} caracteres.`, 'error');
            inputs[i].focus();
            return;
          }
          key += text.padEnd(width, ' ');
        }
      }
      setMessage('');
      form.remove();
      busyWith(async () => handleReply(await api('POST', '/api/open',
        { program, option: set.start.option ?? ' ', key })));
    });
    show('menu', false);
    $('desk').append(form);
    if (inputs[0]) inputs[0].focus();
  }

  async function logout() {
    await busyWith(async () => {
      try { await api('POST', '/api/logout', {}); } catch (error) { if (!(error instanceof HttpError)) throw error; }
      state.csrf = '';
      state.user = '';
      closeAllWindows();
      setMessage('');
      setStatus('');
      await start();
    });
  }

  function showDead(body) {
    state.dead = true;
    closeAllWindows();
    show('login', false);
    show('menu', false);
    show('logout', false);
    $('dead-text').textContent = (body && body.text) ||
      'A sessão terminou: o processo de trabalho parou. Entre de novo.';
    show('dead', true);
    $('dead-again').focus();
  }

  // ---- Worker replies -----------------------------------------------------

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
  function acknowledge() {
    if (!state.alertOpen) return;
    state.alertOpen = false;
    $('alert').close();
    busyWith(async () => handleReply(await api('POST', '/api/ack', {})));
  }

  function showAbout(fields) {
    const top = state.windows[state.windows.length - 1];
    $('about-version').textContent = fields[0] || '';
    $('about-date').textContent = fields[1] || '';
    $('about-program').textContent = fields[2] || (top ? top.program : '');
    $('about-window').textContent = top && top.screenset ? top.screenset.title || '' : '';
    $('about').showModal();
  }

  function setMessage(text, kind) {
    const line = $('message');
    line.textContent = text || '';
    line.className = text ? kind || 'notice' : '';
  }

  function setStatus(text) { $('status').textContent = text || ''; }

  // ---- Screensets ---------------------------------------------------------

  // "PGMS\INQ\INQP7030" -> "/screens/INQ/INQP7030.json".
  function screensetUrl(name) {
    const parts = String(name || '').split('\\');
    if (parts.length < 2) return null;
    const family = parts[parts.length - 2];
    const id = parts[parts.length - 1];
    if (!/^[A-Z]{2,8}$/.test(family) || !/^[A-Z0-9]{1,8}$/.test(id)) return null;
    return `/screens/${family}/${id}.json`;
  }

  async function loadScreenset(name, program) {
    if (state.screensets.has(name)) return state.screensets.get(name);
    const url = screensetUrl(name);
    let set = null;
    if (url) {
      try {
        const response = await fetch(url, { credentials: 'same-origin' });
        if (response.ok) set = await response.json();
      } catch (e) {
        set = null;
      }
    }
    if (!set) set = { program, title: program, generated: true, groups: [], buttons: [] };
    state.screensets.set(name, set);
    return set;
  }

  // A screenset without a file: every named field of the screen, read only.
  function fallbackGroups(screen) {
    const fields = Object.keys(screen.fields || {}).filter((name) =>
      !['ACAO-TELA', 'EVENTO-TELA', 'IND-FIM'].includes(name));
    return [{ label: 'Campos', fields: fields.map((name) => ({ name, label: name })) }];
  }

  // ---- Values -------------------------------------------------------------

  function layoutOf(screen, name) {
    return (screen.layout && screen.layout[name]) || { width: 0, kind: 'text', decimals: 0 };
  }

  function isDigitKind(kind) { return kind === 'digits' || kind === 'signed'; }

  function groupThousands(digits) {
    return digits.replace(/\B(?=(\d{3})+(?!\d))/g, '.');
  }

  // "00000002000" with 3 decimals -> "2,000"; "-000123" -> "-0,123".
  function formatNumber(raw, decimals) {
    const text = String(raw || '').trim();
    const match = /^([+-]?)(\d*)$/.exec(text);
    if (!match || match[2] === '') return text;
    const sign = match[1] === '-' ? '-' : '';
    const digits = match[2].padStart(decimals + 1, '0');
    const whole = digits.slice(0, digits.length - decimals).replace(/^0+(?=\d)/, '');
    const fraction = decimals > 0 ? `,${digits.slice(digits.length - decimals)}` : '';
    return `${sign}${groupThousands(whole)}${fraction}`;
  }

  // "2" or "2,5" or "1.200,25" -> digits with the decimals implied.
  function parseNumber(text, decimals, width, signed) {
    let t = String(text).trim();
    if (t === '') t = '0';
    let sign = '';
    if (signed && /^[+-]/.test(t)) { sign = t[0]; t = t.slice(1); }
    if (!/^[\d.]*(,\d*)?$/.test(t)) return { error: 'use só algarismos e a vírgula decimal' };
    if (!thousandsOnly(t.split(',')[0])) {
      return { error: 'use a vírgula para as casas decimais; o ponto só separa milhares (1.234,5)' };
    }
    const [wholePart, fractionPart = ''] = t.replace(/\./g, '').split(',');
    if (fractionPart.length > decimals) {
      return { error: decimals ? `no máximo ${decimals} casas decimais` : 'sem casas decimais' };
    }
    const whole = wholePart.replace(/^0+(?=\d)/, '') || '0';
    if (whole.length > width - decimals) return { error: `no máximo ${width - decimals} algarismos inteiros` };
    const digits = (whole + fractionPart.padEnd(decimals, '0')).padStart(width, '0');
    if (signed) return { value: (sign === '-' ? '-' : '+') + digits };
    return { value: digits };
  }

  // An 8-digit date, DDMMYYYY ("dmy") or YYYYMMDD ("ymd"), shown DD/MM/YYYY.
  function formatDate(raw, order) {
    const digits = String(raw || '');
    if (!/^\d{8}$/.test(digits) || /^0+$/.test(digits)) return '';
    if (order === 'ymd') return `${digits.slice(6, 8)}/${digits.slice(4, 6)}/${digits.slice(0, 4)}`;
    return `${digits.slice(0, 2)}/${digits.slice(2, 4)}/${digits.slice(4, 8)}`;
  }

  function parseDate(text, order) {
    const t = String(text).trim();
    if (t === '') return { value: '00000000' };
    const match = /^(\d{2})\/?(\d{2})\/?(\d{4})$/.exec(t);
    if (!match) return { error: 'use o formato DD/MM/AAAA' };
    const [, day, month, year] = match;
    return { value: order === 'ymd' ? `${year}${month}${day}` : `${day}${month}${year}` };
  }

  // A tax number of `digits` digits, grouped by `mask` ("00.000.000/0000-00");
  // all zeros show empty, a number too long for the mask shows as it is.
  function formatDocument(raw, digits, mask) {
    const text = String(raw ?? '').trim();
    if (!/^\d+$/.test(text)) return text;
    const significant = text.replace(/^0+/, '');
    if (significant === '') return '';
    if (significant.length > digits) return text;
    const padded = significant.padStart(digits, '0');
    let at = 0;
    return mask.replace(/0/g, () => padded[at++]);
  }

  // A date of zeros (8 digits, or already "00/00/0000") is no date.
  function isZeroDate(raw) {
    return /^0{8}$/.test(String(raw ?? '').trim()) || String(raw ?? '').trim() === '00/00/0000';
  }

  function displayValue(field, raw, layout) {
    const format = field.format || 'text';
    if (field.zero_date !== undefined && isZeroDate(raw)) return field.zero_date;
    if (field.codes) {
      const code = String(raw ?? '').trim();
      if (Object.prototype.hasOwnProperty.call(field.codes, code)) return field.codes[code];
    }
    if (format === 'date-dmy' || format === 'date-ymd') return formatDate(raw, format.slice(5));
    if (format === 'number') return formatNumber(raw, field.decimals ?? layout.decimals ?? 0);
    if (format === 'cnpj') return formatDocument(raw, 14, '00.000.000/0000-00');
    if (format === 'cpf') return formatDocument(raw, 11, '000.000.000-00');
    return raw === undefined || raw === null ? '' : String(raw);
  }

  // What the person typed, as the record wants it, or {error}.
  function rawValue(field, text, layout) {
    const format = field.format || 'text';
    const kind = layout.kind || 'text';
    const width = layout.width || 0;
    if (format === 'date-dmy' || format === 'date-ymd') return parseDate(text, format.slice(5));
    if (format === 'number' || (isDigitKind(kind) && (layout.decimals || 0) > 0)) {
      return parseNumber(text, layout.decimals || 0, width, kind === 'signed');
    }
    if (isDigitKind(kind)) {
      const t = String(text).trim();
      if (!/^\d*$/.test(t)) return { error: 'use só algarismos' };
      if (width && t.length > width) return { error: `no máximo ${width} algarismos` };
      return { value: t === '' ? '0'.padStart(width || 1, '0') : t.padStart(width || t.length, '0') };
    }
    if (width && [...text].length > width) return { error: `no máximo ${width} caracteres` };
    return { value: field.upper ? text.toUpperCase() : text };
  }

  // ---- Windows ------------------------------------------------------------

  class Window {
    constructor(screen, screenset) {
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
      form.addEventListener('submit', (event) => { event.preventDefault(); this.defaultButton(); });

      const titleId = `w-${this.depth}-title`;
      const bar = el('div', { class: 'window-bar' },
        el('h2', { class: 'window-title', id: titleId, text: title }),
        el('span', { class: 'window-program', text: this.program }));
      const menu = this.buildMenu(set.menu || []);
      const closeButton = el('button', {
        type: 'button', class: 'window-close', text: (set.close && set.close.label) || 'Fechar',
        data: { close: 'true' }, onclick: () => this.close(),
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
      // The related windows the system lacks leave the button row for one
      // menu, each entry saying why it cannot open.
      this.buttonRow = el('div', { class: 'window-buttons' });
      this.moreList = el('div', { class: 'more-list', role: 'group', 'aria-label': 'Outras consultas' });
      this.more = el('details', { class: 'more-related', hidden: true },
        el('summary', { text: 'Outras consultas' }), this.moreList);
      for (const entry of set.buttons || []) {
        const item = { entry, inBar: true, unavailable: false };
        item.reason = el('span', { class: 'reason', text: 'não disponível neste sistema', hidden: true });
        item.button = el('button', {
          type: 'button', class: entry.default ? 'default' : undefined,
          data: { event: entry.event || '', action: entry.action || 'C' },
          onclick: () => this.press(item),
        }, el('span', { class: 'label', text: entry.label }), item.reason);
        this.buttons.push(item);
        this.buttonRow.append(item.button);
      }
      // Why a button waits for checks is said in the row, in sight with it.
      this.buttonRow.append(this.more, checkHint(this));
      form.append(this.buttonRow);
      const node = el('article', {
        class: 'window', 'aria-labelledby': titleId,
        data: { window: this.program, depth: String(this.depth) },
      }, bar, menu, form);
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

    inputs() {
      return [...this.node.querySelectorAll('.groups input:not([disabled]), .groups select:not([disabled])')];
    }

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
          type: 'button', text: entry.label,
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
        input.addEventListener('change', () => { if (field.change) this.raise(field.change, { lenient: true }); });
      } else if (field.format === 'flag') {
        input = el('input', { id, type: 'checkbox', disabled: !field.input });
        input.addEventListener('change', () => { if (field.change) this.raise(field.change, { lenient: true }); });
      } else if (field.input) {
        const digits = isDigitKind(layout.kind) || field.format === 'number' || /^date/.test(field.format || '');
        input = el('input', { id, type: 'text', autocomplete: 'off', spellcheck: false });
        if (digits) input.inputMode = 'numeric';
        const width = this.inputWidth(field, layout);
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
      const size = this.inputWidth(field, layout);
      if (size) input.style.setProperty('--chars', String(Math.min(Math.max(size, 2), 60)));
      const note = el('span', { id: `${id}-note`, class: 'field-note', hidden: true });
      this.controls.set(field.name, { field, input, note, shown: '' });
      return [label, el('div', { class: 'field-cell' }, input, note)];
    }

    // Characters the person may type: the record's width, or room for the
    // separators a formatted field shows.
    inputWidth(field, layout) {
      const width = layout.width || 0;
      if (field.codes) return Math.max(width, ...Object.values(field.codes).map((text) => String(text).length));
      if (field.format === 'cnpj') return 18;
      if (field.format === 'cpf') return 14;
      if (/^date/.test(field.format || '')) return 10;
      if (field.format === 'number') {
        const decimals = layout.decimals || 0;
        const whole = width - decimals;
        return whole + Math.floor((whole - 1) / 3) + (decimals ? decimals + 1 : 0) + (layout.kind === 'signed' ? 1 : 0);
      }
      return width;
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
      const same = (parent, nodes) => nodes.length === parent.children.length &&
        nodes.every((node, i) => parent.children[i] === node);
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
      for (const [name, value] of this.hidden) if (value !== undefined) out[name] = value;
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
      send(this, { action: first.action || 'C', event: first.event || '', close: false },
        { strict, set: first.set, keepMessage: Boolean(left) });
    }

    close() {
      state.chain = null;
      state.origin = { win: this, field: null, entry: null, advance: false };
      send(this, { action: ' ', event: '', close: true }, { strict: null });
    }

    defaultButton() {
      const found = this.buttons.find(({ entry }) => entry.default);
      if (found) this.press(found);
    }

    isTop() { return state.windows[state.windows.length - 1] === this; }
  }

  // The list area of a window: a page of rows from one table of the record
  // and, for paged lists, a scroll bar whose moves set the position field.
  class ListView {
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
        class: 'list', tabIndex: 0, role: 'grid', 'aria-readonly': 'true',
        'aria-labelledby': `${id}-title`, data: { table: list.table },
      });
      this.rowId = (n) => `${id}-row-${n}`;
      const head = el('tr');
      for (const column of list.columns || []) {
        head.append(el('th', { text: column.label || column.name, class: column.format === 'number' ? 'num' : undefined }));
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

  function eventList(events) {
    if (!events) return [];
    return (Array.isArray(events) ? events : [events]).filter((e) => e && typeof e === 'object');
  }

  // Posts an answer for a window; one at a time, the latest waiting one kept.
  // `how`: {strict: see answerFields, set: fields added, keepMessage: leave
  // the message line as it is until the answer comes}.
  function send(win, answer, how) {
    const post = () => {
      if (!win.isTop() || state.dead) return;
      win.clearMarks();
      const fields = win.answerFields(how.strict);
      if (!fields) { state.chain = null; return; }
      Object.assign(fields, how.set || {});
      for (const control of win.controls.values()) control.typedDuringPost = false;
      busyWith(async () => handleReply(await api('POST', '/api/answer', { ...answer, fields })));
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
      win = new Window(screen, set);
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

  // The events of a field, a button or a row came back clean: Enter moves
  // on; a button that did nothing visible says why (`quiet`).
  function finished(win, origin) {
    if (origin.advance && origin.field) win.focusAfter(origin.field);
    const quiet = origin.entry && origin.entry.quiet;
    if (quiet && !(quiet.from_menu_only && win.depth > 1)) {
      const fields = win.screen.fields || {};
      const text = String(quiet.text || '').replace(/\{([A-Z0-9-]+)\}/g, (all, name) =>
        String(fields[name] ?? '').trim());
      setMessage(text, 'notice');
      win.noteAt(origin.entry.note_at, text);
    }
  }

  function closeAllWindows() {
    for (const win of state.windows) win.node.remove();
    state.windows = [];
  }

  function focusFirst(root) {
    const target = root.querySelector('input:not([disabled]), select:not([disabled]), button:not([disabled])');
    if (target) target.focus();
  }

  // ---- Checked values ------------------------------------------------------
  // A button marked "needs_checks" (MRPPMOGN's "Gerar ordens") is offered
  // only when every input with checks ("leave") has passed them for the
  // value now in it; any edit, or a value the window changed, asks again.

  function eventKey(e) { return `${e.action || 'C'} ${e.event || ''}`; }

  function thousandsOnly(whole) {
    return !whole.includes('.') || /^\d{1,3}(\.\d{3})+$/.test(whole);
  }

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
      type: 'button', text: 'Conferir', data: { checkAll: 'true' }, onclick: () => checkAll(win),
    });
    win.hint.append(win.hintText, ' ', win.hintRun);
    return win.hint;
  }

  function updateCheckedButtons(win) {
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
    win.hintText.textContent = missing.length
      ? `${gatedLabels.join(', ')}: falta conferir ${missing.map((f) => f.control.field.label || f.name).join(', ')}.`
      : '';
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
  function afterScreen(win, screen, stopped) {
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

  // "{count}" and "{list}" (the first entries of a column of a list, at
  // most ten) in a button's "done" text.
  function doneText(done, screen) {
    const fields = screen.fields || {};
    const count = done.count_field ? Number(fields[done.count_field] || 0) : 0;
    const rows = ((screen.tables || {})[done.table] || []).slice(0, Math.min(count, 10));
    const start = (done.start || 1) - 1;
    const list = rows.map((row) => String(row).slice(start, start + (done.width || 10)).trim());
    const more = count > rows.length ? ', …' : '';
    const text = count === 1 && done.text_one ? done.text_one : done.text || '';
    return text.replace('{count}', String(count)).replace('{list}', list.join(', ') + more);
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

  function confirmDialog(text, yes) {
    let dialog = $('confirm');
    if (!dialog) {
      dialog = el('dialog', { id: 'confirm', 'aria-labelledby': 'confirm-title' },
        el('h2', { id: 'confirm-title', text: 'Confirmar' }),
        el('p', { id: 'confirm-text' }),
        el('form', { method: 'dialog' },
          el('button', { value: 'no', text: 'Cancelar', data: { confirm: 'no' } }), ' ',
          el('button', { value: 'yes', class: 'default', data: { confirm: 'yes' } })));
      document.body.append(dialog);
    }
    $('confirm-text').textContent = text;
    dialog.querySelector('[data-confirm="yes"]').textContent = yes;
    return new Promise((resolve) => {
      dialog.addEventListener('close', () => resolve(dialog.returnValue === 'yes'), { once: true });
      dialog.returnValue = '';
      dialog.showModal();
    });
  }

  document.addEventListener('input', (event) => {
    const win = state.windows[state.windows.length - 1];
    if (win && event.target.dataset && event.target.dataset.field) updateCheckedButtons(win);
  });

  // Typing while a post is in flight is kept, not overwritten by its answer.
  document.addEventListener('input', (event) => {
    if (!state.busy) return;
    const name = event.target.dataset && event.target.dataset.field;
    const win = state.windows[state.windows.length - 1];
    const control = name && win && win.controls.get(name);
    if (control) control.typedDuringPost = true;
  });

  // ---- Start --------------------------------------------------------------

  function closeOnLeave() {
    if (!state.csrf || !state.user) return;
    const body = new Blob([JSON.stringify({ csrf: state.csrf })], { type: 'application/json' });
    navigator.sendBeacon('/api/close', body);
  }

  document.addEventListener('DOMContentLoaded', () => {
    $('login-form').addEventListener('submit', (event) => {
      event.preventDefault();
      const user = $('login-user').value.trim().toUpperCase();
      if (!user) return;
      login(user, $('login-password').value);
    });
    $('logout').addEventListener('click', logout);
    $('alert-ok').addEventListener('click', (event) => { event.preventDefault(); acknowledge(); });
    $('alert').addEventListener('cancel', (event) => { event.preventDefault(); acknowledge(); });
    $('dead-again').addEventListener('click', () => window.location.reload());
    // Esc closes a nested window (message boxes handle their own).
    document.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape' || event.defaultPrevented || state.alertOpen || $('about').open) return;
      const top = state.windows[state.windows.length - 1];
      if (!top || top.depth < 2 || state.busy) return;
      event.preventDefault();
      top.close();
    });
    window.addEventListener('pagehide', closeOnLeave);
    // The window's buttons stick just above the message lines, however tall.
    const footer = $('bottom');
    const measure = () => document.documentElement.style.setProperty('--footer-height', `${footer.offsetHeight}px`);
    new ResizeObserver(measure).observe(footer);
    measure();
    start();
  });
})();
