// Generated notes for the benchmarks: deterministic Markdown of a given number of lines with
// headings, paragraphs, lists, quotes, tables and fenced code in several languages, and
// optionally image lines carrying a data URL of a given size.

const WORDS =
  'the quick brown fox jumps over a lazy dog while seven wizards quietly judge boxing matches'.split(' ');

function sentence(seed, words) {
  const out = [];
  for (let i = 0; i < words; i++) out.push(WORDS[(seed * 7 + i * 13) % WORDS.length]);
  return out.join(' ');
}

const CODE = {
  js: ['function add(a, b) {', '  return a + b;', '}'],
  python: ['def add(a, b):', '    return a + b'],
  cpp: ['int add(int a, int b) {', '  return a + b;', '}'],
  css: ['.note { color: #333; }'],
};
const LANGUAGES = Object.keys(CODE);

/** One block of Markdown lines; `n` picks its kind and words. */
function block(n) {
  switch (n % 8) {
    case 0:
      return [`## Section ${n}: ${sentence(n, 4)}`, ''];
    case 1:
    case 2:
      return [
        `${sentence(n, 9)} with **bold**, *italic* and \`code\` and a [link](https://example.com/${n}).`,
        '',
      ];
    case 3:
      return [`- ${sentence(n, 5)}`, `- ${sentence(n + 1, 6)}`, `  - ${sentence(n + 2, 4)}`, ''];
    case 4:
      return [`> ${sentence(n, 8)}`, ''];
    case 5:
      return [
        '| name | value | note |',
        '| --- | --- | --- |',
        `| ${n} | ${n * 3} | ${sentence(n, 3)} |`,
        '',
      ];
    case 6: {
      const language = LANGUAGES[n % LANGUAGES.length];
      return ['```' + language, ...CODE[language], '```', ''];
    }
    default:
      return [`${n % 10}. ${sentence(n, 7)}`, ''];
  }
}

/** An image line whose data URL is about `bytes` long. */
export function imageLine(index, bytes) {
  const unit =
    'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg';
  const data = unit.repeat(Math.ceil(bytes / unit.length)).slice(0, bytes);
  return `![picture ${index}](data:image/png;base64,${data})`;
}

/**
 * A note of exactly `lines` lines; `images` image lines of `imageBytes` each are spread evenly
 * through it, replacing text lines.
 */
export function generateNote({ lines, images = 0, imageBytes = 100_000 }) {
  const out = [];
  for (let n = 0; out.length < lines; n++) out.push(...block(n));
  out.length = lines;
  for (let i = 0; i < images; i++) {
    out[Math.floor(((i + 0.5) * lines) / images)] = imageLine(i + 1, imageBytes);
  }
  return out.join('\n');
}

/** The smallest generated note of at least `bytes` bytes. */
export function noteOfBytes(bytes) {
  let lines = 10;
  while (Buffer.byteLength(generateNote({ lines })) < bytes) lines = Math.ceil(lines * 1.05);
  return generateNote({ lines });
}
