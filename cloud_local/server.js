#!/usr/bin/env node
// The local cloud: takes the devices' uploads under /sync and keeps them in its store on disk
// (store.js), each one committed before it is answered.
// Started by scripts/run when no cloud address is configured, and by the tests as their cloud
// peer (with --test-hooks: answers scripted per route, requests recorded).
//
//   node server.js [--host 127.0.0.1] [--port 0] [--store DIR] [--gateway URL] [--test-hooks]
// --gateway: the local e-invoicing gateway, told the sandbox credentials made on the link page.
//
// The first line on stdout is "cloud_local listening on <url>".
'use strict';
const http = require('http');
const path = require('path');
const { Push, servePage } = require('./push');
const { Store, NUMBER_KEYS } = require('./store');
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

const TABLE_NAME = /^[a-z][a-z_]*$/;

function recordId(body) {
  if (body && typeof body === 'object' && !Array.isArray(body)) {
    for (const key of ['_id', 'id']) {
      if (typeof body[key] === 'string' && body[key] !== '') return body[key];
    }
  }
  return null;
}

// The records of one kind as the answer to a GET: a JSON array sent page by page.
class RecordList {
  constructor(kind) { this.kind = kind; }
}

// One page of a download, asked for with ?limit=N (and, after the first, &after=P&until=U): a
// JSON array of up to N records after place P, with what the device checks it against in the
// headers. The first page fixes the listing (the last place, U, and how many records there are
// up to it) so that records written during the download do not change what it is to receive.
const PAGE_LIMIT = 1000;
const PLACE = /^(0|[1-9][0-9]{0,15})$/;

function recordPage(store, kind, params) {
  const limitText = params.get('limit');
  if (!PLACE.test(limitText) || Number(limitText) < 1) return [400, { success: false, code: 'INVALID_QUERY' }];
  const limit = Math.min(Number(limitText), PAGE_LIMIT);
  const afterText = params.get('after') ?? '0';
  const untilText = params.get('until');
  if (!PLACE.test(afterText) || (untilText !== null && !PLACE.test(untilText))) return [400, { success: false, code: 'INVALID_QUERY' }];
  const headers = {};
  let until;
  if (untilText === null) {
    const listing = store.listing(kind);
    until = listing.until;
    headers['X-Total-Count'] = String(listing.count);
  } else {
    until = Number(untilText);
  }
  const { rows, end } = store.page(kind, Number(afterText), until, limit);
  headers['X-Until'] = String(until);
  headers['X-Page-Count'] = String(rows.length);
  headers['X-Page-End'] = String(end);
  return [200, `[${rows.join(',')}]`, 'application/json', headers];
}

// Sends the records of a kind page by page, waiting while the device is slower than the store,
// so that a table of any size takes the memory of one page.
async function sendRecords(res, store, kind) {
  res.writeHead(200, { 'Content-Type': 'application/json' });
  res.write('[');
  let first = true;
  try {
    for (const page of store.pages(kind)) {
      if (res.destroyed) return;
      const more = res.write((first ? '' : ',') + page.join(','));
      first = false;
      if (!more) {
        await new Promise((resolve) => {
          const go = () => { res.off('drain', go); res.off('close', go); resolve(); };
          res.on('drain', go);
          res.on('close', go);
        });
      }
    }
  } catch (e) {
    // The answer is cut short, so the device cannot take it for the whole table.
    console.error(`cloud_local: reading ${kind} failed: ${e.message}`);
    res.destroy();
    return;
  }
  res.end(']');
}

// The documents whose number belongs to one record of the shop: a second record with it is
// refused, whichever installation sends it. A document still waiting for its number has none.
const NUMBERED_DOCUMENTS = new Set(['sales', 'purchases', 'bonds', 'journal_entries']);

