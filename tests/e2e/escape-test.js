#!/usr/bin/env node
// Slide text that could break the page, in headless Chromium and Firefox:
// a slide holding "</script>" and "<!-- <script>", a title with a quote
// and a backslash put into a slide through @TITLE@, and headings with
// markup, a character reference or a tab, must show as typed, with no
// script error, every slide reachable and each tab named by its heading's
// text. A Latin-1 source built with the sample template (which says UTF-8)
// gets its notice from glenvor-build.
//
//   node escape-test.js GLENVOR_BUILD EXAMPLES_DIR
'use strict';

const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const { check, done, builderAndExamples, inEachBrowser } = require('./checks');

const { builder, examples } = builderAndExamples('escape-test.js');

const TITLE = 'Say "hi" \\o/';
// The talk, and what each slide's HTML must read as in the page's script.
const TALK = [
  `<H1>${TITLE}</H1>`,
  '------',
  'First',
  'Plain text',
  '',
  'Script text',
  'Close it with </script> and </SCRIPT > here',
  '<!-- <script> -->after the comment',
  'x <\\/script> y',
  '',
  'Title inside',
  'The title is @TITLE@',
  '',
  '<i>Fish</i> &amp; chips',
  'Menu\twith a tab',
  '',
  'Tab\there',
  'The end',
];
const PANES = [
  '<h2>First</h2> Plain text',
  '<h2>Script text</h2> Close it with </script> and </SCRIPT > here'
    + ' <br><!-- <script> -->after the comment <br>x <\\/script> y',
  `<h2>Title inside</h2> The title is ${TITLE}`,
  '<h2><i>Fish</i> &amp; chips</h2> Menu\twith a tab',
  '<h2>Tab\there</h2> The end',
];
// Each tab's name: its number and its slide's heading as text.
const TAB_NAMES = ['1: First', '2: Script text', '3: Title inside', '4: Fish & chips',
  '5: Tab here'];

// A copy of the sample folder with the given sources; removed by the caller.
function sampleFolder(sources) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'glenvor-escape-'));
  fs.cpSync(examples, dir, { recursive: true, filter: (src) => !/\.(htm|BAK)$/.test(src) });
  for (const [name, bytes] of Object.entries(sources)) fs.writeFileSync(path.join(dir, name), bytes);
  return dir;
}

function build(dir, source) {
  const r = spawnSync(builder, [source], { cwd: dir, encoding: 'latin1' });
  return { status: r.status, out: r.stdout, err: r.stderr };
}

function checkLatin1Notice() {
  const t = 'Latin-1 source';
  const lines = ['<H1>Caf\xe9</H1>', '------', 'Plain', 'ASCII', '', 'Na\xefve', 'cr\xe8me'];
  const dir = sampleFolder({ 'Latin.txt': Buffer.from(`${lines.join('\n')}\n`, 'latin1') });
  try {
    const r = build(dir, 'Latin.txt');
    check(`${t}: page written`, [r.status, r.out], [0, 'Done : Latin.htm\n']);
    check(`${t}: notice on standard error`, r.err,
      'glenvor-build: Latin.txt: The text is not UTF-8 (first at line 1),\n'
      + 'but the template declares the page UTF-8, so accented letters will show wrong.\n'
      + 'Convert it with: iconv -f latin1 -t utf-8 Latin.txt > new.txt\n');
    const page = r.status === 0 ? fs.readFileSync(path.join(dir, 'Latin.htm'), 'latin1') : '';
    check(`${t}: the bytes reach the page unchanged`,
      ['<H1>Caf\xe9</H1>', 'Na\xefve', 'cr\xe8me'].map((s) => page.includes(s)), [true, true, true]);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function checkEscapes(browser, name) {
  const t = `${name}: slide text`;
  const dir = sampleFolder({ 'Escape.txt': `${TALK.join('\n')}\n` });
  const context = await browser.newContext({ viewport: { width: 1100, height: 800 } });
  try {
    const r = build(dir, 'Escape.txt');
    check(`${t}: built without a notice`, [r.status, r.err], [0, '']);
    const page = await context.newPage();
    page.setDefaultTimeout(15000);
    const errors = [];
    page.on('pageerror', (e) => errors.push(`pageerror: ${e.message}`));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
    await page.goto(pathToFileURL(path.join(dir, 'Escape.htm')).href);

    // The slides' HTML, read from their lines, exactly as typed.
    check(`${t}: every slide's HTML as typed`,
      await page.evaluate(() => window.slidePage.strip.tabs.map((tab) => tab.html)), PANES);
    check(`${t}: title as it stands`, await page.title(), TITLE);
    check(`${t}: tabs named by their slides' headings as text`,
      await page.getByRole('tab').evaluateAll((tabs) => tabs.map((e) => e.getAttribute('aria-label'))),
      TAB_NAMES);

    // Step through the slides with Next. The slide on screen is the one
    // whose heading can be seen; it must hold what the browser makes of the
    // slide's HTML, and nothing of the page's own script may show.
    const onScreen = (k) => page.evaluate(([panes, n]) => {
      const typed = document.createElement('div');
      typed.innerHTML = panes[n];
      return Array.from(document.querySelectorAll('h2'))
        .filter((h) => h.checkVisibility())
        .map((h) => ({ same: h.parentElement.innerHTML === typed.innerHTML,
          text: h.parentElement.textContent }));
    }, [PANES, k]);
    const next = page.locator("div.next[onclick='bumpix()']");
    const seen = [];
    for (let k = 0; k < PANES.length; k++) {
      if (k > 0) await next.click();
      seen.push(await onScreen(k));
    }
    check(`${t}: Next shows each slide as its HTML makes it`,
      seen.map((s) => s.map((v) => v.same)), PANES.map(() => [true]));
    const texts = seen.map((s) => (s[0] ? s[0].text : ''));
    check(`${t}: the words around the tags show`, [
      texts[1].includes('Close it with  and  here'),
      texts[1].includes('after the comment'),
      texts[1].includes('x <\\/script> y'),
      texts[2].includes(`The title is ${TITLE}`),
    ], [true, true, true, true]);
    check(`${t}: no script text on screen`,
      (await page.evaluate(() => document.body.innerText)).includes('new tabstrip'), false);
    check(`${t}: no script error`, errors, []);
  } finally {
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

(async () => {
  checkLatin1Notice();
  await inEachBrowser((browser, name) => checkEscapes(browser, name));
  done();
})();
