// The browser side of `fabrica serve`: login, the menu of the task register
// and one generic renderer that draws any window from its screenset file and
// the screens its worker sends. Plain ES modules, no framework; this one
// wires the others to the document.
import {acknowledge, onSessionExpired} from './desk.mjs';
import {$} from './dom.mjs';
import {openPlanning, PLANNING_PAGE} from './planning.mjs';
import {closeOnLeave, login, logout, start} from './session.mjs';
import {state, topWindow} from './state.mjs';
import {typed} from './window.mjs';

onSessionExpired(start);
document.addEventListener('input', typed);

document.addEventListener('DOMContentLoaded', () => {
  $('login-form').addEventListener('submit', (event) => {
    event.preventDefault();
    const user = $('login-user').value.trim().toUpperCase();
    if (!user) return;
    login(user, $('login-password').value);
  });
  $('logout').addEventListener('click', logout);
  $('alert-ok').addEventListener('click', (event) => {
    event.preventDefault();
    acknowledge();
  });
  $('alert').addEventListener('cancel', (event) => {
    event.preventDefault();
    acknowledge();
  });
  $('dead-again').addEventListener('click', () => window.location.reload());
  // Esc closes a nested window (message boxes handle their own).
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || event.defaultPrevented || state.alertOpen || $('about').open) return;
    const top = topWindow();
    if (!top || top.depth < 2 || state.busy) return;
    event.preventDefault();
    top.close();
  });
  window.addEventListener('pagehide', closeOnLeave);
  // The planning page has an address of its own (#planejamento).
  window.addEventListener('hashchange', () => {
    if (window.location.hash === `#${PLANNING_PAGE}` && state.user && !document.querySelector('#desk [data-page]')) {
      openPlanning();
    }
  });
  // The window's buttons stick just above the message lines, however tall.
  const footer = $('bottom');
  const measure = () => document.documentElement.style.setProperty('--footer-height', `${footer.offsetHeight}px`);
  new ResizeObserver(measure).observe(footer);
  measure();
  start();
});
