// What the page tests share: a check that counts, the closing line CTest
// and CI read ("N passed, N failed"), and the two arguments every test
// takes. A test that checked nothing fails.
'use strict';

const path = require('path');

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

module.exports = { results, check, done, builderAndExamples };
