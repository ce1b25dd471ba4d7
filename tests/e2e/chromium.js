// The browsers as the page tests and the page benchmark start them.
// Debian's Chromium: headless, without the sandbox (they run as root), GPU,
// or network traffic of its own. Debian's Firefox ESR, over WebDriver BiDi
// (playwright-core's moz-firefox channel), with a home folder of its own
// (it needs a writable one). launch() gives a fresh, temporary profile
// each time.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');

const CHROMIUM = '/usr/bin/chromium';
const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic',
  '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync'];
const FIREFOX = '/usr/bin/firefox-esr';

function launchChromium(chromium) {
  return chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_ARGS });
}

// prefs: Firefox preferences, such as those that force colours. Returns
// the browser; its home folder goes when it closes.
async function launchFirefox(firefox, prefs = {}) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'glenvor-firefox-'));
  const browser = await firefox.launch({
    channel: 'moz-firefox', executablePath: FIREFOX, env: { ...process.env, HOME: home },
    firefoxUserPrefs: prefs,
  });
  browser.on('disconnected', () => fs.rmSync(home, { recursive: true, force: true }));
  return browser;
}

module.exports = { CHROMIUM, FIREFOX, launchChromium, launchFirefox };
