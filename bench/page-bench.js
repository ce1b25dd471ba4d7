#!/usr/bin/env node
// Measures the sample page in headless Chromium on generated talks of
// several sizes: how long after navigation start slide 1 is first painted
// (beside the time the browser takes to read the same page when the
// template's script does nothing, and beside a page of slide 1's HTML
// alone, which no page can beat, plain and in the page's style), how long
// Next takes, how long Show All takes to show the slides, how long going
// back from Show All takes, and (up to 3,000 slides) how long printing to
// PDF takes beside a static page of the same slides.
// Usage: see bench/page-bench.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { pathToFileURL } = require('url');

// Chromium started as the page test starts it.
const { launchChromium } = require(path.join(__dirname, '..', 'tests', 'e2e', 'chromium'));

function usage() {
  console.error('usage: page-bench.js GLENVOR_BUILD EXAMPLES_DIR NODE_MODULES PEER_MODULES'
    + ' [SLIDES...]');
  process.exit(2);
}

const [builder, examples, nodeModules, peerModules, ...countArgs] = process.argv.slice(2);
if (!builder || !examples || !nodeModules || !peerModules) usage();
const counts = countArgs.length ? countArgs.map(Number) : [30, 5000, 50000];
// Rounds of slide-1 measurements counted (after one that warms up):
// PAGE_BENCH_ROUNDS, 5 unless set.
const rounds = Number(process.env.PAGE_BENCH_ROUNDS || 5);
if (!(rounds >= 1)) usage();
// Talks up to this size are printed too.
const printUpTo = 3000;
if (counts.some((n) => !(n >= 1))) usage();
const { chromium } = require(path.join(nodeModules, 'playwright-core'));

// A deterministic talk of `slides` slides that uses every mark of the
// format: headings, bullets, numbered items, continued lines, paragraph
// ends, inline markup and quotes.
function talk(slides) {
  let seed = 12345;
  const next = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const words = ['robin', 'wren', 'sparrow', 'thrush', 'garden', 'winter', 'seeds', 'feeder',
    'nest', 'branch', 'song', '"quoted"', '<b>bold</b>', '&amp;', 'hedge', 'berries', 'morning',
    'flight', 'feather', 'window'];
  const phrase = (n) => Array.from({ length: n }, () => words[Math.floor(next() * words.length)])
    .join(' ');
  const lines = ['<H1>Birds of the garden</H1>', '<p class="subtitle">A long talk</p>', '------'];
  for (let k = 1; k <= slides; k++) {
    lines.push(`Slide ${k}: ${phrase(2)}`);
    const body = 4 + Math.floor(next() * 8);
    for (let l = 0; l < body; l++) {
      const mark = ['* ', '+ ', ' ', '', ''][Math.floor(next() * 5)];
      lines.push(mark + phrase(4 + Math.floor(next() * 8)) + (next() < 0.2 ? '/' : ''));
    }
    lines.push('');
  }
  return lines.join('\r\n') + '\r\n';
}

// A template whose script does nothing: what is left is the browser reading
// the page and running the lines that the builder writes.
const IDLE_TEMPLATE = ['<!DOCTYPE html>', '<html><head><title>@TITLE@</title>',
  '<style>@STYLE@</style>', '<script>',
  'function tab(caption, html) {}', 'function tabstrip() {}',
  'tabstrip.prototype.add = function (t) {};', 'tabstrip.prototype.write = function () {};',
  'function bumpix() {}', 'function previousix() {}', 'function showAllAtOnce() {}',
  '</script></head><body>'].join('\n');

function buildPage(dir, slides, idle) {
  fs.cpSync(examples, dir, { recursive: true, filter: (src) => !/\.(htm|BAK|txt)$/.test(src) });
  if (idle) fs.writeFileSync(path.join(dir, 'template'), IDLE_TEMPLATE);
  fs.writeFileSync(path.join(dir, 'talk.txt'), talk(slides));
  execFileSync(builder, ['--show-all', '--no-auto', 'talk.txt'], { cwd: dir, stdio: 'ignore' });
  return path.join(dir, 'talk.htm');
}

