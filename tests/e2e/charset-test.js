#!/usr/bin/env node
// Pages in double-byte charsets, in headless Chromium and Firefox ESR. In
// Shift_JIS, Big5 and GBK a backslash can be the second byte of a
// character, so the builder escapes slide text by the characters the
// browser reads: talks whose characters end in that byte, before a quote,
// beside lead bytes that stand alone, and beside "@TITLE@", must show every
// slide as the browser reads the typed bytes, and nothing they hold may
// run, whether the sample template reads the lines or they run as script.
// Also: the builder's lists of such characters match both browsers'
// decoders; a title holding "</title" ends nothing; a line the template
// cannot read shows as text and is reported, never run; a stateful charset
// gets its warning.
//
//   node charset-test.js GLENVOR_BUILD EXAMPLES_DIR
'use strict';

const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { pathToFileURL } = require('url');
const { check, done, builderAndExamples, inEachBrowser } = require('./checks');

const { builder, examples } = builderAndExamples('charset-test.js');

// The builder's lists of lead bytes, read from its source: name -> bytes.
function builderTables() {
  const file = path.join(__dirname, '..', '..', 'src', 'builder', 'DoubleByteTables.h');
  const tables = {};
  for (const m of fs.readFileSync(file, 'utf8').matchAll(/ByteRange (k\w+)\[\] = \{(.*)\};/g)) {
    const bytes = [];
    for (const r of m[2].matchAll(/\{0x([0-9A-F]+), 0x([0-9A-F]+)\}/gi))
      for (let b = parseInt(r[1], 16); b <= parseInt(r[2], 16); b++) bytes.push(b);
    tables[m[1]] = bytes;
  }
  return tables;
}

// The same lists made by the browser's own decoder: a lead byte is one that
// takes the byte after it; a pair is one character rather than U+FFFD and
// the ASCII byte on its own.
function browserTables(page, encoding) {
  return page.evaluate((enc) => {
    const d = new TextDecoder(enc);
    const chars = (...bytes) => [...d.decode(Uint8Array.from(bytes))];
    const lead = [];
    const backslash = [];
    const at = [];
    for (let b = 0x80; b <= 0xff; b++) {
      if (chars(b, 0xa1).length === 1 && chars(b).join('') === '\ufffd') lead.push(b);
      if (chars(b, 0x5c).slice(-1)[0] !== '\\') backslash.push(b);
      if (chars(b, 0x40).slice(-1)[0] !== '@') at.push(b);
    }
    return { lead, backslash, at };
  }, encoding);
}

async function checkTables(browser, name) {
  const tables = builderTables();
  const page = await browser.newPage();
  try {
    for (const [encoding, prefix] of [['shift_jis', 'kShiftJis'], ['big5', 'kBig5'],
      ['gbk', 'kGb18030'], ['gb18030', 'kGb18030']]) {
      const made = await browserTables(page, encoding);
      check(`${name}: ${encoding}: the builder's lead bytes are the browser's`,
        tables[`${prefix}Lead`], made.lead);
      check(`${name}: ${encoding}: its pairs with a backslash are the browser's`,
        tables[`${prefix}Backslash`], made.backslash);
      check(`${name}: ${encoding}: its pairs with '@' are the browser's`,
        tables[`${prefix}At`], made.at);
    }
    // The labels the builder reads as these charsets name them in the browser.
    const labels = {
      shift_jis: ['csshiftjis', 'ms932', 'ms_kanji', 'shift-jis', 'shift_jis', 'sjis',
        'windows-31j', 'x-sjis'],
      big5: ['big5', 'big5-hkscs', 'cn-big5', 'csbig5', 'x-x-big5'],
      gbk: ['chinese', 'csgb2312', 'csiso58gb231280', 'gb2312', 'gb_2312', 'gb_2312-80', 'gbk',
        'iso-ir-58', 'x-gbk'],
      gb18030: ['gb18030'],
    };
    const named = await page.evaluate((all) => Object.fromEntries(Object.entries(all).map(
      ([enc, names]) => [enc, names.map((n) => new TextDecoder(n).encoding)])), labels);
    check(`${name}: the labels name their charsets`, named,
      Object.fromEntries(Object.entries(labels).map(([enc, names]) => [enc, names.map(() => enc)])));
  } finally {
    await page.close();
  }
}

