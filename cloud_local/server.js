#!/usr/bin/env node
// The local cloud: takes the devices' uploads under /sync and keeps them in a JSON store on disk.
// Started by scripts/run when no cloud address is configured, and by the tests as their cloud
// peer (with --test-hooks: answers scripted per route, requests recorded).
//
//   node server.js [--host 127.0.0.1] [--port 0] [--store DIR] [--gateway URL] [--test-hooks]
// --gateway: the local e-invoicing gateway, told the sandbox credentials made on the link page.
//
// The first line on stdout is "cloud_local listening on <url>".
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const { Push, servePage } = require('./push');
const running = require('./running_cloud');

function parseArgs(argv) {
  const args = { host: '127.0.0.1', port: 0, store: null, testHooks: false };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--host') args.host = argv[++i];
    else if (a === '--port') args.port = Number(argv[++i]);
    else if (a === '--store') args.store = argv[++i];
    else if (a === '--gateway') args.gateway = argv[++i];
    else if (a === '--test-hooks') args.testHooks = true;
    else throw new Error(`unknown argument ${a}`);
  }
  return args;
}

// Records by table and id, written to disk a moment after each change (and on exit).
class Store {
  constructor(dir) {
    this.file = dir ? path.join(dir, 'cloud_store.json') : null;
    this.tables = Object.create(null);
    this.timer = null;
    if (this.file && fs.existsSync(this.file)) {
      try {
        const saved = JSON.parse(fs.readFileSync(this.file, 'utf8')).tables || {};
        for (const [name, rows] of Object.entries(saved)) this.tables[name] = Object.assign(Object.create(null), rows);
      } catch (e) {
        const kept = `${this.file}.damaged-${Date.now()}`;
        fs.renameSync(this.file, kept);
        console.error(`cloud_local: unreadable store kept as ${kept}: ${e.message}`);
      }
    }
  }
  table(name) {
    // Maps without a prototype: ids come from the devices.
    if (!(name in this.tables)) this.tables[name] = Object.create(null);
    return this.tables[name];
  }
  changed() {
    if (!this.file || this.timer) return;
    this.timer = setTimeout(() => this.flush(), 200);
  }
  flush() {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
    if (!this.file) return;
    fs.mkdirSync(path.dirname(this.file), { recursive: true });
    const tmp = `${this.file}.tmp`;
    fs.writeFileSync(tmp, JSON.stringify({ tables: this.tables }), { mode: 0o600 });
    fs.renameSync(tmp, this.file);
  }
}

const TABLE_NAME = /^[a-z][a-z_]*$/;

function recordId(body) {
  if (body && typeof body === 'object' && !Array.isArray(body)) {
    for (const key of ['_id', 'id']) {
      if (typeof body[key] === 'string' && body[key] !== '') return body[key];
    }
  }
  return null;
}

// The cloud's own answers to the device's calls.
function answer(store, method, url, body) {
  const parts = url.pathname.split('/').filter(Boolean).map(decodeURIComponent);
  if (parts[0] !== 'sync') return [404, { success: false, code: 'NOT_FOUND' }];
  const rest = parts.slice(1);
  const route = rest.join('/');
  if (method === 'GET' && route === 'latest-version') return [200, {}];
  if (method === 'POST' && (route === 'ack' || route === 'device/enable-socket-sync')) return [200, { success: true }];
  const own = deviceRoutes(store, method, rest, body);
  if (own) return own;

  const [table, id] = rest;
  if (!table || !TABLE_NAME.test(table) || rest.length > 2) return [404, { success: false, code: 'NOT_FOUND' }];
  const rows = store.table(table);
  if (method === 'GET' && rest.length === 1) return [200, Object.values(rows)];
  if (method === 'POST' && rest.length === 1) {
    const key = recordId(body);
    if (!key) return [400, { success: false, code: 'INVALID_BODY' }];
    if (key in rows) return [409, { success: false, code: 'DUPLICATE_RECORD' }];
    if (table === 'sales' && body.invoiceNo !== undefined &&
        Object.values(rows).some((r) => r.invoiceNo === body.invoiceNo)) {
      return [409, { success: false, code: 'DUPLICATE_INVOICE_NO' }];
    }
    rows[key] = body;
    store.changed();
    return [201, { success: true, data: body }];
  }
  if (method === 'PUT' && id) {
    if (!body || typeof body !== 'object' || Array.isArray(body)) return [400, { success: false, code: 'INVALID_BODY' }];
    rows[id] = { ...(rows[id] || {}), ...body };
    store.changed();
    return [200, { success: true }];
  }
  if (method === 'DELETE' && id) {
    if (!(id in rows)) return [404, { success: false, code: 'RECORD_NOT_FOUND' }];
    delete rows[id];
    store.changed();
    return [200, { success: true }];
  }
  return [404, { success: false, code: 'NOT_FOUND' }];
}