function numberRefusal(store, table, body, exceptId) {
  if (!NUMBERED_DOCUMENTS.has(table)) return null;
  const number = body[NUMBER_KEYS[table]];
  if (number === undefined || number === null || number === '' || body.serialStatus === 'pending') return null;
  if (!store.numberTaken(table, number, exceptId)) return null;
  return [409, { success: false, code: table === 'sales' ? 'DUPLICATE_INVOICE_NO' : 'DUPLICATE_NUMBER' }];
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
  if (method === 'GET' && rest.length === 1) {
    return url.searchParams.has('limit') ? recordPage(store, table, url.searchParams) : [200, new RecordList(table)];
  }
  if (method === 'POST' && rest.length === 1) {
    const key = recordId(body);
    if (!key) return [400, { success: false, code: 'INVALID_BODY' }];
    return store.transaction(() => {
      if (store.has(table, key)) return [409, { success: false, code: 'DUPLICATE_RECORD' }];
      const taken = numberRefusal(store, table, body, null);
      if (taken) return taken;
      store.insert(table, key, body);
      return [201, { success: true, data: body }];
    });
  }
  if (method === 'PUT' && id) {
    if (!isObject(body)) return [400, { success: false, code: 'INVALID_BODY' }];
    // An update changes a record the cloud holds; one it does not hold is not made from a part.
    return store.transaction(() => {
      const held = store.get(table, id);
      if (!held) return [404, { success: false, code: 'RECORD_NOT_FOUND' }];
      const taken = numberRefusal(store, table, body, id);
      if (taken) return taken;
      store.put(table, id, { ...held, ...body });
      return [200, { success: true }];
    });
  }
  if (method === 'DELETE' && id) {
    if (!store.remove(table, id)) return [404, { success: false, code: 'RECORD_NOT_FOUND' }];
    return [200, { success: true }];
  }
  return [404, { success: false, code: 'NOT_FOUND' }];
}

// Commands for the device, its e-invoice credentials and the documents made here that wait for
// the device's number. Kept in the store under names no device table can take.
const COMMANDS = '#commands';
const ZATCA = '#zatca';
const REPORTS = '#zatca_reports';
// The kinds a device claims a number for, by the field that holds the number.
const CLAIM_KINDS = new Set(['accounts', 'purchases', 'bonds', 'journal_entries']);
const pendingTable = (kind) => `#pending:${kind}`;
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

function deviceRoutes(store, method, rest, body) {
  const route = rest.join('/');
  if (method === 'GET' && route === 'commands') return [200, { commands: store.values(COMMANDS) }];
  if (method === 'POST' && rest[0] === 'commands' && rest.length === 3 && rest[2] === 'executed') {
    if (!store.remove(COMMANDS, rest[1])) return [404, { success: false, code: 'RECORD_NOT_FOUND' }];
    return [200, { success: true }];
  }
  if (method === 'GET' && route === 'zatca') return [200, store.get(ZATCA, 'current') || { linked: false }];
  if (method === 'POST' && route === 'zatca/report') {
    if (!isObject(body) || typeof body.invoiceNo !== 'string') return [400, { success: false, code: 'INVALID_BODY' }];
    store.put(REPORTS, body.invoiceNo, body);
    return [200, { success: true }];
  }
  if (rest[0] !== 'pending' || !CLAIM_KINDS.has(rest[1])) return null;
  const kind = rest[1];
  if (method === 'GET' && rest.length === 2) return [200, new RecordList(pendingTable(kind))];
  if (method === 'PUT' && rest.length === 4 && rest[3] === 'claim') {
    const id = rest[2];
    const key = NUMBER_KEYS[kind];
    return store.transaction(() => {
      const pending = store.get(pendingTable(kind), id);
      if (!pending) return [404, { success: false, code: 'RECORD_NOT_FOUND' }];
      if (!isObject(body) || typeof body[key] !== 'string' || body[key] === '') return [400, { success: false, code: 'INVALID_BODY' }];
      // A number belongs to one record: a second claim of it is refused.
      if (store.numberTaken(kind, body[key])) return [409, { success: false, code: 'NUMBER_TAKEN' }];
      const row = { ...pending, [key]: body[key] };
      delete row.serialStatus;
      store.put(kind, id, row);
      store.remove(pendingTable(kind), id);
      return [200, { success: true, row }];
    });
  }
  return null;
}

