// INQP7280, the transfers of a receipt note, in the browser on the demo
// database: opened from the menu with the note as key, the supplier's codes
// by their meaning, its 30 transfers paged 22 at a time, one line's
// transfers, the related windows the system does not have in one menu saying
// so, and a note not on file refused before the window shows.
import assert from 'node:assert/strict';
import {onEachDatabase} from './databases.mjs';

onEachDatabase((run) => {
  // The line of each filled row.
  async function lines() { return (await run.tab.table()).map((cells) => cells[0]); }

  run.test('the long note lists its first 22 transfers with the header of the note', async (tab) => {
    await tab.openWindow('INQP7280', ['5400', '000']);
    assert.equal(await tab.value('NUM-NRM'), '0000005400');
    assert.equal(await tab.value('NOME-FORNEC'), 'JOSE DA SILVA ME');
    assert.equal(await tab.value('NUM-NF'), '0000000512');
    assert.equal(await tab.value('TIPO-FORNEC'), 'Fornecedor');
    assert.equal(await tab.value('IND-CGC-CPF'), 'Pessoa física');
    assert.equal(await tab.value('CPF-FORNEC'), '123.456.789-09');
    assert.equal(await tab.value('CGC-FORNEC'), '');
    const rows = await tab.table();
    assert.equal(rows.length, 22);
    // Line, item, description, unit, origin, document, number, location, lot, date, quantity.
    assert.deepEqual(rows[0].slice(0, 2), ['001', 'MP-3000']);
    assert.equal(rows[0][9], '03/02/2026');
    assert.equal(rows[0][10], '10,500');
    assert.equal(rows[0][4], 'Comprado');
    assert.equal(rows[21][0], '022');
    assert.equal(await tab.message(), '');
    await tab.screenshot(run.shot('inqp7280'));
  });

  run.test('the list scrolls to its end and back to its start', async (tab) => {
    const list = tab.window().locator('table.list');
    await list.press('End');
    await tab.idle();
    let shown = await lines();
    assert.equal(shown.length, 22);
    assert.equal(shown[0], '009');
    assert.equal(shown[21], '030');
    // An arrow selects the page's last row, the list stays where it is.
    await list.press('ArrowUp');
    assert.equal(await list.locator('tr.selected td:first-child').textContent(), '030');
    assert.deepEqual([(await lines())[0]], ['009']);
    await list.press('Home');
    await tab.idle();
    shown = await lines();
    assert.deepEqual([shown[0], shown[21]], ['001', '022']);
  });

  run.test('a selected row; both related windows are not in the system and wait in a menu', async (tab) => {
    await tab.row(3).click();
    await assert.doesNotReject(tab.window().locator('tr.selected[data-row="3"]').waitFor());
    for (const event of ['WIN-INQP7240', 'WIN-INQP7230']) {
      const entry = tab.window().locator(`.more-related button[data-event="${event}"]`);
      assert.equal(await entry.getAttribute('aria-disabled'), 'true', event);
    }
    await tab.row(3).dblclick();
    assert.equal(await tab.message(), 'Consulta INQP7240: não disponível neste sistema.');
  });

  run.test('one line of the note lists only its transfers, loaded anew', async (tab) => {
    await tab.fill('LINHA-NRM', '007');
    const rows = await tab.table();
    assert.equal(rows.length, 1);
    assert.deepEqual(rows[0].slice(0, 2), ['007', 'MP-3000']);
    await tab.fill('LINHA-NRM', '000');
    assert.equal((await tab.table()).length, 22);
  });

  run.test('the close button ends the window and returns to the menu', async (tab) => {
    await tab.closeWindow();
    assert.equal(await tab.page.locator('[data-window="INQP7280"]').count(), 0);
    await tab.page.locator('#menu:not([hidden])').waitFor();
  });

  run.test('a note not on file is refused in a message box and the window never shows', async (tab) => {
    await tab.page.locator('#menu [data-program="INQP7280"]').click();
    const form = tab.page.locator('[data-start-for="INQP7280"]');
    await form.locator('[data-start="1"]').fill('9999');
    await form.locator('[data-start-open]').click();
    assert.equal(await tab.closeAlert(), 'Registro não encontrado');
    assert.equal(await tab.page.locator('[data-window="INQP7280"]').count(), 0);
    assert.deepEqual(run.newErrors(), []);
  });
});
