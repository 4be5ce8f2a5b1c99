// The browser checks of the test run: the web build (made with its test hooks) driven in
// Debian's headless Chromium through puppeteer-core. Nothing here downloads a browser.
//   node run.js BUILD_DIR
// Prints one line per check and exits 1 when any fails.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve');

const buildDir = path.resolve(process.argv[2] || 'build-web-test');
const storeAddress = process.argv[3] || 'https://play.google.com';
const chromium = process.env.KELVANA_CHROMIUM || '/usr/bin/chromium';
const shotDir = process.env.KELVANA_WEB_SHOTS;  // where to keep the screenshots, if anywhere

const results = [];
async function check(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push(true);
    console.log(`ok    ${name} (${Date.now() - started} ms)`);
  } catch (e) {
    results.push(false);
    console.log(`FAIL  ${name}: ${e && e.message ? e.message : e}`);
  }
}
function expect(condition, what) {
  if (!condition) throw new Error(what);
}

async function launch(userDataDir) {
  const args = ['--headless=new', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
    `--user-data-dir=${userDataDir}`, '--window-size=800,960'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, headless: true, args, defaultViewport: { width: 800, height: 960 } });
}

// Opens a page and records what its console says (and hands each request to `onRequest`).
async function open(browser, url, onRequest) {
  const page = await browser.newPage();
  if (onRequest) page.on('request', (r) => onRequest(r.url()));
  page.log = [];
  page.on('console', (m) => page.log.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => page.log.push({ type: 'error', text: String(e) }));
  page.on('requestfailed', (r) => page.log.push({ type: 'error', text: `request failed: ${r.url()}` }));
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// Waits until the run's squad stands on the track (the gameplay scene is up).
async function waitForSquad(page, timeoutMs = 30000) {
  await page.waitForFunction(() => window.kelvana && window.kelvana._kelvana_test_squad_offset() < 1e29,
    { timeout: timeoutMs, polling: 100 });
  await frames(page, 30);
}

function frames(page, n) {
  return page.evaluate((count) => new Promise((done) => {
    let left = count;
    const tick = () => (--left <= 0 ? done() : requestAnimationFrame(tick));
    requestAnimationFrame(tick);
  }), n);
}

// Distinct colours of the canvas's last frame, counted on a coarse grid.
function canvasColours(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = c.width;
    copy.height = c.height;
    const g = copy.getContext('2d');
    g.drawImage(c, 0, 0);
    const px = g.getImageData(0, 0, copy.width, copy.height).data;
    const seen = new Set();
    for (let y = 0; y < copy.height; y += 7)
      for (let x = 0; x < copy.width; x += 7) {
        const i = (y * copy.width + x) * 4;
        seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
      }
    return seen.size;
  });
}

// A screenshot of the canvas's column of the page.
async function shoot(page, name) {
  const clip = await (await page.$('#canvas')).boundingBox();
  await page.screenshot({ path: path.join(shotDir, name), clip });
}

function errorsOf(page) {
  return page.log.filter((m) => m.type === 'error').map((m) => m.text);
}

async function drag(page, from, to, steps = 20) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let i = 1; i <= steps; ++i) {
    await page.mouse.move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    await frames(page, 1);
  }
  await page.mouse.up();
}

