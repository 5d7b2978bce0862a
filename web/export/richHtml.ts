// The rich form of an HTML document: its style elements followed by its body's content.

/**
 * Parses the document in an inert document (nothing loads, nothing runs) and returns the outer
 * HTML of its style elements in order, then its body's inner HTML; '' when parsing fails or
 * nothing is there.
 */
export function extractRichHtml(source: string): string {
  try {
    const parsed = new DOMParser().parseFromString(source, 'text/html');
    const styles = [...parsed.querySelectorAll('style')].map((style) => style.outerHTML).join('');
    return styles + (parsed.body?.innerHTML ?? '');
  } catch (error) {
    console.warn('HTML 富文本提取失败:', error);
    return '';
  }
}