// Test hooks that put work for the device in place: a command, the credentials, a pending row.
function deviceHook(store, hook, value) {
  if (hook === 'commands' && isObject(value) && typeof value._id === 'string') {
    store.put(COMMANDS, value._id, value);
  } else if (hook === 'zatca' && isObject(value)) {
    store.put(ZATCA, 'current', value);
  } else if (hook === 'pending' && isObject(value) && CLAIM_KINDS.has(value.kind) && isObject(value.row) &&
             typeof value.row._id === 'string') {
    store.put(pendingTable(value.kind), value.row._id, { serialStatus: 'pending', ...value.row });
  } else {
    return false;
  }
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
  const counts = store.counts().map(([t, n]) => `<li>${t}: ${n}</li>`).join('');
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
    req.on('end', () => handle().catch((e) => {
      // A request this cloud cannot read (a test hook's bad body, ...) fails alone.
      console.error(`cloud_local: ${req.method} ${req.url} failed: ${e.message}`);
      if (!res.headersSent) { res.writeHead(500, { 'Content-Type': 'application/json' }); res.end(JSON.stringify({ success: false, code: 'SERVER_ERROR' })); }
    }));
    const handle = async () => {
      const url = new URL(req.url, 'http://local');
      const text = Buffer.concat(chunks).toString('utf8');
      let entry = null;
      // `cut`: the body is sent without its end and the connection dropped, as a cloud that dies
      // in the middle of an answer.
      const send = (status, value, type = 'application/json', headers = {}, cut = false) => {
        if (entry) { entry.status = status; inFlight -= 1; }
        if (value instanceof RecordList) return sendRecords(res, store, value.kind);
        const out = typeof value === 'string' ? value : JSON.stringify(value);
        // A cut answer states a length it never reaches, as a cloud that dies part-way does.
        const length = cut ? { 'Content-Length': String(Buffer.byteLength(out) + 16) } : {};
        res.writeHead(status, { 'Content-Type': type, ...headers, ...length });
        if (!cut) return res.end(out);
        res.write(out);
        setTimeout(() => res.destroy(), 20);
      };
      if (args.testHooks && url.pathname.startsWith('/__test/')) {
        const hook = url.pathname.slice('/__test/'.length);
        if (hook === 'requests' && req.method === 'GET') return send(200, script.requests);
        if (hook === 'reset' && req.method === 'POST') { script.reset(); push.clearLog(); store.clear(); return send(200, { ok: true }); }
        const pushed = push.hook(hook, req.method, text ? JSON.parse(text) : null);
        if (pushed) return send(...pushed);
        if (hook === 'script' && req.method === 'POST') { script.rules.push(JSON.parse(text)); return send(200, { ok: true }); }
        if (hook === 'records' && req.method === 'GET') return send(200, store.dump());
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
      entry = { method: req.method, path: url.pathname, query: url.search, headers: req.headers, body, at: Date.now(), concurrent: ++inFlight };
      // Kept for the tests only: a shop's cloud would hold every request it ever took.
      if (args.testHooks) script.requests.push(entry);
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
          return send(rule.status, rule.body === undefined ? '' : rule.body, raw ? 'text/plain' : 'application/json',
            isObject(rule.headers) ? rule.headers : {}, rule.cut === true);
        }
      }
      let result;
      try {
        // An installation replaced by a later link to its device takes no part in the shop any more.
        result = push.refusalOfReplaced(req.headers['device-id']) ||
          push.answer(req.method, url.pathname, body) || answer(store, req.method, url, body);
      } catch (e) {
        // Nothing was committed: the device sends it again.
        console.error(`cloud_local: ${req.method} ${url.pathname} failed: ${e.message}`);
        result = [500, { success: false, code: 'STORE_ERROR' }];
      }
      send(...result);
    };
  });
  const push = new Push(server, store, args.gateway || null, args.testHooks);
  server.listen(args.port, args.host, () => {
    const { port } = server.address();
    const url = `http://${args.host}:${port}`;
    if (args.store) running.write(args.store, { pid: process.pid, url, store: path.resolve(args.store), gateway: args.gateway || null });
    console.log(`cloud_local listening on ${url}`);
    console.log(`cloud_local page: ${url}/`);
  });
  if (args.store) process.on('exit', () => running.remove(args.store, process.pid));
  process.on('exit', () => store.close());
  const stop = () => process.exit(0);
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  return server;
}

if (require.main === module) start(parseArgs(process.argv.slice(2)));
module.exports = { start, answer };
