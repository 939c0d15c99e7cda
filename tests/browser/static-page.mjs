// The page's files in a browser tab without a server: every request of the
// tab is answered from folders of the source tree (or from texts given) by
// request interception, under the security policy `fabrica serve` sends, so
// nothing leaves the machine and the drawings are tried under the real
// policy. For the drawing tests and page_draw_bench.
import {existsSync, readFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

export const sourceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const ORIGIN = 'http://page.fabrica.invalid';

// The same policy as serve/http_server.cc's.
export const POLICY = 'default-src \'self\'; script-src \'self\'; style-src \'self\'; img-src \'self\' data:; ' +
  'connect-src \'self\'; object-src \'none\'; base-uri \'none\'; form-action \'self\'; frame-ancestors \'none\'';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.mjs': 'text/javascript'
};

// Answers the tab's requests: `texts` maps a path ("/") to the text served,
// `folders` a path prefix ("/page/") to a folder; any other request, or one
// for another origin, is refused.
export async function serveStatic(page, {texts = {}, folders = {}}) {
  await page.route('**/*', (route) => {
    const url = new URL(route.request().url());
    if (url.origin !== ORIGIN) return route.abort();
    const reply = (type, body) =>
      route.fulfill({ status: 200, headers: { 'content-type': type, 'content-security-policy': POLICY }, body });
    if (url.pathname in texts) return reply(TYPES['.html'], texts[url.pathname]);
    const prefix = Object.keys(folders).find((p) => url.pathname.startsWith(p));
    const name = prefix ? url.pathname.slice(prefix.length) : '';
    if (!/^[a-z][a-z0-9-]*\.(html|css|mjs)$/.test(name)) return route.abort();
    const file = path.join(folders[prefix], name);
    if (!existsSync(file)) return route.fulfill({ status: 404, body: '' });
    return reply(TYPES[path.extname(name)], readFileSync(file));
  });
}

// Collects the tab's script errors and console errors, to be asserted empty.
export function pageProblems(page) {
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  return problems;
}
