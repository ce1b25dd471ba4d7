#!/usr/bin/env node
// Builds the sample folder's page with glenvor-build under several option
// sets and drives each page in headless Chromium: slide changes by buttons,
// tabs and keys, Show All, the automatic sequence, text buttons in place of
// missing pictures, and a page without slides. No script error is allowed.
//
//   node page-test.js GLENVOR_BUILD EXAMPLES_DIR
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { pathToFileURL } = require('url');

const CHROMIUM = '/usr/bin/chromium';
const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic',
  '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync'];

let passed = 0;
let failed = 0;

function finish() {
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 && passed > 0 ? 0 : 1);
}

function fail(what, detail) {
  failed++;
  console.log(`FAIL ${what}${detail ? `\n     ${detail}` : ''}`);
}

function expectEqual(what, actual, expected) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a === e) {
    passed++;
    console.log(`ok   ${what}`);
  } else {
    fail(what, `got ${a}, expected ${e}`);
  }
}

const [builder, examples] = process.argv.slice(2);
if (!builder || !examples) {
  console.error('usage: node page-test.js GLENVOR_BUILD EXAMPLES_DIR');
  fail('arguments');
  finish();
}

let chromium;
try {
  ({ chromium } = require('playwright-core'));
} catch (e) {
  fail('playwright-core is missing', 'run scripts/setup (npm ci in tests/e2e)');
  finish();
}
if (!fs.existsSync(CHROMIUM)) {
  fail(`${CHROMIUM} is missing`, 'run scripts/setup (apt-get install chromium)');
  finish();
}

const EMPTY_TALK = '<H1>Nothing yet</H1>\n------\n\n\n\n';

// Each run copies the sample folder, builds a page there and checks it.
const runs = [
  { name: 'plain', args: ['--tab-colour', 'C8D4E0', '--slide-colour', 'FFF0D8'],
    checkColours: { tab: 'rgb(200, 212, 224)', slide: 'rgb(255, 240, 216)' } },
  { name: 'show all', showAll: true },
  { name: 'automatic', auto: true, stopBy: 'key' },
  { name: 'show all + automatic', showAll: true, auto: true, stopBy: 'show all' },
  { name: 'no button pictures', showAll: true, removePictures: true },
  { name: 'no slides', showAll: true, auto: true, source: 'Empty.txt', empty: true },
];

function buildPage(run) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'glenvor-e2e-'));
  fs.cpSync(examples, dir, {
    recursive: true,
    filter: (src) => !/\.(htm|BAK)$/.test(src),
  });
  if (run.removePictures) {
    for (const f of ['next.jpg', 'prev.jpg', 'showall.jpg']) fs.rmSync(path.join(dir, f));
  }
  const source = run.source || 'Example.txt';
  if (run.empty) fs.writeFileSync(path.join(dir, source), EMPTY_TALK);
  const args = [...(run.args || [])];
  if (run.showAll) args.push('--show-all');
  if (run.auto) args.push('--auto', '1');
  args.push(source);
  execFileSync(builder, args, { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
  const page = path.join(dir, source.replace(/\.txt$/, '.htm'));
  const paneCount = (fs.readFileSync(page, 'latin1').match(/^var pane\d+ = /gm) || []).length;
  return { dir, page, paneCount };
}

// Numbers (from 1) of the slides whose heading can be seen.
function shown(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll('form[name=tabform] h2'))
    .map((h, i) => (h.checkVisibility() ? i + 1 : 0)).filter((n) => n > 0));
}

const button = (page, call) => page.locator(`div.next[onclick='${call}']`);
const tabNamed = (page, n) => page.getByRole('tab', { name: String(n), exact: true });

async function checkButtons(t, page, run) {
  const calls = ['bumpix()', 'previousix()'];
  if (run.showAll) calls.push('showAllAtOnce()');
  for (const call of calls) {
    const b = button(page, call);
    const box = await b.boundingBox();
    expectEqual(`${t}: ${call} button can be seen`,
      !!box && box.width >= 40 && box.height >= 16 && await b.isVisible(), true);
    if (run.removePictures) {
      const words = { 'bumpix()': 'Next', 'previousix()': 'Previous', 'showAllAtOnce()': 'Show All' };
      expectEqual(`${t}: ${call} button reads ${words[call]}`,
        (await b.innerText()).includes(words[call]) && await b.locator('img').count() === 0, true);
    } else {
      expectEqual(`${t}: ${call} picture loaded`,
        await b.locator('img').evaluate((img) => img.complete && img.naturalWidth > 0), true);
    }
  }
  if (!run.showAll) {
    expectEqual(`${t}: no Show All button`, await button(page, 'showAllAtOnce()').count(), 0);
  }
}