// Milliseconds from navigation start to the end of reading the page, with
// a template whose script does nothing.
async function idleReading(browser, slides) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'glenvor-page-bench-'));
  try {
    const page = buildPage(dir, slides, true);
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const tab = await context.newPage();
    await tab.goto(pathToFileURL(page).href, { waitUntil: 'domcontentloaded', timeout: 600000 });
    const ms = await tab.evaluate(() =>
      performance.getEntriesByType('navigation')[0].domContentLoadedEventStart);
    await context.close();
    return ms;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// In the page: whether slide k's heading is rendered (it may lie below the
// window's bottom edge: the sample page of old put it there).
function installProbe() {
  window.benchSlideShown = (k) => {
    const want = `Slide ${k}:`;
    for (const h of document.querySelectorAll('h2')) {
      if (h.textContent.startsWith(want) &&
        h.checkVisibility({ opacityProperty: true, visibilityProperty: true })) return true;
    }
    return false;
  };
  // Time (from navigation start) at which slide 1's heading was first
  // painted, as the browser itself reports it (element timing): every
  // heading is marked for it as soon as it joins the document, however the
  // page puts it there. Looking from script instead (a check in each frame,
  // then a task after it) counts whatever the browser parses before that
  // task runs, and leaves out the way from the frame to the screen.
  window.benchFirstSlide = null;
  const mark = (n) => {
    if (n.nodeType !== Node.ELEMENT_NODE) return;
    if (n.nodeName === 'H2') n.setAttribute('elementtiming', 'heading');
    else if (n.firstElementChild) {
      for (const h of n.querySelectorAll('h2')) h.setAttribute('elementtiming', 'heading');
    }
  };
  new MutationObserver((records) => {
    for (const r of records) for (const n of r.addedNodes) mark(n);
  }).observe(document, { childList: true, subtree: true });
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) {
      if (window.benchFirstSlide === null && e.element &&
        e.element.textContent.startsWith('Slide 1:')) {
        window.benchFirstSlide = e.renderTime || e.loadTime;
      }
    }
  }).observe({ type: 'element', buffered: true });
}

// In the page: runs `call` (a button's function), then waits for frames
// until `shown` holds. Returns the work it took in milliseconds (script,
// style and layout, then painting the frame; waiting for the frame to start
// left out) and the time until the frame that shows it.
function pressAndWait([call, slides]) {
  return new Promise((resolve) => {
    const shown = () => slides.every((k) => window.benchSlideShown(k));
    const t0 = performance.now();
    if (call === 'reveal') {
      window.Reveal.next();
    } else if (call === 'marp') {
      location.hash = `#${slides[0]}`;
    } else {
      document.querySelector(`div.next[onclick='${call}']`).click();
    }
    void document.body.offsetHeight;
    const sync = performance.now() - t0;
    let frames = 0;
    const frame = () => requestAnimationFrame(() => {
      const start = performance.now();
      frames++;
      const c = new MessageChannel();
      c.port1.onmessage = () => {
        const end = performance.now();
        if (shown() || frames > 600) {
          resolve({ work: sync + (end - start), total: end - t0, frames, ok: shown() });
        } else {
          frame();
        }
      };
      c.port2.postMessage(0);
    });
    frame();
  });
}

// The slides' HTML as the page holds it (the generated talk has no
// backslashes, so each string literal reads as JSON).
function slidesOf(htm) {
  const text = fs.readFileSync(htm, 'utf8');
  return Array.from(text.matchAll(/^var pane\d+ = ("(?:[^"\\]|\\.)*");$/gm),
    (m) => JSON.parse(m[1]));
}

// The page's style sheet, as the template holds it.
function styleOf(htm) {
  return /<style>([\s\S]*?)<\/style>/.exec(fs.readFileSync(htm, 'utf8'))[1];
}

// A page of the same slides' HTML with nothing to run: each slide in a box
// of the sample style's print layout. The floor for printing.
function staticPage(dir, htm) {
  const style = styleOf(htm);
  const slides = slidesOf(htm).map((h) => `<div class="slide">${h}</div>`);
  const file = path.join(dir, 'static.htm');
  fs.writeFileSync(file, `<!DOCTYPE html><html><head><meta charset="utf-8"><style>${style}</style>`
    + `</head><body><main class="deck"><div class="allslides"><div class="part">${slides.join('\n')}`
    + '</div></div></main></body></html>');
  return file;
}

