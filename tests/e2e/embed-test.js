#!/usr/bin/env node
// A page built with --embed travels alone: copied by itself into an empty
// folder and opened from there in headless Chromium and Firefox, it shows
// every slide, button and picture, its linked style sheet and the style's
// url() pictures apply, and it asks for nothing but itself. The same page
// built without --embed, copied alone, does miss its files (so the checks
// can tell).
//
//   node embed-test.js GLENVOR_BUILD EXAMPLES_DIR
'use strict';

const { spawnSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const { check, done, builderAndExamples, inEachBrowser } = require('./checks');

const { builder, examples } = builderAndExamples('embed-test.js');

const DOT = '<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">'
  + '<rect width="8" height="8" fill="red"/></svg>\n';
const TALK = [
  '<H1>Travelling</H1>',
  '<link rel="stylesheet" href="css/deck.css">',
  '------',
  'A bird',
  '<img id="bird" src="pics/bird.jpg" alt="a bird">',
  '',
  'A frame',
  '<div id="framed" class="framed">framed</div>',
  '',
  'A dot',
  "<img id='dot' src='pics/dot.svg' alt='a dot' width=20>",
];
const SLIDES = 3;

// The sample folder with the talk, its pictures in a subfolder, a linked
// sheet whose url() is its own folder's, and a style with a url().
function talkFolder() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'glenvor-embed-'));
  fs.cpSync(examples, dir, { recursive: true, filter: (src) => !/\.(htm|BAK)$/.test(src) });
  fs.mkdirSync(path.join(dir, 'pics'));
  fs.mkdirSync(path.join(dir, 'css'));
  fs.copyFileSync(path.join(examples, 'next.jpg'), path.join(dir, 'pics', 'bird.jpg'));
  fs.writeFileSync(path.join(dir, 'pics', 'dot.svg'), DOT);
  fs.writeFileSync(path.join(dir, 'css', 'deck.css'),
    '.framed { border: 3px solid rgb(0, 128, 0); background-image: url("../pics/dot.svg"); }\n');
  fs.appendFileSync(path.join(dir, 'style'), '\nbody { background-image: url(pics/dot.svg); }\n');
  fs.writeFileSync(path.join(dir, 'Travel.txt'), `${TALK.join('\n')}\n`);
  return dir;
}

// Builds the talk and copies its page alone into an empty folder; returns
// that page's path and what glenvor-build said.
function buildAlone(dir, args) {
  const r = spawnSync(builder, [...args, '--show-all', 'Travel.txt'], { cwd: dir, encoding: 'utf8' });
  const alone = fs.mkdtempSync(path.join(os.tmpdir(), 'glenvor-alone-'));
  const page = path.join(alone, 'Travel.htm');
  if (r.status === 0) fs.copyFileSync(path.join(dir, 'Travel.htm'), page);
  return { status: r.status, err: r.stderr, alone, page };
}

// Opens the page and steps through every slide; returns what it loaded
// and what failed.
async function visit(browser, pagePath) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 800 } });
  const own = pathToFileURL(pagePath).href;
  const asked = [];
  const failed = [];
  const errors = [];
  try {
    const page = await context.newPage();
    page.setDefaultTimeout(15000);
    page.on('request', (q) => {
      if (!q.url().startsWith('data:') && q.url() !== own) asked.push(q.url());
    });
    page.on('requestfailed', (q) => failed.push(q.url().slice(0, 80)));
    page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
    await page.goto(own, { waitUntil: 'load' });
    // Every picture on screen has loaded, or failed, when this is true.
    const settled = () => page.waitForFunction(() => Array.from(document.images)
      .filter((i) => i.checkVisibility()).every((i) => i.complete));
    // Each picture on screen by its id, or the start of its address, and
    // whether it shows.
    const pictures = () => page.evaluate(() => Array.from(document.images)
      .filter((i) => i.checkVisibility())
      .map((i) => `${i.id || i.getAttribute('src').slice(0, 15)}:${i.naturalWidth > 0}`).sort());
    const seen = [];
    const next = page.locator("div.next[onclick='bumpix()']");
    for (let k = 0; k < SLIDES; k++) {
      if (k > 0) await next.click();
      await settled();
      seen.push(await pictures());
    }
    // The frame is on slide 2: go back to it.
    await page.locator("div.next[onclick='previousix()']").click();
    const frame = await page.evaluate(() => {
      const f = document.getElementById('framed');
      if (!f) return ['no frame'];
      const s = getComputedStyle(f);
      return [s.borderTopColor, s.backgroundImage.slice(0, 28)];
    });
    const body = await page.evaluate(() => getComputedStyle(document.body).backgroundImage.slice(0, 28));
    return { seen, frame, body, asked, failed, errors };
  } finally {
    await context.close();
  }
}

