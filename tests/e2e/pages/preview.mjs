// Page object of the preview: the pane beside the editor, its rendered document or the sandboxed
// frame of an HTML document, and the scroll containers that scroll together.
import { waitFor } from '../app.mjs';

const byTestId = (id) => `[data-testid="${id}"]`;
const DOCUMENT = byTestId('rendered-document');
const FRAME = byTestId('html-preview-frame');
const PREVIEW_SCROLL = byTestId('preview-scroll');
const EDITOR_SCROLL = byTestId('editor-scroll');

export function preview(app) {
  return {
    /** The rendered document's text ('' while none is shown). */
    text: () => app.script('return document.querySelector(arguments[0])?.textContent ?? ""', DOCUMENT),

    html: () => app.script('return document.querySelector(arguments[0])?.innerHTML ?? ""', DOCUMENT),

    /** Waits until the rendered document satisfies `check(html)`. */
    async waitForHtml(check, what) {
      return waitFor(async () => {
        const html = await this.html();
        return check(html) && html;
      }, what);
    },

    /** The attributes of the HTML document's frame, or null without one. */
    frame: () =>
      app.script(
        `const frame = document.querySelector(arguments[0]);
         return frame && { sandbox: frame.getAttribute('sandbox'), srcdoc: frame.getAttribute('srcdoc'),
                           title: frame.title, src: frame.getAttribute('src') };`,
        FRAME,
      ),

    frameElement: () => app.find(FRAME),

    /** The highlight style link: its address and whether its rules arrived. */
    highlightStyle: () =>
      app.script(`const link = document.getElementById('hljs-theme');
        let rules = 0;
        try { rules = link?.sheet?.cssRules.length ?? 0; } catch { rules = -1; }
        return link && { href: link.getAttribute('href'), rules, links: document.querySelectorAll('link#hljs-theme').length };`),

    /** Scrolls a container ('editor' or 'preview') to a fraction of its range, as the user would. */
    scrollTo: (which, fraction) =>
      app.script(
        `const el = document.querySelector(arguments[0]);
         el.scrollTop = (el.scrollHeight - el.clientHeight) * arguments[1];`,
        which === 'editor' ? EDITOR_SCROLL : PREVIEW_SCROLL,
        fraction,
      ),

    /** Resolves once neither container has moved for three animation frames. */
    settleScrolling: () =>
      app.driver.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         const els = [document.querySelector(arguments[0]), document.querySelector(arguments[1])];
         let last = '', still = 0;
         const tick = () => {
           const now = els.map((el) => el.scrollTop).join();
           still = now === last ? still + 1 : 0;
           last = now;
           if (still >= 3) done(); else requestAnimationFrame(tick);
         };
         requestAnimationFrame(tick);`,
        EDITOR_SCROLL,
        PREVIEW_SCROLL,
      ),

    /** Each container's scroll position as a fraction of its range. */
    scrollFractions: () =>
      app.script(
        `const at = (css) => { const el = document.querySelector(css);
           return el.scrollTop / (el.scrollHeight - el.clientHeight); };
         return { editor: at(arguments[0]), preview: at(arguments[1]) };`,
        EDITOR_SCROLL,
        PREVIEW_SCROLL,
      ),

    /**
     * Where the heading with `text` stands: its top against the top of the preview's view, and the
     * view's height; null while it is not laid out.
     */
    headingPlace: (text) =>
      app.script(
        `const scroll = document.querySelector(arguments[0]);
         const heading = [...scroll.querySelectorAll('h1, h2, h3')].find((h) => h.textContent === arguments[1]);
         return heading ? { top: heading.getBoundingClientRect().top - scroll.getBoundingClientRect().top,
                            view: scroll.clientHeight } : null;`,
        PREVIEW_SCROLL,
        text,
      ),

    /** The text of the first heading whose top is in the preview's view, or null. */
    topHeading: () =>
      app.script(
        `const scroll = document.querySelector(arguments[0]);
         const top = scroll.getBoundingClientRect().top;
         const heading = [...scroll.querySelectorAll('h1, h2, h3')].find((h) => h.getBoundingClientRect().top >= top - 1);
         return heading ? heading.textContent : null;`,
        PREVIEW_SCROLL,
      ),

    /**
     * The pictures laid out in the rendered document, in order: alternative text, top against the
     * top of the preview's view, whether loaded, and the laid-out block that holds each (null when
     * the document is laid out whole).
     */
    pictures: () =>
      app.script(
        `const scroll = document.querySelector(arguments[0]);
         const top = scroll.getBoundingClientRect().top;
         return [...scroll.querySelectorAll(arguments[1] + ' img')].map((img) => ({
           alt: img.alt,
           top: img.getBoundingClientRect().top - top,
           loaded: img.complete && img.naturalWidth > 0,
           block: img.closest('[data-preview-block]')?.getAttribute('data-preview-block') ?? null,
         }));`,
        PREVIEW_SCROLL,
        DOCUMENT,
      ),

    /** Scrolls the preview by `pixels`, as the user would. */
    scrollBy: (pixels) =>
      app.script('document.querySelector(arguments[0]).scrollTop += arguments[1];', PREVIEW_SCROLL, pixels),

    /** The height of the preview's view. */
    viewHeight: () => app.script('return document.querySelector(arguments[0]).clientHeight;', PREVIEW_SCROLL),

    /** The pane's and a rendered element's boxes in window pixels. */
    boxes: (css) =>
      app.script(
        `const box = (el) => { const r = el.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; };
         return { pane: box(document.querySelector(arguments[0])), element: box(document.querySelector(arguments[1])) };`,
        byTestId('preview-pane'),
        css,
      ),
  };
}
