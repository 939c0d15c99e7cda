// Requests to the front: JSON in and out, the CSRF token on every post, a
// refusal ({"type":"error","text":...}) as an HttpError, and the one retry
// of a post refused because the front forgot an idle session.
import {state} from './state.mjs';

export class HttpError extends Error {
  constructor(status, body) {
    super((body && body.text) || `HTTP ${status}`);
    this.status = status;
    this.body = body;
  }
}

export async function api(method, url, body) {
  const init = { method, headers: {}, credentials: 'same-origin', cache: 'no-store' };
  if (method === 'POST') {
    init.headers['Content-Type'] = 'application/json';
    init.headers['X-CSRF-Token'] = state.csrf;
    init.body = JSON.stringify(body || {});
  }
  const response = await fetch(url, init);
  let data = null;
  try {
    data = await response.json();
  } catch (e) { data = null; }
  if (!response.ok) throw new HttpError(response.status, data);
  return data;
}

export function isUnauthorized(error) { return error instanceof HttpError && error.status === 401; }

// A page left open past the idle timeout holds a session the front has
// forgotten: a new one (a new CSRF token) is fetched. True when it was.
async function renewSession() {
  const session = await api('GET', '/api/session');
  if (!session || !session.csrf || session.csrf === state.csrf) return false;
  state.csrf = session.csrf;
  return true;
}

// A post tried once more only when the refusal came from an expired session.
export async function postRenewing(url, body) {
  try {
    return await api('POST', url, body);
  } catch (error) {
    if (!isUnauthorized(error) || !(await renewSession())) throw error;
    return api('POST', url, body);
  }
}

// A static file as JSON, or null when it cannot be had.
export async function fetchJson(url) {
  try {
    const response = await fetch(url, { credentials: 'same-origin' });
    return response.ok ? await response.json() : null;
  } catch (e) { return null; }
}
