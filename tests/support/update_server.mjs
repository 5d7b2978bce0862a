// A release server for the updater tests: HTTPS on 127.0.0.1 under a test certificate authority,
// serving files from a folder and a few misbehaving answers. Used in-process by the end-to-end
// tests and as a child process by the host tests:
//
//   node tests/support/update_server.mjs <cert.pem> <key.pem> <root>   (prints "port N", runs
//   until ended by a signal)
//
// Routes:
//   /files/<name>            the file with Content-Length
//   /chunked/<name>          the file in 16 KiB pieces without Content-Length
//   /slow/<name>?pieces=N&gap=MS  the file in N pieces, MS ms apart (150 unless given), with
//                            Content-Length
//   /status/<code>           an empty answer with that status
//   /redirect?to=<address>   302 to the address
//   /endless                 zero bytes without Content-Length, up to 4 MiB
//   /endless-error           the same with status 500
//   /claims-huge             announces 2 GiB, sends a little and ends
// Every request is appended to <root>/requests.jsonl (path, accept, user-agent).
import { createServer } from 'node:https';
import { appendFileSync, readFileSync } from 'node:fs';
import { join, basename } from 'node:path';

const PIECE = 16 * 1024;

function send(res, status, body = '', headers = {}) {
  res.writeHead(status, headers);
  res.end(body);
}

function piecewise(res, bytes, { pieces, gapMs, length, status = 200 }) {
  const headers = { 'Content-Type': 'application/octet-stream' };
  if (length) headers['Content-Length'] = String(bytes.length);
  res.writeHead(status, headers);
  const size = pieces ? Math.ceil(bytes.length / pieces) : PIECE;
  let at = 0;
  const next = () => {
    if (at >= bytes.length || res.destroyed) return res.end();
    res.write(bytes.subarray(at, at + size));
    at += size;
    setTimeout(next, gapMs);
  };
  next();
}

export function startUpdateServer({ cert, key, root }) {
  const server = createServer({ cert: readFileSync(cert), key: readFileSync(key) }, (req, res) => {
    const url = new URL(req.url, 'https://127.0.0.1');
    const path = url.pathname;
    try {
      appendFileSync(
        join(root, 'requests.jsonl'),
        JSON.stringify({ path, accept: req.headers.accept, userAgent: req.headers['user-agent'] }) + '\n',
      );
    } catch {
      // The log is evidence for a few tests only.
    }
    const file = (prefix) => readFileSync(join(root, basename(path.slice(prefix.length))));
    try {
      if (path.startsWith('/files/')) {
        const bytes = file('/files/');
        return send(res, 200, bytes, { 'Content-Length': String(bytes.length) });
      }
      if (path.startsWith('/chunked/')) return piecewise(res, file('/chunked/'), { gapMs: 0 });
      if (path.startsWith('/slow/')) {
        const pieces = Number(url.searchParams.get('pieces') ?? '8');
        const gapMs = Number(url.searchParams.get('gap') ?? '150');
        return piecewise(res, file('/slow/'), { pieces, gapMs, length: true });
      }
      if (path.startsWith('/status/')) return send(res, Number(path.slice('/status/'.length)));
      if (path === '/redirect') return send(res, 302, '', { Location: url.searchParams.get('to') });
      if (path === '/endless') return piecewise(res, Buffer.alloc(4 * 1024 * 1024), { gapMs: 0 });
      if (path === '/endless-error') {
        return piecewise(res, Buffer.alloc(4 * 1024 * 1024), { gapMs: 0, status: 500 });
      }
      if (path === '/claims-huge') {
        res.writeHead(200, { 'Content-Length': String(2 * 1024 * 1024 * 1024) });
        res.write(Buffer.alloc(1024));
        return setTimeout(() => res.destroy(), 50);
      }
      return send(res, 404, 'not found');
    } catch (e) {
      return send(res, e.code === 'ENOENT' ? 404 : 500, String(e));
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, port: server.address().port }));
  });
}

if (process.argv[1] && process.argv[1].endsWith('update_server.mjs') && process.argv.length === 5) {
  const [cert, key, root] = process.argv.slice(2);
  const { port } = await startUpdateServer({ cert, key, root });
  // Runs until the host tests end it with SIGTERM.
  process.stdout.write(`port ${port}\n`);
}
