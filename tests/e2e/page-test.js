#!/usr/bin/env node
// Builds the sample folder's page with glenvor-build under several option
// sets and drives each page in headless Chromium: slide changes by buttons,
// tabs, keys and swipes, the tab strip's keyboard focus, the slide in the
// address (links, Back and Forward, reload), full screen, Show All and
// printing, the automatic sequence, text buttons in place of missing
// pictures, a page without slides and one with many, the layout at a large
// and a small window, and axe-core's accessibility rules in each state. No
// script error is allowed.
//
//   node page-test.js GLENVOR_BUILD EXAMPLES_DIR
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { pathToFileURL } = require('url');

const { CHROMIUM, launchChromium } = require('./chromium');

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
let axeScript;
try {
  ({ chromium } = require('playwright-core'));
  axeScript = require.resolve('axe-core/axe.min.js');
} catch (e) {
  fail('playwright-core or axe-core is missing', 'run scripts/setup --test (npm ci in tests/e2e)');
  finish();
}
if (!fs.existsSync(CHROMIUM)) {
  fail(`${CHROMIUM} is missing`, 'run scripts/setup --test (apt-get install chromium)');
  finish();
}

const EMPTY_TALK = '<H1>Nothing yet</H1>\n------\n\n\n\n';

// A talk of many short slides, each with a heading of its own; slide 2 is
// too long for any window and slide 3 is written right to left (UTF-8).
function manyTalk(count) {
  const lines = ['<H1>Many slides</H1>', '------'];
  for (let k = 1; k <= count; k++) {
    if (k === 2) {
      const long = Array.from({ length: 80 }, (_, i) => `* long slide, line ${i + 1}`);
      lines.push('Slide 2', ...long, '');
    } else if (k === 3) {
      // "Slide 3" and "Hello world" in Hebrew.
      lines.push('\u05e9\u05e7\u05d5\u05e4\u05d9\u05ea 3',
        '\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd', '');
    } else {
      lines.push(`Slide ${k}`, `Point one of slide ${k}`, '* a bullet', '+ a numbered item', '');
    }
  }
  return lines.join('\n');
}

// The window sizes a talk is shown at: a room's projector and a phone.
const LARGE = { width: 1920, height: 1080 };
const SMALL = { width: 400, height: 800 };