// A talk in one charset, as byte strings: `pair` is a character whose
// second byte is a backslash, `lone` a lead byte that makes one with a
// backslash, `odd` one that does not (or null), `at` a character whose
// second byte is '@', and `four` a four-byte character (or null).
function talk({ pair, lone, odd, at, four }) {
  const b = (...parts) => Buffer.concat(parts.map((p) => (typeof p === 'string'
    ? Buffer.from(p, 'latin1') : Buffer.from(p))));
  const title = b('<H1>', pair, '"T" \\', '</H1>');
  const slides = [
    [b(pair), b('ends in ', pair)],
    [b('Quote'), b(pair, '"quoted', pair, '"')],
    [b('Run'), b(pair, '" + (window.ran = 1) + "', pair, '" // ')],
    [b('Backslash'), b(pair, '\\n and \\', pair, '\\')],
    [b('Alone'), b('a', [lone], '"b', [lone], '\\c', ...(odd === null ? []
      : [[odd], '"d', [odd], '\\e']), [lone])],
    [b(pair, '</script><script>window.ran = 2</script>'), b(pair, '<!--', pair)],
    [b('Title'), b('T: @TITLE@', [lone], '@TITLE@', pair, '@TITLE@', at, 'TITLE@')],
  ];
  if (four !== null) slides.push([b('Four'), b(four, '\\', four, '"', four)]);
  const lines = [title, b('------')];
  for (const [heading, line] of slides) lines.push(heading, line, b(''));
  return { source: Buffer.concat(lines.map((l) => b(l, '\n'))), title, slides };
}

const TALKS = [
  { encoding: 'shift_jis', pair: [0x95, 0x5c], lone: 0x95, odd: 0x82, at: [0x95, 0x40], four: null },
  { encoding: 'big5', pair: [0xb3, 0x5c], lone: 0xb3, odd: 0x81, at: [0xb3, 0x40], four: null },
  { encoding: 'gbk', pair: [0x81, 0x5c], lone: 0x81, odd: null, at: [0x81, 0x40],
    four: [0x81, 0x30, 0x81, 0x30] },
];

// A copy of the sample folder whose template declares `charset` (when
// given), with the given sources; removed by the caller.
function sampleFolder(charset, sources) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'glenvor-charset-'));
  fs.cpSync(examples, dir, { recursive: true, filter: (src) => !/\.(htm|BAK)$/.test(src) });
  const template = path.join(dir, 'template');
  if (charset !== undefined) {
    fs.writeFileSync(template, fs.readFileSync(template, 'latin1')
      .replace('<meta charset="utf-8">', charset), 'latin1');
  }
  for (const [name, bytes] of Object.entries(sources)) fs.writeFileSync(path.join(dir, name), bytes);
  return dir;
}

function build(dir, source) {
  const r = spawnSync(builder, [source], { cwd: dir, encoding: 'latin1' });
  return { status: r.status, out: r.stdout, err: r.stderr };
}

// Opens the page; `asScript` takes MutationObserver away first, so the
// template cannot catch the slide lines and they run as script.
async function open(context, file, asScript) {
  const page = await context.newPage();
  page.setDefaultTimeout(15000);
  const errors = [];
  // Firefox reports the bytes of a lone lead byte (which the talks hold on
  // purpose) as a page error of its own; that is no script error.
  page.on('pageerror', (e) => {
    if (!/erroneous according to the character encoding/.test(e.message)) {
      errors.push(`pageerror: ${e.message}`);
    }
  });
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
  if (asScript) await page.addInitScript(() => { delete window.MutationObserver; });
  // Either way the strip is written by the time the page has loaded.
  await page.goto(pathToFileURL(file).href);
  return { page, errors };
}

