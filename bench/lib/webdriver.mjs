// WebDriver sessions for the benchmarks. scripts/bench starts Xvfb and WebKitWebDriver and names
// the driver in QUILLMERE_WEBDRIVER_URL.
import { Builder } from 'selenium-webdriver';

export const driverUrl = process.env.QUILLMERE_WEBDRIVER_URL;

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

/** WebKit's plain browser: the same engine as the program's web view, for in-engine timings. */
export function miniBrowser() {
  return new Builder()
    .usingServer(driverUrl)
    .withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
    })
    .build();
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}
