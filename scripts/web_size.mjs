// Sizes of everything the page loads, raw and compressed (gzip -9, as a
// server would send them), against the 3 MB budget.
//   node scripts/web_size.mjs BUILD_WEB_APP_DIR
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const dir = process.argv[2];
const files = ['index.html', 'hordefield.js', 'hordefield.wasm', 'hordefield.data'];
const budget = 3 * 1000 * 1000;
let raw = 0, packed = 0;
for (const name of files) {
  const body = fs.readFileSync(path.join(dir, name));
  const gz = zlib.gzipSync(body, { level: 9 }).length;
  raw += body.length;
  packed += gz;
  console.log(`${name.padEnd(16)} ${String(body.length).padStart(9)} bytes, ${String(gz).padStart(9)} gzipped`);
}
console.log(`${'all'.padEnd(16)} ${String(raw).padStart(9)} bytes, ${String(packed).padStart(9)} gzipped (budget ${budget})`);
if (packed > budget) {
  console.error(`web_size: the page loads ${packed} bytes compressed, over the budget of ${budget}`);
  process.exit(1);
}
