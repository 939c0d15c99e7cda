// The planning page on both databases: the demo schedule lines rescheduled
// (previewed, discarded, applied) and drawn as a timeline whose bars carry
// the dates written; GB-1000 generated and drawn as an order tree; the same
// tree under MRPPMOGN's list after "Gerar ordens"; a user below level 5
// neither offered the page nor let through.
import assert from 'node:assert/strict';
import {onEachDatabase} from './databases.mjs';
import {generateGb1000} from './flows.mjs';

// The start, end and limit dates of an event as on file (day numbers turned
// into dates through the calendar), "YYYY-MM-DD YYYY-MM-DD YYYY-MM-DD".
function onFile(db, event) {
  const ymd = db.scalar(
    'SELECT S.ACALE_DATA || \' \' || T.ACALE_DATA || \' \' || L.ACALE_DATA FROM PLNAEVEN E, CPRACALE S, CPRACALE T, CPRACALE L' +
    ' WHERE S.ACALE_DATA_SEQ = E.AEVEN_DATA_INICIO AND T.ACALE_DATA_SEQ = E.AEVEN_DATA_TERMINO' +
    ` AND L.ACALE_DATA_SEQ = E.AEVEN_DATA_LIMITE AND E.AEVEN_NUM_EVENTO = '${event.padEnd(10)}'`);
  return ymd.split(' ').map((d) => `${d.slice(0, 4)}-${d.slice(4, 6)}-${d.slice(6, 8)}`).join(' ');
}

// The bars of one kind ("before", "after") by event: "start end limit".
async function bars(tab, kind) {
  const found = await tab.page.locator(`[data-plan-chart="reprogramacao"] [data-kind="${kind}"]`)
                  .evaluateAll((marks) => marks.map(
                                 (m) => [m.dataset.event, `${m.dataset.start} ${m.dataset.end} ${m.dataset.limit}`]));
  return new Map(found);
}

// A test that failed may have left the page open.
async function leavePlanning(tab) {
  const open = tab.page.locator('#desk [data-page="planejamento"] [data-close]');
  if (await open.count()) await open.click();
}

async function openPlanning(tab) {
  await leavePlanning(tab);
  await tab.page.locator('#menu [data-page="planejamento"]').click();
  await tab.page.locator('#desk [data-page="planejamento"]').waitFor();
}

async function closePlanning(tab) {
  await tab.page.locator('#desk [data-page="planejamento"] [data-close]').click();
  await tab.page.locator('#menu').waitFor();
}

// Fills the fields of one part of the page ("reprogramacao", "geracao").
async function fillPlan(tab, part, values) {
  for (const [name, value] of Object.entries(values)) {
    const input = tab.page.locator(`[data-plan-part="${part}"] [data-plan-field="${name}"]`);
    if (typeof value === 'boolean') await input.setChecked(value);
    else await input.fill(value);
  }
}

async function planAction(tab, action) {
  await tab.page.locator(`[data-plan-action="${action}"]`).click();
  await tab.idle();
}

// A part's buttons, summary and drawing at the top of the screen (for its picture).
async function inSight(tab, part) {
  await tab.page.evaluate((name) => {
    document.querySelector(`[data-plan-part="${name}"] .plan-buttons`).scrollIntoView({ block: 'start' });
  }, part);
}

const LINE_ONE = {
  application: 'PEDIDO-4711',
  product: 'PA-2000',
  revision: '01',
  contracted: '31/03/2027',
  priority: '1',
  root: 'EV-0001',
};
const LINE_TWO = {
  ...LINE_ONE,
  contracted: '30/04/2027',
  priority: '2',
  root: 'EV-0101'
};

