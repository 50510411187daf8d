// Drives the browser build in headless Chromium over the DevTools protocol (through
// --remote-debugging-pipe, so no npm package is needed). Used by tools/web/smoke.
//
//   node tools/web/chromium.mjs smoke DIR      the page loads level 1, a touch drag steers,
//                                              saves survive a reload, the web app works
//                                              offline; DIR gets screenshots
//   node tools/web/chromium.mjs phone DIR      a phone at density 3, upright and sideways
//   node tools/web/chromium.mjs autoplay [DIR]  the autoplay wins level 1 and plays on to level 2
//   node tools/web/chromium.mjs densities      the same thumb drag at pixel densities 1, 2, 3
//   node tools/web/chromium.mjs bench FRAMES PILE [WxH DENSITY CAP]   the frame rate with a
//                                              pile on the runner
//   node tools/web/chromium.mjs load           sizes over the wire and the first frame's time,
//                                              on localhost and on a slow network
//
// The page is served from build/web by tools/web/serve on a free port of 127.0.0.1. Each run
// has a fresh browser profile, so the game starts as on a first visit.
import { spawn } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { get } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";

const WEB = "build/web";
const WIDTH = 405, HEIGHT = 720;  // CSS pixels: a phone held upright

function fail(message) {
  console.error(`tools/web/smoke: ${message}`);
  process.exitCode = 1;
  throw new Error(message);
}

// tools/web/serve on a free port (or on `port`, to come back where a page was), serving `dir`.
function serve(dir = WEB, port = 0) {
  const proc = spawn("tools/web/serve", ["--port", String(port), "--dir", dir],
                     { stdio: ["ignore", "pipe", "inherit"] });
  const exited = new Promise((resolve) => proc.on("exit", resolve));
  return new Promise((resolve, reject) => {
    let out = "";
    proc.stdout.on("data", (d) => {
      out += d;
      const m = /http:\/\/localhost:(\d+)\//.exec(out);
      if (m) resolve({ port: Number(m[1]), url: `http://127.0.0.1:${m[1]}/`,
                       close: async () => { proc.kill(); await exited; } });
    });
    exited.then((code) => reject(new Error(`tools/web/serve ended (${code}) before serving`)));
  });
}

// One plain HTTP GET from node: the status, the headers and the body's length as sent.
function fetchRaw(url, headers) {
  return new Promise((resolve, reject) => {
    get(url, { headers }, (res) => {
      let length = 0;
      res.on("data", (d) => { length += d.length; });
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, length }));
    }).on("error", reject);
  });
}

// Chromium with the DevTools protocol on file descriptors 3 (to it) and 4 (from it): JSON
// messages ended by a NUL byte.
class Browser {
  constructor(extraFlags) {
    this.profile = mkdtempSync(join(tmpdir(), "gobble-chromium-"));
    const flags = [
      "--headless=new", "--remote-debugging-pipe", "--no-sandbox", "--no-first-run",
      "--no-default-browser-check", "--mute-audio", "--hide-scrollbars",
      // WebGL 2 without a GPU: ANGLE on SwiftShader.
      "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
      `--user-data-dir=${this.profile}`, `--window-size=${WIDTH},${HEIGHT}`, ...extraFlags,
      "about:blank",
    ];
    this.proc = spawn("chromium", flags, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
    this.stderr = "";
    this.proc.stderr.on("data", (d) => { this.stderr += d; });
    // Writing to a Chromium that has quit fails; its questions fail when it exits (below).
    this.proc.stdio[3].on("error", () => {});
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    let buffer = "";
    this.proc.stdio[4].on("data", (chunk) => {
      buffer += chunk.toString("utf8");
      let end;
      while ((end = buffer.indexOf("\0")) >= 0) {
        const msg = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        if (msg.id && this.pending.has(msg.id)) {
          const { resolve, reject } = this.pending.get(msg.id);
          this.pending.delete(msg.id);
          if (msg.error) reject(new Error(`${msg.error.message} (${JSON.stringify(msg.error)})`));
          else resolve(msg.result);
        } else if (msg.method) {
          for (const l of [...this.listeners]) l(msg);
        }
      }
    });
    this.exited = new Promise((resolve) => this.proc.on("exit", resolve));
    // A question still open when Chromium has gone gets no answer: it fails now, not in 60 s.
    this.exited.then(() => {
      for (const { reject } of this.pending.values()) reject(new Error("Chromium exited"));
      this.pending.clear();
    });
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    this.proc.stdio[3].write(JSON.stringify(msg) + "\0");
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        if (this.pending.delete(id)) reject(new Error(`${method}: no answer in 60 s`));
      }, 60000);
      const done = (settle) => (value) => { clearTimeout(timer); settle(value); };
      this.pending.set(id, { resolve: done(resolve), reject: done(reject) });
    });
  }

  // Calls `listener` with every event; the function returned stops that.
  on(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  async close() {
    // Chromium quits on Browser.close, mostly without answering it: wait for it to exit, not
    // for the answer (that waited the full 60 s of a lost answer after every run).
    this.send("Browser.close").catch(() => {});
    await Promise.race([this.exited, new Promise((r) => setTimeout(r, 5000).unref())]);
    if (this.proc.exitCode === null && this.proc.signalCode === null) this.proc.kill("SIGKILL");
    await this.exited;
    try {
      rmSync(this.profile, { recursive: true, force: true, maxRetries: 5 });
    } catch {
      // a profile folder left in the temporary folder is no failure of the game
    }
  }
}

