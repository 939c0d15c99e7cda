// Browser tests that play the same steps on SQLite and on PostgreSQL: each run
// in a suite of its own, with its own server, browser and ANA logged in. The
// PostgreSQL run is skipped without FABRICA_TEST_PG and required with
// FABRICA_REQUIRE_PG=1; each run keeps its own screenshots.
import {after, before, describe, test} from 'node:test';
import {postgresSkip, setUp} from './harness.mjs';

export function onEachDatabase(body) {
  for (const kind of ['sqlite', 'postgres']) {
    describe(kind, () => {
      const skip = kind === 'postgres' ? postgresSkip() : false;
      const run = {
        kind,
        env: null,
        tab: null,
        // Errors the page logged before the tests' windows (the login page's own).
        earlier: 0,
        shot: (name) => (kind === 'sqlite' ? name : `${name}-${kind}`),
        newErrors: () => run.tab.consoleErrors.slice(run.earlier),
        // A step of the run, given the logged-in tab.
        test: (name, steps) => test(name, { skip }, () => steps(run.tab)),
      };
      before(async () => {
        if (skip) return;
        run.env = await setUp({ postgres: kind === 'postgres' });
        run.tab = await run.env.login('ANA');
        run.earlier = run.tab.consoleErrors.length;
      });
      after(async () => {
        if (run.tab) await run.tab.close();
        if (run.env) await run.env.done();
      });
      body(run);
    });
  }
}
