// Finishes build/web/ after tools/web/build copied the program into it (node, no npm package):
//  - the build's version: a hash of every file the page loads, written into index.html (with
//    the files' sizes, for the loading bar) and into sw.js (the service worker's cache name and
//    the list of files it keeps);
//  - the brotli (.br) and gzip (.gz) copies of the big files, which tools/web/serve (or any
//    static host set up as docs/web.md says) sends to browsers that take them.
//
//   node tools/web/pack.mjs SRC_DIR OUT_DIR      (src/web and build/web)
import { createHash } from "node:crypto";
import { existsSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const [src, out] = process.argv.slice(2);
if (!src || !out) {
  console.error("usage: node tools/web/pack.mjs SRC_DIR OUT_DIR");
  process.exit(2);
}

// The program's files (downloaded with the build's version in their address) and the page's
// own small ones.
const PROGRAM = ["gobble.js", "gobble.wasm", "gobble.data"];
const icons = readdirSync(join(out, "icons")).filter((f) => f.endsWith(".png")).sort()
  .map((f) => `icons/${f}`);
const PAGE = ["index.html", "manifest.webmanifest", ...icons];
const COMPRESSED = [...PROGRAM, "index.html", "manifest.webmanifest"];

for (const f of [...PROGRAM, ...PAGE.filter((f) => f !== "index.html")])
  if (!existsSync(join(out, f))) {
    console.error(`tools/web/pack.mjs: ${join(out, f)} is missing`);
    process.exit(1);
  }

// The version covers the program, the page's sources (before the version is written in) and
// the service worker's.
const hash = createHash("sha256");
for (const f of [...PROGRAM, ...PAGE.filter((f) => f !== "index.html")])
  hash.update(f).update("\0").update(readFileSync(join(out, f)));
for (const f of ["index.html", "sw.js"]) hash.update(f).update("\0").update(readFileSync(join(src, f)));
const version = hash.digest("hex").slice(0, 12);

const sizes = Object.fromEntries(PROGRAM.map((f) => [f, statSync(join(out, f)).size]));
const build = JSON.stringify({ version, files: sizes });
function fill(file, marker, value) {
  const text = readFileSync(join(src, file), "utf8");
  if (!text.includes(marker)) {
    console.error(`tools/web/pack.mjs: ${join(src, file)} has no ${marker}`);
    process.exit(1);
  }
  writeFileSync(join(out, file), text.replace(marker, value));
}
fill("index.html", "/*@BUILD@*/null", build);
const kept = [...PAGE, ...PROGRAM.map((f) => `${f}?v=${version}`)];
fill("sw.js", "/*@FILES@*/[]", JSON.stringify(kept));
writeFileSync(join(out, "sw.js"),
              readFileSync(join(out, "sw.js"), "utf8").replace('"@VERSION@"', JSON.stringify(version)));

// Compressed copies: the smallest brotli and gzip that the standard libraries make. A copy
// that would not be smaller is left out (the server then sends the file as it is).
const rows = [];
for (const f of COMPRESSED) {
  const raw = readFileSync(join(out, f));
  const br = brotliCompressSync(raw, { params: {
    [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: raw.length,
    [constants.BROTLI_PARAM_LGWIN]: 24 } });
  const gz = gzipSync(raw, { level: 9 });
  for (const [ext, data] of [["br", br], ["gz", gz]]) {
    rmSync(join(out, `${f}.${ext}`), { force: true });
    if (data.length < raw.length) writeFileSync(join(out, `${f}.${ext}`), data);
  }
  rows.push([f, raw.length, gz.length, br.length]);
}
const mb = (n) => (n / 1e6).toFixed(2);
const sum = (i) => rows.reduce((s, r) => s + r[i], 0);
console.log(`tools/web/build: version ${version}; sizes in MB (as built, gzip, brotli):`);
for (const r of rows) console.log(`  ${r[0].padEnd(22)} ${mb(r[1]).padStart(6)} ${mb(r[2]).padStart(6)} ${mb(r[3]).padStart(6)}`);
console.log(`  ${"all".padEnd(22)} ${mb(sum(1)).padStart(6)} ${mb(sum(2)).padStart(6)} ${mb(sum(3)).padStart(6)}`);
