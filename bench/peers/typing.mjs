// Key -> paint alone, from outside (keyToPaint.mjs): this program typing in the middle of the 1 MB
// note next to the stack's floor, without the launches of side-by-side.mjs. With QUILLMERE_BINARY_B
// naming a second build of the program, that build is measured too, in turn with the first, so
// two builds are compared in the same minutes on the same, possibly busy, machine; each is
// reported as a ratio to the floor of its own runs.
//
// Usage: [BENCH_RUNS=5] [QUILLMERE_BINARY_B=path/to/quillmere] scripts/bench build bench/peers/typing.mjs
import { tmpdir } from 'node:os';
import { noteOfBytes } from '../lib/notes.mjs';
import { median } from '../lib/webdriver.mjs';
import { floorKeyToPaint, ourKeyToPaint } from './keyToPaint.mjs';

// Key -> paint to a tenth of a millisecond; a median of an even count may add float noise.
const tenth = (ms) => Math.round(ms * 10) / 10;
const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const binary = process.env.QUILLMERE_BINARY;
const other = process.env.QUILLMERE_BINARY_B;
if (!binary) throw new Error('run the typing benchmark through scripts/bench');

const note = noteOfBytes(1 << 20);
const artifacts = process.env.QUILLMERE_E2E_ARTIFACTS ?? tmpdir();
const subjects = [
  { name: 'floor', measure: floorKeyToPaint },
  { name: binary, measure: (options) => ourKeyToPaint({ ...options, program: binary }) },
  ...(other ? [{ name: other, measure: (options) => ourKeyToPaint({ ...options, program: other }) }] : []),
];
// Run medians by subject; the floor's by run, so each build is set against the floors of its runs.
const medians = new Map(subjects.map((s) => [s.name, []]));
console.log(`key -> paint, 1 MB note, mid-document, ${RUNS} runs of 20 keys each`);
for (let run = 1; run <= RUNS; run++) {
  // The order turns with each run, so no subject always follows the same one.
  const order = subjects.map((_, i) => subjects[(i + run - 1) % subjects.length]);
  for (const { name, measure } of order) {
    try {
      const samples = await measure({ note, artifacts });
      medians.get(name).push(tenth(median(samples)));
      console.log(
        `  run ${run} ${name}: median ${tenth(median(samples))} ms (${Math.min(...samples)}-${Math.max(...samples)})`,
      );
    } catch (e) {
      console.log(`  run ${run} ${name}: ${e.message}`);
    }
  }
}
const floor = medians.get('floor');
const range = (xs) => (xs.length ? `${Math.min(...xs)}-${Math.max(...xs)}` : '-');
console.log(`| program | key -> editor paint (median of run medians, range) | ratio to floor |`);
console.log(`|---|---|---|`);
for (const [name, values] of medians) {
  if (!values.length) continue;
  const ratio = name === 'floor' || !floor.length ? '' : (median(values) / median(floor)).toFixed(2);
  console.log(`| ${name} | ${tenth(median(values))} ms (${range(values)}) | ${ratio} |`);
}
