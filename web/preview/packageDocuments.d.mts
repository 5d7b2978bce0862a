export function packageDocuments(): string[];