// A page of slide 1's HTML and nothing else: how soon this browser shows
// anything at all, the floor under every page's slide 1.
function slideOnePage(dir, htm) {
  const file = path.join(dir, 'slide1.htm');
  fs.writeFileSync(file, '<!DOCTYPE html><html><head><meta charset="utf-8"></head><body>'
    + `${slidesOf(htm)[0]}</body></html>`);
  return file;
}

// The same slide in the page's own style and place, with nothing else: the
// floor for this look, whose large type takes longer to draw.
function styledSlideOnePage(dir, htm) {
  const style = styleOf(htm);
  const file = path.join(dir, 'slide1-styled.htm');
  fs.writeFileSync(file, `<!DOCTYPE html><html><head><meta charset="utf-8"><style>${style}</style>`
    + `</head><body><main class="deck"><div class="slide">${slidesOf(htm)[0]}</div></main>`
    + '</body></html>');
  return file;
}

// The same slides as the peers make them: a reveal.js page (one section
// per slide) and a page from Marp's CLI (one Markdown slide each, the
// slide's HTML let through). Null when the peers are not installed.
function revealPage(dir, htm) {
  const dist = path.join(peerModules, 'reveal.js', 'dist');
  if (!fs.existsSync(dist)) return null;
  const url = (f) => pathToFileURL(path.join(dist, f)).href;
  const file = path.join(dir, 'reveal.htm');
  fs.writeFileSync(file, '<!DOCTYPE html><html><head><meta charset="utf-8">'
    + `<link rel="stylesheet" href="${url('reveal.css')}">`
    + `<link rel="stylesheet" href="${url('theme/white.css')}"></head><body>`
    + '<div class="reveal"><div class="slides">'
    + slidesOf(htm).map((h) => `<section>${h}</section>`).join('\n')
    + `</div></div><script src="${url('reveal.js')}"></script>`
    + '<script>Reveal.initialize({ hash: true });</script></body></html>');
  return file;
}

function marpPage(dir, htm) {
  const cli = path.join(peerModules, '@marp-team', 'marp-cli', 'marp-cli.js');
  if (!fs.existsSync(cli)) return null;
  const md = path.join(dir, 'marp.md');
  fs.writeFileSync(md, `---\nmarp: true\n---\n\n${slidesOf(htm).join('\n\n---\n\n')}\n`);
  const file = path.join(dir, 'marp.htm');
  execFileSync(process.execPath, [cli, '--html', md, '-o', file], { stdio: 'ignore' });
  return file;
}

// A page opened in a context of its own, with the probe installed; the
// context goes with the returned tab's close.
async function openWithProbe(browser, file, waitUntil) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const tab = await context.newPage();
  tab.setDefaultTimeout(600000);
  await tab.addInitScript(installProbe);
  await tab.goto(pathToFileURL(file).href, { waitUntil });
  return { context, tab };
}

// Milliseconds from navigation start to slide 1's first paint, in a
// context of its own.
async function firstSlide(browser, file) {
  const { context, tab } = await openWithProbe(browser, file, 'commit');
  await tab.waitForFunction(() => window.benchFirstSlide !== null, null, { polling: 100 });
  const first = await tab.evaluate(() => window.benchFirstSlide);
  await context.close();
  return first;
}

// Slide 1 for each page, in rounds that take the pages in turn, so that
// none is measured alone in a cold browser or while the machine is busier:
// the first round only warms the browser up, the median of the rest counts.
async function firstSlides(browser, files) {
  const times = files.map(() => []);
  for (let round = 0; round <= rounds; round++) {
    for (let k = 0; k < files.length; k++) {
      const t = await firstSlide(browser, files[k]);
      if (round > 0) times[k].push(t);
    }
  }
  return times.map(median);
}

// Next, for a peer's page.
async function measurePeer(browser, name, file, step, slides, first) {
  const { context, tab } = await openWithProbe(browser, file, 'load');
  const next = [];
  for (let k = 2; k <= Math.min(slides, 12); k++) next.push(await tab.evaluate(pressAndWait, [step, [k]]));
  await context.close();
  const works = next.map((r) => r.work);
  console.log(`  ${name.padEnd(18)}slide 1 painted ${ms(first)}, Next ${ms(median(works))} median`
    + `${next.every((r) => r.ok) ? '' : ' (WARNING: a slide did not appear)'}`);
}

