// The production-order generation window MRPPMOGN in the browser, on the
// demo database: the motor pump GB-1000 entered and checked field by field
// as each is left, the messages of wrong values, the orders generated and
// shown, the locks held and given up; a user without the permission is
// turned away with a message box.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { setUp } from './harness.mjs';
import { generateGb1000 } from './flows.mjs';

let env;
before(async () => { env = await setUp(); });
after(async () => { if (env) await env.done(); });

test('MRPPMOGN: GB-1000 checked as each field is left, its 6 orders generated, the locks released', async () => {
  const tab = await env.login('ANA');
  await tab.openWindow('MRPPMOGN');
  await generateGb1000(tab, env.server, 'ANA');

  await tab.press('CPRAOPSF');
  assert.equal(await tab.message(), '');
  assert.equal(env.server.locksOf('ANA'), 0);
  await tab.closeWindow();
  assert.ok(await tab.page.locator('#menu').isVisible());
  await tab.close();
});

test('MRPPMOGN: wrong values get their message and are kept; digits are checked before posting', async () => {
  const tab = await env.login('ANA');
  await tab.openWindow('MRPPMOGN');
  await tab.fill('COD-ITEM', 'GB-1000');
  assert.equal(await tab.message(), '');

  // The window's own checks, in the words of the message catalogue.
  await tab.fill('QTD-FABRICAR', '0');
  assert.equal(await tab.message(), 'Quantidade a fabricar nao informada');
  await tab.fill('DATA-NEC', '31/02/2027');
  assert.equal(await tab.message(), 'Data inválida');
  assert.equal(await tab.value('DATA-NEC'), '31/02/2027');
  await tab.fill('COD-APLICACAO', 'NAO-EXISTE');
  assert.equal(await tab.message(), 'Aplicação não cadastrada');
  await tab.screenshot('mrppmogn-message');

  // The page's own: letters in a number never reach the window.
  const posts = [];
  tab.page.on('request', (request) => { if (request.url().endsWith('/api/answer')) posts.push(request); });
  await tab.fill('QTD-FABRICAR', '12a');
  assert.equal(await tab.message(), 'Quantidade a fabricar: use só algarismos e a vírgula decimal.');
  await tab.fill('DATA-NEC', '2027-01-15');
  assert.equal(await tab.message(), 'Data de necessidade: use o formato DD/MM/AAAA.');
  assert.equal(posts.length, 0);
  assert.equal(await tab.field('QTD-FABRICAR').getAttribute('inputmode'), 'numeric');
  assert.equal(await tab.field('COD-ITEM').getAttribute('maxlength'), '16');

  // Corrected, the quantity's checks pass and the message goes away; the
  // date left wrong goes back to what the window holds.
  await tab.fill('QTD-FABRICAR', '2');
  assert.equal(await tab.message(), '');
  assert.equal(await tab.value('QTD-FABRICAR'), '2,000');
  assert.equal(await tab.value('DATA-NEC'), '31/02/2027');
  await tab.closeWindow();
  await tab.close();
});

test('MRPPMOGN: a user without the permission to generate sees why and stays at the menu', async () => {
  const tab = await env.login('VISITANTE');
  await tab.page.locator('#menu [data-program="MRPPMOGN"]').click();
  assert.equal(await tab.closeAlert(), 'Usuario sem permissao para gerar ordens de producao');
  assert.ok(await tab.page.locator('#menu').isVisible());
  assert.equal(await tab.page.locator('[data-window]').count(), 0);
  await tab.close();
});
