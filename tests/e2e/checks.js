// What the page tests share: a check that counts, the closing line CTest
// and CI read ("N passed, N failed"), the two arguments every test takes,
// and the run in both browsers. A test that checked nothing fails.
'use strict';

const fs = require('fs');
const path = require('path');
const { CHROMIUM, FIREFOX, launchChromium, launchFirefox } = require('./chromium');

const results = { passed: 0, failed: 0 };

function check(what, actual, expected) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  const ok = a === e;
  results[ok ? 'passed' : 'failed']++;
  console.log(ok ? `ok   ${what}` : `FAIL ${what}\n     got ${a}, expected ${e}`);
}

function done() {
  console.log(`${results.passed} passed, ${results.failed} failed`);
  process.exit(results.failed === 0 && results.passed > 0 ? 0 : 1);
}

// GLENVOR_BUILD and EXAMPLES_DIR, as absolute paths; the usage line and
// exit 1 when either is missing.
function builderAndExamples(script) {
  const [builder, examples] = process.argv.slice(2).map((a) => a && path.resolve(a));
  if (!builder || !examples) {
    console.error(`usage: node ${script} GLENVOR_BUILD EXAMPLES_DIR`);
    process.exit(1);
  }
  return { builder, examples };
}

// Runs `run(browser, name)` in Chromium, then in Firefox ESR, each browser
// closed after it; a browser that is missing or whose run throws is a
// failed check, and the other still runs.
async function inEachBrowser(run) {
  let playwright;
  try {
    playwright = require('playwright-core');
  } catch (e) {
    check('playwright-core', 'missing: run scripts/setup (npm ci in tests/e2e)', '');
    done();
  }
  for (const [name, executable, launch] of [
    ['chromium', CHROMIUM, () => launchChromium(playwright.chromium)],
    ['firefox', FIREFOX, () => launchFirefox(playwright.firefox)]]) {
    let browser;
    try {
      if (!fs.existsSync(executable)) throw new Error(`${executable} is missing: run scripts/setup`);
      browser = await launch();
      await run(browser, name);
    } catch (e) {
      check(`${name}: page run`, e.message.split('\n')[0], '');
    } finally {
      if (browser) await browser.close();
    }
  }
}

module.exports = { results, check, done, builderAndExamples, inEachBrowser };
