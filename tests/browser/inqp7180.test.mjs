// INQP7180, the lines of a receipt note, in the browser on the demo database:
// the long note's 30 lines paged, the header's codes by their meaning, the
// title built from the filters and the order, rows selected with the arrows,
// a line's transfers in the nested INQP7280 drawn on top (Enter on a row)
// and the way back (Esc, the focus where it was), the related windows the
// system does not have in one menu saying so, and a line handed back
// ("DEVOLVE") only when one is selected.
import assert from 'node:assert/strict';
import {onEachDatabase} from './databases.mjs';

onEachDatabase((run) => {
  async function listTitle(program) {
    return (await run.tab.window(program).locator('.list-title').textContent()).trim();
  }
  async function lines() { return (await run.tab.table()).map((cells) => cells[0]); }

  run.test('the note, its first freight document, the title and its first 22 lines', async (tab) => {
    await tab.openWindow('INQP7180', ['5400']);
    assert.equal(await tab.value('NUM-NRM'), '0000005400');
    assert.equal(await tab.value('CAB-NRM-9'), 'JOSE DA SILVA ME');
    assert.equal(await tab.value('CAB-NRM-10'), 'CT000005400');
    // Codes by their meaning, the tax number formatted, the empty one empty.
    assert.equal(await tab.value('CAB-NRM-1'), 'Fornecedor');
    assert.equal(await tab.value('CAB-NRM-8'), 'Pessoa física');
    assert.equal(await tab.value('CAB-NRM-7'), '123.456.789-09');
    assert.equal(await tab.value('CAB-NRM-6'), '');
    assert.equal(await listTitle(), 'NRM\'s ordenadas pela linha da NRM');
    const rows = await tab.table();
    assert.equal(rows.length, 22);
    // Line, item, revision, description, ...
    assert.deepEqual(rows[0].slice(0, 2), ['001', 'MP-3000']);
    assert.equal(rows[0][3], 'BARRA ACO SAE 1045 D=50MM');
    assert.equal(rows[21][0], '022');
    assert.ok(rows.every((cells) => ['Aberta', 'Confirmada'].includes(cells[14])), JSON.stringify(rows));
    assert.equal(await tab.message(), '');
    await tab.screenshot(run.shot('inqp7180'));
  });

  run.test('arrows select rows and scroll a row past the page; a page and to its end', async (tab) => {
    const list = tab.window().locator('table.list');
    const selected = async () => list.locator('tr.selected td:first-child').textContent();
    await list.press('ArrowDown');
    assert.equal(await selected(), '001');
    for (let n = 0; n < 21; n += 1) await list.press('ArrowDown');
    assert.equal(await selected(), '022');
    assert.equal(
      await list.getAttribute('aria-activedescendant'), await list.locator('tr.selected').getAttribute('id'));
    await list.press('ArrowDown');
    await tab.idle();
    let shown = await lines();
    assert.deepEqual([shown[0], shown[21]], ['002', '023']);
    assert.equal(await selected(), '023');
    await list.press('End');
    await tab.idle();
    shown = await lines();
    assert.deepEqual([shown[0], shown[21]], ['009', '030']);
    await list.press('Home');
    await tab.idle();
    shown = await lines();
    assert.deepEqual([shown[0], shown[21]], ['001', '022']);
  });

  run.test('a filter changes the title and loads the list anew', async (tab) => {
    await tab.choose('FILTRO-SITUACAO', 'C');
    assert.equal(await listTitle(), 'NRM\'s confirmadas, ordenadas pela linha da NRM');
    assert.equal((await lines()).length, 12);
    await tab.choose('ORDEM-LISTA', '3');
    assert.equal(await listTitle(), 'NRM\'s confirmadas, ordenadas pelo Código do Item');
    const items = (await tab.table()).map((cells) => cells[1]);
    assert.deepEqual(items.slice(0, 4), ['MP-3000', 'MP-3000', 'MP-3000', 'MP-3000']);
    assert.equal(items[11], 'PE-4000');
    await tab.choose('FILTRO-SITUACAO', 'T');
    await tab.choose('ORDEM-LISTA', '1');
    assert.equal(await listTitle(), 'NRM\'s ordenadas pela linha da NRM');
    assert.equal((await lines()).length, 22);
  });

  run.test('of the twenty related windows only INQP7280 is a button; the others wait in one menu', async (tab) => {
    const bar = tab.window().locator('.window-buttons > button[data-event^="WIN-"]');
    assert.equal(await bar.count(), 1);
    assert.equal(await bar.getAttribute('data-event'), 'WIN-INQP7280');
    const more = tab.window().locator('.more-related');
    assert.equal((await more.locator('summary').textContent()).trim(), 'Outras consultas');
    const entries = more.locator('button[data-event^="WIN-"]');
    assert.equal(await entries.count(), 19);
    for (const entry of await entries.all()) {
      assert.equal(await entry.getAttribute('aria-disabled'), 'true');
      assert.match(await entry.textContent(), /não disponível neste sistema$/);
    }
    // Chosen all the same (by the keyboard: it is focusable, but marked
    // disabled for the driver too), an entry says why it does not open.
    await more.locator('summary').click();
    await more.locator('button[data-event="WIN-INQP7050"]').focus();
    await tab.page.keyboard.press('Enter');
    assert.equal(await tab.message(), 'Ordem de compra: não disponível neste sistema.');
    assert.equal(
      await tab.window().locator('.list-note').textContent(), 'Ordem de compra: não disponível neste sistema.');
    await more.locator('summary').click();
  });

  run.test('Enter on a row opens its transfers; Esc comes back with the focus on the list', async (tab) => {
    const list = tab.window().locator('table.list');
    await tab.row(5).click();
    await list.focus();
    await list.press('Enter');
    await tab.idle();
    await tab.window('INQP7280').waitFor();
    assert.equal(await tab.value('LINHA-NRM'), '005');
    assert.equal(await tab.page.evaluate(() => document.activeElement.dataset.field), 'LINHA-NRM');
    await tab.page.keyboard.press('Escape');
    await tab.idle();
    assert.equal(await tab.page.locator('[data-window="INQP7280"]').count(), 0);
    assert.equal(await tab.window().getAttribute('data-window'), 'INQP7180');
    assert.equal(await tab.page.evaluate(() => document.activeElement.dataset.table), 'PAGINA-CONSULTA');
  });

  run.test('a line\'s transfers open on top of the lines, and closing them comes back', async (tab) => {
    await tab.row(7).click();
    await tab.press('WIN-INQP7280');
    await tab.window('INQP7280').waitFor();
    assert.equal(await tab.window().getAttribute('data-window'), 'INQP7280');
    // The caller stays drawn underneath.
    assert.equal(await tab.window('INQP7180').isVisible(), true);
    assert.equal(await tab.value('NUM-NRM'), '0000005400');
    assert.equal(await tab.value('LINHA-NRM'), '007');
    const rows = await tab.table();
    assert.equal(rows.length, 1);
    assert.deepEqual(rows[0].slice(0, 2), ['007', 'MP-3000']);
    await tab.screenshot(run.shot('inqp7180-inqp7280'));
    await tab.closeWindow();
    assert.equal(await tab.page.locator('[data-window="INQP7280"]').count(), 0);
    assert.equal(await tab.window().getAttribute('data-window'), 'INQP7180');
    assert.equal((await lines()).length, 22);
  });

  run.test('DEVOLVE without a selected line says so; with one it hands the line back', async (tab) => {
    await tab.window().locator('table.list').press('End');
    await tab.idle();
    await tab.press('DEVOLVE');
    assert.equal(await tab.message(), 'Selecione uma linha da lista antes desta opção');
    assert.equal(
      await tab.window().locator('.list-note').textContent(), 'Selecione uma linha da lista antes desta opção');
    await tab.row(22).click();
    await tab.press('DEVOLVE');
    // Opened from the menu, no window takes the line: the page says so.
    assert.equal(await tab.message(), 'Nenhuma janela chamou esta: não há a quem devolver a linha.');
    assert.equal(await tab.window().getAttribute('data-window'), 'INQP7180');
  });

  run.test('a related window that needs a line is refused without one', async (tab) => {
    await tab.window().locator('table.list').press('Home');
    await tab.idle();
    await tab.press('WIN-INQP7280');
    assert.equal(await tab.message(), 'Selecione uma linha da lista antes desta opção');
    assert.equal(await tab.page.locator('[data-window="INQP7280"]').count(), 0);
    await tab.closeWindow();
    assert.deepEqual(run.newErrors(), []);
  });
});