async function checkNavigation(t, page, n) {
  const next = button(page, 'bumpix()');
  const previous = button(page, 'previousix()');
  await previous.click();
  expectEqual(`${t}: Previous stops at the first slide`, await shown(page), [1]);
  await next.click();
  await next.click();
  expectEqual(`${t}: Next twice`, await shown(page), [3]);
  await previous.click();
  expectEqual(`${t}: Previous`, await shown(page), [2]);
  await tabNamed(page, n).click();
  expectEqual(`${t}: tab ${n}`, await shown(page), [n]);
  await next.click();
  expectEqual(`${t}: Next stops at the last slide`, await shown(page), [n]);

  const keys = [['Home', 1], ['ArrowRight', 2], ['ArrowDown', 3], ['PageDown', 4],
    ['ArrowLeft', 3], ['ArrowUp', 2], ['PageUp', 1], ['End', n]];
  const got = [];
  for (const [key] of keys) {
    await page.keyboard.press(key);
    got.push([key, (await shown(page))[0]]);
  }
  expectEqual(`${t}: keys`, got, keys);
}

async function checkShowAll(t, page, n) {
  await button(page, 'showAllAtOnce()').click();
  expectEqual(`${t}: Show All shows every slide`, await shown(page),
    Array.from({ length: n }, (_, i) => i + 1));
  await tabNamed(page, 2).click();
  expectEqual(`${t}: a tab leaves Show All`, await shown(page), [2]);
}

async function checkAutomatic(t, page, run, n) {
  await page.clock.runFor(900);
  expectEqual(`${t}: no step before the delay`, await shown(page), [1]);
  await page.clock.runFor(200);
  expectEqual(`${t}: a step after one second`, await shown(page), [2]);
  await page.clock.runFor(1000);
  expectEqual(`${t}: another step`, await shown(page), [3]);
  if (run.stopBy === 'key') {
    await page.keyboard.press('ArrowLeft');
    await page.clock.runFor(5000);
    expectEqual(`${t}: a key stops the sequence`, await shown(page), [2]);
  } else {
    await button(page, 'showAllAtOnce()').click();
    await page.clock.runFor(5000);
    expectEqual(`${t}: Show All stops the sequence`, (await shown(page)).length, n);
  }
}

async function checkColours(t, page, colours) {
  const got = await page.evaluate(() => {
    const bg = (e) => getComputedStyle(e).backgroundColor;
    const heading = Array.from(document.querySelectorAll('form[name=tabform] h2'))
      .find((h) => h.checkVisibility());
    let area = heading;
    while (area && bg(area) === 'rgba(0, 0, 0, 0)') area = area.parentElement;
    const idle = document.querySelector('[role=tab][aria-selected=false]');
    return { tab: idle && bg(idle), slide: area && bg(area) };
  });
  expectEqual(`${t}: tab and slide colours`, got, colours);
}

async function checkEmpty(t, page) {
  expectEqual(`${t}: no tabs and no slides`,
    [await page.getByRole('tab').count(), (await shown(page)).length], [0, 0]);
  await button(page, 'bumpix()').click();
  await button(page, 'previousix()').click();
  await button(page, 'showAllAtOnce()').click();
  for (const key of ['ArrowRight', 'ArrowLeft', 'Home', 'End']) await page.keyboard.press(key);
  await page.clock.runFor(3000);
  expectEqual(`${t}: buttons, keys and timer do nothing`, (await shown(page)).length, 0);
}

async function runOne(browser, run) {
  const t = run.name;
  let built;
  try {
    built = buildPage(run);
  } catch (e) {
    fail(`${t}: glenvor-build`, String(e.stderr || e.message).trim());
    return;
  }
  const context = await browser.newContext({ viewport: { width: 1100, height: 800 } });
  const page = await context.newPage();
  page.setDefaultTimeout(15000);
  const errors = [];
  page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() !== 'error') return;
    // A missing button picture is expected to be reported by the browser.
    if (run.removePictures && /\.jpg$/.test(m.location().url || '')) return;
    errors.push(`console: ${m.text()}`);
  });
  try {
    if (run.auto) {
      // Page time stands still and moves only when the test says so. The
      // pause lies well ahead, as the clock runs until it is reached.
      await page.clock.install({ time: 0 });
      await page.clock.pauseAt(3600 * 1000);
    }
    await page.goto(pathToFileURL(built.page).href);
    const n = built.paneCount;
    if (!run.empty) {
      expectEqual(`${t}: one tab per slide`,
        [await page.getByRole('tab').count() === n, n >= 4], [true, true]);
      expectEqual(`${t}: slide 1 shown`, await shown(page), [1]);
    }
    await checkButtons(t, page, run);
    if (run.empty) {
      await checkEmpty(t, page);
    } else {
      if (run.checkColours) await checkColours(t, page, run.checkColours);
      if (run.auto) await checkAutomatic(t, page, run, n);
      else await checkNavigation(t, page, n);
      if (run.showAll && !run.auto) await checkShowAll(t, page, n);
    }
  } catch (e) {
    fail(`${t}: page run`, e.message.split('\n')[0]);
  } finally {
    expectEqual(`${t}: no script error`, errors, []);
    await context.close();
    fs.rmSync(built.dir, { recursive: true, force: true });
  }
}

(async () => {
  let browser;
  try {
    // launch() starts Chromium with a fresh, temporary profile.
    browser = await chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_ARGS });
  } catch (e) {
    fail('start Chromium', e.message.split('\n')[0]);
    finish();
  }
  for (const run of runs) await runOne(browser, run);
  await browser.close();
  finish();
})();
