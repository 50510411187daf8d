// Drives the browser build in headless Chromium over the DevTools protocol (through
// --remote-debugging-pipe, so no npm package is needed). Used by tools/web-smoke.
//
//   node tools/web/chromium.mjs smoke DIR      the page loads level 1, a touch drag steers,
//                                              saves survive a reload; DIR gets screenshots
//   node tools/web/chromium.mjs autoplay [DIR]  the autoplay wins level 1 and plays on to level 2
//   node tools/web/chromium.mjs bench FRAMES PILE   the frame rate with a pile on the runner
//
// The page is served from build/web by a small server on 127.0.0.1 inside this script. Each run
// has a fresh browser profile, so the game starts as on a first visit.
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";

const WEB = "build/web";
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".png": "image/png" };
const WIDTH = 405, HEIGHT = 720;  // CSS pixels: a phone held upright

function fail(message) {
  console.error(`tools/web-smoke: ${message}`);
  process.exitCode = 1;
  throw new Error(message);
}

function serve() {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname));
    const file = join(WEB, path === "/" ? "index.html" : path);
    if (path.includes("..") || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": TYPES[extname(file)] || "application/octet-stream" });
    res.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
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
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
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
          for (const l of this.listeners) l(msg);
        }
      }
    });
    this.exited = new Promise((resolve) => this.proc.on("exit", resolve));
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    this.proc.stdio[3].write(JSON.stringify(msg) + "\0");
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      setTimeout(() => {
        if (this.pending.delete(id)) reject(new Error(`${method}: no answer in 60 s`));
      }, 60000);
    });
  }

  on(listener) { this.listeners.push(listener); }

  async close() {
    try { await this.send("Browser.close"); } catch { this.proc.kill(); }
    await Promise.race([this.exited, new Promise((r) => setTimeout(r, 5000))]);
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
  static async open(browser, width = WIDTH, height = HEIGHT, density = 1) {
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
    await page.send("Emulation.setDeviceMetricsOverride",
                    { width, height, deviceScaleFactor: density, mobile: true });
    await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 1 });
    return page;
  }

  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = [];
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  async eval(expression) {
    const r = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  }

  // The game's status; `old` tells that the page is still the one marked by markOld().
  status() {
    return this.eval("window.gobbleStatus && window.gobbleStatus() ? " +
                     "Object.assign(window.gobbleStatus(), {old: !!window.gobbleOldPage}) : null");
  }

  markOld() { return this.eval("window.gobbleOldPage = true"); }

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

  async goto(url) {
    await this.send("Page.navigate", { url });
  }

  async screenshot(file) {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    writeFileSync(file, Buffer.from(data, "base64"));
  }

  touch(type, x, y) {
    return this.send("Input.dispatchTouchEvent",
                     { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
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

async function smoke(outDir) {
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = new Browser([]);
  try {
    const page = await Page.open(browser);
    await page.goto(url);
    // Fresh storage: the start scene hands over to level 1 (scene 1).
    let s = await page.waitFor("level 1 running", (s) => s.scene === 1 && s.frames > 90, 90);
    console.log(`tools/web-smoke: level 1 is running: ${JSON.stringify(s)}`);
    if (!page.console.some((l) => l.includes('"kind":"design"') && l.includes("GameLaunched")))
      fail(`no GameLaunched analytics line on the console:\n  ${page.console.join("\n  ")}`);
    await page.screenshot(join(outDir, "level1.png"));

    // A finger drags right, then left: the runner follows each way.
    const cx = WIDTH / 2, cy = HEIGHT * 0.75;
    const x0 = s.runner.x;
    await page.drag(cx, cy, 30, 20);
    const right = (await page.status()).runner.x;
    await page.drag(cx, cy, -30, 20);
    const left = (await page.status()).runner.x;
    console.log(`tools/web-smoke: runner at z ${(await page.status()).runner.z.toFixed(1)}, x ${x0.toFixed(2)} -> ${right.toFixed(2)} (drag right) -> ${left.toFixed(2)} (drag left)`);
    if (!(Math.abs(right - x0) > 0.3 && Math.abs(left - right) > 0.3 && Math.sign(right - x0) !== Math.sign(left - right)))
      fail("the touch drags did not steer the runner both ways");
    await page.screenshot(join(outDir, "steered.png"));

    // Sound: the browser lets the audio context play after those touches; the game says so on
    // the console. M mutes, and the choice is kept in localStorage.
    s = await page.waitFor("sound started after the first touches", (s) => s.sound.started, 10);
    const started = page.console.find((l) => l.startsWith("sound: started"));
    if (!started) fail(`no "sound: started" line on the console:\n  ${page.console.join("\n  ")}`);
    const broken = page.console.filter((l) => l.startsWith("exception:") || /audio/i.test(l) && !l.startsWith("sound: started"));
    if (broken.length) fail(`the sound path complained:\n  ${broken.join("\n  ")}`);
    await page.key("m", "KeyM", 77);
    s = await page.waitFor("muted by the M key", (s) => s.sound.muted, 10);
    if ((await page.eval('localStorage.getItem("gobble-run-player/muted")')) !== "1")
      fail("the M key's choice was not kept in localStorage");
    console.log(`tools/web-smoke: ${started}; M muted it: ${JSON.stringify(s.sound)}`);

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

    // Saves live in the page's local storage: after a reload the first launch is not reported again, and the
    // stored level and score are the ones before.
    const before = await page.status();
    await page.markOld();
    page.console.length = 0;
    await page.send("Page.reload");
    s = await page.waitFor("level running after the reload",
                           (s) => !s.old && s.frames > 30 && s.scene >= 1, 90);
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
    console.log(`tools/web-smoke: after a reload: ${JSON.stringify(s)}`);

    // A stored level is where the next visit starts: with level 2 stored (as finishing level 1
    // stores it), a reload opens level 2.
    await page.eval('localStorage.setItem("gobble-run/CurrentLevel", "i:2"), ' +
                    'localStorage.setItem("gobble-run/NewLevel", "i:2")');
    await page.markOld();
    await page.send("Page.reload");
    s = await page.waitFor("level 2 after storing it", (s) => !s.old && s.frames > 30, 90);
    if (s.scene !== 2 || s.level !== 2)
      fail(`with level 2 stored the page opened scene ${s.scene}, level ${s.level}`);
    console.log(`tools/web-smoke: with level 2 stored: ${JSON.stringify(s)}`);
    console.log(`tools/web-smoke: console after the reload:\n  ${page.console.join("\n  ")}`);

    // A browser without Web Audio: the game plays silently and says so once.
    await page.send("Page.addScriptToEvaluateOnNewDocument",
                    { source: "delete window.AudioContext; delete window.webkitAudioContext;" });
    await page.markOld();
    page.console.length = 0;
    await page.send("Page.reload");
    s = await page.waitFor("running without Web Audio", (s) => !s.old && s.frames > 30, 90);
    const silent = page.console.find((l) => l.startsWith("sound: no audio output"));
    if (s.sound.device || !silent || page.console.some((l) => l.startsWith("exception:")))
      fail(`without Web Audio: ${JSON.stringify(s)}; console:\n  ${page.console.join("\n  ")}`);
    console.log(`tools/web-smoke: without Web Audio: ${silent}; ${s.frames} frames`);
  } finally {
    await browser.close();
    server.close();
  }
}

async function bench(frames, pile) {
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/?scene=1&pile=${pile}&autoplay&benchmark-frames=${frames}`;
  // Animation frames as fast as they come, not at the display's rate.
  // The desktop benchmark's window size, for a like-for-like figure.
  const browser = new Browser(["--disable-frame-rate-limit", "--disable-gpu-vsync",
                               "--window-size=540,960"]);
  try {
    const page = await Page.open(browser, 540, 960);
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
    server.close();
  }
}

// The built-in player in the browser plays on: it wins level 1, presses NEXT LEVEL on the panel
// and is on level 2 with the level number stored.
async function autoplay(outDir) {
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/?scene=1&autoplay`;
  const browser = new Browser(["--disable-frame-rate-limit", "--disable-gpu-vsync"]);
  try {
    const page = await Page.open(browser);
    await page.goto(url);
    const started = Date.now();
    const s = await page.waitFor("level 2 after the autoplay won level 1",
                                 (st) => st && st.scene === 2 && st.level === 2, 600);
    if (outDir) await page.screenshot(join(outDir, "level2.png"));
    console.log(`tools/web-smoke: the autoplay is on level 2 after ${s.frames} frames ` +
                `(${((Date.now() - started) / 1000).toFixed(0)} s)`);
  } finally {
    await browser.close();
    server.close();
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
  const url = `http://127.0.0.1:${server.address().port}/?scene=1&mute`;
  const x0 = 195, y = 600, dx = 150, steps = 72;
  const expected = (dx * 540) / 390;
  try {
    for (const density of [1, 2, 3]) {
      const browser = new Browser([]);
      try {
        const page = await Page.open(browser, 390, 844, density);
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
        console.log(`tools/web-smoke: density ${density}: the canvas ${s.canvas.join("x")} CSS px; ` +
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
    server.close();
  }
}

const [command, ...args] = process.argv.slice(2);
try {
  if (command === "smoke") await smoke(args[0]);
  else if (command === "autoplay") await autoplay(args[0]);
  else if (command === "densities") await densities(args[0]);
  else if (command === "bench") await bench(Number(args[0] || 600), Number(args[1] || 200));
  else fail("usage: chromium.mjs smoke DIR | autoplay [DIR] | densities | bench FRAMES PILE");
} catch (e) {
  if (!process.exitCode) console.error(`tools/web-smoke: ${e.stack || e}`);
  process.exitCode = 1;
}