async function checkTalk(browser, name, charset) {
  const t = `${name}: ${charset.encoding} talk`;
  const { source, title, slides } = talk(charset);
  const dir = sampleFolder(`<meta charset="${charset.encoding}">`, { 'Talk.txt': source });
  const context = await browser.newContext();
  try {
    const r = build(dir, 'Talk.txt');
    check(`${t}: built without a notice`, [r.status, r.err], [0, '']);
    for (const asScript of [false, true]) {
      const how = asScript ? 'run as script' : 'read by the template';
      const { page, errors } = await open(context, path.join(dir, 'Talk.htm'), asScript);
      // What the browser makes of each slide's typed bytes.
      const want = await page.evaluate(([enc, h1, parts]) => {
        const d = new TextDecoder(enc);
        const text = (bytes) => d.decode(Uint8Array.from(bytes));
        const heading = text(h1);
        const shown = heading.slice('<H1>'.length, -'</H1>'.length);
        return {
          title: shown,
          panes: parts.map(([head, line]) => `<h2>${text(head)}</h2> ${text(line)}`
            .split('@TITLE@').join(shown)),
        };
      }, [charset.encoding, [...title], slides.map(([h, l]) => [[...h], [...l]])]);
      check(`${t}, ${how}: the lines were ${asScript ? 'run' : 'caught'}`,
        await page.evaluate(() => window.slideLines.script === null), asScript);
      check(`${t}, ${how}: every slide shows its text`,
        await page.evaluate(() => window.slidePage.strip.tabs.map((tab) => tab.html)), want.panes);
      check(`${t}, ${how}: the page's title`, await page.title(), want.title);
      check(`${t}, ${how}: nothing ran`, await page.evaluate(() => window.ran), undefined);
      check(`${t}, ${how}: no script error`, errors, []);
      await page.close();
    }
  } finally {
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A first slide heading holding "</title" becomes the title: it must not end
// the title element, so nothing after it shows or runs.
async function checkTitleEnd(browser, name) {
  const t = `${name}: "</title" in the title`;
  const heading = 'Intro</title><script>window.ran = 3</script><b id=leak>x</b>';
  const dir = sampleFolder(undefined, { 'Title.txt': `${['------', heading, 'Text', '', 'Two', 'More'].join('\n')}\n` });
  const context = await browser.newContext();
  try {
    const r = build(dir, 'Title.txt');
    check(`${t}: built`, r.status, 0);
    const { page, errors } = await open(context, path.join(dir, 'Title.htm'), false);
    check(`${t}: the title as typed`, await page.title(), heading);
    check(`${t}: nothing ran`, await page.evaluate(() => window.ran), undefined);
    check(`${t}: nothing of it on the page but the slide`,
      await page.evaluate(() => document.querySelectorAll('#leak').length), 1);
    check(`${t}: no script error`, errors, []);
  } finally {
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A slide line the template cannot read as one string literal (here one
// made by hand) shows as text and is reported; it never runs.
async function checkUnreadLine(browser, name) {
  const t = `${name}: a line the template cannot read`;
  const dir = sampleFolder(undefined, { 'Odd.txt': 'Head\n------\nOne\nText\n\nTwo\nMore\n' });
  const context = await browser.newContext();
  try {
    check(`${t}: built`, build(dir, 'Odd.txt').status, 0);
    const file = path.join(dir, 'Odd.htm');
    const odd = 'var pane2 = "<h2>Two</h2>" + (window.ran = 4) + "";';
    const html = fs.readFileSync(file, 'latin1');
    fs.writeFileSync(file, html.replace(/^var pane2 = .*$/m, odd), 'latin1');
    const { page, errors } = await open(context, file, false);
    check(`${t}: the other slide as ever`,
      await page.evaluate(() => window.slidePage.strip.tabs[0].html), '<h2>One</h2> Text');
    check(`${t}: the line shows as text`,
      await page.evaluate(() => window.slidePage.strip.tabs[1].html),
      odd.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;'));
    check(`${t}: nothing ran`, await page.evaluate(() => window.ran), undefined);
    check(`${t}: the console says so`, errors, [`console: Cannot read the slide line: ${odd}`]);
  } finally {
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

function checkStatefulWarning() {
  const t = 'ISO-2022-JP template';
  const dir = sampleFolder('<meta charset="iso-2022-jp">', { 'Jis.txt': 'H\n------\nA\nB\n\nC\n' });
  try {
    const r = build(dir, 'Jis.txt');
    check(`${t}: page written with a warning`, [r.status, r.out, r.err], [0, 'Done : Jis.htm\n',
      'glenvor-build: Jis.txt: The template declares the charset iso-2022-jp, whose text cannot '
      + 'be escaped safely;\nslide text is escaped byte by byte\n']);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

(async () => {
  checkStatefulWarning();
  await inEachBrowser(async (browser, name) => {
    // Each part on its own, so that one that fails does not hide the rest.
    const parts = [['tables', () => checkTables(browser, name)],
      ...TALKS.map((charset) => [charset.encoding, () => checkTalk(browser, name, charset)]),
      ['title', () => checkTitleEnd(browser, name)],
      ['unread line', () => checkUnreadLine(browser, name)]];
    for (const [part, run] of parts) {
      try {
        await run();
      } catch (e) {
        check(`${name}: ${part}: page run`, e.message.split('\n')[0], '');
      }
    }
  });
  done();
})();
