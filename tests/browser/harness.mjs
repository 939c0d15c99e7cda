// What the browser tests share: a `fabrica serve` on a scratch database of its
// own (SQLite file, or a PostgreSQL database when asked and available), a
// headless chromium driven by playwright-core, and a few steps in the words
// of the page (log in, open a window, fill a field, press a button, read the
// message line). Every step waits for the page to be idle again, never for a
// fixed time.
import {spawn, spawnSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, rmSync, existsSync, readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {chromium} from 'playwright-core';

export const buildDir = path.resolve(process.env.FABRICA_BUILD_DIR || 'build');
export const fabricaBin = path.join(buildDir, 'bin', 'fabrica');
export const screenshotDir =
  path.resolve(process.env.FABRICA_SCREENSHOTS || path.join(buildDir, 'browser-screenshots'));
const chromiumPath = process.env.FABRICA_CHROMIUM || '/usr/bin/chromium';

// PostgreSQL is used when the server is named; a test asking for it skips
// without it, unless FABRICA_REQUIRE_PG=1.
export function postgresServer() { return process.env.FABRICA_TEST_PG || ''; }
export function postgresRequired() { return process.env.FABRICA_REQUIRE_PG === '1'; }
export function postgresSkip() {
  if (postgresServer()) return false;
  if (postgresRequired()) throw new Error('FABRICA_REQUIRE_PG=1 but FABRICA_TEST_PG is not set');
  return 'FABRICA_TEST_PG is not set';
}

// psql-style environment for the server of FABRICA_TEST_PG (an ODBC string
// without Database=). The password goes only into the child's environment.
function postgresEnv() {
  const env = {...process.env };
  for (const part of postgresServer().split(';')) {
    const at = part.indexOf('=');
    if (at < 0) continue;
    const key = part.slice(0, at).trim().toLowerCase();
    const value = part.slice(at + 1).trim();
    if (key === 'server' || key === 'servername') env.PGHOST = value;
    else if (key === 'port') env.PGPORT = value;
    else if (key === 'uid' || key === 'username' || key === 'user') env.PGUSER = value;
    else if (key === 'pwd' || key === 'password') env.PGPASSWORD = value;
  }
  return env;
}

function runQuiet(command, args, options = {}) {
  const result = spawnSync(command, args, { encoding: 'utf8', ...options });
  if (result.error) throw new Error(`${path.basename(command)}: ${result.error.message}`);
  return result;
}

// A scratch database with the schema and the demo data.
class ScratchDatabase {
  constructor(kind) {
    this.kind = kind;
    this.dir = mkdtempSync(path.join(os.tmpdir(), 'fabrica-browser-'));
  }

  static create(kind) {
    const db = new ScratchDatabase(kind);
    if (kind === 'postgres') {
      db.database = `fabrica_browser_${process.pid}_${Math.floor(Math.random() * 1e6)}`;
      const made = runQuiet('createdb', [db.database], { env: postgresEnv() });
      if (made.status !== 0) throw new Error(`createdb failed: ${made.stderr.trim()}`);
      // Secret: travels only through the environment of our children.
      db.connect = `${postgresServer()};Database=${db.database}`;
    } else {
      db.file = path.join(db.dir, 'fabrica.db');
    }
    const init = db.fabrica(['db', 'init']);
    if (init.status !== 0) {
      db.drop();
      throw new Error(`fabrica db init failed: ${init.stderr.trim()}`);
    }
    return db;
  }

  // Global options and environment that point fabrica at this database.
  args() { return this.file ? ['--db', this.file] : []; }
  env() {
    const env = {...process.env, FABRICA_HOME: buildDir };
    delete env.FABRICA_CONNECT;
    if (this.connect) env.FABRICA_CONNECT = this.connect;
    return env;
  }

  // Runs the fabrica command on this database (`user add`, `call`, ...).
  fabrica(args, { input } = {}) {
    return runQuiet(fabricaBin, [...this.args(), ...args], {
      env: this.env(),
      cwd: this.dir,
      input: input ?? '',
    });
  }

  // The first column of the first row of a query, as text, read with the
  // database's own client (nothing secret on its command line).
  scalar(sql) {
    const result = this.file ?
      runQuiet('isql', ['-k', `DRIVER=SQLite3;Database=${this.file}`, '-b', '-x0x09'], { input: `${sql}\n` }) :
      runQuiet('psql', ['-X', '-A', '-t', '-d', this.database, '-c', sql], { env: postgresEnv() });
    if (result.status !== 0) throw new Error(`query failed: ${(result.stderr || result.stdout).trim()}`);
    return result.stdout.split('\n')[0].trim();
  }

  drop() {
    if (this.database) {
      runQuiet('dropdb', ['--if-exists', '--force', this.database], { env: postgresEnv() });
      this.database = undefined;
    }
    rmSync(this.dir, { recursive: true, force: true });
  }
}

// `fabrica serve` on a scratch database, listening on a free loopback port.
export class Server {
  static async start({ postgres = false, args = [] } = {}) {
    if (!existsSync(fabricaBin)) throw new Error(`${fabricaBin} is missing: build fabrica first`);
    const server = new Server();
    server.db = ScratchDatabase.create(postgres ? 'postgres' : 'sqlite');
    server.output = '';
    server.child = spawn(fabricaBin, [...server.db.args(), 'serve', '--listen', '127.0.0.1:0', ...args],
      { env: server.db.env(), cwd: server.db.dir, stdio: ['ignore', 'pipe', 'pipe'] });
    server.exited = new Promise((resolve) => server.child.on('exit', (code, signal) => resolve({ code, signal })));
    try {
      server.url = await new Promise((resolve, reject) => {
        const seen = (chunk) => {
          server.output += chunk.toString('utf8');
          const match = /open (http:\/\/[^\s]+\/)/.exec(server.output);
          if (match) resolve(match[1]);
        };
        server.child.stdout.on('data', seen);
        server.child.stderr.on('data', (chunk) => { server.output += chunk.toString('utf8'); });
        server.exited.then(({ code, signal }) => reject(new Error(
                             `fabrica serve ended before listening (${code ?? signal}): ${server.output.trim()}`)));
      });
    } catch (error) {
      server.db.drop();
      throw error;
    }
    return server;
  }

  // Everything the front wrote so far, stdout and stderr together.
  log() { return this.output; }

  fabrica(args, options) { return this.db.fabrica(args, options); }

  // Record locks a user holds (the lock table of the routines).
  locksOf(user) {
    return Number(this.db.scalar(`SELECT COUNT(*) FROM GRLALOCK WHERE TRIM(ALOCK_MATRICULA) = '${user}'`));
  }

  async stop() {
    if (this.child && this.child.exitCode === null && this.child.signalCode === null) { this.child.kill('SIGTERM'); }
    const end = await this.exited;
    this.db.drop();
    return end;
  }
}

let axeText = null;
function axeSource() {
  if (axeText === null) {
    const require = createRequire(import.meta.url);
    axeText = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  }
  return axeText;
}

export async function launchBrowser() {
  const args = [];
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath, headless: true, args });
}

