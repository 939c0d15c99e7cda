// The production-order generation window MRPPMOGN in the browser, on the
// demo database: the motor pump GB-1000 entered and checked field by field
// as each is left, the messages of wrong values, the orders generated and
// shown, the locks held and given up; a user without the permission is
// turned away with a message box.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {setUp} from './harness.mjs';
import {generateGb1000} from './flows.mjs';

let env;
before(async () => { env = await setUp(); });
after(async () => {
  if (env) await env.done();
});

test('MRPPMOGN: GB-1000 checked as each field is left, its 6 orders generated, the locks released', async () => {
  const tab = await env.login('ANA');
  await tab.openWindow('MRPPMOGN');
  await generateGb1000(tab, env.server, 'ANA');

  await tab.press('CPRAOPSF');
  assert.equal(await tab.message(), 'Bloqueios liberados: as ordens geradas e o item com a referência.');
  assert.equal(env.server.locksOf('ANA'), 0);
  // Without its lock the reference is to be checked again before generating.
  assert.ok(await tab.button('WIN-MRPPMOGN', 'P').isDisabled());
  assert.match(await tab.page.locator('[data-check-hint]').textContent(), /Referência/);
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
  assert.equal(await tab.message(), 'Quantidade a fabricar não informada');
  // A refused typed value is named with its message.
  await tab.fill('DATA-NEC', '31/02/2027');
  assert.equal(await tab.message(), 'Data inválida: 31/02/2027');
  assert.equal(await tab.value('DATA-NEC'), '31/02/2027');
  await tab.fill('COD-APLICACAO', 'NAO-EXISTE');
  assert.equal(await tab.message(), 'Aplicação não cadastrada: NAO-EXISTE');
  await tab.screenshot('mrppmogn-message');

  // The page's own: letters in a number never reach the window.
  const posts = [];
  tab.page.on('request', (request) => {
    if (request.url().endsWith('/api/answer')) posts.push(request);
  });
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
  assert.equal(await tab.closeAlert(), 'Usuário sem permissão para gerar ordens de produção');
  assert.ok(await tab.page.locator('#menu').isVisible());
  assert.equal(await tab.page.locator('[data-window]').count(), 0);
  await tab.close();
});

test('MRPPMOGN: "Gerar ordens" is offered only once every check passed for the values now in the fields', async () => {
  const tab = await env.login('ANA');
  await tab.openWindow('MRPPMOGN');
  const generate = tab.button('WIN-MRPPMOGN', 'P');
  const hint = tab.page.locator('[data-check-hint]');
  assert.ok(await generate.isDisabled());
  assert.match(await hint.textContent(),
    /^Gerar ordens: falta conferir Item, Revisão, Aplicação, Referência, Data de necessidade, Quantidade a fabricar\. Conferir$/);

  // Small letters are taken in capitals; the item's check passes.
  await tab.fill('COD-ITEM', 'gb-1000');
  assert.equal(await tab.value('COD-ITEM'), 'GB-1000');
  assert.equal(await tab.value('DESCRICAO'), 'MOTOBOMBA 2CV COMPLETA');
  await tab.fill('COD-APLICACAO', 'proj-bombas');
  assert.equal(await tab.value('COD-APLICACAO'), 'PROJ-BOMBAS');
  await tab.fill('COD-REFERENCIA', 'linha-agro');
  assert.equal(await tab.value('COD-REFERENCIA'), 'LINHA-AGRO');
  assert.equal(await tab.message(), '');
  await tab.fill('QTD-FABRICAR', '2');
  // A date the window refuses keeps the button away.
  await tab.fill('DATA-NEC', '21/02/2027');
  assert.notEqual(await tab.message(), '');
  assert.ok(await generate.isDisabled());
  assert.match(await hint.textContent(), /falta conferir Data de necessidade\. Conferir$/);
  await tab.fill('DATA-NEC', '15/01/2027');
  assert.equal(await tab.message(), '');
  assert.ok(await generate.isEnabled());
  assert.ok(await hint.isHidden());

  // Any edit asks for the checks again, even before the field is left.
  await tab.field('QTD-FABRICAR').fill('0');
  assert.ok(await generate.isDisabled());
  await tab.field('QTD-FABRICAR').press('Tab');
  await tab.idle();
  assert.equal(await tab.message(), 'Quantidade a fabricar não informada');
  assert.ok(await generate.isDisabled());
  await tab.fill('QTD-FABRICAR', '2');
  assert.ok(await generate.isEnabled());

  // Another item: the data of the refused one is not left on the screen,
  // and the quantity and reference are to be checked again with the item.
  await tab.fill('COD-ITEM', 'GB-9999');
  assert.equal(await tab.message(), 'Item não cadastrado: GB-9999');
  assert.equal(await tab.value('DESCRICAO'), '');
  assert.equal(await tab.value('UNID-MEDIDA'), '');
  assert.equal(await tab.value('COD-ENG-B'), '');
  assert.ok(await generate.isDisabled());
  await tab.fill('COD-ITEM', 'GB-1000');
  assert.ok(await generate.isDisabled());
  assert.match(await hint.textContent(), /falta conferir Referência, Quantidade a fabricar\. Conferir$/);
  // "Conferir" runs the checks of the fields still to check.
  await tab.page.locator('[data-check-all]').click();
  await tab.page.waitForFunction(() => {
    const b = document.querySelector('button[data-event="WIN-MRPPMOGN"][data-action="P"]');
    return b && !b.disabled && document.body.dataset.busy === '0';
  });
  assert.equal(await tab.message(), '');
  assert.equal(env.server.locksOf('ANA'), 1);
  await tab.closeWindow();
  await tab.close();
});

