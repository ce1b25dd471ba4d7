#!/usr/bin/env node
// glenvor-build --serve as a client meets it: real requests with curl and
// malformed ones over a raw socket, for each thing the server refuses; a
// page on disk that stays the builder's own bytes; the event stream that
// follows the builds, stuck clients that hold nothing up, the browser
// opener, and Ctrl+C that ends it all at once and frees the port.
//
//   node serve-test.js GLENVOR_BUILD EXAMPLES_DIR
'use strict';

const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const readline = require('readline');
const { check, done, builderAndExamples } = require('./checks');

const { builder, examples } = builderAndExamples('serve-test.js');
const TALK = 'Talk.txt';
const SOURCE = '<H1>Served</H1>\n------\nOne\nfirst\n\nTwo\nsecond\n';

// The talk's folder with something of every kind the server must refuse
// beside what it serves.
function talkFolder() {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'glenvor-serve-'));
  const dir = path.join(top, 'talk');
  fs.mkdirSync(dir);
  for (const f of ['style', 'template', 'next.jpg', 'prev.jpg', 'showall.jpg'])
    fs.copyFileSync(path.join(examples, f), path.join(dir, f));
  fs.writeFileSync(path.join(dir, TALK), SOURCE);
  fs.mkdirSync(path.join(dir, 'pics'));
  fs.copyFileSync(path.join(examples, 'next.jpg'), path.join(dir, 'pics', 'a.jpg'));
  fs.writeFileSync(path.join(dir, 'pics', '.hid.jpg'), 'hidden');
  fs.writeFileSync(path.join(dir, '.secret'), 'secret');
  fs.mkdirSync(path.join(dir, '.git'));
  fs.writeFileSync(path.join(dir, '.git', 'config'), 'secret');
  fs.writeFileSync(path.join(top, 'outside.txt'), 'outside');
  fs.symlinkSync('../outside.txt', path.join(dir, 'out.txt'));
  fs.symlinkSync('/etc', path.join(dir, 'etc'));
  fs.symlinkSync('.secret', path.join(dir, 'tohidden.txt'));
  fs.symlinkSync('pics/a.jpg', path.join(dir, 'alias.jpg'));
  spawnSync('mkfifo', [path.join(dir, 'fifo')]);
  return { top, dir };
}

// Starts the server; resolves with the process, the address it printed and
// everything it printed so far.
function startServer(dir, args, env = process.env) {
  const child = spawn(builder, ['--serve', ...args, TALK], { cwd: dir, env });
  const out = [];
  const err = [];
  child.stderr.on('data', (d) => err.push(d.toString()));
  const ended = new Promise((ok) => child.on('exit', (code, signal) => ok({ code, signal })));
  const address = new Promise((ok, fail) => {
    readline.createInterface({ input: child.stdout }).on('line', (line) => {
      out.push(line);
      if (line.startsWith('http://')) ok(line);
    });
    ended.then(() => fail(new Error(`ended before serving: ${err.join('')}`)));
  });
  return { child, out, err, ended, address };
}

function curl(args) {
  const r = spawnSync('curl', ['-s', '--max-time', '10', ...args], { encoding: 'latin1' });
  return r.stdout;
}
const status = (url, ...args) => curl(['-o', '/dev/null', '-w', '%{http_code}', ...args, url]);

// What the server answers a request sent as raw bytes: its status line,
// or what happened instead. The socket stays open for the answer (a client
// that closes its side at once may get none: a browser never does).
function raw(port, text) {
  return new Promise((ok) => {
    const socket = net.connect(port, '127.0.0.1');
    let got = '';
    const answer = () => got.split('\r\n')[0] || 'closed';
    socket.on('data', (d) => {
      got += d.toString('latin1');
      if (got.includes('\r\n')) socket.destroy();
      ok(answer());
    });
    socket.on('error', (e) => ok(`error ${e.code}`));
    socket.on('close', () => ok(answer()));
    socket.write(text);
  });
}