// Each run copies the sample folder, builds a page there and checks it.
const runs = [
  { name: 'plain', args: ['--tab-colour', 'C8D4E0', '--slide-colour', 'FFF0D8'],
    checkColours: { tab: 'rgb(200, 212, 224)', slide: 'rgb(255, 240, 216)' },
    axe: true, address: true, tabKeys: true, fullScreen: true, touch: true },
  { name: 'show all', showAll: true, axe: true, layout: true },
  { name: 'automatic', auto: true, stopBy: 'key' },
  { name: 'show all + automatic', showAll: true, auto: true, stopBy: 'show all' },
  { name: 'no button pictures', showAll: true, removePictures: true, axe: true },
  { name: 'no slides', showAll: true, auto: true, source: 'Empty.txt', talk: EMPTY_TALK,
    empty: true },
  { name: 'many slides', showAll: true, source: 'Many.txt', talk: manyTalk(1000), many: true,
    layout: true },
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
  if (run.talk) fs.writeFileSync(path.join(dir, source), run.talk);
  const args = [...(run.args || [])];
  if (run.showAll) args.push('--show-all');
  if (run.auto) args.push('--auto', '1');
  args.push(source);
  execFileSync(builder, args, { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
  const page = path.join(dir, source.replace(/\.txt$/, '.htm'));
  const paneCount = (fs.readFileSync(page, 'latin1').match(/^var pane\d+ = /gm) || []).length;
  return { dir, page, paneCount };
}

// Numbers (from 1) of the slides whose heading can be seen, told apart by
// the heading that each slide's script string holds.
function shown(page) {
  return page.evaluate(() => {
    if (!window.testHeadings) {
      window.testHeadings = [];
      const scratch = document.createElement('template');
      for (let k = 1; typeof window[`pane${k}`] === 'string'; k++) {
        scratch.innerHTML = window[`pane${k}`];
        const h = scratch.content.querySelector('h2');
        window.testHeadings.push(h ? h.textContent : null);
      }
    }
    return Array.from(document.querySelectorAll('form[name=tabform] h2'))
      .filter((h) => h.checkVisibility())
      .map((h) => window.testHeadings.indexOf(h.textContent) + 1);
  });
}

const button = (page, call) => page.locator(`div.next[onclick='${call}']`);
const tabNamed = (page, n) => page.getByRole('tab', { name: String(n), exact: true });
// The caption of the tab that has the keyboard focus, or what else has it.
const focused = (page) => page.evaluate(() => {
  const e = document.activeElement;
  if (!e || e === document.body) return 'nothing';
  if (e.getAttribute('role') === 'tab') return `tab ${e.textContent}`;
  return e.getAttribute('role') || e.tagName;
});

// The button pictures stay small.
function checkPictureSizes() {
  const sizes = ['next.jpg', 'prev.jpg', 'showall.jpg']
    .map((f) => [f, fs.statSync(path.join(examples, f)).size < 10 * 1024]);
  expectEqual('button pictures under 10 KB each', sizes,
    [['next.jpg', true], ['prev.jpg', true], ['showall.jpg', true]]);
}

async function checkButtons(t, page, run) {
  const calls = ['bumpix()', 'previousix()'];
  if (run.showAll) calls.push('showAllAtOnce()');
  const names = { 'bumpix()': 'Next', 'previousix()': 'Previous', 'showAllAtOnce()': 'Show All' };
  for (const call of calls) {
    const b = button(page, call);
    const box = await b.boundingBox();
    expectEqual(`${t}: ${call} button can be seen`,
      !!box && box.width >= 40 && box.height >= 16 && await b.isVisible(), true);
    if (run.removePictures) {
      expectEqual(`${t}: ${call} button reads ${names[call]}`,
        (await b.innerText()).includes(names[call]) && await b.locator('img').count() === 0, true);
    } else {
      expectEqual(`${t}: ${call} picture loaded, drawn at twice its size`,
        await b.locator('img').evaluate((img) => img.complete && img.naturalWidth > 0 &&
          img.naturalWidth >= 2 * img.width * 0.9), true);
    }
    expectEqual(`${t}: ${call} is a button named ${names[call]} in the Tab order`,
      await b.evaluate((e) => [e.getAttribute('role'), e.tabIndex]), ['button', 0]);
    await expectName(t, page, call, names[call]);
  }
  if (!run.showAll) {
    expectEqual(`${t}: no Show All button`, await button(page, 'showAllAtOnce()').count(), 0);
  }
}

async function expectName(t, page, call, name) {
  expectEqual(`${t}: ${call} found by its name`,
    await page.getByRole('button', { name, exact: true })
      .evaluateAll((found) => found.map((e) => e.getAttribute('onclick'))),
    [call]);
}

// Enter and Space press a focused button.
async function checkButtonKeys(t, page) {
  const got = [];
  await page.keyboard.press('Home');
  for (const [call, key] of [['bumpix()', 'Enter'], ['bumpix()', ' '], ['previousix()', 'Enter']]) {
    await button(page, call).focus();
    await page.keyboard.press(key);
    got.push([call, key, (await shown(page))[0]]);
  }
  expectEqual(`${t}: Enter and Space press the buttons`, got,
    [['bumpix()', 'Enter', 2], ['bumpix()', ' ', 3], ['previousix()', 'Enter', 2]]);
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

// The tabs pattern: one tab list, the tab of the slide shown selected and
// the only one in the Tab order, pointing at the panel that names it back.
async function checkTabRoles(t, page, k) {
  const got = await page.evaluate(() => {
    const list = document.querySelectorAll('[role=tablist]');
    const selected = Array.from(document.querySelectorAll('[role=tab][aria-selected=true]'));
    const reachable = Array.from(document.querySelectorAll('[role=tab]'))
      .filter((e) => e.tabIndex === 0);
    const tab = selected[0];
    const panel = tab && document.getElementById(tab.getAttribute('aria-controls'));
    return {
      tablists: list.length,
      selected: selected.map((e) => e.textContent),
      reachable: reachable.map((e) => e.textContent),
      panel: panel ? [panel.getAttribute('role'), panel.getAttribute('aria-labelledby') === tab.id,
        panel.closest('main') !== null, panel.getAttribute('dir')] : null,
    };
  });
  expectEqual(`${t}: tab ${k} selected, in the Tab order, controls the panel in main`, got,
    { tablists: 1, selected: [String(k)], reachable: [String(k)],
      panel: ['tabpanel', true, true, 'auto'] });
}

// The whole strip is one stop for Tab; the arrow keys, Home and End move
// the focus within it and the slide follows; the focus follows the slide
// shown by other keys too.
async function checkTabKeys(t, page, n) {
  await tabNamed(page, 2).click();
  await checkTabRoles(t, page, 2);
  const steps = [['ArrowRight', 'tab 3', 3], ['ArrowRight', 'tab 4', 4], ['ArrowLeft', 'tab 3', 3],
    ['End', `tab ${n}`, n], ['ArrowRight', `tab ${n}`, n], ['Home', 'tab 1', 1],
    ['ArrowLeft', 'tab 1', 1], ['PageDown', 'tab 2', 2], ['Tab', 'tabpanel', 2],
    ['Shift+Tab', 'tab 2', 2], ['Shift+Tab', 'button', 2]];
  const got = [];
  for (const [key] of steps) {
    await page.keyboard.press(key);
    got.push([key, await focused(page), (await shown(page))[0]]);
  }
  expectEqual(`${t}: keys in the tab strip`, got, steps);
  await page.keyboard.press('Tab');
  expectEqual(`${t}: Tab comes back to the current tab`, await focused(page), 'tab 2');
}

// The address carries the slide: a link opens it, Back and Forward step
// through the slides shown, a reload stays.
async function checkAddress(t, page, url, n) {
  const where = async () => [(await shown(page))[0], new URL(page.url()).hash];
  await page.goto('about:blank');
  await page.goto(`${url}#3`);
  expectEqual(`${t}: #3 opens slide 3`, await where(), [3, '#3']);
  await checkTabRoles(t, page, 3);
  const next = button(page, 'bumpix()');
  await next.click();
  await page.waitForURL(/#4$/);
  await next.click();
  await page.waitForURL(/#5$/);
  const got = [];
  for (const [step, go] of [['Back', () => page.goBack()], ['Back', () => page.goBack()],
    ['Forward', () => page.goForward()], ['reload', () => page.reload()]]) {
    await go();
    got.push([step, ...await where()]);
  }
  expectEqual(`${t}: Back, Forward and reload`, got,
    [['Back', 4, '#4'], ['Back', 3, '#3'], ['Forward', 4, '#4'], ['reload', 4, '#4']]);

  const links = [['#2', 2], ['#0', 1], [`#${n + 50}`, n], ['#1', 1]];
  const opened = [];
  for (const [hash] of links) {
    await page.goto(`${url}${hash}`);
    opened.push([hash, (await shown(page))[0]]);
  }
  expectEqual(`${t}: links within the page`, opened, links);
}

async function checkFullScreen(t, page) {
  const states = [];
  for (let i = 0; i < 2; i++) {
    await page.keyboard.press(i ? 'Shift+F' : 'f');
    await page.waitForFunction((on) => !!document.fullscreenElement === on, i === 0);
    states.push(await page.evaluate(() => document.fullscreenElement === document.documentElement));
  }
  expectEqual(`${t}: F and Shift+F switch full screen on and off`, states, [true, false]);
}

// Swipes across the slide on a touch screen.
async function checkSwipes(t, page) {
  const cdp = await page.context().newCDPSession(page);
  const box = await page.locator('[role=tabpanel]').boundingBox();
  const y = box.y + box.height / 2;
  const swipe = async (from, to, dy = 0) => {
    const x = box.x + box.width / 2;
    await cdp.send('Input.dispatchTouchEvent',
      { type: 'touchStart', touchPoints: [{ x: x + from, y }] });
    for (let i = 1; i <= 4; i++) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove',
        touchPoints: [{ x: x + from + (to - from) * i / 4, y: y + dy * i / 4 }] });
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  await page.keyboard.press('Home');
  const swipes = [['left', -150, 150, 0, 2], ['left', -150, 150, 0, 3], ['right', 150, -150, 0, 2],
    ['short', -20, 20, 0, 2], ['downwards', -60, 60, 200, 2]];
  const got = [];
  for (const [name, from, to, dy] of swipes) {
    await swipe(to, from, dy);
    got.push([name, from, to, dy, (await shown(page))[0]]);
  }
  await cdp.detach();
  expectEqual(`${t}: swipes`, got, swipes);
}

// axe-core's rules, every one of them: nothing to report.
async function checkAxe(t, page, state) {
  if (!await page.evaluate(() => typeof window.axe === 'object')) {
    await page.addScriptTag({ path: axeScript });
  }
  const found = await page.evaluate(async () => (await window.axe.run()).violations
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((x) => x.target.join(' ')).join(', ')}`));
  expectEqual(`${t}: axe-core finds nothing ${state}`, found, []);
}

async function checkShowAll(t, page, n, run) {
  const before = await shown(page);
  const pressed = () => button(page, 'showAllAtOnce()').getAttribute('aria-pressed');
  const marks = () => page.evaluate(() => {
    const tabs = Array.from(document.querySelectorAll('[role=tab]'));
    return [document.querySelector('[role=tablist]').getAttribute('aria-multiselectable'),
      tabs.every((e) => e.getAttribute('aria-selected') === 'true')];
  });
  expectEqual(`${t}: Show All not pressed`, [await pressed(), await marks()],
    ['false', [null, false]]);
  await button(page, 'showAllAtOnce()').click();
  expectEqual(`${t}: Show All shows every slide`, await shown(page),
    Array.from({ length: n }, (_, i) => i + 1));
  expectEqual(`${t}: Show All pressed, every tab marked`, [await pressed(), await marks()],
    ['true', ['true', true]]);
  if (run.axe) await checkAxe(t, page, 'in Show All');
  await button(page, 'showAllAtOnce()').click();
  expectEqual(`${t}: Show All again goes back`, [await shown(page), await pressed()],
    [before, 'false']);
  await button(page, 'showAllAtOnce()').click();
  await tabNamed(page, 2).click();
  expectEqual(`${t}: a tab leaves Show All`, [await shown(page), await pressed()], [[2], 'false']);
}

// Printing gives every slide, also when one is shown on its own.
async function checkPrint(t, page) {
  const headings = await page.evaluate(() => window.testHeadings);
  const before = await shown(page);
  const pdf = await page.pdf();
  let text;
  try {
    text = execFileSync('pdftotext', ['-', '-'], { input: pdf }).toString();
  } catch (e) {
    console.log(`skip ${t}: printed text not checked (pdftotext from poppler-utils is missing)`);
    return;
  }
  text = text.replace(/\s+/g, ' ');
  expectEqual(`${t}: printing gives every slide`, headings.filter((h) => !text.includes(h)), []);
  expectEqual(`${t}: and leaves the slide shown`, await shown(page), before);
}

// The slide fills the window below the bar, with one row of tabs and the
// current tab in sight; its type grows with the window; nothing sticks out
// sideways.
async function checkLayout(t, page) {
  const got = [];
  for (const size of [LARGE, SMALL]) {
    await page.setViewportSize(size);
    got.push(await page.evaluate(() => {
      const panel = document.querySelector('[role=tabpanel]').getBoundingClientRect();
      const list = document.querySelector('[role=tablist]');
      const strip = list.parentElement.getBoundingClientRect();
      const tab = document.querySelector('[role=tab][aria-selected=true]').getBoundingClientRect();
      const font = parseFloat(getComputedStyle(document.querySelector('[role=tabpanel]')).fontSize);
      return {
        window: `${innerWidth}x${innerHeight}`,
        slideStartsHigh: panel.top < innerHeight / 3,
        slideFillsTheRest: panel.bottom <= innerHeight && panel.bottom > innerHeight - 40 &&
          panel.height > innerHeight / 2,
        oneRowOfTabs: list.getBoundingClientRect().height < tab.height * 1.5,
        currentTabInSight: tab.left >= strip.left && tab.right <= strip.right,
        nothingSideways: document.documentElement.scrollWidth <= innerWidth,
        type: font >= (innerWidth > 1000 ? 32 : 16),
      };
    }));
  }
  const ok = (size) => ({ window: `${size.width}x${size.height}`, slideStartsHigh: true,
    slideFillsTheRest: true, oneRowOfTabs: true, currentTabInSight: true, nothingSideways: true,
    type: true });
  expectEqual(`${t}: layout at a large and a small window`, got, [ok(LARGE), ok(SMALL)]);
}

// A talk of many slides: the last tab and a linked one come into sight,
// and Show All opens at the slide shown.
async function checkMany(t, page, url, n) {
  const inSight = () => page.evaluate(() => {
    const tab = document.querySelector('[role=tab][aria-selected=true]');
    const r = tab.getBoundingClientRect();
    const s = tab.parentElement.parentElement.getBoundingClientRect();
    return [tab.textContent, r.left >= s.left && r.right <= s.right];
  });
  await tabNamed(page, 1).click();
  await page.keyboard.press('End');
  const got = [[await focused(page), await shown(page), await inSight()]];
  await page.goto(`${url}#500`);
  got.push([await focused(page), await shown(page), await inSight()]);
  expectEqual(`${t}: End and a link bring the tab into sight`, got,
    [[`tab ${n}`, [n], [String(n), true]], ['tab 500', [500], ['500', true]]]);
  // In Show All, slides are filled in as they come near the window; the
  // list must hold still meanwhile.
  const onScreen = (heading) => page.evaluate(async (text) => {
    for (let i = 0; i < 3; i++) {
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r)));
    }
    const h = Array.from(document.querySelectorAll('form[name=tabform] h2'))
      .find((e) => e.textContent === text);
    const r = h && h.getBoundingClientRect();
    return !!r && r.top >= 0 && r.bottom <= innerHeight;
  }, heading);
  await button(page, 'showAllAtOnce()').click();
  const listed = [await onScreen('Slide 500')];
  await page.keyboard.press('End');
  listed.push(await onScreen(`Slide ${n}`));
  await button(page, 'showAllAtOnce()').click();
  expectEqual(`${t}: Show All opens at the slide shown, End scrolls to the last, back again`,
    [...listed, await shown(page)], [true, true, [500]]);

  // A slide too long for the window scrolls within itself: with the focus
  // in it, Down scrolls rather than steps; Right still steps.
  await page.setViewportSize(SMALL);
  await page.goto(`${url}#2`);
  const panel = page.locator('[role=tabpanel]');
  await panel.focus();
  const scroll = () => panel.evaluate((p) => [p.scrollHeight > p.clientHeight, p.scrollTop > 0,
    document.documentElement.scrollHeight <= innerHeight]);
  const long = [await scroll()];
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('PageDown');
  // Keyboard scrolling may be animated.
  await panel.evaluate((p) => new Promise((done) => {
    const end = Date.now() + 2000;
    const wait = () => (p.scrollTop > 0 || Date.now() > end ? done() : setTimeout(wait, 20));
    wait();
  }));
  long.push([...await scroll(), ...await shown(page)]);
  await page.keyboard.press('ArrowRight');
  long.push(await panel.evaluate((p) => p.matches(':dir(rtl)')), await shown(page));
  expectEqual(`${t}: a long slide scrolls within itself; right to left text reads so`, long,
    [[true, false, true], [true, true, true, 2], true, [3]]);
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
  const context = await browser.newContext({ viewport: { width: 1100, height: 800 },
    hasTouch: !!run.touch });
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
    const url = pathToFileURL(built.page).href;
    await page.goto(url);
    const n = built.paneCount;
    if (!run.empty) {
      if (!run.many) {
        expectEqual(`${t}: one tab per slide`,
          [await page.getByRole('tab').count() === n, n >= 4], [true, true]);
      }
      expectEqual(`${t}: slide 1 shown`, await shown(page), [1]);
      await checkTabRoles(t, page, 1);
    }
    await checkButtons(t, page, run);
    if (run.axe) await checkAxe(t, page, 'on slide 1');
    if (run.empty) {
      await checkEmpty(t, page);
    } else if (run.many) {
      await checkLayout(t, page);
      await checkMany(t, page, url, n);
    } else {
      if (run.checkColours) await checkColours(t, page, run.checkColours);
      if (run.auto) {
        await checkAutomatic(t, page, run, n);
      } else {
        await checkNavigation(t, page, n);
        await checkButtonKeys(t, page);
        if (run.axe) await checkAxe(t, page, 'on a later slide');
      }
      if (run.layout) await checkLayout(t, page);
      if (run.showAll && !run.auto) await checkPrint(t, page);
      if (run.showAll && !run.auto) await checkShowAll(t, page, n, run);
      if (run.tabKeys) await checkTabKeys(t, page, n);
      if (run.touch) await checkSwipes(t, page);
      if (run.fullScreen) await checkFullScreen(t, page);
      if (run.address) await checkAddress(t, page, url, n);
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
    browser = await launchChromium(chromium);
  } catch (e) {
    fail('start Chromium', e.message.split('\n')[0]);
    finish();
  }
  checkPictureSizes();
  for (const run of runs) await runOne(browser, run);
  await browser.close();
  finish();
})();