async function main() {
  const server = await serve(buildDir);
  const base = `http://127.0.0.1:${server.address().port}`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvana-chromium-'));
  const browser = await launch(profile);
  try {
    let page;
    await check('the game boots without a console error', async () => {
      page = await open(browser, `${base}/kelvana.html`);
      await waitForSquad(page);
      const errors = errorsOf(page);
      expect(errors.length === 0, `console errors: ${errors.join(' | ')}`);
    });

    await check('a frame of level 1 is a real picture', async () => {
      expect(page, 'no page');
      const colours = await canvasColours(page);
      expect(colours > 40, `only ${colours} colours on the canvas`);
      if (shotDir) await shoot(page, 'web-level1.png');
    });

    await check('a drag steers the squad', async () => {
      expect(page, 'no page');
      const box = await (await page.$('#canvas')).boundingBox();
      const y = box.y + box.height * 0.75;
      // Short drags: the track is narrow, and a squad steered off it loses the level.
      const x = (f) => box.x + box.width * f;
      const before = await page.evaluate(() => window.kelvana._kelvana_test_squad_offset());
      await drag(page, { x: x(0.5), y }, { x: x(0.53), y }, 4);
      const right = await page.evaluate(() => window.kelvana._kelvana_test_squad_offset());
      await drag(page, { x: x(0.53), y }, { x: x(0.47), y }, 8);
      const left = await page.evaluate(() => window.kelvana._kelvana_test_squad_offset());
      expect(right > before + 0.1, `dragging right moved the squad from ${before} to ${right}`);
      expect(left < right - 0.1, `dragging left moved the squad from ${right} to ${left}`);
      await frames(page, 20);
      if (shotDir) await shoot(page, 'web-run.png');
    });

    await check('a save made in one page load is read in the next', async () => {
      expect(page, 'no page');
      // The run has started, so the profile has something to keep; wait for it to be stored.
      const readSave = () => page.evaluate(() => {
        try { return Array.from(window.kelvana.FS.readFile('/kelvana/save.dat')).join(','); } catch (e) { return ''; }
      });
      await page.waitForFunction(() => { try { window.kelvana.FS.stat('/kelvana/save.dat'); return true; } catch (e) { return false; } },
        { timeout: 20000, polling: 100 });
      await page.evaluate(() => new Promise((done) => {
        window.kelvana.onKelvanaStored = done;
        window.kelvana._kelvana_persist();
        setTimeout(done, 3000);
      }));
      const first = await readSave();
      expect(first.length > 0, 'no save file was written');
      await page.reload({ waitUntil: 'load' });
      page.log = [];
      await page.waitForFunction(() => window.kelvana, { timeout: 20000, polling: 50 });
      await waitForSquad(page);
      const restored = await page.evaluate(() => window.kelvana.kelvanaRestoredFiles || []);
      expect(restored.includes('save.dat'), `the browser gave back only [${restored.join(', ')}]`);
      const bad = await page.evaluate(() => window.kelvana.FS.readdir('/kelvana').filter((n) => n.includes('.bad')));
      expect(bad.length === 0, `the stored save was refused: ${bad.join(', ')}`);
      const unread = page.log.filter((m) => /cannot read the save file/.test(m.text));
      expect(unread.length === 0, unread.map((m) => m.text).join(' | '));
      const second = await readSave();
      expect(second.length > 0, 'the save file is gone after the reload');
    });
    if (page) await page.close();

    await check('the playable ad has no external reference', async () => {
      const html = fs.readFileSync(path.join(buildDir, 'playable.html'), 'utf8');
      const size = fs.statSync(path.join(buildDir, 'playable.html')).size;
      expect(size <= 5 * 1024 * 1024, `playable.html is ${size} bytes`);
      const outside = html.split(storeAddress).join('');
      const near = (i) => outside.slice(Math.max(0, i - 40), i + 40);
      const http = outside.search(/https?:/i);
      expect(http < 0, `reference: ${near(http)}`);
      const url = outside.search(/["'(=]\s*\/\/|[a-z]+:\/\//i);
      expect(url < 0, `reference: ${near(url)}`);
    });

    await check('the playable ad plays level 1 from disk to its end card', async () => {
      const requests = [];
      const ad = await open(browser, `file://${path.join(buildDir, 'playable.html')}`, (url) => {
        if (!/^(file|data|blob):/.test(url)) requests.push(url);
      });
      await waitForSquad(ad);
      const errors = errorsOf(ad);
      expect(errors.length === 0, `console errors: ${errors.join(' | ')}`);
      const colours = await canvasColours(ad);
      expect(colours > 40, `only ${colours} colours on the canvas`);
      // Steered off the track the squad falls and the level is lost: the end card takes over,
      // and its Install button opens the store.
      // On a loaded machine the first drag can land before the run takes the finger (the squad
      // then runs on to the finish, which waits for the player): drag again until the card shows.
      const box = await (await ad.$('#canvas')).boundingBox();
      const y = box.y + box.height * 0.75;
      const endCardShown = () => getComputedStyle(document.getElementById('endcard')).display !== 'none';
      let shown = false;
      for (let attempt = 0; attempt < 5 && !shown; ++attempt) {
        await drag(ad, { x: box.x + box.width * 0.5, y }, { x: box.x + box.width * 0.95, y }, 10);
        shown = await ad.waitForFunction(endCardShown, { timeout: 12000, polling: 200 }).then(() => true, () => false);
      }
      expect(shown, 'the end card did not show after five drags off the track');
      const opened = await ad.evaluate(() => {
        let asked = '';
        window.open = (u) => { asked = u; return null; };
        document.getElementById('install').click();
        return asked;
      });
      expect(opened === storeAddress, `the Install button opened '${opened}'`);
      expect(requests.length === 0, `the ad asked for ${requests.join(', ')}`);
      const adErrors = errorsOf(ad);
      expect(adErrors.length === 0, `console errors: ${adErrors.join(' | ')}`);
      if (shotDir) await shoot(ad, 'playable-end-card.png');
      await ad.close();
    });
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  const failed = results.filter((r) => !r).length;
  console.log(failed ? `${failed} of ${results.length} browser checks failed` : `all ${results.length} browser checks passed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
