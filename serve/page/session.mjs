// The session: the login (with the demo users of this computer), the menu of
// the windows the user may open, the logout, and the close sent when the
// page is left.
import {closeAllWindows, busyWith, failed, openWindow} from './desk.mjs';
import {$, el, setMessage, setStatus, show} from './dom.mjs';
import {api, HttpError, isUnauthorized, postRenewing} from './http.mjs';
import {openPlanning, PLANNING_PAGE} from './planning.mjs';
import {state} from './state.mjs';

export async function start() {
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
    if (window.location.hash === `#${PLANNING_PAGE}`) openPlanning();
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
      type: 'button',
      text: name,
      class: 'demo-user',
      data: { demoUser: name },
      onclick: () => login(name, undefined),
    })));
  }
  show('demo-users', demoUsers.length > 0);
  $('login-user').focus();
}

export async function login(user, password) {
  show('login-error', false);
  await busyWith(async () => {
    const body = { user };
    if (password) body.password = password;
    try {
      const answer = await postRenewing('/api/login', body);
      state.csrf = answer.csrf || state.csrf;
      state.user = user;
      $('login-password').value = '';
      setMessage('');
      showMenu(answer.menu || []);
      if (window.location.hash === `#${PLANNING_PAGE}`) setTimeout(openPlanning, 0);
    } catch (error) {
      $('login-password').value = '';
      if (isUnauthorized(error)) {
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
    // A page of ours rather than a window of the task register.
    if (entry.page) {
      list.append(el('li', null,
        el('button', { type: 'button', class: 'menu-entry', data: { page: entry.page }, onclick: () => openPlanning() },
          el('span', { class: 'menu-program', text: 'Página' }),
          el('span', { class: 'menu-title', text: entry.title }))));
      continue;
    }
    list.append(el('li', null,
      el('button', {
        type: 'button',
        class: 'menu-entry',
        data: { program: entry.program },
        onclick: () => openWindow(entry.program),
      },
        el('span', { class: 'menu-program', text: entry.program }),
        el('span', { class: 'menu-title', text: entry.title || entry.program }))));
  }
  show('menu-empty', menu.length === 0);
  show('menu', state.windows.length === 0);
}

export async function logout() {
  await busyWith(async () => {
    try {
      await api('POST', '/api/logout', {});
    } catch (error) {
      if (!(error instanceof HttpError)) throw error;
    }
    state.csrf = '';
    state.user = '';
    closeAllWindows();
    setMessage('');
    setStatus('');
    await start();
  });
}

// The page is left: the front may end the session now.
export function closeOnLeave() {
  if (!state.csrf || !state.user) return;
  const body = new Blob([JSON.stringify({ csrf: state.csrf })], { type: 'application/json' });
  navigator.sendBeacon('/api/close', body);
}
