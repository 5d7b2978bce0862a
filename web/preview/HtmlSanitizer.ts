import createDOMPurify from 'dompurify';

/** The tags a rendered document may keep; everything else is removed and leaves its text. */
export const SANITIZER_ALLOWED_TAGS = (
  'p br b i u s strong em h1 h2 h3 h4 h5 h6 ul ol li blockquote pre code ' +
  'table thead tbody tr th td hr img a span div input'
).split(' ');

// `start` numbers an ordered list from its first item, `align` carries a table column's alignment,
// `type`, `checked` and `disabled` make a task item's check box.
export const SANITIZER_ALLOWED_ATTR = [
  'class',
  'id',
  'href',
  'src',
  'alt',
  'title',
  'data-line',
  'start',
  'align',
  'type',
  'checked',
  'disabled',
];

/** DOMPurify's default address expression without the sms: and matrix: schemes. */
export const SANITIZER_URI_REGEXP =
  /^(?:(?:(?:f|ht)tps?|mailto|tel|callto|cid|xmpp):|[^a-z]|[a-z+.\-]+(?:[^a-z+.\-:]|$))/i;

// A private instance: nothing else in the page can change the configuration it was given.
const purifier = createDOMPurify(window);
purifier.setConfig({
  ALLOWED_TAGS: SANITIZER_ALLOWED_TAGS,
  ALLOWED_ATTR: SANITIZER_ALLOWED_ATTR,
  ADD_ATTR: ['target'],
  ALLOWED_URI_REGEXP: SANITIZER_URI_REGEXP,
  ADD_DATA_URI_TAGS: [],
  SAFE_FOR_TEMPLATES: false,
});

// The one input a document may hold is a task item's check box, and it shows the task's state
// without taking a click: any input becomes a disabled check box.
purifier.addHook('afterSanitizeAttributes', (node) => {
  if (node.nodeName !== 'INPUT') return;
  node.setAttribute('type', 'checkbox');
  node.setAttribute('disabled', '');
});

/** Sanitised HTML: scripts, styles, event handlers and unsafe addresses never survive. */
export function HtmlSanitizer(html: string): string {
  return purifier.sanitize(html);
}
