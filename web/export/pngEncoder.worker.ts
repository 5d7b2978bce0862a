// Encodes a drawn capture as PNG away from the page's script thread: a tall capture takes about
// a second to encode, during which the editor would not answer keys.
/// <reference lib="webworker" />

self.onmessage = async (event: MessageEvent<ImageBitmap>) => {
  const bitmap = event.data;
  try {
    // The bitmap becomes the canvas's content without being drawn again.
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('bitmaprenderer');
    if (!context) throw new Error('no bitmap context');
    context.transferFromImageBitmap(bitmap);
    const blob = await canvas.convertToBlob({ type: 'image/png' });
    const buffer = await blob.arrayBuffer();
    (self as unknown as Worker).postMessage({ ok: true, buffer }, [buffer]);
  } catch (error) {
    (self as unknown as Worker).postMessage({ ok: false, message: String(error) });
  } finally {
    bitmap.close();
  }
};
