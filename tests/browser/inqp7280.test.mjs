// INQP7280, the transfers of a receipt note, in the browser on the demo
// database: opened from the menu with the note as key, its 30 transfers paged
// 22 at a time, one line's transfers, the related windows the system does not
// have shown disabled, and a note not on file refused before the window shows.
import assert from 'node:assert/strict';
import { onEachDatabase } from './databases.mjs';

onEachDatabase((run) => {
  // The line of each filled row.
  async function lines() {
    return (await run.tab.table()).map((cells) => cells[0]);
  }

  run.test('the long note lists its first 22 transfers with the header of the note', async (tab) => {
    await tab.openWindow('INQP7280', ['5400', '000']);
    assert.equal(await tab.value('NUM-NRM'), '0000005400');
    assert.equal(await tab.value('NOME-FORNEC'), 'JOSE DA SILVA ME');
    assert.equal(await tab.value('NUM-NF'), '0000000512');
    const rows = await tab.table();
    assert.equal(rows.length, 22);
    // Line, item, description, unit, origin, document, number, location, lot, date, quantity.
    assert.deepEqual(rows[0].slice(0, 2), ['001', 'MP-3000']);
    assert.equal(rows[0][9], '03/02/2026');
    assert.equal(rows[0][10], '10,500');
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
    await list.press('ArrowUp');
    await tab.idle();
    shown = await lines();
    assert.deepEqual([shown[0], shown[21]], ['008', '029']);
    await list.press('Home');
    await tab.idle();
    shown = await lines();
    assert.deepEqual([shown[0], shown[21]], ['001', '022']);
  });

  run.test('a selected row; both related windows are not in the system and are disabled', async (tab) => {
    await tab.row(3).click();
    await assert.doesNotReject(tab.window().locator('tr.selected[data-row="3"]').waitFor());
    for (const event of ['WIN-INQP7240', 'WIN-INQP7230']) {
      assert.equal(await tab.button(event).isDisabled(), true, event);
    }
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