// One browser tab logged in to a server.
export class Tab {
  constructor(server, context, page) {
    this.server = server;
    this.context = context;
    this.page = page;
    this.consoleErrors = [];
    page.on('pageerror', (error) => this.consoleErrors.push(String(error)));
    page.on('console', (message) => {
      if (message.type() === 'error') this.consoleErrors.push(message.text());
    });
  }

  static async open(server, browser) {
    const context = await browser.newContext({ locale: 'pt-BR', viewport: { width: 1280, height: 900 } });
    const page = await context.newPage();
    const tab = new Tab(server, context, page);
    await page.goto(server.url);
    await tab.idle();
    return tab;
  }

  // Logs in: a demo user from the pick list, or a user with a password.
  static async login(server, browser, user, password) {
    const tab = await Tab.open(server, browser);
    await tab.signIn(user, password);
    await tab.page.locator('#menu:not([hidden])').waitFor();
    return tab;
  }

  async signIn(user, password) {
    await this.page.locator('#login:not([hidden])').waitFor();
    if (password === undefined) {
      await this.page.locator(`[data-demo-user="${user}"]`).click();
    } else {
      await this.page.fill('#login-user', user);
      await this.page.fill('#login-password', password);
      await this.page.click('#login-submit');
    }
    await this.idle();
  }

  // Waits until no post is in flight.
  async idle() {
    await this.page.waitForFunction(() => document.body.dataset.busy === '0' && document.readyState === 'complete');
  }

  // The window on top, or a given one.
  window(program) {
    if (program) return this.page.locator(`[data-window="${program}"]`);
    return this.page.locator('[data-window][data-active="true"]');
  }

