// A small static server for the web edition: serves one folder (the page,
// hordefield.js/.wasm/.data) with the right types, nothing outside it.
//   node scripts/serve_web.mjs DIR [--port N] [--host ADDRESS]
// Used by scripts/play.sh --web and by the browser test (as a module).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
};

// Resolves with { server, port } once listening.
export function serve(root, { port = 0, host = '127.0.0.1' } = {}) {
  const base = fs.realpathSync(root);
  const packed = new Map();  // path -> { mtime, bytes }: each file gzipped once per change
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(base, path.normalize(name));
    let real;
    try {
      real = fs.realpathSync(file);
    } catch {
      res.writeHead(404).end('not found');
      return;
    }
    // Nothing outside the folder, whatever the path or a link says.
    if ((real !== base && !real.startsWith(base + path.sep)) || !fs.statSync(real).isFile()) {
      res.writeHead(404).end('not found');
      return;
    }
    const type = TYPES[path.extname(real)] || 'application/octet-stream';
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache' };
    const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    const mtime = fs.statSync(real).mtimeMs;
    let sent = fs.readFileSync(real);
    if (gzip) {
      let entry = packed.get(real);
      if (!entry || entry.mtime !== mtime) packed.set(real, (entry = { mtime, bytes: zlib.gzipSync(sent, { level: 6 }) }));
      sent = entry.bytes;
    }
    if (gzip) headers['Content-Encoding'] = 'gzip';
    headers['Content-Length'] = sent.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : sent);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve({ server, port: server.address().port }));
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const args = process.argv.slice(2);
  const usage = 'usage: node scripts/serve_web.mjs DIR [--port N] [--host ADDRESS]';
  let dir = null, port = 8080, host = '127.0.0.1';
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--port' && i + 1 < args.length) port = Number(args[++i]);
    else if (args[i] === '--host' && i + 1 < args.length) host = args[++i];
    else if (!dir && !args[i].startsWith('--')) dir = args[i];
    else { console.error(usage); process.exit(2); }
  }
  if (!dir || !Number.isInteger(port) || port < 0 || port > 65535 || !fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(dir ? `serve_web: no index.html in ${dir} (build the web preset first)` : usage);
    process.exit(2);
  }
  serve(dir, { port, host }).then(({ port: p }) => {
    console.log(`Hordefield is served at http://${host === '0.0.0.0' ? 'localhost' : host}:${p}/ (Ctrl+C stops)`);
  }, (e) => {
    console.error(`serve_web: cannot listen on ${host}:${port}: ${e.message}`);
    process.exit(1);
  });
}
