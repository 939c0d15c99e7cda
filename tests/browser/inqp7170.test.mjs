// INQP7170, the freight billing of a receipt note, in the browser on the demo
// database: the long note's freight document with its 26 instalments, paged;
// the order of due dates switched from the drop-down, shown in the title and
// kept for the user when the window closes; a freight document of another
// note refused before the window shows.
import assert from 'node:assert/strict';
import {onEachDatabase} from './databases.mjs';

onEachDatabase((run) => {
  const ascending = 'Faturamentos do Frete da NRM ordenados pela Data de Vencimento Crescente';
  const descending = 'Faturamentos do Frete da NRM ordenados pela Data de Vencimento Decrescente';

  async function listTitle() { return (await run.tab.window().locator('.list-title').textContent()).trim(); }
  async function dueDates() { return (await run.tab.table()).map((cells) => cells[0]); }

  run.test('both headers, the title and the first 22 instalments by ascending due date', async (tab) => {
    await tab.openWindow('INQP7170', ['0000005400', 'CT000005400']);
    assert.equal(await tab.value('NOME-FORNEC'), 'JOSE DA SILVA ME');
    assert.equal(await tab.value('NUM-CONHEC'), 'CT000005400');
    assert.equal(await tab.value('NOME-TRANSP'), 'EXPRESSO CAMPINAS');
    assert.equal(await tab.value('TIPO-TRANSP'), 'Transportadora');
    assert.equal(await tab.value('IND-CGC-CPF-TRANSP'), 'Pessoa jurídica');
    assert.equal(await tab.value('CGC-TRANSP'), '33.445.566/0001-99');
    assert.equal(await tab.value('CPF-TRANSP'), '');
    assert.equal(await listTitle(), ascending);
    const rows = await tab.table();
    assert.equal(rows.length, 22);
    assert.deepEqual(rows[0].slice(0, 3), ['10/03/2026', 'R$', '100,25']);
    assert.equal(rows[21][0], '10/12/2027');
    assert.equal(await tab.message(), '');
    await tab.screenshot(run.shot('inqp7170'));
  });

  run.test('scrolled to the end the last page shows the last instalments', async (tab) => {
    await tab.window().locator('table.list').press('End');
    await tab.idle();
    const dates = await dueDates();
    assert.equal(dates.length, 22);
    assert.equal(dates[0], '10/07/2026');
    assert.equal(dates[21], '10/04/2028');
  });

  run.test('descending order: the title says so and the list is loaded anew from the latest', async (tab) => {
    await tab.choose('ORDENACAO', '2');
    assert.equal(await listTitle(), descending);
    const dates = await dueDates();
    assert.equal(dates.length, 22);
    assert.equal(dates[0], '10/04/2028');
    assert.equal(dates[21], '10/07/2026');
  });

  run.test('the window opens no related window: it has no such button',
    async (tab) => { assert.equal(await tab.window().locator('button[data-event^="WIN-"]').count(), 0); });

  run.test('the order chosen is kept for the user: the next opening starts descending', async (tab) => {
    await tab.closeWindow();
    await tab.openWindow('INQP7170', ['0000005400', 'CT000005400']);
    assert.equal(await tab.value('ORDENACAO'), '2');
    assert.equal(await listTitle(), descending);
    assert.equal((await dueDates())[0], '10/04/2028');
    await tab.choose('ORDENACAO', '1');
    assert.equal(await listTitle(), ascending);
    await tab.closeWindow();
  });

  run.test('a freight document of another note is refused and the window never shows', async (tab) => {
    await tab.page.locator('#menu [data-program="INQP7170"]').click();
    const form = tab.page.locator('[data-start-for="INQP7170"]');
    await form.locator('[data-start="1"]').fill('0000005300');
    await form.locator('[data-start="2"]').fill('CT000005400');
    await form.locator('[data-start-open]').click();
    assert.equal(await tab.closeAlert(), 'Documento de frete não encontrado para a nota');
    assert.equal(await tab.page.locator('[data-window="INQP7170"]').count(), 0);
    assert.deepEqual(run.newErrors(), []);
  });
});
