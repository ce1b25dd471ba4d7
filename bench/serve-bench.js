#!/usr/bin/env node
// The live preview's reload time: glenvor-build --serve on a talk of 30
// slides, the page open on slide 15 in headless Chromium and Firefox ESR;
// each run saves the source (a new file renamed over it, as editors save)
// with slide 15 changed and takes the time from the rename to the frame
// after the new slide 15 is on screen. Prints the
// minimum, median and maximum of the runs for each browser.
//
//   node serve-bench.js GLENVOR_BUILD EXAMPLES_DIR NODE_MODULES [RUNS]
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const readline = require('readline');

const [builder, examples, modules, runsArg] = process.argv.slice(2);
const runs = Number(runsArg || 15);
const { chromium, firefox } = require(path.join(modules, 'playwright-core'));
const { launchChromium, launchFirefox } = require(path.join(__dirname, '..', 'tests', 'e2e', 'chromium'));
const SLIDES = 30;
const SHOWN = 15;

function source(version) {
  const lines = ['<H1>Reload</H1>', '------'];
  for (let k = 1; k <= SLIDES; k++) {
    lines.push(`Slide ${k}`, `Text of slide ${k}, ${k === SHOWN ? `version ${version}` : 'as it was'}.`,
      '* a point', '* another point', '');
  }
  return lines.join('\n');
}

function save(dir, version) {
  fs.writeFileSync(path.join(dir, 'talk.new'), source(version));
  const at = Date.now();
  fs.renameSync(path.join(dir, 'talk.new'), path.join(dir, 'talk.txt'));
  return at;
}

async function measure(name, launch) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'glenvor-serve-bench-'));
  for (const f of ['style', 'template', 'next.jpg', 'prev.jpg', 'showall.jpg'])
    fs.copyFileSync(path.join(examples, f), path.join(dir, f));
  save(dir, 0);
  const server = spawn(builder, ['--serve', '--no-open', '--quiet', 'talk.txt'], { cwd: dir });
  const address = await new Promise((ok) => readline.createInterface({ input: server.stdout })
    .on('line', (l) => { if (l.startsWith('http://')) ok(l); }));
  const browser = await launch();
  const times = [];
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    // The page notes the frame after the changed slide came on screen, in
    // the machine's clock, whether a reload or the page itself put it
    // there; window.name (kept across reloads) says what to look for.
    await context.addInitScript(() => {
      const look = () => {
        const want = window.name;
        const panel = document.querySelector('main .slide');
        if (!want || !panel || !panel.textContent.includes(want)) return;
        if (window.shown && window.shown.want === want) return;
        window.shown = { want, at: 0 };
        const shown = window.shown;
        requestAnimationFrame(() => setTimeout(() => {
          shown.at = performance.timeOrigin + performance.now();
        }, 0));
      };
      new MutationObserver(look).observe(document, { subtree: true, childList: true, characterData: true });
    });
    const page = await context.newPage();
    await page.goto(`${address}#${SHOWN}`, { waitUntil: 'load' });
    for (let v = 1; v <= runs; v++) {
      const want = `version ${v}.`;
      await page.evaluate((w) => { window.name = w; }, want);
      const savedAt = save(dir, v);
      const shown = await page.waitForFunction((w) => {
        const s = window.slidePage && window.slidePage.strip;
        return s && s.index === w.index && window.shown && window.shown.want === w.want &&
          window.shown.at;
      }, { index: SHOWN - 1, want }, { timeout: 20000 });
      times.push(await shown.jsonValue() - savedAt);
    }
  } finally {
    await browser.close();
    server.kill('SIGINT');
    fs.rmSync(dir, { recursive: true, force: true });
  }
  times.sort((a, b) => a - b);
  const ms = (t) => `${t.toFixed(0)} ms`;
  console.log(`${name}: save to slide ${SHOWN} shown again, ${runs} runs: min ${ms(times[0])}, ` +
    `median ${ms(times[Math.floor(times.length / 2)])}, max ${ms(times[times.length - 1])}`);
}

(async () => {
  await measure('chromium', () => launchChromium(chromium));
  await measure('firefox-esr', () => launchFirefox(firefox));
})();
