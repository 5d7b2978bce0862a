import type { MarkedExtension } from 'marked';

// marked tries its setext-heading rule at the start of every paragraph. In WebKit's engine that
// one expression costs hundreds of microseconds even on a short paragraph, which dominates
// converting a long note. It can only match when an underline line ("===" or "---") follows before
// the paragraph's first blank line, so without one the rule is answered "no match" at once;
// otherwise (returning false) marked runs its own rule.
const BLANK_LINE_AHEAD = /\n\s*?\n/;
const UNDERLINE = /\n {0,3}(?:=+|-+) *(?:\n|$)/;

export const setextShortcut: MarkedExtension = {
  tokenizer: {
    lheading(src: string) {
      const end = src.search(BLANK_LINE_AHEAD);
      const block = end === -1 ? src : src.slice(0, end);
      return UNDERLINE.test(block) ? false : undefined;
    },
  },
};
