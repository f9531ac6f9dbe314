// The local cloud's records on disk: an SQLite database (WAL, synchronous FULL) with one table per
// record kind. Each record is kept whole as JSON, so fields the cloud does not know pass through
// unchanged; beside it stand the keys looked up by index: the id and, for the kinds that have
// one, the number a record is known by (a sale's invoice number, an account's number, ...).
// Every write is committed before the call returns, so an answer sent after it is on disk.
//
// Kinds are the devices' table names ([a-z_]+) and the cloud's own, which start with "#" and so
// can never be taken by a device table. Without a folder the records live in memory only.
//
// A folder written by the earlier JSON store (cloud_store.json) is taken over at the first start
// and the file is kept beside the database as cloud_store.json.taken-over.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const Database = require('better-sqlite3');

const DB_FILE = 'cloud_store.sqlite';
const JSON_FILE = 'cloud_store.json';

// The field a record of the kind is known by, besides its id: what a duplicate or a claim is
// found by.
const NUMBER_KEYS = Object.assign(Object.create(null), {
  sales: 'invoiceNo',
  purchases: 'invoiceNo',
  accounts: 'accountNo',
  bonds: 'serialNo',
  journal_entries: 'serialNo',
  devices: 'uuid',
});

// A key as it is indexed: equal texts for equal plain values (a number and its digits as text
// stay apart, as they do under ===); null for what never equals another (absent, objects).
function indexKey(value) {
  if (value === null || ['string', 'number', 'boolean'].includes(typeof value)) return JSON.stringify(value);
  return null;
}

class Store {
  constructor(dir) {
    this.dir = dir ? path.resolve(dir) : null;
    if (this.dir) {
      fs.mkdirSync(this.dir, { recursive: true });
      const file = path.join(this.dir, DB_FILE);
      // Made before SQLite opens it: its journal files take the database file's mode, and the
      // records hold the shop's e-invoicing key.
      fs.closeSync(fs.openSync(file, 'a', 0o600));
      this.db = new Database(file);
    } else {
      this.db = new Database(':memory:');
    }
    this.db.pragma('journal_mode = WAL');
    this.db.pragma('synchronous = FULL');
    this.db.exec(`CREATE TABLE IF NOT EXISTS kinds (kind TEXT PRIMARY KEY, tbl TEXT NOT NULL UNIQUE);
                  CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT)`);
    this.kinds = new Map();  // kind -> prepared statements of its table
    this.reloadKinds();
    if (this.dir) this.takeOverJson();
  }

  // The SQL table of a kind, made on its first write. Its name is made here, never from the
  // kind's text: a kind is outside input.
  ensure(kind) {
    let k = this.kinds.get(kind);
    if (k) return k;
    this.transaction(() => {
      const { n } = this.db.prepare('SELECT count(*) AS n FROM kinds').get();
      const tbl = `records_${n + 1}`;
      this.db.exec(`CREATE TABLE ${tbl} (seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, num TEXT, body TEXT NOT NULL);
                    CREATE INDEX ${tbl}_num ON ${tbl} (num) WHERE num IS NOT NULL`);
      this.db.prepare('INSERT INTO kinds (kind, tbl) VALUES (?, ?)').run(kind, tbl);
      k = this.statements(kind, tbl);
      this.kinds.set(kind, k);
    });
    return k;
  }

  statements(kind, tbl) {
    const numberKey = NUMBER_KEYS[kind];
    return {
      tbl,
      numOf: (record) => (numberKey && record !== null && typeof record === 'object' ? indexKey(record[numberKey]) : null),
      get: this.db.prepare(`SELECT body FROM ${tbl} WHERE id = ?`).pluck(),
      has: this.db.prepare(`SELECT 1 FROM ${tbl} WHERE id = ?`).pluck(),
      byNum: this.db.prepare(`SELECT body FROM ${tbl} WHERE num = ? LIMIT 1`).pluck(),
      byNumOther: this.db.prepare(`SELECT 1 FROM ${tbl} WHERE num = ? AND id <> ? LIMIT 1`).pluck(),
      // A record written again keeps its place in the listing.
      put: this.db.prepare(`INSERT INTO ${tbl} (id, num, body) VALUES (?, ?, ?)
                            ON CONFLICT (id) DO UPDATE SET num = excluded.num, body = excluded.body`),
      insert: this.db.prepare(`INSERT INTO ${tbl} (id, num, body) VALUES (?, ?, ?)`),
      remove: this.db.prepare(`DELETE FROM ${tbl} WHERE id = ?`),
      count: this.db.prepare(`SELECT count(*) FROM ${tbl}`).pluck(),
      last: this.db.prepare(`SELECT coalesce(max(seq), 0) FROM ${tbl}`).pluck(),
      page: this.db.prepare(`SELECT seq, body FROM ${tbl} WHERE seq > ? AND seq <= ? ORDER BY seq LIMIT ?`).raw(),
      pairs: this.db.prepare(`SELECT id, body FROM ${tbl} ORDER BY seq`).raw(),
    };
  }

  // Runs `work` in one transaction, its result; inside another, as a part of it that fails (and is
  // undone) alone.
  transaction(work) {
    try {
      return this.db.inTransaction ? this.db.transaction(work)() : this.db.transaction(work).immediate();
    } catch (e) {
      this.reloadKinds();  // a table made in the undone work is gone again
      throw e;
    }
  }

  reloadKinds() {
    this.kinds.clear();
    for (const { kind, tbl } of this.db.prepare('SELECT kind, tbl FROM kinds').all()) this.kinds.set(kind, this.statements(kind, tbl));
  }

