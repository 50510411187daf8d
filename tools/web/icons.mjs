// Scales the two square renders tools/web/make-icons makes into the web app's icons (node, no
// npm package: PNG read and written with node's zlib):
//   icon-512.png, icon-192.png      the eater filling the picture (the manifest's "any" icons)
//   maskable-512.png                the eater inside the middle 60 % (phones cut a circle or a
//                                   rounded square out of it)
//   apple-touch-icon.png (180)      for the home screens that read no manifest
//   favicon-32.png                  the browser tab
//
//   node tools/web/icons.mjs FULL.png SMALL.png OUT_DIR
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { deflateSync, inflateSync } from "node:zlib";

const CRC = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// An 8-bit RGB or RGBA PNG without interlacing (what the game's screenshots are) as RGBA.
function readPng(file) {
  const buf = readFileSync(file);
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error(`${file}: not a PNG`);
  let at = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (at < buf.length) {
    const len = buf.readUInt32BE(at), kind = buf.toString("latin1", at + 4, at + 8);
    const body = buf.subarray(at + 8, at + 8 + len);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || (type !== 2 && type !== 6) || body[12] !== 0)
        throw new Error(`${file}: only 8-bit RGB or RGBA PNGs without interlacing are read`);
    } else if (kind === "IDAT") idat.push(body);
    at += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const raw = inflateSync(Buffer.concat(idat));
  const px = new Uint8Array(width * height * 4);
  let prev = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const cur = new Uint8Array(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? cur[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let p = line[i];
      if (filter === 1) p += a;
      else if (filter === 2) p += b;
      else if (filter === 3) p += (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = p & 0xff;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 4; ++k)
        px[(y * width + x) * 4 + k] = k < bpp ? cur[x * bpp + k] : 255;
    prev = cur;
  }
  return { width, height, px };
}

function writePng(file, { width, height, px }) {
  const chunk = (kind, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(kind, 4, "latin1");
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8;
  ihdr[9] = 6;  // RGBA
  const raw = Buffer.alloc(height * (width * 4 + 1));
  for (let y = 0; y < height; ++y)
    Buffer.from(px.buffer, y * width * 4, width * 4).copy(raw, y * (width * 4 + 1) + 1);
  writeFileSync(file, Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", ihdr),
    chunk("IDAT", deflateSync(raw, { level: 9 })), chunk("IEND", Buffer.alloc(0))]));
}

// The picture's middle square scaled to size x size by averaging the source pixels each
// target pixel covers (a clean reduction, no ringing).
function scaled(img, size) {
  const side = Math.min(img.width, img.height);
  const x0 = (img.width - side) / 2, y0 = (img.height - side) / 2, f = side / size;
  const px = new Uint8Array(size * size * 4);
  for (let y = 0; y < size; ++y)
    for (let x = 0; x < size; ++x) {
      const sum = [0, 0, 0, 0];
      let n = 0;
      for (let sy = Math.floor(y0 + y * f); sy < Math.ceil(y0 + (y + 1) * f); ++sy)
        for (let sx = Math.floor(x0 + x * f); sx < Math.ceil(x0 + (x + 1) * f); ++sx) {
          const i = (sy * img.width + sx) * 4;
          for (let k = 0; k < 4; ++k) sum[k] += img.px[i + k];
          ++n;
        }
      for (let k = 0; k < 4; ++k) px[(y * size + x) * 4 + k] = Math.round(sum[k] / n);
    }
  return { width: size, height: size, px };
}

const [fullFile, smallFile, out] = process.argv.slice(2);
if (!out) {
  console.error("usage: node tools/web/icons.mjs FULL.png SMALL.png OUT_DIR");
  process.exit(2);
}
const full = readPng(fullFile), small = readPng(smallFile);
for (const [name, img, size] of [["icon-512.png", full, 512], ["icon-192.png", full, 192],
                                 ["maskable-512.png", small, 512],
                                 ["apple-touch-icon.png", full, 180], ["favicon-32.png", full, 32]])
  writePng(join(out, name), scaled(img, size));
