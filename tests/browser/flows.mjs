// Work sessions more than one browser test plays, with the checks that go
// with them.
import assert from 'node:assert/strict';

// In an open MRPPMOGN: the motor pump GB-1000 entered and checked as each
// field is left (as docs/windows/mrppmogn.txt does), its reference locked, its
// orders generated and shown. Leaves the locks of `user` held.
export async function generateGb1000(tab, server, user) {
  await tab.fill('COD-ITEM', 'GB-1000');
  assert.equal(await tab.message(), '');
  assert.equal(await tab.value('DESCRICAO'), 'MOTOBOMBA 2CV COMPLETA');
  assert.equal(await tab.value('UNID-MEDIDA'), 'PC');
  assert.equal(await tab.value('REVISAO'), 'A');
  // Codes are shown by their meaning.
  assert.equal(await tab.value('PROCEDENCIA'), 'Fabricado');
  assert.equal(await tab.value('TIPO-PROC'), 'Fabricado');
  // The revision's check followed the item's: the engineering data is there.
  assert.equal(await tab.value('IND-ESTRUTURA'), 'Sim');
  assert.equal(await tab.value('COD-ENG-B'), 'FO-GB1000');

  await tab.fill('COD-APLICACAO', 'PROJ-BOMBAS');
  assert.equal(await tab.message(), '');
  await tab.fill('COD-REFERENCIA', 'LINHA-AGRO');
  assert.equal(await tab.message(), '');
  assert.equal(server.locksOf(user), 1, 'the reference is locked when it is left');
  await tab.fill('DATA-NEC', '15/01/2027');
  assert.equal(await tab.message(), '');
  await tab.fill('QTD-FABRICAR', '2');
  assert.equal(await tab.message(), '');
  assert.equal(await tab.value('QTD-FABRICAR'), '2,000');

  await tab.press('WIN-MRPPMOGN', 'P');
  const orders = await tab.table('LISTA-ORDENS');
  assert.equal(orders.length, 6);
  assert.equal(await tab.message(), `6 ordens criadas: ${orders.map((row) => row[0]).join(', ')}`);
  // The first run on a fresh database starts at 0000001001.
  assert.match(orders[0][0], /^00000010\d\d$/);
  assert.deepEqual(orders[0].slice(1, 7), ['GB-1000', 'A', 'MOTOBOMBA 2CV COMPLETA', 'PC', '2,000', 'LINHA-AGRO']);
  assert.deepEqual(orders.map((row) => row[1]), ['GB-1000', 'GB-2100', 'GB-2200', 'GB-3100', 'GB-3100', 'GB-3200']);
  // Each order's start and need dates and the order and item it was made
  // for: a component is needed when its parent starts, and GB-3100 is listed
  // twice because two parents need it.
  assert.deepEqual(orders[0].slice(7), [orders[0][7], '15/01/2027', '', '']);
  assert.match(orders[0][7], /^\d{2}\/\d{2}\/\d{4}$/);
  const byNumber = new Map(orders.map((row) => [row[0], row]));
  for (const row of orders.slice(1)) {
    const parent = byNumber.get(row[9]);
    assert.ok(parent, `${row[1]} names the order it was made for`);
    assert.equal(row[10], parent[1]);
    assert.equal(row[8], parent[7], `${row[1]} is needed when ${parent[1]} starts`);
  }
  const twice = orders.filter((row) => row[1] === 'GB-3100');
  assert.notEqual(twice[0][10], twice[1][10], 'made for two different parents');
  assert.deepEqual(await tab.table('LISTA-MENSAGENS'), []);
  assert.ok(server.locksOf(user) > 1, 'the new orders are locked too');
  await tab.screenshot(`mrppmogn-orders-${server.db.kind}`);
  return orders;
}