// An event stream opened with Node's client: its events, parsed, as they
// come; next() resolves with the next one.
function events(port) {
  const queue = [];
  const waiting = [];
  const req = http.get({ host: '127.0.0.1', port, path: '/.glenvor-live' }, (res) => {
    let buffer = '';
    res.setEncoding('utf8');
    res.on('data', (d) => {
      buffer += d;
      let end;
      while ((end = buffer.indexOf('\n\n')) >= 0) {
        const block = buffer.slice(0, end);
        buffer = buffer.slice(end + 2);
        const data = block.split('\n').filter((l) => l.startsWith('data: '));
        if (data.length === 0) continue;
        const { built, failure } = JSON.parse(data.map((l) => l.slice(6)).join('\n'));
        const state = { built, failure };
        if (waiting.length) waiting.shift()(state); else queue.push(state);
      }
    });
  });
  return {
    next: () => (queue.length ? Promise.resolve(queue.shift()) : new Promise((ok) => waiting.push(ok))),
    close: () => req.destroy(),
  };
}

async function refusals(dir, port) {
  const base = `http://127.0.0.1:${port}`;
  const page = `${base}/Talk.htm`;
  const cases = [
    ['the page', page, [], '200'],
    ['the page by localhost', `http://localhost:${port}/Talk.htm`, [], '200'],
    ['a picture in a folder', `${base}/pics/a.jpg`, [], '200'],
    ['a link that stays inside', `${base}/alias.jpg`, [], '200'],
    ['HEAD', page, ['-I'], '200'],
    ['a foreign Host (DNS rebinding)', page, ['-H', `Host: evil.example:${port}`], '403'],
    ['a Host with another port', page, ['-H', `Host: 127.0.0.1:${port + 1}`], '403'],
    ['no Host', page, ['-H', 'Host:'], '403'],
    ['POST', page, ['-X', 'POST', '-d', 'x=1'], '405'],
    ['PUT', page, ['-X', 'PUT', '-d', 'x'], '405'],
    ['DELETE', page, ['-X', 'DELETE'], '405'],
    ['OPTIONS', page, ['-X', 'OPTIONS'], '405'],
    ['.. out of the folder', `${base}/../outside.txt`, ['--path-as-is'], '404'],
    ['.. percent-encoded', `${base}/pics/%2e%2e/%2e%2e/outside.txt`, ['--path-as-is'], '404'],
    ['a hidden file', `${base}/.secret`, [], '404'],
    ['a file in a hidden folder', `${base}/.git/config`, [], '404'],
    ['a hidden file in a folder', `${base}/pics/.hid.jpg`, [], '404'],
    ['a link that leads out', `${base}/out.txt`, [], '403'],
    ['a file through a link to a folder outside', `${base}/etc/passwd`, [], '403'],
    ['a link onto a hidden file', `${base}/tohidden.txt`, [], '403'],
    ['a folder (no listing)', `${base}/pics/`, [], '403'],
    ['a FIFO, without waiting on it', `${base}/fifo`, [], '403'],
    ['a file that is not there', `${base}/nothing.jpg`, [], '404'],
    ['the folder leads to the page', `${base}/`, [], '302'],
  ];
  for (const [what, url, args, want] of cases) check(`${what}: ${url}`, status(url, ...args), want);
  check('/ redirects to the page',
    /\r\nLocation: \/Talk\.htm\r\n/i.test(curl(['-D', '-', '-o', '/dev/null', `${base}/`])), true);

  const head = curl(['-D', '-', '-o', '/dev/null', page]);
  check('the page is sent in the charset it declares',
    /\r\nContent-Type: text\/html; charset=utf-8\r\n/i.test(head), true);
  const onDisk = fs.readFileSync(path.join(dir, 'Talk.htm'), 'latin1');
  const served = curl([page]);
  check('the served page begins with the page on disk', served.startsWith(onDisk), true);
  check('the served page has the reload script', served.slice(onDisk.length).includes('EventSource'), true);
  check('the page on disk has none', onDisk.includes('EventSource'), false);
  check('HEAD sends no body', curl(['-I', '-o', '/dev/null', '-w', '%{size_download}', page]), '0');

  const host = `Host: 127.0.0.1:${port}\r\n`;
  const rawCases = [
    ['a header line of 64 KiB', `GET /Talk.htm HTTP/1.1\r\n${host}X-Big: ${'a'.repeat(65536)}\r\n\r\n`,
      /^HTTP\/1\.1 4\d\d |^closed$|^error/],
    ['an address of 64 KiB', `GET /${'a'.repeat(65536)} HTTP/1.1\r\n${host}\r\n`,
      /^HTTP\/1\.1 414 |^HTTP\/1\.1 400 |^closed$|^error/],
    ['no request line', 'HELLO\r\n\r\n', /^HTTP\/1\.1 400 /],
    ['a body of 100 MB announced', `POST /Talk.htm HTTP/1.1\r\n${host}Content-Length: 100000000\r\n\r\nxx`,
      /^HTTP\/1\.1 (405|413) /],
    ['a GET with a body past the bound', `GET /Talk.htm HTTP/1.1\r\n${host}Content-Length: 100000\r\n\r\n${'x'.repeat(100000)}`,
      /^HTTP\/1\.1 400 /],
    ['a foreign Host over a raw socket', 'GET /Talk.htm HTTP/1.1\r\nHost: evil.example\r\n\r\n',
      /^HTTP\/1\.1 403 /],
    ['HTTP/1.0 without a Host', 'GET /Talk.htm HTTP/1.0\r\n\r\n', /^HTTP\/1\.1 403 /],
  ];
  for (const [what, text, want] of rawCases) {
    const line = await raw(port, text);
    check(`${what}: refused (${line.slice(0, 40)})`, want.test(line), true);
  }
}