// One page (tab) of the browser, with its console lines collected.
class Page {
  static async open(browser, { width = WIDTH, height = HEIGHT, density = 1, fingers = 1 } = {}) {
    const { targetId } = await browser.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await browser.send("Target.attachToTarget", { targetId, flatten: true });
    const page = new Page(browser, sessionId);
    browser.on((msg) => {
      if (msg.sessionId !== sessionId) return;
      if (msg.method === "Runtime.consoleAPICalled")
        page.console.push(msg.params.args.map((a) => a.value ?? a.description ?? "").join(" "));
      if (msg.method === "Runtime.exceptionThrown")
        page.console.push("exception: " + JSON.stringify(msg.params.exceptionDetails.exception?.description ?? msg.params.exceptionDetails.text));
    });
    await page.send("Runtime.enable");
    await page.send("Page.enable");
    await page.setScreen(width, height, density);
    await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: fingers });
    return page;
  }

  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = [];
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  setScreen(width, height, density = 1) {
    return this.send("Emulation.setDeviceMetricsOverride",
                     { width, height, deviceScaleFactor: density, mobile: true });
  }

  // The next `method` event of this page (listening starts now, before what causes it).
  next(method, seconds = 90) {
    return new Promise((resolve, reject) => {
      const off = this.browser.on((msg) => {
        if (msg.sessionId !== this.sessionId || msg.method !== method) return;
        off();
        clearTimeout(timer);
        resolve(msg.params);
      });
      const timer = setTimeout(() => {
        off();
        reject(new Error(`no ${method} in ${seconds} s`));
      }, seconds * 1000);
    });
  }

  async eval(expression) {
    const r = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  }

  // The game's status (null before the game has started).
  status() {
    return this.eval("window.gobbleStatus ? window.gobbleStatus() : null");
  }

  // Waits (polling every 100 ms of real time) until `test(status)` holds.
  async waitFor(what, test, seconds) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const s = await this.status();
      if (s && test(s)) return s;
      if (Date.now() > end)
        fail(`${what}: not within ${seconds} s (status ${JSON.stringify(s)}; console:\n  ${this.console.join("\n  ")})`);
      await sleep(100);
    }
  }

  // A navigation, or a reload, and the new document's load event. Only then is the page asked
  // anything: a question sent while the old document is going away is answered with
  // "Inspected target navigated or closed" instead of a status.
  async goto(url) {
    const loaded = this.next("Page.loadEventFired");
    await this.send("Page.navigate", { url });
    await loaded;
  }

  async reload() {
    const loaded = this.next("Page.loadEventFired");
    await this.send("Page.reload");
    await loaded;
  }

  async screenshot(file) {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    writeFileSync(file, Buffer.from(data, "base64"));
  }

  touch(type, x, y) {
    return this.send("Input.dispatchTouchEvent",
                     { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
  }

  // Fingers [{x, y, id}]: those that touch (touchStart), move (touchMove) or lift (touchEnd).
  fingers(type, touchPoints) {
    return this.send("Input.dispatchTouchEvent", { type, touchPoints });
  }

  // A key press and release (the key's name, its code and its Windows key code).
  async key(key, code, keyCode) {
    for (const type of ["keyDown", "keyUp"])
      await this.send("Input.dispatchKeyEvent",
                      { type, key, code, windowsVirtualKeyCode: keyCode, text: type === "keyDown" ? key : undefined });
  }

  // A finger drag from (x0, y) sideways by dx CSS pixels in `steps` moves, one per frame or so.
  async drag(x0, y, dx, steps) {
    await this.touch("touchStart", x0, y);
    for (let i = 1; i <= steps; ++i) {
      await sleep(16);
      await this.touch("touchMove", x0 + (dx * i) / steps, y);
    }
    await sleep(200);
    await this.touch("touchEnd", x0 + dx, y);
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// What navigator.vibrate was asked, kept by the page in window.gobbleVibrations (a browser
// without a vibration motor, as headless Chromium, would give no sign of it).
const RECORD_VIBRATION = `navigator.vibrate = function (pattern) {
  (window.gobbleVibrations = window.gobbleVibrations || []).push(pattern);
  return true;
};`;

async function smoke(outDir) {
  let server = await serve();
  const url = server.url;
  const browser = new Browser([]);
  try {
    const page = await Page.open(browser);
    await page.send("Page.addScriptToEvaluateOnNewDocument", { source: RECORD_VIBRATION });

    // The big files come compressed to a browser that takes it, and as they are otherwise.
    for (const f of ["gobble.wasm", "gobble.data", "gobble.js"]) {
      const raw = statSync(join(WEB, f)).size;
      const sent = [];
      for (const [accept, coding] of [["br, gzip", "br"], ["gzip", "gzip"], ["identity", undefined]]) {
        const r = await fetchRaw(`${url}${f}?v=1`, { "Accept-Encoding": accept });
        if (r.status !== 200 || r.headers["content-encoding"] !== coding ||
            r.length !== Number(r.headers["content-length"]) || (coding ? r.length >= raw : r.length !== raw))
          fail(`${f} asked with "${accept}": ${r.status}, ${r.headers["content-encoding"]}, ${r.length} bytes of ${raw}`);
        sent.push(r.length);
      }
      console.log(`tools/web/smoke: ${f} served as brotli ${sent[0]}, gzip ${sent[1]}, plain ${sent[2]} bytes`);
    }

    await page.goto(url);
    // Fresh storage: the start scene hands over to level 1 (scene 1).
    let s = await page.waitFor("level 1 running", (s) => s.scene === 1 && s.frames > 90, 90);
    console.log(`tools/web/smoke: level 1 is running: ${JSON.stringify(s)}`);
    if (!page.console.some((l) => l.includes('"kind":"design"') && l.includes("GameLaunched")))
      fail(`no GameLaunched analytics line on the console:\n  ${page.console.join("\n  ")}`);
    await page.screenshot(join(outDir, "level1.png"));
    // The browser got the compressed copies, and the loading bar counted every byte unpacked.
    const load = await page.eval(`({ download: window.gobbleDownload,
      build: GOBBLE_BUILD,
      wire: performance.getEntriesByType("resource").filter((e) => /gobble\\.(js|wasm|data)/.test(e.name))
        .map((e) => ({ name: e.name.replace(/.*\\//, ""), encoded: e.encodedBodySize, decoded: e.decodedBodySize })) })`);
    const total = Object.values(load.build.files).reduce((a, b) => a + b, 0);
    if (load.download.total !== total || load.download.loaded !== total)
      fail(`the loading bar counted ${load.download.loaded} of ${load.download.total} bytes, the build is ${total}`);
    if (load.wire.length !== 3 || load.wire.some((e) => !(e.encoded > 0 && e.encoded < e.decoded)))
      fail(`the game's files did not come compressed: ${JSON.stringify(load.wire)}`);
    console.log(`tools/web/smoke: downloaded ${JSON.stringify(load.wire)}; the bar counted ${total} bytes`);

    // A finger drags right, then left: the runner follows each way.
    const cx = WIDTH / 2, cy = HEIGHT * 0.75;
    const x0 = s.runner.x;
    await page.drag(cx, cy, 30, 20);
    const right = (await page.status()).runner.x;
    await page.drag(cx, cy, -30, 20);
    const left = (await page.status()).runner.x;
    console.log(`tools/web/smoke: runner at z ${(await page.status()).runner.z.toFixed(1)}, x ${x0.toFixed(2)} -> ${right.toFixed(2)} (drag right) -> ${left.toFixed(2)} (drag left)`);
    if (!(Math.abs(right - x0) > 0.3 && Math.abs(left - right) > 0.3 && Math.sign(right - x0) !== Math.sign(left - right)))
      fail("the touch drags did not steer the runner both ways");
    await page.screenshot(join(outDir, "steered.png"));

    // The pops of the food taken on the way were short pulses of navigator.vibrate.
    s = await page.waitFor("a pop felt in the hand", (s) => s.haptics > 0, 20);
    const pulses = await page.eval("window.gobbleVibrations || []");
    if (!pulses.length || pulses.some((p) => p !== 15))
      fail(`navigator.vibrate was asked ${JSON.stringify(pulses)} (${s.haptics} pulses counted)`);
    console.log(`tools/web/smoke: ${pulses.length} pops called navigator.vibrate(15)`);

    // Sound: the browser lets the audio context play after those touches; the game says so on
    // the console. M mutes, and the choice is kept in localStorage.
    s = await page.waitFor("sound started after the first touches", (s) => s.sound.started, 10);
    const started = page.console.find((l) => l.startsWith("sound: started"));
    if (!started) fail(`no "sound: started" line on the console:\n  ${page.console.join("\n  ")}`);
    const broken = page.console.filter((l) => l.startsWith("exception:") || /audio/i.test(l) && !l.startsWith("sound: started"));
    if (broken.length) fail(`the sound path complained:\n  ${broken.join("\n  ")}`);
    await page.key("m", "KeyM", 77);
    s = await page.waitFor("muted by the M key", (s) => s.sound.muted, 10);
    // The music one step down ([), kept with the mute choice in the player's settings.
    await page.key("[", "BracketLeft", 219);
    s = await page.waitFor("the music turned down by [", (s) => s.sound.musicVolume === 90, 10);
    const settings = JSON.parse((await page.eval('localStorage.getItem("gobble-run-player/settings")')) || "{}");
    if (settings.muted !== true || settings.musicVolume !== 90)
      fail(`the M and [ keys' choices were not kept in localStorage: ${JSON.stringify(settings)}`);
    console.log(`tools/web/smoke: ${started}; M muted it and [ turned the music down: ${JSON.stringify(s.sound)}`);

    // Hidden tab: the game pauses behind the pause menu, which stays up when the tab is shown
    // again; a tap on RESUME lets it go on.
    await page.send("Emulation.setFocusEmulationEnabled", { enabled: false });
    await page.eval("Module._gobble_web_set_hidden(1), 0");
    const f0 = (await page.status()).frames;
    await sleep(500);
    const f1 = (await page.status()).frames;
    if (f1 !== f0 || !(await page.status()).paused) fail(`a hidden game went on (${f0} -> ${f1} frames)`);
    await page.eval("Module._gobble_web_set_hidden(0), 0");
    await sleep(500);
    if ((await page.status()).frames !== f1 || !(await page.status()).paused)
      fail("the game went on when the tab was shown, without a tap on RESUME");
    await page.screenshot(join(outDir, "paused.png"));
    // RESUME's centre on the 1080 x 1920 HUD canvas is (540, 1060) from the bottom-left.
    await page.touch("touchStart", WIDTH / 2, HEIGHT * (1 - 1060 / 1920));
    await sleep(50);
    await page.touch("touchEnd", WIDTH / 2, HEIGHT * (1 - 1060 / 1920));
    await page.waitFor("resume after a tap on RESUME", (s) => !s.paused && s.frames > f1 + 10, 20);

    // The web app: the manifest is read and the page is installable; the service worker keeps
    // this build.
    const manifest = await page.send("Page.getAppManifest");
    if (manifest.errors?.length || !manifest.data)
      fail(`the manifest: ${JSON.stringify(manifest.errors)} (${manifest.url})`);
    const installable = await page.send("Page.getInstallabilityErrors");
    if (installable.installabilityErrors.length)
      fail(`not installable: ${JSON.stringify(installable.installabilityErrors)}`);
    const version = load.build.version;
    const kept = await page.eval(`navigator.serviceWorker.ready.then(async () => {
      for (let i = 0; i < 100 && !navigator.serviceWorker.controller; ++i) await new Promise((r) => setTimeout(r, 100));
      return { controlled: !!navigator.serviceWorker.controller, caches: await caches.keys(),
               files: (await (await caches.open("gobble-run-${version}")).keys()).length };
    })`);
    if (!kept.controlled || JSON.stringify(kept.caches) !== JSON.stringify([`gobble-run-${version}`]) || kept.files < 8)
      fail(`the service worker: ${JSON.stringify(kept)}`);
    console.log(`tools/web/smoke: installable (${manifest.url.replace(/.*\//, "")}); the service worker keeps ${kept.files} files in ${kept.caches}`);

    // Saves live in the page's local storage: after a reload the first launch is not reported
    // again, and the stored level and score are the ones before.
    const before = await page.status();
    page.console.length = 0;
    await page.reload();
    s = await page.waitFor("level running after the reload", (s) => s.frames > 30 && s.scene >= 1, 90);
    if (page.console.some((l) => l.includes("GameLaunched")))
      fail(`after a reload the game reported its first launch again:\n  ${page.console.join("\n  ")}`);
    await page.drag(WIDTH / 2, HEIGHT * 0.75, 10, 10);
    await sleep(300);
    if (!page.console.some((l) => l.includes('"kind":"progression"')))
      fail(`no progression analytics line on the console after the reload:\n  ${page.console.join("\n  ")}`);
    // The session count went on: the quit bookkeeping made as the page closed was kept.
    if (!page.console.some((l) => l.includes('"name":"Session:2:Started"')))
      fail(`no "Session:2:Started" line after the reload:\n  ${page.console.join("\n  ")}`);
    if (s.level !== before.level || s.score !== before.score || s.scene !== before.scene)
      fail(`after a reload level/score/scene changed: ${JSON.stringify(before)} -> ${JSON.stringify(s)}`);
    if (!s.sound.muted) fail("after a reload the sound was on again though M had muted it");
    if (s.sound.musicVolume !== 90) fail(`after a reload the music was at ${s.sound.musicVolume} %, not the 90 % [ left it at`);
    if (s.haptics !== 0 || (await page.eval("(window.gobbleVibrations || []).length")) !== 0)
      fail("muted, the game still vibrated");
    console.log(`tools/web/smoke: after a reload: ${JSON.stringify(s)}`);

    // A stored level is where the next visit starts: with level 2 stored (as finishing level 1
    // stores it), a reload opens level 2. The settings are the first page's: its mute choice
    // alone, which is read once into the settings.
    await page.eval('localStorage.setItem("gobble-run/CurrentLevel", "i:2"), ' +
                    'localStorage.setItem("gobble-run/NewLevel", "i:2"), ' +
                    'localStorage.removeItem("gobble-run-player/settings"), ' +
                    'localStorage.setItem("gobble-run-player/muted", "1")');
    await page.reload();
    s = await page.waitFor("level 2 after storing it", (s) => s.frames > 30, 90);
    if (s.scene !== 2 || s.level !== 2)
      fail(`with level 2 stored the page opened scene ${s.scene}, level ${s.level}`);
    const moved = await page.eval('[localStorage.getItem("gobble-run-player/muted"), localStorage.getItem("gobble-run-player/settings")]');
    if (!s.sound.muted || s.sound.musicVolume !== 100 || moved[0] !== null || !JSON.parse(moved[1] || "{}").muted)
      fail(`the first page's mute choice was not moved into the settings: ${JSON.stringify(s.sound)}, ${JSON.stringify(moved)}`);
    console.log(`tools/web/smoke: with level 2 stored: ${JSON.stringify(s)}`);
    console.log(`tools/web/smoke: console after the reload:\n  ${page.console.join("\n  ")}`);

    // A browser without Web Audio: the game plays silently and says so once.
    const noAudio = await page.send("Page.addScriptToEvaluateOnNewDocument",
                    { source: "delete window.AudioContext; delete window.webkitAudioContext;" });
    page.console.length = 0;
    await page.reload();
    s = await page.waitFor("running without Web Audio", (s) => s.frames > 30, 90);
    const silent = page.console.find((l) => l.startsWith("sound: no audio output"));
    if (s.sound.device || !silent || page.console.some((l) => l.startsWith("exception:")))
      fail(`without Web Audio: ${JSON.stringify(s)}; console:\n  ${page.console.join("\n  ")}`);
    console.log(`tools/web/smoke: without Web Audio: ${silent}; ${s.frames} frames`);
    await page.send("Page.removeScriptToEvaluateOnNewDocument", noAudio);

    // A browser without WebGL 2: a plain message that says what to try, and no download.
    const noGL = await page.send("Page.addScriptToEvaluateOnNewDocument", { source:
      `const get = HTMLCanvasElement.prototype.getContext;
       HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
         return /webgl2/i.test(kind) ? null : get.call(this, kind, ...rest);
       };` });
    await page.reload();
    const shown = await page.eval(`new Promise((done) => setTimeout(() => done({
      text: document.getElementById("message").innerText,
      visible: getComputedStyle(document.getElementById("loading")).display !== "none",
      fetched: performance.getEntriesByType("resource").map((e) => e.name.replace(/.*\\//, "")) }), 1000))`);
    if (!shown.visible || !/WebGL 2/.test(shown.text) || !/Update the browser/.test(shown.text) ||
        /EGL|could not start/i.test(shown.text) || shown.fetched.some((f) => /gobble\./.test(f)))
      fail(`without WebGL 2 the page showed ${JSON.stringify(shown)}`);
    await page.screenshot(join(outDir, "no-webgl2.png"));
    console.log(`tools/web/smoke: without WebGL 2: "${shown.text.split("\n")[0]}"`);
    await page.send("Page.removeScriptToEvaluateOnNewDocument", noGL);

    // The network off: the service worker's copy of the page and of the game reaches the game's
    // first frame.
    await server.close();
    const down = await fetchRaw(url, {}).then(() => "answered", () => "off");
    if (down !== "off") fail("the server still answered after it was stopped");
    await page.reload();
    s = await page.waitFor("the first frame with the network off", (s) => s.frames > 0, 90);
    if ((await page.eval("GOBBLE_BUILD.version")) !== version) fail("offline, another build came up");
    console.log(`tools/web/smoke: with the network off the game runs: ${JSON.stringify(s)}`);

    // A new build on the server replaces the kept one whole: the next visit is the new build
    // (page and program of one version), and the old build's copies are gone.
    const next = mkdtempSync(join(tmpdir(), "gobble-next-build-"));
    try {
      cpSync(WEB, next, { recursive: true });
      const newVersion = "0000" + version.slice(4);
      for (const f of ["index.html", "sw.js"])
        writeFileSync(join(next, f), readFileSync(join(next, f), "utf8").replaceAll(version, newVersion));
      for (const f of ["index.html.br", "index.html.gz"]) rmSync(join(next, f), { force: true });
      server = await serve(next, server.port);
      await page.reload();
      s = await page.waitFor("the new build running", (s) => s.frames > 0, 90);
      const swapped = await page.eval(`(async () => {
        for (let i = 0; i < 100; ++i) {
          const names = await caches.keys();
          if (names.length === 1 && names[0] === "gobble-run-${newVersion}") break;
          await new Promise((r) => setTimeout(r, 100));
        }
        return { page: GOBBLE_BUILD.version, caches: await caches.keys(),
                 program: performance.getEntriesByType("resource").filter((e) => /gobble\\.(wasm|data|js)/.test(e.name))
                   .map((e) => e.name.replace(/.*\\?v=/, "")) };
      })()`);
      if (swapped.page !== newVersion || swapped.program.some((v) => v !== newVersion) ||
          JSON.stringify(swapped.caches) !== JSON.stringify([`gobble-run-${newVersion}`]))
        fail(`after a new build: ${JSON.stringify(swapped)}`);
      console.log(`tools/web/smoke: a new build replaced the kept one: ${JSON.stringify(swapped)}`);
    } finally {
      rmSync(next, { recursive: true, force: true });
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

// A phone at density 3 (390 x 844 points): the drawing is capped at 2 pixels a point (the
// address's ?density=3 lifts the cap); the game keeps clear of a notch (the safe area); held
// sideways, a drag on the dark bar beside the game steers and a small hint says to turn the
// phone; a second finger takes over the steering when the first lifts.
async function phone(outDir) {
  const server = await serve();
  const browser = new Browser([]);
  try {
    const page = await Page.open(browser, { width: 390, height: 844, density: 3, fingers: 2 });
    const notch = await page.send("Emulation.setSafeAreaInsetsOverride",
                                  { insets: { top: 47, bottom: 34 } }).then(() => true, () => false);
    await page.goto(`${server.url}?scene=1`);
    let s = await page.waitFor("level 1 running", (s) => s.scene === 1 && s.frames > 60, 90);
    const layout = () => page.eval(`(() => {
      const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
      const b = document.getElementById("sound").getBoundingClientRect();
      return { pixels: [c.width, c.height], css: [r.width, r.height], top: r.top, left: r.left,
               soundTop: b.top, hint: getComputedStyle(document.getElementById("turn")).display };
    })()`);
    let at = await layout();
    if (Math.abs(at.pixels[0] / at.css[0] - 2) > 0.02)
      fail(`at density 3 the canvas draws ${at.pixels} pixels for ${at.css} points, not 2 a point`);
    if (notch && (at.top < 47 || at.soundTop < 47 + 10 || at.css[1] > 844 - 47 - 34 + 0.5))
      fail(`the game is under the notch: ${JSON.stringify(at)}`);
    if (at.hint !== "none") fail("the turn-your-phone hint shows on a phone held upright");
    await page.screenshot(join(outDir, "phone.png"));
    console.log(`tools/web/smoke: a phone at density 3: ${JSON.stringify(at)}${notch ? "" : " (no safe-area emulation)"}`);

    // A second finger takes over when the first lifts: moving it then still steers.
    const y = 600, x1 = 150, x2 = 250;
    await page.fingers("touchStart", [{ x: x1, y, id: 1 }]);
    await sleep(50);
    await page.fingers("touchStart", [{ x: x1, y, id: 1 }, { x: x2, y, id: 2 }]);
    await sleep(50);
    await page.fingers("touchEnd", [{ x: x1, y, id: 1 }]);
    await sleep(100);
    const xa = (await page.status()).runner.x;
    for (let i = 1; i <= 15; ++i) {
      await sleep(16);
      await page.fingers("touchMove", [{ x: x2 + 2 * i, y, id: 2 }]);
    }
    await sleep(200);
    const xb = (await page.status()).runner.x;
    await page.fingers("touchEnd", [{ x: x2 + 30, y, id: 2 }]);
    if (!(xb - xa > 0.3)) fail(`the second finger did not steer after the first lifted (x ${xa} -> ${xb})`);
    console.log(`tools/web/smoke: the second finger steered on: x ${xa.toFixed(2)} -> ${xb.toFixed(2)}`);

    // Sideways (the notch now on the left): a drag on the bar left of the game steers (back
    // toward the middle); the hint shows.
    if (notch) await page.send("Emulation.setSafeAreaInsetsOverride", { insets: { left: 47, right: 34 } });
    await page.setScreen(844, 390, 3);
    await sleep(500);
    at = await layout();
    if (at.hint === "none") fail("no turn-your-phone hint on a phone held sideways");
    const x0 = (await page.status()).runner.x;
    await page.drag(at.left / 2, 300, -10, 20);
    const x3 = (await page.status()).runner.x;
    if (!(x0 - x3 > 0.3)) fail(`a drag beside the game did not steer (x ${x0} -> ${x3})`);
    await page.screenshot(join(outDir, "phone-sideways.png"));
    console.log(`tools/web/smoke: sideways ${JSON.stringify(at)}; a drag on the bar steered x ${x0.toFixed(2)} -> ${x3.toFixed(2)}`);

    // The cap follows the address.
    await page.setScreen(390, 844, 3);
    await page.goto(`${server.url}?scene=1&density=3`);
    await page.waitFor("level 1 at density 3", (s) => s.frames > 10, 90);
    at = await layout();
    if (Math.abs(at.pixels[0] / at.css[0] - 3) > 0.02) fail(`?density=3 drew ${at.pixels} for ${at.css}`);
  } finally {
    await browser.close();
    await server.close();
  }
}

// The frame rate on level 1 with `pile` items on the runner, at `size` CSS pixels and the
// screen's `density`; `cap` is the page's ?density= (the drawing resolution's cap).
async function bench(frames, pile, size = "540x960", density = 1, cap = undefined) {
  const server = await serve();
  const [width, height] = size.split("x").map(Number);
  const url = `${server.url}?scene=1&pile=${pile}&autoplay&benchmark-frames=${frames}` +
              (cap ? `&density=${cap}` : "");
  // Animation frames as fast as they come, not at the display's rate.
  const browser = new Browser(["--disable-frame-rate-limit", "--disable-gpu-vsync",
                               `--window-size=${width},${height}`]);
  try {
    const page = await Page.open(browser, { width, height, density });
    await page.goto(url);
    const end = Date.now() + 600 * 1000;
    for (;;) {
      const line = page.console.find((l) => l.startsWith("benchmark:"));
      if (line) {
        console.log(line);
        break;
      }
      if (Date.now() > end) fail(`no benchmark line:\n  ${page.console.join("\n  ")}`);
      await sleep(200);
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

// The download and the first frame, each run in a fresh browser (nothing cached): on localhost
// as it is, and on a slow network (DevTools' emulation: `mbps` down, `ms` latency); then the
// second visit, from the service worker's copy with the network off.
async function loadTimes(runs = 3, mbps = 1.6, ms = 150) {
  const server = await serve();
  const rows = [];
  try {
    for (const slow of [false, true])
      for (let i = 0; i < runs; ++i) {
        const browser = new Browser([]);
        try {
          const page = await Page.open(browser, { width: 390, height: 844, density: 3 });
          await page.send("Network.enable");
          if (slow)
            await page.send("Network.emulateNetworkConditions", {
              offline: false, latency: ms, downloadThroughput: (mbps * 1e6) / 8,
              uploadThroughput: (0.75e6) / 8 });
          await page.goto(`${server.url}?scene=1`);
          await page.waitFor("the first frame", (s) => s.frames > 0, 300);
          const got = await page.eval(`new Promise((done) => {
            const wait = () => window.gobbleFirstFrameMs ? done({ first: window.gobbleFirstFrameMs,
              files: performance.getEntriesByType("resource").filter((e) => /gobble\\.(js|wasm|data)/.test(e.name))
                .map((e) => ({ name: e.name.replace(/.*\\//, "").replace(/\\?.*/, ""), wire: e.transferSize, size: e.decodedBodySize })) })
              : setTimeout(wait, 20);
            wait();
          })`);
          let offline = null;
          if (!slow) {
            await page.eval(`navigator.serviceWorker.ready.then(async () => {
              for (let i = 0; i < 100 && !navigator.serviceWorker.controller; ++i) await new Promise((r) => setTimeout(r, 100));
            })`);
            await page.send("Network.emulateNetworkConditions",
                            { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
            await page.reload();
            await page.waitFor("the first frame offline", (s) => s.frames > 0, 120);
            offline = await page.eval(`new Promise((done) => { const w = () => window.gobbleFirstFrameMs ? done(window.gobbleFirstFrameMs) : setTimeout(w, 20); w(); })`);
          }
          rows.push({ slow, first: got.first, offline, files: got.files });
          console.log(`${slow ? `${mbps} Mbps, ${ms} ms` : "localhost"}: first frame ${(got.first / 1000).toFixed(2)} s` +
                      (offline ? `, second visit offline ${(offline / 1000).toFixed(2)} s` : "") +
                      `; ${got.files.map((f) => `${f.name} ${(f.wire / 1e6).toFixed(2)} MB over the wire (${(f.size / 1e6).toFixed(2)} MB)`).join(", ")}`);
        } finally {
          await browser.close();
        }
      }
  } finally {
    await server.close();
  }
  const median = (v) => v.sort((a, b) => a - b)[Math.floor(v.length / 2)];
  const span = (v) => `${(median(v) / 1000).toFixed(2)} s (${(Math.min(...v) / 1000).toFixed(2)}-${(Math.max(...v) / 1000).toFixed(2)})`;
  console.log(`first frame, median (min-max) of ${runs}: localhost ${span(rows.filter((r) => !r.slow).map((r) => r.first))}, ` +
              `${mbps} Mbps ${ms} ms ${span(rows.filter((r) => r.slow).map((r) => r.first))}, ` +
              `second visit offline ${span(rows.filter((r) => !r.slow).map((r) => r.offline))}`);
}

// The built-in player in the browser plays on: it wins level 1, presses NEXT LEVEL on the panel
// and is on level 2 with the level number stored.
async function autoplay(outDir) {
  const server = await serve();
  const url = `${server.url}?scene=1&autoplay`;
  const browser = new Browser(["--disable-frame-rate-limit", "--disable-gpu-vsync"]);
  try {
    const page = await Page.open(browser);
    await page.goto(url);
    const started = Date.now();
    const s = await page.waitFor("level 2 after the autoplay won level 1",
                                 (st) => st && st.scene === 2 && st.level === 2, 600);
    if (outDir) await page.screenshot(join(outDir, "level2.png"));
    console.log(`tools/web/smoke: the autoplay is on level 2 after ${s.frames} frames ` +
                `(${((Date.now() - started) / 1000).toFixed(0)} s)`);
  } finally {
    await browser.close();
    await server.close();
  }
}

// A phone player's thumb at pixel densities 1, 2 and 3 on a 390x844 phone: the ordinary drag
// that once threw the runner off the track at density 3 (150 CSS px right over 1.2 s, then
// lifted) reaches the game as the same 207.7 pixels of the 540-wide reference screen at every
// density, and keeps the runner on the track. (Where the runner ends depends on how the
// browser's frames fall between the game's steps; tests/desktop/steering_rate_test.cpp checks
// the path itself, deterministically.)
async function densities(outDir) {
  const server = await serve();
  const url = `${server.url}?scene=1&mute`;
  const x0 = 195, y = 600, dx = 150, steps = 72;
  const expected = (dx * 540) / 390;
  try {
    for (const density of [1, 2, 3]) {
      const browser = new Browser([]);
      try {
        const page = await Page.open(browser, { width: 390, height: 844, density });
        await page.goto(url);
        let s = await page.waitFor(`level 1 at density ${density}`,
                                   (st) => st.scene === 1 && st.steps > 30, 60);
        await page.touch("touchStart", x0, y);
        s = await page.waitFor("the press reaching the game", (st) => st.pressed, 10);
        // Each move follows the game's steps since the press: a drag over 72 steps (1.2 s).
        const start = s.steps;
        let moved = 0;
        while (moved < steps) {
          s = await page.status();
          const due = Math.min(steps, s.steps - start);
          if (due > moved) {
            moved = due;
            await page.touch("touchMove", x0 + (dx * moved) / steps, y);
          }
        }
        await page.touch("touchEnd", x0 + dx, y);
        // Coasting to a stop with no finger down.
        s = await page.waitFor("the runner coasting to a stop", (st) => st.steps > start + steps + 150, 30);
        if (outDir) await page.screenshot(join(outDir, `density${density}.png`));
        console.log(`tools/web/smoke: density ${density}: the canvas ${s.canvas.join("x")} CSS px; ` +
                    `a ${dx} CSS px drag reached the game as ${s.dragged.toFixed(2)} reference px ` +
                    `and took the runner to x ${s.runner.x.toFixed(2)}`);
        if (Math.abs(s.dragged - expected) > 0.005 * expected)
          fail(`at density ${density} the drag reached the game as ${s.dragged} px, not ${expected.toFixed(2)}`);
        if (Math.abs(s.runner.x) >= 6)  // the track's edge is at 6.5
          fail(`at density ${density} the drag threw the runner off the track (x ${s.runner.x})`);
        if (s.runner.x < 1) fail(`at density ${density} the drag hardly steered (x ${s.runner.x})`);
      } finally {
        await browser.close();
      }
    }
  } finally {
    await server.close();
  }
}

const [command, ...args] = process.argv.slice(2);
try {
  if (command === "smoke") await smoke(args[0]);
  else if (command === "phone") await phone(args[0]);
  else if (command === "autoplay") await autoplay(args[0]);
  else if (command === "densities") await densities(args[0]);
  else if (command === "bench")
    await bench(Number(args[0] || 600), Number(args[1] || 200), args[2], Number(args[3] || 1), args[4]);
  else if (command === "load") await loadTimes(Number(args[0] || 3));
  else fail("usage: chromium.mjs smoke DIR | phone DIR | autoplay [DIR] | densities [DIR] | bench FRAMES PILE [WxH DENSITY CAP] | load [RUNS]");
} catch (e) {
  if (!process.exitCode) console.error(`tools/web/smoke: ${e.stack || e}`);
  process.exitCode = 1;
}
