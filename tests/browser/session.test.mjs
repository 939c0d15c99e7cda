// Sessions in the browser: a closed tab gives up its locks, a killed worker
// ends only its own session, posts without their CSRF token are refused, a
// wrong password is refused, and nothing secret reaches the front's output.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {setUp, Tab} from './harness.mjs';

let env;
// Every password, cookie and CSRF token the tests saw.
const secrets = new Set();

before(async () => { env = await setUp(); });
after(async () => {
  if (env) await env.done();
});

async function keepSecrets(tab) {
  for (const cookie of await tab.context.cookies()) secrets.add(cookie.value);
  const csrf = await tab.page.evaluate(async () => (await (await fetch('/api/session')).json()).csrf);
  if (csrf) secrets.add(csrf);
}

// Waits, without a time limit of its own, until `done()` holds.
async function eventually(done) {
  while (!(await done())) await new Promise((resolve) => { setTimeout(resolve, 50); });
}

test('a closed tab runs the closing sequence: the locks of its window are released', async () => {
  const tab = await env.login('ANA');
  await keepSecrets(tab);
  await tab.openWindow('MRPPMOGN');
  await tab.fill('COD-ITEM', 'GB-1000');
  await tab.fill('COD-REFERENCIA', 'LINHA-AGRO');
  assert.equal(await tab.message(), '');
  assert.equal(env.server.locksOf('ANA'), 1);

  // As a person closing the tab: the page's unload handlers run.
  await tab.page.close({ runBeforeUnload: true });
  await eventually(() => env.server.locksOf('ANA') === 0);
  await tab.close();
});

test('a killed worker ends its own session with a clear page; another session goes on', async () => {
  const ana = await env.login('ANA');
  await keepSecrets(ana);
  await ana.openWindow('INQP7030');
  const janela = await env.login('JANELA');
  await keepSecrets(janela);
  await janela.openWindow('INQP7030');

  const started = [...env.server.log().matchAll(/session \d+: ANA started \(worker pid (\d+)\)/g)];
  assert.ok(started.length > 0, 'the front names the worker of each session');
  const pid = Number(started[started.length - 1][1]);
  process.kill(pid, 'SIGKILL');

  await ana.field('LOCALIZACAO').fill('ALM-01');
  await ana.field('LOCALIZACAO').press('Tab');
  await ana.idle();
  assert.ok(await ana.page.locator('#dead').isVisible());
  assert.equal(await ana.page.locator('#dead-text').textContent(),
    'A sessão terminou: o processo de trabalho parou. Entre de novo.');
  await ana.screenshot('session-dead');

  await janela.fill('LOCALIZACAO', 'ALM-01');
  assert.equal(await janela.value('TEXTO-LOCAL-1'), 'ALMOXARIFADO CENTRAL');
  await janela.closeWindow();

  // The person logs in again and works.
  await ana.page.click('#dead-again');
  await ana.signIn('ANA');
  await ana.openWindow('INQP7030');
  await ana.fill('LOCALIZACAO', 'ALM-01');
  assert.equal(await ana.value('TEXTO-LOCAL-1'), 'ALMOXARIFADO CENTRAL');
  await ana.closeWindow();
  await keepSecrets(ana);
  await ana.close();
  await janela.close();
});

test('a post without its CSRF token, or with a wrong one, is refused and changes nothing', async () => {
  const tab = await env.login('ANA');
  await keepSecrets(tab);
  await tab.openWindow('INQP7030');
  const statuses = await tab.page.evaluate(async () => {
    const body = JSON.stringify({ action: 'C', event: 'SOBRE', fields: {}, close: true });
    const post = async (url, headers, data) => {
      const response = await fetch(url, { method: 'POST', headers, body: data });
      return response.status;
    };
    const json = { 'Content-Type': 'application/json' };
    return [
      await post('/api/answer', json, body),
      await post('/api/answer', {...json, 'X-CSRF-Token': '0'.repeat(64) }, body),
      await post('/api/logout', json, '{}'),
      await post('/api/close', json, JSON.stringify({ csrf: 'wrong' })),
    ];
  });
  assert.deepEqual(statuses, [403, 403, 403, 403]);
  // The window is still open and answers.
  await tab.fill('LOCALIZACAO', 'ALM-02');
  assert.equal(await tab.value('TEXTO-LOCAL-1'), 'ALMOXARIFADO PEÇAS');
  await tab.closeWindow();
  await tab.close();
});

test('a wrong password is refused; the right one, set by `fabrica user add`, logs in', async () => {
  const password = 'Bomba-Centrífuga-7';
  secrets.add(password);
  const added = env.server.fabrica(['user', 'add', 'PLANEJADOR'], { input: `${password}\n` });
  assert.equal(added.status, 0, added.stderr);
  assert.ok(!added.stdout.includes(password) && !added.stderr.includes(password));

  const tab = await Tab.open(env.server, env.browser);
  assert.equal(await tab.page.locator('[data-demo-user="PLANEJADOR"]').count(), 0,
    'a user with a password is not offered without it');
  await tab.screenshot('login');
  await tab.signIn('PLANEJADOR', 'Bomba-Centrifuga-7');
  assert.ok(await tab.page.locator('#login-error').isVisible());
  assert.equal(await tab.page.locator('#login-error').textContent(), 'Usuário ou senha inválidos.');
  assert.ok(!(await tab.page.locator('#menu').isVisible()));
  assert.equal(await tab.page.locator('#login-password').inputValue(), '');

  // A refusal's Retry-After (1 s) passes before the next attempt is checked.
  await tab.page.waitForTimeout(1100);
  await tab.signIn('PLANEJADOR', password);
  await tab.page.locator('#menu:not([hidden])').waitFor();
  assert.equal(await tab.page.locator('#who').textContent(), 'PLANEJADOR');
  await tab.screenshot('menu');
  await keepSecrets(tab);
  await tab.page.click('#logout');
  await tab.idle();
  assert.ok(await tab.page.locator('#login').isVisible());
  await tab.close();
});

test('no password, cookie or CSRF token reaches the output of the front', async () => {
  assert.ok(secrets.size >= 4, `${secrets.size} secrets seen`);
  const log = env.server.log();
  assert.match(log, /session \d+: ANA started/);
  for (const secret of secrets) assert.ok(!log.includes(secret), 'a secret is in the output of the front');
});