// Clients that send half a request, or open event streams and never read
// them, hold up neither a build nor another client; a failed build's
// message reaches the stream and the next good one clears it.
async function stuckClientsAndBuilds(server, dir, port) {
  const stuck = [];
  for (let k = 0; k < 4; k++) {
    const s = net.connect(port, '127.0.0.1');
    s.write(`GET /Talk.htm HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nX-Slow: `);
    stuck.push(s);
  }
  // Streams that are never read: past the cap, the oldest give way. Each
  // is waited for until the server has taken it (its first bytes are
  // there, left unread), so the stream opened below is the newest and
  // never the one that gives way.
  const taken = [];
  for (let k = 0; k < 24; k++) {
    const s = net.connect(port, '127.0.0.1');
    s.write(`GET /.glenvor-live HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n\r\n`);
    taken.push(new Promise((resolve) => s.once('readable', resolve)));
    stuck.push(s);
  }
  await Promise.all(taken);
  check('another client is answered beside stuck ones', status(`http://127.0.0.1:${port}/Talk.htm`), '200');

  const stream = events(port);
  const first = await stream.next();
  check('a new stream hears the latest build', first, { built: 1, failure: '' });

  const doneLines = () => server.out.filter((l) => l.startsWith('Done : ')).length;
  const before = doneLines();
  fs.unlinkSync(path.join(dir, TALK));
  const failed = await stream.next();
  check('a failed build is told with its message', failed, {
    built: 1, failure: `glenvor-build: ${TALK}: Cannot open file ${TALK} (No such file or directory)\n` });
  // Saved as many editors save: a new file renamed over the old name.
  fs.writeFileSync(path.join(dir, 'Talk.new'), SOURCE.replace('second', 'changed'));
  fs.renameSync(path.join(dir, 'Talk.new'), path.join(dir, TALK));
  const good = await stream.next();
  check('the next good build is told, the message cleared', good, { built: 2, failure: '' });
  check('the build was not held up', doneLines(), before + 1);
  check('the page on disk is the new one',
    fs.readFileSync(path.join(dir, 'Talk.htm'), 'utf8').includes('changed'), true);
  stream.close();
  for (const s of stuck) s.destroy();
}

// The opener is started without a shell, gets the address alone, leads a
// session of its own (a Ctrl+C at the terminal does not reach the browser
// it starts), and what it prints stays out of glenvor-build's output.
async function opener(dir) {
  const bin = fs.mkdtempSync(path.join(os.tmpdir(), 'glenvor-opener-'));
  const fifo = path.join(bin, 'opened');
  spawnSync('mkfifo', [fifo]);
  fs.writeFileSync(path.join(bin, 'xdg-open'),
    '#!/bin/sh\necho NOISE-OUT\necho NOISE-ERR >&2\n' +
    // Its session: its own when it leads it (field 6 of its stat line).
    `session=$(cut -d' ' -f6 /proc/$$/stat)\n` +
    `[ "$session" = $$ ] && own=own || own=shared\n` +
    `printf '%s|' "$#" "$@" "$own" > '${fifo}'\n`, { mode: 0o755 });
  const server = startServer(dir, [], { ...process.env, PATH: `${bin}:${process.env.PATH}` });
  try {
    const address = await server.address;
    const opened = fs.readFileSync(fifo, 'utf8');
    check('xdg-open gets the address alone, in a session of its own', opened, `1|${address}|own|`);
  } finally {
    server.child.kill('SIGINT');
    await server.ended;
    fs.rmSync(bin, { recursive: true, force: true });
  }
  check('the opener\'s words are not ours',
    [...server.out, ...server.err].some((l) => l.includes('NOISE')), false);
}

