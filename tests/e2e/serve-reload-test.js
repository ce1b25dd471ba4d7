#!/usr/bin/env node
// The live preview in Chromium and Firefox ESR: two copies of a served
// page, one on slide 3 and one on slide 1; the source saved with slide 3
// changed; each copy shows the slide it showed, slide 3 with its new text
// (taken in without a reload; a changed heading reloads, onto the same
// slide). Show All stays on across a reload. A failed build's message shows
// over the page, and the next good save clears it.
//
//   node serve-reload-test.js GLENVOR_BUILD EXAMPLES_DIR
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const readline = require('readline');
const { check, done, builderAndExamples, inEachBrowser } = require('./checks');

const { builder, examples } = builderAndExamples('serve-reload-test.js');
const TALK = 'Talk.txt';

function source(third, heading = 'Live') {
  return [`<H1>${heading}</H1>`, '------', 'One', 'first', '', 'Two', 'second', '',
    'Three', third, '', 'Four', 'fourth', ''].join('\n');
}

// Saved as many editors save: a new file renamed over the old name.
function save(dir, text) {
  fs.writeFileSync(path.join(dir, 'Talk.new'), text);
  fs.renameSync(path.join(dir, 'Talk.new'), path.join(dir, TALK));
}

function startServer(dir) {
  const child = spawn(builder, ['--serve', '--no-open', '--show-all', TALK], { cwd: dir });
  const ended = new Promise((ok) => child.on('exit', ok));
  const address = new Promise((ok, fail) => {
    readline.createInterface({ input: child.stdout }).on('line', (line) => {
      if (line.startsWith('http://')) ok(line);
    });
    ended.then(() => fail(new Error('glenvor-build ended before serving')));
  });
  return { child, ended, address };
}

// The page's slide shown (from 1), whether Show All is on, and the third
// slide's text as the page holds it.
const where = (page) => page.evaluate(() => {
  const s = window.slidePage && window.slidePage.strip;
  return s ? { slide: s.index + 1, all: !!s.showingAll, third: s.tabs[2].html.split(' ').pop() }
    : null;
});
// Resolves once the page holds `third` as the third slide's text.
const holds = (page, third) => page.waitForFunction((t) => {
  const s = window.slidePage && window.slidePage.strip;
  return !!(s && !s.partial && s.tabs.length === 4 && s.tabs[2].html.endsWith(` ${t}`));
}, third);

async function run(browser, name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'glenvor-live-'));
  for (const f of ['style', 'template', 'next.jpg', 'prev.jpg', 'showall.jpg'])
    fs.copyFileSync(path.join(examples, f), path.join(dir, f));
  save(dir, source('v1'));
  const server = startServer(dir);
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
  try {
    const address = await server.address;
    const [a, b] = [await context.newPage(), await context.newPage()];
    for (const p of [a, b]) {
      p.setDefaultTimeout(20000);
      await p.goto(address, { waitUntil: 'load' });
      await holds(p, 'v1');
    }
    const next = a.locator("div.next[onclick='bumpix()']");
    await next.click();
    await next.click();
    check(`${name}: on slide 3 before the save`, await where(a), { slide: 3, all: false, third: 'v1' });
    // A mark that a reload would lose.
    const mark = (p) => p.evaluate(() => { window.sameDocument = true; });
    const kept = (p) => p.evaluate(() => window.sameDocument === true);
    await mark(a);

    // Slides only: taken in without a reload.
    save(dir, source('v2'));
    await holds(a, 'v2');
    await holds(b, 'v2');
    check(`${name}: on slide 3, which changed`, await where(a), { slide: 3, all: false, third: 'v2' });
    check(`${name}: slide 3 shows the change`,
      await a.evaluate(() => document.querySelector('main .slide').textContent.includes('v2')), true);
    check(`${name}: a slide change is taken in without a reload`, await kept(a), true);
    check(`${name}: the other copy stays on slide 1`, await where(b), { slide: 1, all: false, third: 'v2' });

    // The heading changed too: a reload, onto slide 3 all the same.
    save(dir, source('v2b', 'Alive'));
    await holds(a, 'v2b');
    await a.waitForFunction(() => document.title === 'Alive');
    check(`${name}: reloaded onto slide 3`, await where(a), { slide: 3, all: false, third: 'v2b' });
    check(`${name}: a heading change reloads the page`, await kept(a), false);

    await a.locator("div.next[onclick='showAllAtOnce()']").click();
    check(`${name}: Show All on`, (await where(a)).all, true);
    save(dir, source('v3', 'Alive'));
    await holds(a, 'v3');
    await a.waitForFunction(() => document.documentElement.classList.contains('showing-all'));
    check(`${name}: Show All stays on after the reload`, await where(a), { slide: 3, all: true, third: 'v3' });

    fs.unlinkSync(path.join(dir, TALK));
    const box = a.locator('#glenvor-serve-failure');
    await box.waitFor({ state: 'visible' });
    check(`${name}: a failed build's message over the page`, await box.textContent(),
      `glenvor-build: ${TALK}: Cannot open file ${TALK} (No such file or directory)\n`);
    save(dir, source('v4', 'Alive'));
    await holds(a, 'v4');
    await box.waitFor({ state: 'detached' });
    check(`${name}: the next good save clears it`, await box.count(), 0);
  } finally {
    await context.close();
    server.child.kill('SIGINT');
    await server.ended;
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

inEachBrowser(run).then(done);
