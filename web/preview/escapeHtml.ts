/**
 * Escapes text for use in HTML element content and double-quoted attribute values.
 * The apostrophe is deliberately left alone: nothing we emit uses single-quoted attributes.
 */
export function escapeHtml(value: unknown): string {
  return String(value)
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;');
}