onEachDatabase((run) => {
  run.test('the readjusted line: previewed with its progress shown, drawn, applied as drawn', async (tab) => {
    const db = tab.server.db;
    await openPlanning(tab);
    await fillPlan(tab, 'reprogramacao', LINE_ONE);
    // The indicator and the disabled buttons while the job runs.
    const seen = tab.page.evaluate(() => new Promise((resolve) => {
      const part = document.querySelector('[data-plan-part="reprogramacao"]');
      new MutationObserver(() => {
        if (part.getAttribute('aria-busy') === 'true') {
          resolve({
            progress: !document.querySelector('[data-plan-progress="reprogramacao"]').hidden,
            text: document.querySelector('[data-plan-progress="reprogramacao"]').textContent.trim(),
            disabled: document.querySelector('[data-plan-action="preview"]').disabled,
          });
        }
      }).observe(part, { attributes: true });
    }));
    await planAction(tab, 'preview');
    assert.deepEqual(await seen, { progress: true, text: 'Reprogramando…', disabled: true });
    assert.equal(await tab.message(), 'Simulação pronta: confira e aplique ou descarte.');
    const before = await bars(tab, 'before');
    const after = await bars(tab, 'after');
    assert.deepEqual([...after.keys()], ['EV-0001', 'EV-0002', 'EV-0004', 'EV-0005', 'EV-0003', 'EV-0006']);
    // Nothing written yet: the old bars are the rows on file.
    for (const [event, dates] of before) assert.equal(dates, onFile(db, event), event);
    const summary = await tab.page.locator('[data-plan-summary="reprogramacao"]').textContent();
    assert.match(summary, /2ª passada/);
    assert.match(summary, /Reajuste: /);
    assert.match(summary, /Entrega prevista: 15\/01\/2027 → \d\d\/\d\d\/\d{4}/);
    assert.notEqual(after.get('EV-0001'), before.get('EV-0001'), 'the readjustment moves the delivery');
    // Each bar names its event and dates to assistive technology.
    assert.match(
      await tab.page.locator('[data-kind="after"][data-event="EV-0001"]').getAttribute('aria-label'), /EV-0001/);

    await planAction(tab, 'apply');
    assert.equal(await tab.message(), 'Datas gravadas.');
    for (const [event, dates] of after) assert.equal(onFile(db, event), dates, event);
    assert.equal(db.scalar(`SELECT AMSET_ENTREG_PREV FROM VNDAMSET WHERE AMSET_PRIORIDADE = '1'`),
      after.get('EV-0001').split(' ')[1].replace(/-/g, ''));
    assert.ok(await tab.page.locator('[data-plan-action="apply"]').isDisabled());
    // Keyboard-first: the focus is on "Simular" again, not lost.
    assert.ok(await tab.page.evaluate(() => document.activeElement?.dataset.planAction === 'preview'));
    await inSight(tab, 'reprogramacao');
    await tab.screenshot(run.shot('planning-timeline'), { fullPage: false });
    assert.deepEqual(await tab.accessibilityFaults(), []);
    await closePlanning(tab);
  });

  run.test('the line with a fixed event: a discard writes nothing, then applied as drawn', async (tab) => {
    const db = tab.server.db;
    await openPlanning(tab);
    await fillPlan(tab, 'reprogramacao', LINE_TWO);
    await planAction(tab, 'preview');
    const events = ['EV-0101', 'EV-0102', 'EV-0103'];
    const kept = events.map((event) => onFile(db, event));
    await planAction(tab, 'discard');
    assert.equal(await tab.message(), 'Nada foi gravado.');
    assert.deepEqual(events.map((event) => onFile(db, event)), kept);
    assert.equal(await tab.page.locator('[data-plan-chart="reprogramacao"] [data-kind]').count(), 0);
    assert.ok(await tab.page.locator('[data-plan-action="apply"]').isDisabled());

    await planAction(tab, 'preview');
    const after = await bars(tab, 'after');
    // The fixed event keeps its start and end, and is marked.
    const fixed = tab.page.locator('[data-kind="after"][data-event="EV-0102"]');
    assert.match(await fixed.getAttribute('class'), /bar-fixed/);
    assert.deepEqual(after.get('EV-0102').split(' ').slice(0, 2), kept[1].split(' ').slice(0, 2));
    await planAction(tab, 'apply');
    assert.equal(await tab.message(), 'Datas gravadas.');
    for (const [event, dates] of after) assert.equal(onFile(db, event), dates, event);
    await closePlanning(tab);
  });

  run.test('a wrong value is refused at its field and nothing runs', async (tab) => {
    await openPlanning(tab);
    await fillPlan(tab, 'reprogramacao', {...LINE_ONE, contracted: '31/02/2027' });
    await planAction(tab, 'preview');
    assert.equal(await tab.message(), 'Data contratada: esta data não existe.');
    const field = tab.page.locator('[data-plan-part="reprogramacao"] [data-plan-field="contracted"]');
    assert.equal(await field.getAttribute('aria-invalid'), 'true');
    assert.ok(await field.evaluate((node) => node === document.activeElement));
    await fillPlan(tab, 'reprogramacao', { contracted: '2027-03-31' });
    await planAction(tab, 'preview');
    assert.equal(await tab.message(), 'Data contratada: use o formato DD/MM/AAAA.');
    // An item the unit does not have: refused at the item by the worker.
    await fillPlan(tab, 'geracao', { item: 'GB-9999', quantity: '1', need: '15/01/2027' });
    await planAction(tab, 'generate');
    assert.match(await tab.message(), /^Item: item GB-9999 /);
    const item = tab.page.locator('[data-plan-part="geracao"] [data-plan-field="item"]');
    assert.equal(await item.getAttribute('aria-invalid'), 'true');
    assert.equal(await tab.page.locator('[data-plan-chart="geracao"] .tree-node').count(), 0);
    await closePlanning(tab);
  });

  run.test(
    'GB-1000 generated from the page: six orders, GB-3100 twice for two parents, the panel refused', async (tab) => {
      await openPlanning(tab);
      await fillPlan(
        tab, 'geracao', { item: 'gb-1000', quantity: '2', need: '15/01/2027', application: 'PROJ-BOMBAS' });
      await planAction(tab, 'generate');
      assert.match(await tab.message(), /^6 ordens criadas: /);
      const chart = tab.page.locator('[data-plan-chart="geracao"]');
      const nodes =
        await chart.locator('.tree-node[data-refused="false"]')
          .evaluateAll((marks) => marks.map(
                         (m) => ({ order: m.dataset.order, item: m.dataset.item, parents: m.dataset.parents })));
      assert.equal(nodes.length, 6);
      const shafts = nodes.filter((n) => n.item === 'GB-3100');
      assert.equal(shafts.length, 2);
      // Why twice: each was made for another parent order.
      assert.notEqual(shafts[0].parents, shafts[1].parents);
      const items = new Map(nodes.map((n) => [n.order, n.item]));
      assert.deepEqual(shafts.map((s) => items.get(s.parents)).sort(), ['GB-2100', 'GB-2200']);
      const top = nodes.find((n) => n.item === 'GB-1000');
      assert.match(await chart.locator(`.tree-node[data-order="${top.order}"]`).getAttribute('aria-label'),
        new RegExp(`^OP ${top.order} GB-1000 rev A`));
      // The refused component is a leaf with its message, as the summary says it.
      const summary = await tab.page.locator('[data-plan-summary="geracao"]').textContent();
      assert.match(summary, /GB-3100 rev A · [\d.,]+ · \d\d\/\d\d\/\d{4} → \d\d\/\d\d\/\d{4}/);
      assert.ok(summary.includes('GB-3100 em 2 ordens: uma para cada ordem que o usa, OP '), summary);
      const why = /Recusado GB-2300[^:]*: ([^\n]+?)(?=Recusado|$)/.exec(summary);
      assert.ok(why, summary);
      const leaf = chart.locator('.tree-node[data-refused="true"][data-item="GB-2300"]');
      assert.equal(await leaf.count(), 1);
      assert.ok((await leaf.getAttribute('aria-label')).includes(why[1].trim().slice(0, 20)), why[1]);
      await inSight(tab, 'geracao');
      await tab.screenshot(run.shot('planning-tree'), { fullPage: false });
      await closePlanning(tab);
    });

  run.test('MRPPMOGN: after "Gerar ordens" the orders drawn as a tree, each node leading to its row', async (tab) => {
    await leavePlanning(tab);
    await tab.openWindow('MRPPMOGN');
    const orders = await generateGb1000(tab, tab.server, 'ANA');
    const area = tab.page.locator('[data-order-tree="LISTA-ORDENS"][data-calendar="1"]');
    await area.waitFor();
    const nodes = area.locator('.tree-node[data-refused="false"]');
    assert.equal(await nodes.count(), 6);
    assert.deepEqual((await nodes.evaluateAll((marks) => marks.map((m) => m.dataset.order))).sort(),
      orders.map((row) => row[0]).sort());
    // A node picked: its row selected and focused.
    const pick = orders[3][0];
    await area.locator(`.tree-node[data-order="${pick}"]`).click();
    assert.equal(await tab.page.locator('table[data-table="LISTA-ORDENS"] tr.selected td').first().textContent(), pick);
    assert.ok(await tab.page.evaluate(() => document.activeElement?.dataset.table === 'LISTA-ORDENS'));
    await tab.screenshot(run.shot('mrppmogn-tree'));
    await tab.press('CPRAOPSF');
    await tab.closeWindow();
  });

  run.test('a user below level 5 is not offered the page and is refused by its routes', async () => {
    const tab = await run.env.login('VISITANTE');
    try {
      assert.equal(await tab.page.locator('#menu [data-page]').count(), 0);
      await tab.page.evaluate(() => { window.location.hash = 'planejamento'; });
      await tab.page.waitForFunction(() => document.querySelector('#message').textContent !== '');
      await tab.idle();
      assert.equal(await tab.message(), 'Reprogramação e geração de ordens exigem nível 5 ou superior.');
      assert.equal(await tab.page.locator('#desk [data-page="planejamento"]').count(), 0);
      const answer = await tab.page.evaluate(async () => {
        const session = await (await fetch('/api/session')).json();
        const response = await fetch('/api/generate', {
          method: 'POST',
          headers: { 'Content-Type': 'application/json', 'X-CSRF-Token': session.csrf },
          body: JSON.stringify({ item: 'GB-1000', quantity: '1', need: '15/01/2027' }),
        });
        return { status: response.status, body: await response.json() };
      });
      assert.deepEqual(answer, {
        status: 403,
        body: { type: 'error', text: 'Reprogramação e geração de ordens exigem nível 5 ou superior.' },
      });
    } finally { await tab.close(); }
  });

  run.test('no page error was logged', async () => { assert.deepEqual(run.newErrors(), []); });
});