test('MRPPMOGN: a point is only a thousands separator; any other point is refused at the field', async () => {
  const tab = await env.login('ANA');
  await tab.openWindow('MRPPMOGN');
  const posts = [];
  tab.page.on('request', (request) => {
    if (request.url().endsWith('/api/answer')) posts.push(request);
  });
  for (const typed of ['1234.5', '1.2345', '12.34,5', '1..234']) {
    await tab.fill('QTD-FABRICAR', typed);
    assert.equal(await tab.message(),
      'Quantidade a fabricar: use a vírgula para as casas decimais; o ponto só separa milhares (1.234,5).', typed);
  }
  assert.equal(posts.length, 0);
  await tab.fill('QTD-FABRICAR', '1.234,5');
  assert.equal(posts.length, 3, 'the quantity and its two further checks');
  assert.equal(await tab.value('QTD-FABRICAR'), '1.234,500');
  await tab.closeWindow();
  await tab.close();
});

test(
  'MRPPMOGN: the orders created are named, a repeat asks first, and a reference another planner holds names its holder',
  async () => {
    const ana = await env.login('ANA');
    await ana.openWindow('MRPPMOGN');
    const orders = await generateGb1000(ana, env.server, 'ANA');
    const created = Number(env.server.db.scalar('SELECT COUNT(*) FROM CPRAOPSF'));

    // The same item, reference and date again: a dialog asks; "Cancelar" sends nothing.
    await ana.button('WIN-MRPPMOGN', 'P').click();
    const dialog = ana.page.locator('#confirm');
    await dialog.waitFor({ state: 'visible' });
    assert.equal(await ana.page.locator('#confirm-text').textContent(),
      'Já foram geradas ordens para este item, referência e data de necessidade nesta janela. Gerar de novo?');
    await ana.page.locator('[data-confirm="no"]').click();
    await ana.idle();
    assert.equal(Number(env.server.db.scalar('SELECT COUNT(*) FROM CPRAOPSF')), created);
    assert.deepEqual((await ana.table('LISTA-ORDENS')).map((row) => row[0]), orders.map((row) => row[0]));
    await ana.button('WIN-MRPPMOGN', 'P').click();
    await dialog.waitFor({ state: 'visible' });
    await ana.page.locator('[data-confirm="yes"]').click();
    await ana.idle();
    assert.equal(Number(env.server.db.scalar('SELECT COUNT(*) FROM CPRAOPSF')), created + 6);
    assert.match(await ana.message(), /^6 ordens criadas: /);

    // A second planner gets the holder named and no "Gerar ordens".
    const janela = await env.login('JANELA');
    await janela.openWindow('MRPPMOGN');
    await janela.fill('COD-ITEM', 'GB-1000');
    await janela.fill('COD-APLICACAO', 'PROJ-BOMBAS');
    await janela.fill('COD-REFERENCIA', 'LINHA-AGRO');
    assert.equal(await janela.message(), 'Item e referência bloqueados: ANA em MRPPMOGN');
    await janela.fill('DATA-NEC', '15/01/2027');
    await janela.fill('QTD-FABRICAR', '2');
    assert.ok(await janela.button('WIN-MRPPMOGN', 'P').isDisabled());
    assert.equal(env.server.locksOf('JANELA'), 0);
    await janela.closeWindow();
    await janela.close();
    await ana.closeWindow();
    await ana.close();
  });
