// INQP7110, the purchase-requisition window, in the browser on the demo
// database: opened from the menu with its fourteen related inquiries in a
// drop-down and no requisition; a requisition typed in and read, its codes
// by their meaning, one not on file refused at its field; an option chosen
// binds its program, and confirming it opens nothing since none of those
// windows is in the system, which the page says beside the drop-down.
import assert from 'node:assert/strict';
import {onEachDatabase} from './databases.mjs';

onEachDatabase((run) => {
  async function options() {
    // Nothing chosen yet shows as an empty entry of its own.
    return run.tab.field('TEXTO-OPCAO')
      .evaluate((select) => [...select.options].map((o) => o.value).filter((value) => value !== ''));
  }

  run.test('from the menu: the fourteen options, option 1 bound, no requisition', async (tab) => {
    await tab.openWindow('INQP7110');
    const texts = await options();
    assert.equal(texts.length, 14);
    assert.equal(texts[0], 'Arquivos Externos Associados ao Número da RC');
    assert.equal(texts[10], 'Ordens de Compra');
    assert.equal(texts[13], 'Última Cotação do Fornecedor para o Item');
    assert.equal(await tab.value('PGM-OPCAO'), 'INQP8410');
    assert.equal(await tab.value('NIVEL-OPCAO'), '9');
    assert.equal(await tab.value('COD-ITEM'), '');
    assert.equal(await tab.message(), '');
  });

  run.test('a requisition typed in is read when the field is left', async (tab) => {
    await tab.fill('NUM-RC', '812');
    assert.equal(await tab.value('NUM-RC'), '0000000812');
    assert.equal(await tab.value('COD-ITEM'), 'MP-3000');
    assert.equal(await tab.value('TEXTO-RC'), 'BARRA ACO SAE 1045 D=50MM');
    assert.equal(await tab.value('CAB-RC-7'), '05/01/2026');
    assert.equal(await tab.value('CAB-RC-8'), '28/01/2026');
    assert.equal(await tab.value('CAB-RC-11'), '2.500,000');
    assert.equal(await tab.value('CAB-RC-12'), 'REPOSIÇÃO DE ESTOQUE MÍNIMO');
    assert.equal(await tab.value('COD-APLICACAO'), 'ESTOQUE');
    assert.equal(await tab.value('CAB-RC-16'), 'ANA SOUZA');
    assert.equal(await tab.value('CAB-RC-3'), 'Não');
    assert.equal(await tab.value('CAB-RC-4'), 'Comprada');
    assert.equal(await tab.message(), '');
    await tab.screenshot(run.shot('inqp7110'));
  });

  run.test('a requisition not on file is named on the message line', async (tab) => {
    await tab.fill('NUM-RC', '999');
    assert.equal(await tab.message(), 'Requisição de compra não cadastrada');
    assert.equal(await tab.field('NUM-RC').getAttribute('aria-invalid'), 'true');
    await tab.fill('NUM-RC', '820');
    assert.equal(await tab.message(), '');
    assert.equal(await tab.value('NUM-RC'), '0000000820');
  });

  run.test('an option chosen binds its window and level; confirming it opens nothing', async (tab) => {
    await tab.choose('TEXTO-OPCAO', 'Ordens de Compra');
    assert.equal(await tab.value('PGM-OPCAO'), 'INQP8480');
    assert.equal(await tab.value('NIVEL-OPCAO'), '9');
    assert.equal(await tab.message(), '');
    await tab.choose('TEXTO-OPCAO', 'Última Cotação do Fornecedor para o Item');
    assert.equal(await tab.value('PGM-OPCAO'), 'INQP8405');
    // INQP8405 is not in the task register: the window stays and the page
    // says why beside the drop-down.
    await tab.window().locator('button[data-action="P"][data-event="WIN-INQP7110"]').click();
    await tab.idle();
    assert.equal(await tab.window().getAttribute('data-window'), 'INQP7110');
    assert.equal(await tab.page.locator('[data-window]').count(), 1);
    const why = 'INQP8405: não disponível neste sistema.';
    assert.equal(await tab.message(), why);
    const note = await tab.field('TEXTO-OPCAO').getAttribute('aria-describedby');
    assert.equal(await tab.page.locator(`[id="${note}"]`).textContent(), why);
    assert.equal(await tab.value('NUM-RC'), '0000000820');
  });

  run.test('the list rebuilt from the menu keeps the option bound', async (tab) => {
    await tab.window().locator('[data-action="R"][data-event="WIN-INQP7110"]').click();
    await tab.idle();
    assert.equal((await options()).length, 14);
    assert.equal(await tab.value('PGM-OPCAO'), 'INQP8405');
    assert.equal(await tab.message(), '');
  });

  run.test('the related INQP7260 is not in the system and waits in the menu of the others', async (tab) => {
    assert.equal(
      await tab.window().locator('.more-related button[data-event="WIN-INQP7260"]').getAttribute('aria-disabled'),
      'true');
  });

  run.test('the about box names the window, its version and date', async (tab) => {
    await tab.window().locator('[data-event="SOBRE"]').click();
    await tab.idle();
    const about = tab.page.locator('#about');
    await about.waitFor({ state: 'visible' });
    const text = await about.textContent();
    for (const part of ['INQP7110', '01.00', '09/06/97']) assert.ok(text.includes(part), part);
    await tab.page.click('#about-ok');
    await about.waitFor({ state: 'hidden' });
    await tab.closeWindow();
    assert.deepEqual(run.newErrors(), []);
  });
});
