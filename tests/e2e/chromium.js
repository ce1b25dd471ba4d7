// Debian's Chromium as the page test and the page benchmark start it:
// headless, without the sandbox (they run as root), GPU, or network traffic
// of its own. launch() gives a fresh, temporary profile each time.
'use strict';

const CHROMIUM = '/usr/bin/chromium';
const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic',
  '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync'];

function launchChromium(chromium) {
  return chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_ARGS });
}

module.exports = { CHROMIUM, launchChromium };