// Commands for the device, its e-invoice credentials and the documents made here that wait for
// the device's number. Kept in the store under names no device table can take.
const COMMANDS = '#commands';
const ZATCA = '#zatca';
const REPORTS = '#zatca_reports';
const CLAIM_KEYS = Object.assign(Object.create(null),
  { accounts: 'accountNo', purchases: 'invoiceNo', bonds: 'serialNo', journal_entries: 'serialNo' });
const pendingTable = (kind) => `#pending:${kind}`;
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

function deviceRoutes(store, method, rest, body) {
  const route = rest.join('/');
  if (method === 'GET' && route === 'commands') return [200, { commands: Object.values(store.table(COMMANDS)) }];
  if (method === 'POST' && rest[0] === 'commands' && rest.length === 3 && rest[2] === 'executed') {
    const commands = store.table(COMMANDS);
    if (!(rest[1] in commands)) return [404, { success: false, code: 'RECORD_NOT_FOUND' }];
    delete commands[rest[1]];
    store.changed();
    return [200, { success: true }];
  }
  if (method === 'GET' && route === 'zatca') return [200, store.table(ZATCA).current || { linked: false }];
  if (method === 'POST' && route === 'zatca/report') {
    if (!isObject(body) || typeof body.invoiceNo !== 'string') return [400, { success: false, code: 'INVALID_BODY' }];
    store.table(REPORTS)[body.invoiceNo] = body;
    store.changed();
    return [200, { success: true }];
  }
  if (rest[0] !== 'pending' || !(rest[1] in CLAIM_KEYS)) return null;
  const kind = rest[1];
  const pending = store.table(pendingTable(kind));
  if (method === 'GET' && rest.length === 2) return [200, Object.values(pending)];
  if (method === 'PUT' && rest.length === 4 && rest[3] === 'claim') {
    const id = rest[2];
    const key = CLAIM_KEYS[kind];
    if (!(id in pending)) return [404, { success: false, code: 'RECORD_NOT_FOUND' }];
    if (!isObject(body) || typeof body[key] !== 'string' || body[key] === '') return [400, { success: false, code: 'INVALID_BODY' }];
    const rows = store.table(kind);
    // A number belongs to one record: a second claim of it is refused.
    if (Object.values(rows).some((r) => r[key] === body[key])) return [409, { success: false, code: 'NUMBER_TAKEN' }];
    const row = { ...pending[id], [key]: body[key] };
    delete row.serialStatus;
    rows[id] = row;
    delete pending[id];
    store.changed();
    return [200, { success: true, row }];
  }
  return null;
}

// Test hooks that put work for the device in place: a command, the credentials, a pending row.
function deviceHook(store, hook, value) {
  if (hook === 'commands' && isObject(value) && typeof value._id === 'string') {
    store.table(COMMANDS)[value._id] = value;
  } else if (hook === 'zatca' && isObject(value)) {
    store.table(ZATCA).current = value;
  } else if (hook === 'pending' && isObject(value) && value.kind in CLAIM_KEYS && isObject(value.row) &&
             typeof value.row._id === 'string') {
    store.table(pendingTable(value.kind))[value.row._id] = { serialStatus: 'pending', ...value.row };
  } else {
    return false;
  }
  store.changed();
  return true;
}

// Scripted answers for the tests: the first rule whose method and path match answers instead of
// the cloud (or only delays it, when it has no status). Rules may fail a share of the calls at
// random or limit the rate.
class Script {
  constructor() { this.reset(); }
  reset() { this.rules = []; this.requests = []; }
  find(method, pathname) {
    return this.rules.find((r) => (!r.method || r.method === method) &&
      (r.path === undefined || r.path === pathname || (r.prefix && pathname.startsWith(r.path))) &&
      (r.times === undefined || r.times > 0));
  }
}

