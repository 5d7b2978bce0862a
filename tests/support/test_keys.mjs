// Keys, certificates and signatures made at test time with Debian's openssl and minisign: a
// certificate authority only the test run trusts, a server certificate for 127.0.0.1 under it,
// and minisign key pairs whose public keys the updater is given as Base64 text.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const run = (tool, args, cwd) => execFileSync(tool, args, { cwd, stdio: ['ignore', 'pipe', 'pipe'] });

/** Writes ca.pem, server.pem and server.key into `dir`; returns their paths. */
export function makeTestCertificates(dir) {
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes'];
  run(
    'openssl',
    [
      'req',
      '-x509',
      ...ec,
      '-keyout',
      'ca.key',
      '-out',
      'ca.pem',
      '-days',
      '2',
      '-subj',
      '/CN=Quillmere test CA',
    ],
    dir,
  );
  run(
    'openssl',
    ['req', ...ec, '-keyout', 'server.key', '-out', 'server.csr', '-subj', '/CN=127.0.0.1'],
    dir,
  );
  writeFileSync(join(dir, 'server.ext'), 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n');
  run(
    'openssl',
    [
      'x509',
      '-req',
      '-in',
      'server.csr',
      '-CA',
      'ca.pem',
      '-CAkey',
      'ca.key',
      '-CAcreateserial',
      '-out',
      'server.pem',
      '-days',
      '2',
      '-extfile',
      'server.ext',
    ],
    dir,
  );
  return { ca: join(dir, 'ca.pem'), cert: join(dir, 'server.pem'), key: join(dir, 'server.key') };
}

/** A minisign key pair named `name` in `dir`: {secret, publicBase64}. */
export function makeSigningKey(dir, name) {
  const pub = join(dir, `${name}.pub`);
  const secret = join(dir, `${name}.key`);
  run('minisign', ['-G', '-f', '-W', '-p', pub, '-s', secret], dir);
  return { secret, publicBase64: readFileSync(pub).toString('base64') };
}

/** Signs `file` (prehashed, or legacy with `legacy`); returns the Base64 of the signature file. */
export function signFile(key, file, { legacy = false } = {}) {
  const sig = `${file}.minisig`;
  run('minisign', [
    '-S',
    ...(legacy ? ['-l'] : []),
    '-s',
    key.secret,
    '-m',
    file,
    '-x',
    sig,
    '-t',
    'quillmere test release',
  ]);
  return readFileSync(sig).toString('base64');
}

// As a program (for the host tests): `node tests/support/test_keys.mjs <dir>` makes the
// certificates and two key pairs, "release" and "other", and prints their paths as JSON.
if (process.argv[1] && process.argv[1].endsWith('test_keys.mjs') && process.argv.length === 3) {
  const dir = process.argv[2];
  const certificates = makeTestCertificates(dir);
  const release = makeSigningKey(dir, 'release');
  const other = makeSigningKey(dir, 'other');
  process.stdout.write(JSON.stringify({ ...certificates, release, other }) + '\n');
}
