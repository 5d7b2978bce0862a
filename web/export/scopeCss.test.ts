import { describe, expect, it } from 'vitest';
import { scopeCss } from './scopeCss';

describe('scopeCss', () => {
  it.each([
    ['h1 { color: red; }', '#c h1 { color: red; }'],
    ['th, td { padding: 0; }', '#c th, #c td { padding: 0; }'],
    ['/* note { } */\n.hljs {\n  color: #fff\n}', '\n#c .hljs {\n  color: #fff\n}'],
    ['body { margin: 0 } a:hover { x: y }', '#c { margin: 0 } #c a:hover { x: y }'],
    ['pre code.hljs,\n.hljs-title.class_ { a: b }', '#c pre code.hljs, #c .hljs-title.class_ { a: b }'],
  ])('%j becomes %j', (css, scoped) => {
    const spaced = (text: string) => text.replace(/\s+/g, ' ').trim();
    expect(spaced(scopeCss(css, '#c'))).toBe(spaced(scoped));
  });
});