  get(kind, id) {
    const k = this.kinds.get(kind);
    const body = k && k.get.get(id);
    return body === undefined || body === null ? undefined : JSON.parse(body);
  }
  has(kind, id) { const k = this.kinds.get(kind); return Boolean(k && k.has.get(id)); }
  // Writes the record under its id, replacing one that is there.
  put(kind, id, record) {
    const k = this.ensure(kind);
    k.put.run(id, k.numOf(record), JSON.stringify(record));
  }
  // Adds a record; false when the id is taken.
  insert(kind, id, record) {
    const k = this.ensure(kind);
    try {
      k.insert.run(id, k.numOf(record), JSON.stringify(record));
      return true;
    } catch (e) {
      if (e.code === 'SQLITE_CONSTRAINT_UNIQUE' || e.code === 'SQLITE_CONSTRAINT_PRIMARYKEY') return false;
      throw e;
    }
  }
  // Whether the record was there.
  remove(kind, id) { const k = this.kinds.get(kind); return Boolean(k && k.remove.run(id).changes > 0); }
  count(kind) { const k = this.kinds.get(kind); return k ? k.count.get() : 0; }

  // A record of the kind whose number (see NUMBER_KEYS) equals `value`, other than `exceptId`.
  numberTaken(kind, value, exceptId = null) {
    const k = this.kinds.get(kind);
    const key = indexKey(value);
    if (!k || key === null || !NUMBER_KEYS[kind]) return false;
    return exceptId === null ? k.byNum.get(key) !== undefined : k.byNumOther.get(key, exceptId) !== undefined;
  }

  // The records of a kind in the order they were first written, as JSON texts, `size` at a time:
  // pages are read one by one, so a whole table is never held. Records written after the first
  // page was read are not in it.
  * pages(kind, size = 500) {
    const k = this.kinds.get(kind);
    if (!k) return;
    const end = k.last.get();
    let after = 0;
    for (;;) {
      const rows = k.page.all(after, end, size);
      if (rows.length === 0) return;
      after = rows[rows.length - 1][0];
      yield rows.map((r) => r[1]);
    }
  }
  // The records of a kind as it stands now, for a download in pages: the last place written and
  // how many records there are up to it, read together.
  listing(kind) {
    const k = this.kinds.get(kind);
    if (!k) return { until: 0, count: 0 };
    return this.db.transaction(() => ({ until: k.last.get(), count: k.count.get() }))();
  }
  // One page of a download: up to `size` records after place `after` and not after `until`, as
  // JSON texts, with the place of the last one (`after` when there is none).
  page(kind, after, until, size) {
    const k = this.kinds.get(kind);
    if (!k) return { rows: [], end: after };
    const rows = k.page.all(after, until, size);
    return { rows: rows.map((r) => r[1]), end: rows.length ? rows[rows.length - 1][0] : after };
  }
  // Every record of a kind, parsed; for the small kinds only (commands, waiting documents).
  values(kind) {
    const out = [];
    for (const page of this.pages(kind)) for (const body of page) out.push(JSON.parse(body));
    return out;
  }
  // {kind: {id: record}} of everything: the test hooks' view.
  dump() {
    const out = Object.create(null);
    for (const [kind, k] of this.kinds) {
      const rows = Object.create(null);
      for (const [id, body] of k.pairs.all()) rows[id] = JSON.parse(body);
      out[kind] = rows;
    }
    return out;
  }
  // [[kind, count]] of the kinds that were ever written.
  counts() { return [...this.kinds].map(([kind, k]) => [kind, k.count.get()]); }

  // Forgets every record (the tests' reset).
  clear() {
    this.transaction(() => {
      for (const k of this.kinds.values()) this.db.exec(`DROP TABLE ${k.tbl}`);
      this.db.exec('DELETE FROM kinds');
    });
    this.kinds.clear();
  }

  close() { if (this.db.open) this.db.close(); }

  // The earlier store's file, read once: its records go in with one transaction that also notes
  // which file was taken over (by its digest), so a start that dies half-way takes it over again
  // from the beginning, and one that dies after the commit only moves the file aside.
  takeOverJson() {
    const file = path.join(this.dir, JSON_FILE);
    if (!fs.existsSync(file)) return;
    const kept = `${file}.taken-over`;
    const text = fs.readFileSync(file);
    const digest = crypto.createHash('sha256').update(text).digest('hex');
    const done = this.db.prepare("SELECT value FROM meta WHERE key = 'json_taken_over'").pluck().get();
    if (done !== digest) {
      let tables;
      try {
        tables = JSON.parse(text.toString('utf8')).tables || {};
      } catch (e) {
        const damaged = `${file}.damaged-${Date.now()}`;
        fs.renameSync(file, damaged);
        console.error(`cloud_local: unreadable store kept as ${damaged}: ${e.message}`);
        return;
      }
      this.transaction(() => {
        for (const [kind, rows] of Object.entries(tables)) {
          if (rows === null || typeof rows !== 'object') continue;
          for (const [id, record] of Object.entries(rows)) this.put(kind, id, record);
        }
        this.db.prepare("INSERT OR REPLACE INTO meta (key, value) VALUES ('json_taken_over', ?)").run(digest);
      });
    }
    fs.renameSync(file, kept);
    console.error(`cloud_local: the JSON store was taken over; it is kept as ${kept}`);
  }
}

module.exports = { Store, NUMBER_KEYS, DB_FILE, JSON_FILE };
