// The page's own behaviour, the same for every window: a refused value
// marked at its field, the keyboard (first input, Enter, Esc, rows), every
// window seen at 1366x768 and on a 390-pixel phone (main action in sight, no
// sideways page scroll, wide lists scrolling in their own box) and checked
// with axe-core, and a login page left open past the idle timeout.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {setUp, Server, Tab} from './harness.mjs';

let env;
before(async () => { env = await setUp(); });
after(async () => {
  if (env) await env.done();
});

// The field's mark: invalid, described by a visible note with `text`.
async function mark(tab, name) {
  return tab.field(name).evaluate((input) => {
    const note = document.getElementById(input.getAttribute('aria-describedby') || '');
    return {
      invalid: input.getAttribute('aria-invalid') === 'true',
      note: note && !note.hidden ? note.textContent : null,
      focused: document.activeElement === input,
    };
  });
}

async function focusedField(tab) {
  return tab.page.evaluate(() => (document.activeElement && document.activeElement.dataset.field) || null);
}

test('a refused value is marked at its field, with its message beside it and the focus kept', async () => {
  const tab = await env.login('ANA');
  await tab.openWindow('MRPPMOGN');
  // The page's own refusal: letters in a number.
  await tab.fill('QTD-FABRICAR', '12a');
  const parse = 'Quantidade a fabricar: use só algarismos e a vírgula decimal.';
  assert.deepEqual(await mark(tab, 'QTD-FABRICAR'), { invalid: true, note: parse, focused: true });
  assert.equal(await tab.message(), parse);
  await tab.screenshot('field-error-parse');

  // The window's message after the field's check.
  await tab.fill('COD-APLICACAO', 'NAO-EXISTE');
  assert.equal(await tab.message(), 'Aplicação não cadastrada: NAO-EXISTE');
  assert.deepEqual(
    await mark(tab, 'COD-APLICACAO'), { invalid: true, note: 'Aplicação não cadastrada: NAO-EXISTE', focused: true });
  // Only the field that was answered is marked now.
  assert.equal((await mark(tab, 'QTD-FABRICAR')).invalid, false);
  // Not colour alone: the note is words with a mark before them, the border thicker.
  const looks = await tab.field('COD-APLICACAO').evaluate((input) => {
    const note = document.getElementById(input.getAttribute('aria-describedby'));
    return { border: getComputedStyle(input).borderTopWidth, before: getComputedStyle(note, '::before').content };
  });
  assert.equal(looks.border, '2px');
  assert.match(looks.before, /\u26A0/);

  // Corrected, the mark goes.
  await tab.fill('COD-APLICACAO', 'PROJ-BOMBAS');
  assert.equal(await tab.message(), '');
  assert.deepEqual(await mark(tab, 'COD-APLICACAO'), { invalid: false, note: null, focused: false });
  await tab.closeWindow();

  // The worker's refusal names its field.
  await tab.openWindow('INQP7030');
  await tab.fill('LOCALIZACAO', 'ALM-€');
  const refused = await mark(tab, 'LOCALIZACAO');
  assert.equal(refused.invalid, true);
  assert.equal(refused.focused, true);
  assert.match(refused.note, /^Valor recusado: LOCALIZACAO: /);
  assert.equal(await tab.message(), refused.note);
  await tab.closeWindow();
  await tab.close();
});

test('keyboard: the first input has the focus, Enter after a passed check moves on', async () => {
  const tab = await env.login('ANA');
  await tab.openWindow('MRPPMOGN');
  assert.equal(await focusedField(tab), 'COD-ITEM');
  await tab.page.keyboard.type('GB-1000');
  await tab.page.keyboard.press('Enter');
  await tab.idle();
  assert.equal(await tab.value('DESCRICAO'), 'MOTOBOMBA 2CV COMPLETA');
  assert.equal(await focusedField(tab), 'REVISAO');
  // A check that fails keeps the focus where it was.
  await tab.field('COD-APLICACAO').focus();
  await tab.page.keyboard.type('NAO-EXISTE');
  await tab.page.keyboard.press('Enter');
  await tab.idle();
  assert.equal(await tab.message(), 'Aplicação não cadastrada: NAO-EXISTE');
  assert.equal(await focusedField(tab), 'COD-APLICACAO');
  await tab.closeWindow();

  // Another window: its first input.
  await tab.openWindow('INQP7030');
  assert.equal(await focusedField(tab), 'LOCALIZACAO');
  await tab.closeWindow();
  await tab.close();
});

