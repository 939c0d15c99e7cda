// The stock-lot inquiry INQP7030 in the browser, on the demo database: an
// accented location found and listed, a lot without validity listed under
// every filter as "sem validade", a message that does not stick, a value the
// record cannot hold refused, the 30 lots of ALM-04 paged through the scroll
// bar and the keys, rows selected with the arrows, the related windows the
// system does not have in a menu of their own saying so, the about box, and
// the order kept for the next opening.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {setUp} from './harness.mjs';

let env;
before(async () => { env = await setUp(); });
after(async () => {
  if (env) await env.done();
});

const lotColumn = 1;  // Item, Lote, Validade, Entrada, Descrição, Un., Quantidade

async function lots(tab) { return (await tab.table()).map((row) => row[lotColumn]); }

function giro(from, to) {
  const out = [];
  for (let n = from; n <= to; n += 1) out.push(`GIRO-2026-${String(n).padStart(3, '0')}`);
  return out;
}

test('INQP7030: an accented location is found and its lots listed with their accents', async () => {
  const tab = await env.login('ANA');
  await tab.openWindow('INQP7030');
  assert.equal(await tab.window().locator('.list-title').textContent(),
    'Itens armazenados na Localização ordenados pelo Código de Item');

  await tab.fill('LOCALIZACAO', 'DEPÓSITO-A');
  assert.equal(await tab.message(), '');
  assert.equal(await tab.value('TEXTO-LOCAL-1'), 'DEPÓSITO DE CHAPAS');
  assert.equal(await tab.value('TEXTO-LOCAL-2'), 'GALPÃO 3 - PÁTIO');

  await tab.press('CARREGA-GRUPO');
  const rows = await tab.table();
  assert.equal(rows.length, 2);
  const steel = rows.find((row) => row[0] === 'MP-3500');
  assert.ok(steel, JSON.stringify(rows));
  assert.deepEqual(steel, [
    'MP-3500', 'AÇO-GALV-Nº18', 'sem validade', '20/11/2026', 'CHAPA DE AÇO GALVANIZADO Nº 18 - ÚLTIMA REMESSA', 'KG',
    '340,250'
  ]);
  assert.ok(rows.some((row) => row[1] === 'LOTE-SÃO-JOSÉ'), JSON.stringify(rows));
  // Page rows past the list are empty and cannot be chosen.
  assert.equal(await tab.row(3).getAttribute('class'), 'empty');
  assert.equal(await tab.row(3).locator('td').first().textContent(), '');
  await tab.screenshot('inqp7030-deposito-a');

  // A lot without validity is listed under every filter, and the filters say so.
  const filters =
    await tab.field('FILTRO-LOTE').evaluate((select) => [...select.options].map((option) => option.textContent));
  assert.deepEqual(
    filters, ['Todos os lotes', 'Lotes vencidos e lotes sem validade', 'Lotes a vencer e lotes sem validade']);
  for (const filter of ['V', 'A']) {
    await tab.choose('FILTRO-LOTE', filter);
    await tab.press('CARREGA-GRUPO');
    const listed = await tab.table();
    assert.ok(listed.some((row) => row[1] === 'AÇO-GALV-Nº18' && row[2] === 'sem validade'),
      `${filter}: ${JSON.stringify(listed)}`);
  }
  await tab.choose('FILTRO-LOTE', 'T');

  // An unknown location shows its message; the next event starts clean.
  await tab.fill('LOCALIZACAO', 'ALM-99');
  assert.equal(await tab.message(), 'Localização de estoque não cadastrada');
  await tab.fill('LOCALIZACAO', 'ALM-04');
  assert.equal(await tab.message(), '');
  assert.equal(await tab.value('TEXTO-LOCAL-1'), 'PRATELEIRAS DE GIRO');

  // A character the record cannot hold is refused before the window sees it.
  await tab.fill('LOCALIZACAO', 'ALM-€');
  assert.match(await tab.message(), /^Valor recusado: LOCALIZACAO: /);
  assert.equal(await tab.value('LOCALIZACAO'), 'ALM-04');
  assert.equal(await tab.value('TEXTO-LOCAL-1'), 'PRATELEIRAS DE GIRO');

  await tab.closeWindow();
  assert.ok(await tab.page.locator('#menu').isVisible());
  // Nothing failed to load and nothing broke the page's security policy.
  assert.deepEqual(tab.consoleErrors, []);
  await tab.close();
});