// Milliseconds from opening the page to its PDF.
async function printTime(browser, file) {
  const context = await browser.newContext();
  const tab = await context.newPage();
  tab.setDefaultTimeout(600000);
  const t0 = Date.now();
  await tab.goto(pathToFileURL(file).href, { waitUntil: 'load', timeout: 600000 });
  await tab.pdf({ preferCSSPageSize: true, timeout: 600000 });
  const took = Date.now() - t0;
  await context.close();
  return took;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => (x >= 1000 ? `${(x / 1000).toFixed(2)} s` : `${x.toFixed(1)} ms`);

async function measure(browser, slides) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'glenvor-page-bench-'));
  try {
    const page = buildPage(dir, slides);
    const megabytes = fs.statSync(page).size / 1e6;
    const peers = [['reveal.js', revealPage(dir, page), 'reveal'],
      ['Marp', marpPage(dir, page), 'marp']];
    const present = peers.filter(([, file]) => file);
    const [first, alone, styled, ...peerFirsts] = await firstSlides(browser,
      [page, slideOnePage(dir, page), styledSlideOnePage(dir, page),
        ...present.map(([, file]) => file)]);
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const tab = await context.newPage();
    tab.setDefaultTimeout(600000);
    const errors = [];
    tab.on('pageerror', (e) => errors.push(e.message));
    await tab.addInitScript(installProbe);
    await tab.goto(pathToFileURL(page).href, { waitUntil: 'load' });

    // Next, several times from slide 1 on: the slowest and the middle one.
    const next = [];
    for (let k = 2; k <= Math.min(slides, 12); k++) {
      next.push(await tab.evaluate(pressAndWait, ['bumpix()', [k]]));
    }
    const shownSlide = Math.min(slides, 12);
    const all = await tab.evaluate(pressAndWait,
      ['showAllAtOnce()', [shownSlide, Math.min(slides, shownSlide + 1)]]);
    const back = await tab.evaluate(pressAndWait, ['showAllAtOnce()', [shownSlide]]);
    const again = await tab.evaluate(pressAndWait,
      ['showAllAtOnce()', [shownSlide, Math.min(slides, shownSlide + 1)]]);
    await context.close();

    const works = next.map((r) => r.work);
    const failed = [...next, all, back, again].some((r) => !r.ok);
    console.log(`${String(slides).padStart(6)} slides, page ${megabytes.toFixed(1)} MB`);
    console.log(`  slide 1 painted     ${ms(first)} after navigation start, median`
      + ` (the page read with an idle template: ${ms(await idleReading(browser, slides))})`);
    console.log(`  slide 1 alone       ${ms(alone)} (a page of its HTML and nothing else;`
      + ` in the page's style: ${ms(styled)})`);
    console.log(`  Next                ${ms(median(works))} median,`
      + ` ${ms(Math.max(...works))} at most (work per frame)`);
    console.log(`  Show All            ${ms(all.total)} until the slides are on screen`);
    console.log(`  back from Show All  ${ms(back.total)} until the slide is on screen`
      + ` (work ${ms(back.work)})`);
    console.log(`  Show All again      ${ms(again.total)}`);
    for (const [name, file, step] of peers) {
      if (file) {
        await measurePeer(browser, name, file, step, slides,
          peerFirsts[present.findIndex(([n]) => n === name)]);
      } else {
        console.log(`  ${name.padEnd(18)}not installed (npm ci in bench/peers)`);
      }
    }
    if (slides <= printUpTo) {
      const printed = await printTime(browser, page);
      const floor = await printTime(browser, staticPage(dir, page));
      console.log(`  print to PDF        ${ms(printed)} (a static page of the same slides:`
        + ` ${ms(floor)}, ${(printed / floor).toFixed(2)}x)`);
    }
    if (failed) console.log('  WARNING: a slide did not appear where it should');
    if (errors.length) console.log(`  script errors: ${errors.join('; ')}`);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

(async () => {
  const browser = await launchChromium(chromium);
  try {
    for (const n of counts) await measure(browser, n);
  } finally {
    await browser.close();
  }
})().catch((e) => {
  console.error(`page-bench: ${e.message.split('\n')[0]}`);
  process.exit(1);
});
