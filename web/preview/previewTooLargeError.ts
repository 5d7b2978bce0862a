/** Thrown when a note is too large or too complex to convert within the bounds given. */
export class PreviewTooLargeError extends Error {
  constructor(reason: string) {
    super(reason);
    this.name = 'PreviewTooLargeError';
  }
}
