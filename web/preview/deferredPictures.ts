// A long note can hold thousands of pictures. Parsed straight into the page, every <img> asks for
// its picture at once, even when it is far out of view, and each answer (most often a failure for
// a picture that is not there) makes the browser lay the document out again. Parsed here, the
// markup is built in a template, whose content belongs to a document without a window and so
// loads nothing, and each picture is marked to load only when it nears the view. The copies that
// enter the page carry the mark from the moment they exist, so no request starts before it.

/** The nodes of `html` for `document`, with every picture loading only near the view. */
export function parseWithDeferredPictures(document: Document, html: string): DocumentFragment {
  const template = document.createElement('template');
  template.innerHTML = html;
  for (const picture of template.content.querySelectorAll('img')) picture.setAttribute('loading', 'lazy');
  return document.importNode(template.content, true);
}
