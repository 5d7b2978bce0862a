// A session bus for the programs the benchmarks start.
import { spawn } from 'node:child_process';

// A desktop session has a session bus, and WebKit and GLib look for one at start (without it
// GLib tries to launch one on every start); the benchmark gives the program a private bus.
export function startSessionBus(home) {
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    env: { ...process.env, HOME: home, XDG_RUNTIME_DIR: home, XDG_CACHE_HOME: home },
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  return new Promise((resolve, reject) => {
    let out = '';
    bus.on('error', reject);
    bus.stdout.on('data', (d) => {
      out += d;
      if (!out.includes('\n')) return;
      // The pipe must not keep the benchmark alive once it is done.
      bus.stdout.destroy();
      bus.unref();
      resolve({ address: out.trim(), stop: () => bus.kill() });
    });
  });
}
