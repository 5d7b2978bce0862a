export const XSS_VECTORS: readonly string[];