test('INQP7030: 30 lots paged 22 at a time by the scroll bar, the keys and the wheel', async () => {
  const tab = await env.login('ANA');
  await tab.openWindow('INQP7030');
  await tab.fill('LOCALIZACAO', 'ALM-04');
  await tab.choose('ORDEM-LISTA', '6');
  assert.equal(
    await tab.window().locator('.list-title').textContent(), 'Itens armazenados na Localização ordenados pelo Lote');
  await tab.press('CARREGA-GRUPO');
  assert.deepEqual(await lots(tab), giro(1, 22));
  assert.equal(await tab.window().locator('.list-count').textContent(), '30 linhas');

  const list = tab.window().locator('table.list');
  await list.focus();
  await list.press('PageDown');
  await tab.idle();
  assert.deepEqual(await lots(tab), giro(9, 30), 'PageDown stops at the last row');
  // Arrows select rows; above the page's first row the list scrolls a row.
  await list.press('ArrowUp');
  assert.equal(await list.locator('tr.selected').getAttribute('data-row'), '22');
  await list.press('ArrowDown');
  assert.equal(await list.locator('tr.selected').getAttribute('data-row'), '22');
  assert.deepEqual(await lots(tab), giro(9, 30));
  for (let n = 0; n < 21; n += 1) await list.press('ArrowUp');
  assert.equal(await list.locator('tr.selected').getAttribute('data-row'), '1');
  await list.press('ArrowUp');
  await tab.idle();
  assert.deepEqual(await lots(tab), giro(8, 29));
  assert.equal(await list.locator('tr.selected td:nth-child(2)').textContent(), 'GIRO-2026-008');
  await list.press('Home');
  await tab.idle();
  assert.deepEqual(await lots(tab), giro(1, 22));

  // The scroll bar: dragged to its end, then the wheel over the list.
  await tab.window().locator('.list-scroll').evaluate((bar) => { bar.scrollTop = bar.scrollHeight; });
  await tab.page.waitForFunction(() => document.body.dataset.busy === '0' &&
      document.querySelector('[data-active="true"] tbody tr[data-row="22"] td:nth-child(2)').textContent ===
        'GIRO-2026-030');
  assert.deepEqual(await lots(tab), giro(9, 30));
  await list.hover();
  await tab.page.mouse.wheel(0, -100);
  await tab.idle();
  assert.deepEqual(await lots(tab), giro(6, 27));

  // A row chosen; the item window it would open is not part of the system:
  // its button waits in the menu of the others, and the row says why.
  await tab.row(3).click();
  assert.match(await tab.row(3).getAttribute('class'), /selected/);
  const more = tab.window().locator('.more-related');
  for (const event of ['WIN-INQP7010', 'WIN-INQP7200', 'WIN-INQP7300']) {
    assert.equal(await more.locator(`button[data-event="${event}"]`).getAttribute('aria-disabled'), 'true', event);
  }
  await tab.row(3).dblclick();
  await tab.idle();
  assert.equal(await tab.page.locator('[data-window]').count(), 1);
  assert.equal(await tab.message(), 'Item do lote: não disponível neste sistema.');
  assert.equal(await tab.window().locator('.list-note').textContent(), 'Item do lote: não disponível neste sistema.');
  await tab.screenshot('inqp7030-alm-04');

  await tab.window().locator('[data-event="SOBRE"]').click();
  await tab.idle();
  assert.ok(await tab.page.locator('#about').isVisible());
  assert.equal(await tab.page.locator('#about-version').textContent(), '01.02');
  assert.equal(await tab.page.locator('#about-date').textContent(), '03/07/01');
  assert.equal(await tab.page.locator('#about-program').textContent(), 'INQP7030');
  await tab.page.keyboard.press('Escape');
  assert.ok(!(await tab.page.locator('#about').isVisible()));

  // The order chosen is saved at close and comes back at the next opening.
  await tab.closeWindow();
  await tab.openWindow('INQP7030');
  assert.equal(await tab.field('ORDEM-LISTA').inputValue(), '6');
  await tab.closeWindow();
  await tab.close();
});
