#!/usr/bin/env node
// Builds the sample folder's page with glenvor-build under several option
// sets and drives each page in headless Chromium or Firefox: slide changes
// by buttons, tabs, keys and swipes, a tall slide scrolled by the keys
// before they step, the tab strip's keyboard focus and names, the slide in
// the address (links, Back and Forward, reload, Back after Show All), the
// announcement of each slide, full screen as the presentation, the
// presenter view's second window, Show All and printing, the automatic
// sequence, demos in slides that must not submit the page's form, text
// buttons in place of missing pictures, a page without slides and one with
// many, the layout at large, small and very short windows, on a touch
// screen, in forced colours and dark, and axe-core's accessibility rules in
// each state. No script error is allowed.
//
//   node page-test.js GLENVOR_BUILD EXAMPLES_DIR [chromium|firefox]
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { pathToFileURL } = require('url');

const { CHROMIUM, FIREFOX, launchChromium, launchFirefox } = require('./chromium');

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

const [builder, examples, browserName = 'chromium'] = process.argv.slice(2);
if (!builder || !examples || !['chromium', 'firefox'].includes(browserName)) {
  console.error('usage: node page-test.js GLENVOR_BUILD EXAMPLES_DIR [chromium|firefox]');
  fail('arguments');
  finish();
}
const FIREFOX_RUN = browserName === 'firefox';

let playwright;
let axeScript;
try {
  playwright = require('playwright-core');
  axeScript = require.resolve('axe-core/axe.min.js');
} catch (e) {
  fail('playwright-core or axe-core is missing', 'run scripts/setup --test (npm ci in tests/e2e)');
  finish();
}
const executable = FIREFOX_RUN ? FIREFOX : CHROMIUM;
if (!fs.existsSync(executable)) {
  fail(`${executable} is missing`, `run scripts/setup --test (apt-get install ${FIREFOX_RUN
    ? 'firefox-esr' : 'chromium'})`);
  finish();
}
// Firefox takes forced colours from its preferences, at launch.
const FORCED_COLOURS_PREFS = { 'browser.display.document_color_use': 2 };
const launch = (forcedColours) => (FIREFOX_RUN
  ? launchFirefox(playwright.firefox, forcedColours ? FORCED_COLOURS_PREFS : {})
  : launchChromium(playwright.chromium));

const EMPTY_TALK = '<H1>Nothing yet</H1>\n------\n\n\n\n';