// Every window, nested ones and message boxes, at the office screen and on
// a phone: screenshots kept, the main action in sight, no sideways page
// scroll, no serious accessibility fault.
test('every window fits 1366x768 and a 390-pixel phone and has no serious accessibility fault', async () => {
  const tab = await env.login('ANA');
  const faults = {};
  const seen = {};
  async function look(name, mainAction) {
    for (const [size, viewport] of [['1366', { width: 1366, height: 768 }], ['390', { width: 390, height: 844 }]]) {
      await tab.page.setViewportSize(viewport);
      await tab.page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(() => resolve()); }));
      const sight = await tab.sight(size === '1366' ? mainAction : null);
      seen[`${name} ${size}`] = sight;
      await tab.screenshot(`${name}-${size}`, { fullPage: false });
      if (size === '1366') {
        const found = await tab.accessibilityFaults();
        if (found.length) faults[name] = found;
      }
    }
    await tab.page.setViewportSize({ width: 1280, height: 900 });
  }
  const main = '[data-window][data-active="true"] .window-buttons button:not([aria-disabled])';

  await look('menu', '#menu [data-program="MRPPMOGN"]');
  await tab.openWindow('MRPPMOGN');
  await tab.fill('COD-ITEM', 'GB-1000');
  await look('window-mrppmogn', main);
  await tab.closeWindow();

  await tab.openWindow('INQP7030');
  await tab.fill('LOCALIZACAO', 'ALM-04');
  await tab.press('CARREGA-GRUPO');
  await tab.row(2).click();
  await look('window-inqp7030', main);
  await tab.window().locator('[data-event="SOBRE"]').click();
  await tab.idle();
  await look('about-box', '#about-ok');
  await tab.page.keyboard.press('Escape');
  await tab.closeWindow();

  await tab.openWindow('INQP7110');
  await tab.fill('NUM-RC', '812');
  await look('window-inqp7110', main);
  await tab.closeWindow();

  await tab.page.locator('#menu [data-program="INQP7170"]').click();
  await tab.idle();
  await look('start-inqp7170', '[data-start-open]');
  await tab.page.locator('[data-start-for="INQP7170"] [data-start="1"]').fill('5400');
  await tab.page.locator('[data-start-for="INQP7170"] [data-start="2"]').fill('CT000005400');
  await tab.page.locator('[data-start-open]').click();
  await tab.idle();
  await look('window-inqp7170', main);
  await tab.closeWindow();

  await tab.openWindow('INQP7180', ['5400']);
  await look('window-inqp7180', main);
  // The wide list scrolls in its own box, its first column fixed.
  const wide = await tab.window().locator('.list-wrap').evaluate((wrap) => {
    const first = wrap.querySelector('tbody td');
    const before = first.getBoundingClientRect().left;
    wrap.scrollLeft = 400;
    const after = first.getBoundingClientRect().left;
    const scrolled = wrap.scrollLeft;
    wrap.scrollLeft = 0;
    return { overflow: wrap.scrollWidth > wrap.clientWidth, scrolled, kept: before === after };
  });
  assert.deepEqual(wide, { overflow: true, scrolled: 400, kept: true });
  await tab.window().locator('.more-related summary').click();
  await look('window-inqp7180-more', main);
  await tab.window().locator('.more-related summary').click();
  await tab.row(7).click();
  await tab.press('WIN-INQP7280');
  await tab.window('INQP7280').waitFor();
  await look('window-inqp7180-inqp7280', null);
  await tab.closeWindow();
  await tab.closeWindow();

  await tab.page.locator('#menu [data-program="INQP7280"]').click();
  await tab.page.locator('[data-start-for="INQP7280"] [data-start="1"]').fill('9999');
  await tab.page.locator('[data-start-open]').click();
  await tab.page.locator('#alert').waitFor({ state: 'visible' });
  await look('alert-box', '#alert-ok');
  await tab.closeAlert();
  await tab.openWindow('INQP7280', ['5400', '000']);
  await look('window-inqp7280', main);
  await tab.closeWindow();

  for (const [name, sight] of Object.entries(seen)) {
    assert.ok(sight.overflow <= 0, `${name}: the page scrolls sideways by ${sight.overflow} pixels`);
    if (sight.visible !== null) assert.ok(sight.visible, `${name}: the main action is out of sight`);
  }
  assert.deepEqual(faults, {});
  assert.deepEqual(tab.consoleErrors, []);
  await tab.close();
});

test('a login page left open past the idle timeout still logs in', async () => {
  const server = await Server.start({ args: ['--idle-timeout', '2'] });
  try {
    const tab = await Tab.open(server, env.browser);
    assert.deepEqual(await tab.accessibilityFaults(), []);
    // The session the login page holds is swept after two idle seconds.
    await new Promise((resolve) => { setTimeout(resolve, 3000); });
    await tab.signIn('ANA');
    await tab.page.locator('#menu:not([hidden])').waitFor({ timeout: 10000 });
    assert.equal(await tab.page.locator('#who').textContent(), 'ANA');
    await tab.close();
  } finally { await server.stop(); }
});
