// The PNG bytes of a drawn canvas. Encoding runs in a worker where the web view offers one with
// off-screen canvases; otherwise, or when that fails, through the canvas's PNG data address.
import { pngBytesOf } from './imageBytes';

type WorkerAnswer = { ok: true; buffer: ArrayBuffer } | { ok: false; message: string };

function encodeInWorker(canvas: HTMLCanvasElement): Promise<Uint8Array> {
  return createImageBitmap(canvas).then(
    (bitmap) =>
      new Promise<Uint8Array>((resolve, reject) => {
        const worker = new Worker(new URL('./pngEncoder.worker.ts', import.meta.url), { type: 'module' });
        const finish = () => worker.terminate();
        worker.onmessage = (event: MessageEvent<WorkerAnswer>) => {
          finish();
          if (event.data.ok) resolve(new Uint8Array(event.data.buffer));
          else reject(new Error(event.data.message));
        };
        worker.onerror = (event) => {
          finish();
          reject(new Error(event.message || 'PNG worker failed'));
        };
        worker.postMessage(bitmap, [bitmap]);
      }),
  );
}

const workerEncodingAvailable = () =>
  typeof Worker !== 'undefined' &&
  typeof OffscreenCanvas !== 'undefined' &&
  typeof createImageBitmap !== 'undefined';

/** PNG bytes of the canvas; throws when neither way gives a PNG (e.g. a canvas past its limits). */
export async function encodePng(canvas: HTMLCanvasElement): Promise<Uint8Array> {
  if (workerEncodingAvailable()) {
    try {
      return pngBytesOf(await encodeInWorker(canvas));
    } catch (error) {
      console.warn('PNG 编码线程失败，改用页面编码:', error);
    }
  }
  return pngBytesOf(canvas.toDataURL('image/png'));
}