// A talk of many short slides, each with a heading of its own; slide 2 is
// too long for any window and slide 3 is written right to left (UTF-8).
// The heading's script writes into the page while it is read.
function manyTalk(count) {
  const lines = ['<H1>Many slides</H1>',
    '<script>document.write(\'<p id="written">Written by the heading</p>\');</script>', '------'];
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

// Slides with demos of their own: a form whose field is named "name" (so
// that form.name is no longer the form's name) and a button; a slide too
// long for one printed page; and one after it.
const DEMO_TALK = ['<H1>Demos</H1>', '------', 'Start', 'A talk with demos', '',
  'Try it', 'Type: <input name="name" aria-label="Your name"> <button>Send</button>', '',
  'Long', ...Array.from({ length: 60 }, (_, i) => `* long slide, line ${i + 1}`), '',
  'After the long one', 'The end', ''].join('\n');

// The window sizes a talk is shown at: a room's projector and a phone, a
// 4:3 projector, and a 1280x1024 window zoomed to 400 %.
const LARGE = { width: 1920, height: 1080 };
const SMALL = { width: 400, height: 800 };
const FOUR_THREE = { width: 1024, height: 768 };
const ZOOMED = { width: 320, height: 256 };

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
  { name: 'demos', showAll: true, source: 'Demos.txt', talk: DEMO_TALK, demos: true,
    print: true },
  { name: 'presenter', clock: true, presenter: true },
  { name: 'forced colours', forcedColours: true, axe: true },
  { name: 'dark', dark: true, axe: true, chromiumOnly: true },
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
// the heading that each slide's HTML holds (as the page read it from its
// line).
function shown(page) {
  return page.evaluate(() => {
    if (!window.testHeadings) {
      window.testHeadings = [];
      const scratch = document.createElement('template');
      const tabs = window.slidePage.strip ? window.slidePage.strip.tabs : [];
      for (let k = 0; k < tabs.length; k++) {
        scratch.innerHTML = tabs[k].html;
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
// Follows a link within the talk. The page writes the slide's number into
// the address a moment after a step; a link followed before that write
// races with it, and Firefox's driver may then wait for ever for the
// link's load, so the write is waited for first.
async function followLink(page, address) {
  await page.waitForFunction(() => !window.slideAddress || !window.slideAddress.pending);
  await page.goto(address);
}
// A tab is named by its number and its slide's heading.
const tabNamed = (page, n) => page.getByRole('tab', { name: new RegExp(`^${n}(: |$)`) });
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
      // Drawn at twice its size; on a touch screen at least 44 px high,
      // from a picture as large.
      expectEqual(`${t}: ${call} picture loaded, drawn at twice its size`,
        await b.locator('img').evaluate((img) => img.complete && img.naturalWidth > 0 &&
          (img.naturalWidth >= 2 * img.width * 0.9 || (matchMedia('(pointer: coarse)').matches &&
            img.height >= 44 && img.naturalHeight >= img.height))), true);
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

  // Focus on the page, not in the strip: what a clicker sends.
  await page.locator('h1').click();
  const keys = [['Home', 1], ['ArrowRight', 2], ['ArrowDown', 3], ['PageDown', 4],
    ['ArrowLeft', 3], ['ArrowUp', 2], ['PageUp', 1], [' ', 2], ['n', 3], ['N', 4],
    ['Shift+ ', 3], ['Backspace', 2], ['p', 1], ['Shift+N', 1], ['End', n], [' ', n],
    ['Shift+P', n], ['P', n - 1]];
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
// shown by other keys too (Space steps there as anywhere, rather than
// pressing the tab of the slide already shown).
async function checkTabKeys(t, page, n) {
  await tabNamed(page, 2).click();
  await checkTabRoles(t, page, 2);
  const steps = [['ArrowRight', 'tab 3', 3], ['ArrowRight', 'tab 4', 4], ['ArrowLeft', 'tab 3', 3],
    ['End', `tab ${n}`, n], ['ArrowRight', `tab ${n}`, n], ['Home', 'tab 1', 1],
    ['ArrowLeft', 'tab 1', 1], ['PageDown', 'tab 2', 2], [' ', 'tab 3', 3], ['Shift+ ', 'tab 2', 2],
    ['Tab', 'tabpanel', 2],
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
    await followLink(page, `${url}${hash}`);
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
    // Touch events may reach the page with its next frame: the swipe has
    // been handled once a frame has passed.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r))));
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

// The text of a PDF, page by page. pdftotext is one of the test's
// dependencies (scripts/setup --test installs poppler-utils): without it,
// as on any other failure of it, the test fails rather than passing
// unchecked.
function pdfPages(pdf) {
  let text;
  try {
    text = execFileSync('pdftotext', ['-layout', '-', '-'], { input: pdf, stdio: 'pipe' })
      .toString();
  } catch (e) {
    if (e.code === 'ENOENT') throw new Error('pdftotext is missing: run scripts/setup --test');
    throw new Error(`pdftotext failed: ${String(e.stderr || e.message).trim()}`);
  }
  return text.split('\f').slice(0, -1).map((p) => p.replace(/\s+/g, ' '));
}

// Printing gives every slide, also when one is shown on its own.
async function checkPrint(t, page) {
  const headings = await page.evaluate(() => window.testHeadings);
  const before = await shown(page);
  const pages = pdfPages(await page.pdf({ preferCSSPageSize: true }));
  const text = pages.join(' ');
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
      // The slide and, below it, where the talk is.
      const deck = document.querySelector('main').getBoundingClientRect();
      const list = document.querySelector('[role=tablist]');
      const strip = list.parentElement.getBoundingClientRect();
      const tab = document.querySelector('[role=tab][aria-selected=true]').getBoundingClientRect();
      const font = parseFloat(getComputedStyle(document.querySelector('[role=tabpanel]')).fontSize);
      return {
        window: `${innerWidth}x${innerHeight}`,
        slideStartsHigh: panel.top < innerHeight / 3,
        slideFillsTheRest: deck.bottom <= innerHeight && deck.bottom > innerHeight - 40 &&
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
  expectEqual(`${t}: the heading's script ran as it was read; the slide lines are data`,
    await page.evaluate(() => [document.querySelector('header #written').textContent,
      typeof window.pane1, typeof window.ts]), ['Written by the heading', 'undefined', 'undefined']);
  const inSight = () => page.evaluate(() => {
    const tab = document.querySelector('[role=tab][aria-selected=true]');
    const r = tab.getBoundingClientRect();
    const s = tab.parentElement.parentElement.getBoundingClientRect();
    return [tab.textContent, r.left >= s.left && r.right <= s.right];
  });
  await tabNamed(page, 1).click();
  await page.keyboard.press('End');
  const got = [[await focused(page), await shown(page), await inSight()]];
  await followLink(page, `${url}#500`);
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
  await followLink(page, `${url}#2`);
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

  // Page Down shows all of a tall slide before it steps, wherever the
  // focus is; Page Up goes back to its top first.
  await followLink(page, `${url}#2`);
  await page.locator('h1').click();
  const atEnd = () => panel.evaluate((p) => p.scrollTop + p.clientHeight >= p.scrollHeight - 1);
  const walk = [];
  for (let i = 0; i < 40 && (await shown(page))[0] === 2; i++) {
    walk.push(await atEnd());
    await page.keyboard.press('PageDown');
  }
  const steppedAt = [walk.length > 2, walk.indexOf(true) === walk.length - 1,
    (await shown(page))[0]];
  await followLink(page, `${url}#2`);
  await page.locator('h1').click();
  await page.keyboard.press('PageDown');
  await page.keyboard.press('PageUp');
  const up = [(await shown(page))[0], await panel.evaluate((p) => p.scrollTop)];
  await page.keyboard.press('ArrowUp');
  up.push((await shown(page))[0]);
  expectEqual(`${t}: Page Down scrolls a tall slide to its end, then steps; Up to its top`,
    [steppedAt, up], [[true, true, 3], [2, 0, 1]]);
}

// Serves `dir` over HTTP; the page `name` is sent up to byte `cut`, the
// rest only once release() is called.
function holdingServer(dir, name, cut) {
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  const server = http.createServer((req, res) => {
    const file = path.join(dir, decodeURIComponent(new URL(req.url, 'http://h').pathname));
    if (!fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const data = fs.readFileSync(file);
    res.writeHead(200, { 'Content-Type': file.endsWith('.htm') ? 'text/html' : 'image/jpeg' });
    if (path.basename(file) !== name) {
      res.end(data);
      return;
    }
    res.write(data.subarray(0, cut));
    released.then(() => res.end(data.subarray(cut)));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    server, release, url: `http://127.0.0.1:${server.address().port}/${name}`,
  })));
}

// A long talk shows its first slide while the page is still being read:
// the page held back after its 600th slide line, slide 1 is there and
// steps, "1 of ..." tells that the count is not known yet, and Show All
// waits; once the rest arrives every tab is there, the count is right and
// Show All comes.
async function checkEarly(t, browser, built, n) {
  const text = fs.readFileSync(built.page, 'latin1');
  const cut = text.indexOf('\nvar pane601 = ') + 1;
  const hold = await holdingServer(built.dir, path.basename(built.page), cut);
  const context = await browser.newContext({ viewport: { width: 1100, height: 800 } });
  const page = await context.newPage();
  page.setDefaultTimeout(15000);
  const errors = [];
  page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
  try {
    await page.goto(hold.url, { waitUntil: 'commit' });
    const panelHeading = () => page.evaluate(() => {
      const h = document.querySelector('#slide-panel h2');
      return h ? h.textContent : null;
    });
    await page.waitForFunction(() => !!document.querySelector('#slide-panel h2'));
    const early = [await page.evaluate(() => document.readyState), await panelHeading(),
      (await whereabouts(page))[0]];
    await button(page, 'bumpix()').click();
    early.push(await panelHeading());
    await button(page, 'showAllAtOnce()').click();
    early.push(await page.evaluate(() => document.documentElement.classList.contains('showing-all')));
    hold.release();
    await page.waitForLoadState('load');
    await page.waitForFunction(() => document.documentElement.classList.contains('showing-all'));
    const read = await page.evaluate(() => [slidePage.strip.tabs.length,
      document.querySelector('[role=tab][aria-selected=true]').getAttribute('aria-setsize'),
      document.querySelector('.whereabouts .count').textContent]);
    expectEqual(`${t}: slide 1 while the page is read; the rest joins it`, [early, read],
      [['loading', 'Slide 1', '1 of \u2026', 'Slide 2', false], [n, String(n), `2 of ${n}`]]);
    // A link to a slide among the lines read so far opens it as early.
    const deep = await holdingServer(built.dir, path.basename(built.page), cut);
    try {
      await page.goto(`${deep.url}#300`, { waitUntil: 'commit' });
      await page.waitForFunction(() => !!document.querySelector('#slide-panel h2'));
      const opened = [await page.evaluate(() => document.readyState), await panelHeading()];
      deep.release();
      await page.waitForLoadState('load');
      expectEqual(`${t}: a link to a slide read early opens it early`, opened,
        ['loading', 'Slide 300']);
    } finally {
      deep.server.close();
    }
  } catch (e) {
    fail(`${t}: early slide`, e.message.split('\n')[0]);
  } finally {
    expectEqual(`${t}: no script error while the page is read`, errors, []);
    await context.close();
    hold.server.close();
  }
}

// Printed, each slide fills a 16:9 landscape page of its own and a slide
// too long for its page goes on over the next; glenvor-build --pdf prints
// the same way.
async function checkPrintedPages(t, page, built) {
  const headings = await page.evaluate(() => window.testHeadings);
  const pages = pdfPages(await page.pdf({ preferCSSPageSize: true }));
  const size = await page.evaluate(() => {
    const probe = document.createElement('div');
    probe.style.cssText = 'position:absolute;width:254mm;height:142.875mm';
    document.body.appendChild(probe);
    const r = probe.getBoundingClientRect();
    probe.remove();
    return [r.width, r.height];
  });
  // Page by page: the slides whose heading starts on it ("+" for a page
  // that goes on with the slide before), and where the long slide's lines
  // fall.
  const got = pages.map((text) => {
    const starts = headings.map((h, k) => (text.startsWith(` ${h} `) || text.startsWith(`${h} `)
      ? k + 1 : 0)).filter((k) => k);
    return starts.length ? starts : ['+'];
  });
  const longLast = pages.findIndex((p) => p.includes('long slide, line 60'));
  const want = [[1], [2], [3], ...Array.from({ length: longLast - 2 }, () => ['+']), [4]];
  expectEqual(`${t}: printed one page per slide, the long one going on over the next`,
    [got, longLast > 2, pages.length === got.length], [want, true, true]);
  const pdf = path.join(built.dir, 'printed.pdf');
  execFileSync(builder, ['--show-all', `--pdf=${pdf}`, 'Demos.txt'],
    { cwd: built.dir, stdio: 'ignore' });
  const info = execFileSync('pdfinfo', [pdf]).toString();
  const [, w, h] = /Page size:\s+([\d.]+) x ([\d.]+)/.exec(info) || [];
  const count = Number((/Pages:\s+(\d+)/.exec(info) || [])[1]);
  expectEqual(`${t}: glenvor-build --pdf gives the same pages, 16:9 landscape`,
    [count, Math.round(100 * w / h) / 100, Math.round(100 * size[0] / size[1]) / 100],
    [pages.length, 1.78, 1.78]);
}

// Demos in slides work: a button or Enter in a field does not submit the
// page's form, so the talk stays. Back after Show All on a page opened
// without a slide in its address stays in the talk.
async function checkDemos(t, page, url) {
  await page.evaluate(() => { window.testStillHere = true; });
  await tabNamed(page, 2).click();
  await page.getByRole('button', { name: 'Send' }).click();
  await page.getByRole('textbox', { name: 'Your name' }).fill('Ann');
  await page.getByRole('textbox', { name: 'Your name' }).press('Enter');
  // A submission would have started leaving the page by now: wait for the
  // next frame after both.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r))));
  expectEqual(`${t}: a button and Enter in a slide's form leave the talk where it is`,
    [await page.evaluate(() => window.testStillHere === true), await shown(page),
      page.url().startsWith(url)], [true, [2], true]);
  // Space and N typed into the field are text, not steps.
  await page.getByRole('textbox', { name: 'Your name' }).press('n');
  await page.getByRole('textbox', { name: 'Your name' }).press(' ');
  expectEqual(`${t}: keys typed into a slide's field stay there`,
    [await page.getByRole('textbox', { name: 'Your name' }).inputValue(), await shown(page)],
    ['Annn ', [2]]);

  await page.goto('about:blank');
  await page.goto(url);
  await button(page, 'showAllAtOnce()').click();
  await page.goBack();
  await page.waitForFunction(() => !document.documentElement.classList.contains('showing-all'));
  const back = [page.url(), await shown(page)];
  await page.goForward();
  await page.waitForFunction(() => document.documentElement.classList.contains('showing-all'));
  expectEqual(`${t}: Back after Show All stays in the talk, Forward lists the slides again`,
    [...back, (await shown(page)).length], [url, [1], 4]);
}

// Each change is announced politely with the slide's number and heading;
// the tabs are named so too.
async function checkAnnouncements(t, page) {
  const region = () => page.evaluate(() => {
    const r = document.querySelector('[role=status]');
    return [r.getAttribute('aria-live'), r.textContent];
  });
  await tabNamed(page, 1).click();
  await button(page, 'bumpix()').click();
  const got = [await region()];
  await page.keyboard.press('End');
  got.push(await region());
  expectEqual(`${t}: each change announced`, got,
    [['polite', 'Slide 2 of 7: Heading and slides'], ['polite', 'Slide 7 of 7: Over to you']]);
  expectEqual(`${t}: tabs named by number and heading`,
    await page.getByRole('tab').evaluateAll((tabs) => tabs.slice(0, 3)
      .map((e) => e.getAttribute('aria-label'))),
    ['1: What you are looking at', '2: Heading and slides', '3: Lines and paragraphs']);
}

// Where the talk is, on screen: "n of N" and the progress bar.
async function whereabouts(page) {
  return page.evaluate(() => {
    const w = document.querySelector('.whereabouts');
    const bar = w.querySelector('.progress').getBoundingClientRect();
    const done = w.querySelector('.done').getBoundingClientRect();
    const r = w.getBoundingClientRect();
    return [w.querySelector('.count').textContent, Math.round(10 * done.width / bar.width) / 10,
      w.checkVisibility() && r.top >= 0 && r.bottom <= innerHeight + 0.5];
  });
}

// Full screen is the presentation, at a 4:3 and a 16:9 screen: the slide
// alone fills it, a bullet line at least 5 % of its height; the controls
// come while the pointer moves or one has the focus; "n of N" stays.
async function checkPresentation(t, page) {
  const got = [];
  for (const size of [FOUR_THREE, LARGE]) {
    await page.setViewportSize(size);
    await tabNamed(page, 4).click();
    await page.locator('h1').click();
    await page.keyboard.press('f');
    await page.waitForFunction(() => document.documentElement.classList.contains('presenting'));
    await page.waitForFunction(() => getComputedStyle(document.querySelector('nav.controls'))
      .opacity === '0');
    const layout = await page.evaluate(() => {
      const panel = document.querySelector('[role=tabpanel]').getBoundingClientRect();
      const li = document.querySelector('[role=tabpanel] li');
      const line = li ? li.getBoundingClientRect().height : 0;
      return {
        slideAlone: panel.left === 0 && panel.top === 0 && panel.width === innerWidth &&
          panel.height >= innerHeight * 0.9 &&
          document.querySelector('header').getBoundingClientRect().height <= 1,
        bulletLine: line / innerHeight >= 0.05,
      };
    });
    const where = await whereabouts(page);
    await page.mouse.move(200, 200);
    await page.mouse.move(220, 210);
    await page.waitForFunction(() => getComputedStyle(document.querySelector('nav.controls'))
      .opacity === '1');
    const next = button(page, 'bumpix()');
    await next.click();
    const afterClick = (await shown(page))[0];
    await page.keyboard.press('f');
    await page.waitForFunction(() => !document.documentElement.classList.contains('presenting'));
    got.push([layout, where, afterClick]);
  }
  const want = [{ slideAlone: true, bulletLine: true }, ['4 of 7', 0.6, true], 5];
  expectEqual(`${t}: full screen at 4:3 and 16:9, the controls on pointer movement`, got,
    [want, want]);
  // The focus brings the controls too.
  await page.locator('h1').click();
  await page.keyboard.press('f');
  await page.waitForFunction(() => getComputedStyle(document.querySelector('nav.controls'))
    .opacity === '0');
  await button(page, 'bumpix()').focus();
  await page.waitForFunction(() => getComputedStyle(document.querySelector('nav.controls'))
    .opacity === '1');
  expectEqual(`${t}: focus on a control shows the controls`,
    await page.evaluate(() => document.activeElement.closest('nav') !== null), true);
  await checkAxe(t, page, 'in full screen');
  await page.keyboard.press('f');
  await page.waitForFunction(() => !document.fullscreenElement);
}

// The presenter view: S opens a second window with the slide shown, the
// next one, the time and "n of N"; a step in either window moves both.
async function checkPresenter(t, page, context) {
  await tabNamed(page, 1).click();
  const [view] = await Promise.all([context.waitForEvent('page'), page.keyboard.press('s')]);
  await view.waitForFunction(() => document.querySelector('.count') &&
    document.querySelector('.count').textContent !== '');
  const state = () => view.evaluate(() => [
    document.querySelector('.now h2').textContent,
    document.querySelector('.upnext .slide h2').textContent,
    document.querySelector('.count').textContent,
    document.querySelector('.elapsed').textContent,
    /^\d{1,2}:\d\d$/.test(document.querySelector('.clock').textContent),
  ]);
  const got = [await state()];
  await page.clock.runFor(65000);
  got.push(await state());
  await button(page, 'bumpix()').click();
  got.push([(await shown(page))[0], ...await state()]);
  await view.keyboard.press('ArrowRight');
  got.push([(await shown(page))[0], ...await state()]);
  await view.getByRole('button', { name: 'Previous' }).click();
  got.push([(await shown(page))[0], ...await state()]);
  expectEqual(`${t}: the presenter view and the page in step both ways`, got, [
    ['What you are looking at', 'Heading and slides', '1 of 7', '0:00', true],
    ['What you are looking at', 'Heading and slides', '1 of 7', '1:05', true],
    [2, 'Heading and slides', 'Lines and paragraphs', '2 of 7', '1:05', true],
    [3, 'Lines and paragraphs', 'Lists', '3 of 7', '1:05', true],
    [2, 'Heading and slides', 'Lines and paragraphs', '2 of 7', '1:05', true],
  ]);
  // axe-core waits on timers of its own.
  await page.clock.resume();
  await checkAxe(t, view, 'in the presenter view');
  await view.close();
}

// A 1280x1024 window at 400 % zoom keeps most of its height for the slide:
// as the page opens, before anything is scrolled, the slide covers at least
// 60 % of the window (its box may reach below the window's edge, which
// counts for nothing), and Next and Previous are in sight.
async function checkReflow(t, page) {
  await page.setViewportSize(ZOOMED);
  const got = await page.evaluate(() => {
    scrollTo(0, 0);
    const panel = document.querySelector('[role=tabpanel]').getBoundingClientRect();
    const onScreen = Math.min(panel.bottom, innerHeight) - Math.max(panel.top, 0);
    const inSight = (call) => {
      const r = document.querySelector(`div.next[onclick='${call}']`).getBoundingClientRect();
      return r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth;
    };
    return [onScreen >= 0.6 * innerHeight || `${Math.round(onScreen)} of ${innerHeight} px`,
      inSight('bumpix()') && inSight('previousix()'),
      document.documentElement.scrollWidth <= innerWidth];
  });
  expectEqual(`${t}: at 320x256 the slide covers 60 % of the window, the buttons in sight, ` +
    'nothing sideways', got, [true, true, true]);
  await checkAxe(t, page, 'at 320x256');
}

// On a touch screen the buttons and the tabs are at least 44 pixels high.
async function checkTouchSizes(t, page) {
  const heights = await page.evaluate(() => [matchMedia('(pointer: coarse)').matches,
    ...Array.from(document.querySelectorAll('div.next, [role=tab]'))
      .map((e) => e.getBoundingClientRect().height >= 44)]);
  expectEqual(`${t}: coarse pointer: buttons and tabs at least 44 px high`,
    heights.every((h) => h), true);
}

// Forced colours: the tab of the slide shown stands out by more than its
// border.
async function checkForcedColours(t, page) {
  const got = await page.evaluate(() => {
    const look = (e) => {
      const c = getComputedStyle(e);
      return [c.backgroundColor, c.outlineStyle];
    };
    const on = look(document.querySelector('[role=tab][aria-selected=true]'));
    const off = look(document.querySelector('[role=tab][aria-selected=false]'));
    return [matchMedia('(forced-colors: active)').matches, on[0] !== off[0],
      on[1] !== 'none', off[1]];
  });
  expectEqual(`${t}: the selected tab highlighted and outlined`, got, [true, true, true, 'none']);
}

async function checkDark(t, page) {
  const got = await page.evaluate(() => {
    const rgb = getComputedStyle(document.documentElement).backgroundColor.match(/\d+/g)
      .map(Number);
    return [matchMedia('(prefers-color-scheme: dark)').matches, Math.max(...rgb) < 64];
  });
  expectEqual(`${t}: a dark page`, got, [true, true]);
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
  const t = `${browserName}: ${run.name}`;
  let built;
  try {
    built = buildPage(run);
  } catch (e) {
    fail(`${t}: glenvor-build`, String(e.stderr || e.message).trim());
    return;
  }
  const context = await browser.newContext({ viewport: { width: 1100, height: 800 },
    hasTouch: !!run.touch && !FIREFOX_RUN });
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
    if (run.auto || run.clock) {
      // Page time stands still and moves only when the test says so. The
      // pause lies well ahead, as the clock runs until it is reached.
      await page.clock.install({ time: 0 });
      await page.clock.pauseAt(3600 * 1000);
    }
    if (!FIREFOX_RUN && (run.forcedColours || run.dark)) {
      await page.emulateMedia(run.dark ? { colorScheme: 'dark' } : { forcedColors: 'active' });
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
      await checkEarly(t, browser, built, n);
    } else if (run.demos) {
      await checkDemos(t, page, url);
      if (run.print && !FIREFOX_RUN) await checkPrintedPages(t, page, built);
    } else if (run.presenter) {
      await checkPresenter(t, page, context);
      await checkPresentation(t, page);
    } else if (run.forcedColours || run.dark) {
      await (run.dark ? checkDark : checkForcedColours)(t, page);
      await button(page, 'bumpix()').click();
      await checkAxe(t, page, 'on slide 2');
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
      if (run.showAll && !run.auto && !FIREFOX_RUN) await checkPrint(t, page);
      if (run.showAll && !run.auto) await checkShowAll(t, page, n, run);
      if (run.tabKeys) await checkTabKeys(t, page, n);
      if (run.touch && !FIREFOX_RUN) {
        await checkSwipes(t, page);
        await checkTouchSizes(t, page);
      }
      if (run.fullScreen) await checkFullScreen(t, page);
      if (run.address) {
        await checkAnnouncements(t, page);
        await checkAddress(t, page, url, n);
      }
      if (run.layout && !run.many) await checkReflow(t, page);
    }
  } catch (e) {
    fail(`${t}: page run`, e.message.split('\n')[0]);
  } finally {
    expectEqual(`${t}: no script error`, errors, []);
    await context.close();
    fs.rmSync(built.dir, { recursive: true, force: true });
  }
}

// Firefox takes forced colours at launch: its run gets a browser of its own.
(async () => {
  checkPictureSizes();
  for (const forcedColours of FIREFOX_RUN ? [false, true] : [false]) {
    const mine = runs.filter((r) => (!FIREFOX_RUN || !r.chromiumOnly) &&
      (!FIREFOX_RUN || !!r.forcedColours === forcedColours));
    let browser;
    try {
      browser = await launch(forcedColours);
    } catch (e) {
      fail(`start ${browserName}`, e.message.split('\n')[0]);
      finish();
    }
    for (const run of mine) await runOne(browser, run);
    await browser.close();
  }
  finish();
})();
