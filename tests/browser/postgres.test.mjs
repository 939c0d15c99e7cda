// One whole MRPPMOGN session on PostgreSQL: the same planning work as on
// SQLite, through a front and its workers connected to a PostgreSQL database.
// Skipped without FABRICA_TEST_PG, required with FABRICA_REQUIRE_PG=1.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {setUp, postgresServer, postgresSkip} from './harness.mjs';
import {generateGb1000} from './flows.mjs';

const skip = postgresSkip();
let env;
before(async () => {
  if (!skip) env = await setUp({ postgres: true });
});
after(async () => {
  if (env) await env.done();
});

test('MRPPMOGN on PostgreSQL: GB-1000 checked, generated and its locks released', { skip }, async () => {
  const tab = await env.login('ANA');
  await tab.openWindow('MRPPMOGN');
  await generateGb1000(tab, env.server, 'ANA');
  await tab.press('CPRAOPSF');
  assert.equal(env.server.locksOf('ANA'), 0);
  await tab.closeWindow();
  await tab.close();

  // The connection string holds a password: it never reaches the output.
  const password = /(?:^|;)\s*pwd\s*=([^;]*)/i.exec(postgresServer());
  if (password && password[1]) assert.ok(!env.server.log().includes(password[1]));
});