function page(store) {
  const counts = Object.entries(store.tables).map(([t, rows]) => `<li>${t}: ${Object.keys(rows).length}</li>`).join('');
  return `<!doctype html><meta charset="utf-8"><title>Korvi local cloud</title>` +
    `<h1>Korvi local cloud</h1><p><a href="/link">Link a device</a></p><p>Records kept on this machine:</p><ul>${counts || '<li>none yet</li>'}</ul>`;
}

function start(args) {
  const store = new Store(args.store);
  const script = new Script();
  let inFlight = 0;
  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', async () => {
      const url = new URL(req.url, 'http://local');
      const text = Buffer.concat(chunks).toString('utf8');
      let entry = null;
      const send = (status, value, type = 'application/json') => {
        const out = typeof value === 'string' ? value : JSON.stringify(value);
        if (entry) { entry.status = status; inFlight -= 1; }
        res.writeHead(status, { 'Content-Type': type });
        res.end(out);
      };
      if (args.testHooks && url.pathname.startsWith('/__test/')) {
        const hook = url.pathname.slice('/__test/'.length);
        if (hook === 'requests' && req.method === 'GET') return send(200, script.requests);
        if (hook === 'reset' && req.method === 'POST') { script.reset(); push.clearLog(); store.tables = Object.create(null); return send(200, { ok: true }); }
        const pushed = push.hook(hook, req.method, text ? JSON.parse(text) : null);
        if (pushed) return send(...pushed);
        if (hook === 'script' && req.method === 'POST') { script.rules.push(JSON.parse(text)); return send(200, { ok: true }); }
        if (hook === 'records' && req.method === 'GET') return send(200, store.tables);
        if (req.method === 'POST' && deviceHook(store, hook, JSON.parse(text || 'null'))) return send(200, { ok: true });
        return send(404, { ok: false });
      }
      if (req.method === 'GET' && url.pathname === '/') return send(200, page(store), 'text/html; charset=utf-8');
      if (servePage(push, req, url, text, res)) return;

      let body = null;
      if (text !== '') {
        try { body = JSON.parse(text); } catch { return send(400, { success: false, code: 'INVALID_JSON' }); }
      }
      // `concurrent`: device requests being answered when this one came, itself included.
      entry = { method: req.method, path: url.pathname, headers: req.headers, body, at: Date.now(), concurrent: ++inFlight };
      script.requests.push(entry);
      const rule = script.find(req.method, url.pathname);
      if (rule) {
        if (rule.times !== undefined) rule.times -= 1;
        if (rule.delayMs) await new Promise((r) => setTimeout(r, rule.delayMs));
        if (rule.ratePerSecond) {
          const now = Date.now();
          rule.sent = (rule.sent || []).filter((t) => now - t < 1000);
          if (rule.sent.length >= rule.ratePerSecond) return send(429, { success: false, code: 'RATE_LIMITED' });
          rule.sent.push(now);
        }
        const failing = rule.failShare !== undefined && Math.random() < rule.failShare;
        if (failing) return send(rule.failStatus || 500, rule.failBody !== undefined ? rule.failBody : 'failure', 'text/plain');
        if (rule.status !== undefined) {
          entry.scripted = true;
          const raw = typeof rule.body === 'string';
          return send(rule.status, rule.body === undefined ? '' : rule.body, raw ? 'text/plain' : 'application/json');
        }
      }
      const [status, value] = push.answer(req.method, url.pathname, body) || answer(store, req.method, url, body);
      send(status, value);
    });
  });
  const push = new Push(server, store, args.gateway || null);
  server.listen(args.port, args.host, () => {
    const { port } = server.address();
    const url = `http://${args.host}:${port}`;
    if (args.store) running.write(args.store, { pid: process.pid, url, store: path.resolve(args.store), gateway: args.gateway || null });
    console.log(`cloud_local listening on ${url}`);
    console.log(`cloud_local page: ${url}/`);
  });
  if (args.store) process.on('exit', () => running.remove(args.store, process.pid));
  const stop = () => { store.flush(); process.exit(0); };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  return server;
}

if (require.main === module) start(parseArgs(process.argv.slice(2)));
module.exports = { start, answer, Store };