// Serves the one folder on a local port and notes every path asked for:
// Firefox tells no requests of file:// pages, a server hears them all.
async function serve(folder) {
  const asked = [];
  const server = http.createServer((q, r) => {
    const name = decodeURIComponent(new URL(q.url, 'http://x').pathname);
    // The browser's own guess at an icon is not the page's doing.
    if (name !== '/favicon.ico') asked.push(name);
    const file = path.join(folder, path.normalize(name));
    if (file.startsWith(folder) && fs.existsSync(file) && fs.statSync(file).isFile()) {
      r.writeHead(200, { 'Content-Type': 'text/html' });
      r.end(fs.readFileSync(file));
    } else {
      r.writeHead(404);
      r.end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { url: `http://127.0.0.1:${server.address().port}/`, asked,
    close: () => new Promise((ok) => server.close(ok)) };
}

// What the page asks its server for while each slide is shown.
async function askedOverHttp(browser, folder) {
  const server = await serve(folder);
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    page.setDefaultTimeout(15000);
    await page.goto(`${server.url}Travel.htm`, { waitUntil: 'load' });
    for (let k = 1; k < SLIDES; k++) await page.locator("div.next[onclick='bumpix()']").click();
    // Pictures asked for are asked once they are on screen.
    await page.waitForFunction(() => Array.from(document.images).every((i) => i.complete));
    return server.asked;
  } finally {
    await context.close();
    await server.close();
  }
}

async function checkBrowser(browser, name) {
  const dir = talkFolder();
  const made = [];
  try {
    const embedded = buildAlone(dir, ['--embed']);
    made.push(embedded.alone);
    check(`${name}: built with --embed, nothing to tell`, [embedded.status, embedded.err], [0, '']);
    check(`${name}: the page is alone in its folder`, fs.readdirSync(embedded.alone), ['Travel.htm']);
    const v = await visit(browser, embedded.page);
    const button = 'data:image/jpeg:true';
    check(`${name}: every slide shows its pictures and the three buttons`, v.seen, [
      ['bird:true', button, button, button],
      [button, button, button],
      [button, button, button, 'dot:true']]);
    check(`${name}: the linked sheet applies, its url() taken in`, v.frame,
      ['rgb(0, 128, 0)', 'url("data:image/svg+xml;base']);
    check(`${name}: the style's url() taken in`, v.body, 'url("data:image/svg+xml;base');
    check(`${name}: nothing asked for but the page`, v.asked, []);
    check(`${name}: no request failed`, v.failed, []);
    check(`${name}: no script error`, v.errors, []);
    check(`${name}: served, it asks for nothing but itself`,
      await askedOverHttp(browser, embedded.alone), ['/Travel.htm']);

    // The control: without --embed the page alone misses its files.
    const plain = buildAlone(dir, []);
    made.push(plain.alone);
    const p = await visit(browser, plain.page);
    check(`${name}: without --embed the page alone misses its pictures`,
      p.seen.flat().filter((s) => s.endsWith(':false')), ['bird:false', 'dot:false']);
    check(`${name}: without --embed, served, it asks for its files`,
      (await askedOverHttp(browser, plain.alone)).length > 1, true);
  } finally {
    for (const d of [dir, ...made]) fs.rmSync(d, { recursive: true, force: true });
  }
}

(async () => {
  await inEachBrowser((browser, name) => checkBrowser(browser, name));
  done();
})();