  field(name, program) { return this.window(program).locator(`[data-field="${name}"]`); }
  // A button or menu entry of the top window, by its event (and its action
  // when two raise the same event).
  button(event, action) {
    const which = action ? `[data-action="${action}"]` : '';
    return this.window().locator(`button[data-event="${event}"]${which}`);
  }
  // The filled rows of the top window's list (of one table of the record
  // when the window has several lists).
  rows(table) {
    const list = table ? `table[data-table="${table}"] ` : '';
    return this.window().locator(`${list}tbody tr.filled`);
  }
  row(n, program) { return this.window(program).locator(`tbody tr[data-row="${n}"]`); }

  // Opens a window from the menu; `key` fills the parts of its start form
  // (windows that take a caller's key), in order.
  async openWindow(program, key) {
    await this.page.locator(`#menu [data-program="${program}"]`).click();
    await this.idle();
    if (key) {
      const form = this.page.locator(`[data-start-for="${program}"]`);
      await form.waitFor();
      for (const [i, part] of key.entries()) await form.locator(`[data-start="${i + 1}"]`).fill(part);
      await form.locator('[data-start-open]').click();
      await this.idle();
    }
    await this.window(program).waitFor();
  }

  // Types a value and leaves the field (Tab), raising its check when it has one.
  async fill(name, value) {
    const input = this.field(name);
    await input.fill(value);
    await input.press('Tab');
    await this.idle();
  }

  async choose(name, value) {
    await this.field(name).selectOption(value);
    await this.idle();
  }

  async press(event, action) {
    await this.button(event, action).click();
    await this.idle();
  }

  async closeWindow() {
    await this.window().locator('[data-close="true"]').click();
    await this.idle();
  }

  async message() { return (await this.page.locator('#message').textContent()).trim(); }
  async status() { return (await this.page.locator('#status').textContent()).trim(); }
  async value(name) {
    const input = this.field(name);
    const tag = await input.evaluate((node) => node.tagName);
    return tag === 'OUTPUT' ? (await input.textContent()) : input.inputValue();
  }

  // The text of every cell of the filled rows of the top window's list.
  async table(name) {
    return this.rows(name).evaluateAll((rows) => rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
  }

  // The alert box's text; closes it (then the page acknowledges it).
  async closeAlert() {
    const alert = this.page.locator('#alert');
    await alert.waitFor({ state: 'visible' });
    const text = (await this.page.locator('#alert-text').textContent()).trim();
    await this.page.click('#alert-ok');
    await this.idle();
    return text;
  }

  // The whole page, or (`fullPage` false) what the screen shows.
  async screenshot(name, { fullPage = true } = {}) {
    mkdirSync(screenshotDir, { recursive: true });
    await this.page.screenshot({ path: path.join(screenshotDir, `${name}.png`), fullPage });
  }

  // The serious and critical accessibility faults axe-core finds in the
  // page as it stands, as "rule: target" lines. axe's source is evaluated
  // through the driver, which the page's script policy does not govern.
  async accessibilityFaults() {
    if (!(await this.page.evaluate(() => typeof window.axe === 'object'))) { await this.page.evaluate(axeSource()); }
    const faults = await this.page.evaluate(async () => {
      const result = await window.axe.run(document, { resultTypes: ['violations'] });
      return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
        .flatMap((v) => v.nodes.map((node) => `${v.id}: ${node.target.join(' ')}`));
    });
    return faults;
  }

  // What a person sees of the page at its size, scrolled to the top: the
  // page's own sideways overflow (pixels), and whether `selector` is in
  // sight and not covered by anything.
  async sight(selector) {
    return this.page.evaluate((wanted) => {
      window.scrollTo(0, 0);
      const root = document.documentElement;
      const out = { overflow: root.scrollWidth - root.clientWidth, visible: null };
      const target = wanted && document.querySelector(wanted);
      if (target) {
        const box = target.getBoundingClientRect();
        const x = box.left + box.width / 2;
        const y = box.top + box.height / 2;
        const hit =
          x >= 0 && y >= 0 && x < window.innerWidth && y < window.innerHeight && document.elementFromPoint(x, y);
        out.visible = Boolean(hit && (hit === target || target.contains(hit)));
      }
      return out;
    }, selector || null);
  }

  async close() { await this.context.close(); }
}

// Starts a server and a browser for one test file; `done` stops both.
export async function setUp(options = {}) {
  const server = await Server.start(options);
  let browser;
  try {
    browser = await launchBrowser();
  } catch (error) {
    await server.stop();
    throw error;
  }
  return {
    server,
    browser,
    login: (user = 'ANA', password) => Tab.login(server, browser, user, password),
    async done() {
      await browser.close();
      await server.stop();
    },
  };
}
