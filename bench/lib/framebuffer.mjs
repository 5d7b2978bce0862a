// Xvfb's screen read straight from its framebuffer, mapped to a file (scripts/bench starts Xvfb
// with -fbdir and names the file in QUILLMERE_FRAMEBUFFER): a frame costs a file read and no
// screenshot tool, so frames can be polled every few milliseconds.
import { closeSync, fstatSync, openSync, readSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

/** Frames of Xvfb's screen, read straight from its mapped framebuffer file. */
export class Framebuffer {
  constructor(file) {
    this.fd = openSync(file, 'r');
    this.size = fstatSync(this.fd).size;
  }

  grab() {
    const frame = Buffer.allocUnsafe(this.size);
    readSync(this.fd, frame, 0, this.size, 0);
    return new Uint32Array(frame.buffer, frame.byteOffset, this.size >> 2);
  }

  close() {
    closeSync(this.fd);
  }
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

/** An XWD frame of Xvfb's 32-bit screen as PNG bytes (for looking at, not for measuring). */
export function framePng(frame) {
  const bytes = Buffer.from(frame.buffer, frame.byteOffset, frame.byteLength);
  const header = bytes.readUInt32BE(0);
  const width = bytes.readUInt32BE(16);
  const height = bytes.readUInt32BE(20);
  const stride = bytes.readUInt32BE(48);
  const start = header + bytes.readUInt32BE(76) * 12;
  const raw = Buffer.alloc(height * (width * 3 + 1));
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const from = start + y * stride + x * 4;
      const to = y * (width * 3 + 1) + 1 + x * 3;
      raw[to] = bytes[from + 2];
      raw[to + 1] = bytes[from + 1];
      raw[to + 2] = bytes[from];
    }
  }
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

/** The pixels of `area` of an XWD frame, copied out row by row. */
export function crop(frame, area) {
  const bytes = Buffer.from(frame.buffer, frame.byteOffset, frame.byteLength);
  const header = bytes.readUInt32BE(0);
  const stride = bytes.readUInt32BE(48);
  const start = header + bytes.readUInt32BE(76) * 12;
  const out = Buffer.alloc(area.width * area.height * 4);
  for (let y = 0; y < area.height; y++) {
    const from = start + (area.y + y) * stride + area.x * 4;
    bytes.copy(out, y * area.width * 4, from, from + area.width * 4);
  }
  return new Uint32Array(out.buffer, out.byteOffset, out.byteLength >> 2);
}

/** How many pixels of two frames or crops of one size differ. */
export function differing(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) n++;
  return n;
}