// A first build that fails leaves no page: the page's address gives a
// stand-in that shows the message and turns into the page once a build
// works.
async function firstBuildFails(top) {
  const dir = path.join(top, 'nopage');
  fs.mkdirSync(dir);
  for (const f of ['style', 'next.jpg', 'prev.jpg', 'showall.jpg'])
    fs.copyFileSync(path.join(examples, f), path.join(dir, f));
  fs.writeFileSync(path.join(dir, TALK), SOURCE);
  const server = startServer(dir, ['--no-open']);
  try {
    const port = Number(new URL(await server.address).port);
    const page = `http://127.0.0.1:${port}/Talk.htm`;
    check('no page yet: a stand-in is served', /^200 /.test(`${status(page)} `), true);
    check('the stand-in listens for the builds', curl([page]).includes('EventSource'), true);
    const stream = events(port);
    check('the stand-in hears why', await stream.next(), {
      built: 0, failure: 'glenvor-build: Talk.txt: Cannot open file template (No such file or directory)\n' });
    fs.copyFileSync(path.join(examples, 'template'), path.join(dir, 'template'));
    check('and then of the page', await stream.next(), { built: 1, failure: '' });
    stream.close();
    check('the page is served', curl([page]).startsWith(fs.readFileSync(path.join(dir, 'Talk.htm'), 'latin1')), true);
  } catch (e) {
    check('first build fails', e.message.split('\n')[0], '');
  } finally {
    server.child.kill('SIGINT');
    await server.ended;
  }
}

async function main() {
  const { top, dir } = talkFolder();
  const server = startServer(dir, ['--no-open']);
  let port = 0;
  try {
    const address = await server.address;
    port = Number(new URL(address).port);
    check('the address printed', address, `http://127.0.0.1:${port}/Talk.htm`);
    await refusals(dir, port);
    await stuckClientsAndBuilds(server, dir, port);
  } catch (e) {
    check('served run', e.message.split('\n')[0], '');
  }
  // Ctrl+C ends it at once, with a stream still open, and frees the port.
  const stream = port ? events(port) : null;
  if (stream) await stream.next();
  const before = fs.readdirSync(dir).sort();
  server.child.kill('SIGINT');
  const end = await server.ended;
  check('Ctrl+C ends it with status 0', end, { code: 0, signal: null });
  if (stream) stream.close();
  check('the port is free', await raw(port, ''), 'error ECONNREFUSED');
  check('nothing left in the folder', fs.readdirSync(dir).sort(), before);

  // A port taken is an error at once.
  const taken = net.createServer();
  await new Promise((ok) => taken.listen(0, '127.0.0.1', ok));
  const takenPort = taken.address().port;
  const busy = spawnSync(builder, ['--serve', '--no-open', '--port', String(takenPort), TALK],
    { cwd: dir, encoding: 'utf8' });
  taken.close();
  check('a port in use: status 1', busy.status, 1);
  check('a port in use: the message', busy.stderr,
    `glenvor-build: Cannot serve on 127.0.0.1:${takenPort} (Address already in use)\n`);

  // The other stops end it the same way.
  for (const signal of ['SIGTERM', 'SIGHUP', 'SIGQUIT']) {
    const other = startServer(dir, ['--no-open']);
    const otherPort = Number(new URL(await other.address).port);
    const open = events(otherPort);
    await open.next();
    other.child.kill(signal);
    check(`${signal} ends it with status 0`, await other.ended, { code: 0, signal: null });
    open.close();
    check(`${signal}: the port is free`, await raw(otherPort, ''), 'error ECONNREFUSED');
  }

  await opener(dir);
  await firstBuildFails(top);
  fs.rmSync(top, { recursive: true, force: true });
  done();
}

main();
