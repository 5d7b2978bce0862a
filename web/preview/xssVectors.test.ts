import { describe, expect, it } from 'vitest';
import { HtmlSanitizer, SANITIZER_ALLOWED_ATTR, SANITIZER_ALLOWED_TAGS } from './HtmlSanitizer';
import { convertMarkdown } from './MarkdownRenderer';
import { XSS_VECTORS } from './xssVectors.mjs';

const TAGS = new Set(SANITIZER_ALLOWED_TAGS);
const ATTRIBUTES = new Set([...SANITIZER_ALLOWED_ATTR, 'target']);
const SCRIPT_SCHEME = /^(?:javascript|vbscript|data):/;
// An image element never runs script, an SVG image included: data images are allowed.
const IMAGE_DATA = /^data:image\//;

/** What in `html`, once the page parses it, could run script or reach out; empty when nothing. */
function unsafeParts(html: string): string[] {
  const host = document.createElement('div');
  host.innerHTML = html;
  const found: string[] = [];
  for (const element of host.querySelectorAll('*')) {
    const tag = element.localName;
    if (!TAGS.has(tag) || element.namespaceURI !== 'http://www.w3.org/1999/xhtml') found.push(`<${tag}>`);
    for (const { name, value } of element.attributes) {
      if (!ATTRIBUTES.has(name) && !/^(?:data|aria)-[\w-]+$/.test(name)) found.push(`${tag} ${name}`);
      if (name === 'href' || name === 'src') {
        // As a browser reads an address: control characters and white space do not count.
        const address = value.replace(/[\u0000-\u0020]/g, '').toLowerCase();
        const dataImage = tag === 'img' && name === 'src' && IMAGE_DATA.test(address);
        if (SCRIPT_SCHEME.test(address) && !dataImage) found.push(`${tag} ${name}=${value}`);
      }
    }
  }
  return found;
}

/** The HTML as the page holds it after showing it twice: parsing again must not change it. */
function reparsed(html: string): string {
  const host = document.createElement('div');
  host.innerHTML = html;
  const again = document.createElement('div');
  again.innerHTML = host.innerHTML;
  return again.innerHTML;
}

describe('known cross-site scripting vectors', () => {
  it('are many and distinct', () => {
    expect(new Set(XSS_VECTORS).size).toBe(XSS_VECTORS.length);
    expect(XSS_VECTORS.length).toBeGreaterThanOrEqual(80);
  });

  it.each(XSS_VECTORS.map((vector) => [vector]))('%j leaves nothing that runs or reaches out', (vector) => {
    for (const html of [HtmlSanitizer(vector), convertMarkdown(vector)]) {
      expect(unsafeParts(html), html).toEqual([]);
      // Mutation: what the sanitiser wrote means the same when parsed again.
      const once = reparsed(html);
      expect(reparsed(once)).toBe(once);
      expect(unsafeParts(once), once).toEqual([]);
      // Sanitising the sanitised result changes nothing.
      expect(HtmlSanitizer(html)).toBe(html);
    }
  });
});
