// Exits 0 when node_modules holds every package of package-lock.json at the
// version the lock pins, 1 otherwise: a machine that installed an older lock
// file (before axe-core, say) runs `npm ci` again.
import {existsSync, readFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const lock = JSON.parse(readFileSync(path.join(here, 'package-lock.json'), 'utf8'));
for (const [where, entry] of Object.entries(lock.packages || {})) {
  if (!where) continue;
  const manifest = path.join(here, where, 'package.json');
  if (!existsSync(manifest) || JSON.parse(readFileSync(manifest, 'utf8')).version !== entry.version) {
    process.exit(1);
  }
}
