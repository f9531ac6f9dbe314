#!/usr/bin/env node
// The local cloud that serves a store folder: server.js notes itself in <store>/running.json while
// it listens. Run as a program with the store folder, it prints "<url> <gateway url or ->" when
// that cloud is alive and answering, and nothing otherwise (no note, a note left by a cloud that
// died, a process id now used by another program, no answer). scripts/run asks it before starting
// a cloud of its own, so that two clouds never share one store.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const noteOf = (store) => path.join(store, 'running.json');

function write(store, note) {
  fs.mkdirSync(store, { recursive: true });
  const file = noteOf(store);
  fs.writeFileSync(`${file}.tmp`, JSON.stringify(note), { mode: 0o600 });
  fs.renameSync(`${file}.tmp`, file);
}

// Only the cloud that wrote the note removes it.
function remove(store, pid) {
  try {
    if (JSON.parse(fs.readFileSync(noteOf(store), 'utf8')).pid === pid) fs.unlinkSync(noteOf(store));
  } catch {
    // no note, or another cloud's: left alone
  }
}

// The process is alive and is a cloud_local server started on this store.
function isOurCloud(note, store) {
  if (!Number.isInteger(note.pid) || note.pid <= 0) return false;
  try {
    process.kill(note.pid, 0);
  } catch (e) {
    if (e.code !== 'EPERM') return false;
  }
  try {
    const args = fs.readFileSync(`/proc/${note.pid}/cmdline`, 'utf8').split('\0');
    const at = args.indexOf('--store');
    return args.some((a) => a.endsWith('server.js')) && at >= 0 && path.resolve(args[at + 1] || '') === store;
  } catch {
    return false;
  }
}

function answers(url, timeoutMs = 2000) {
  return new Promise((resolve) => {
    let target;
    try {
      target = new URL('/sync/latest-version', url);
    } catch {
      return resolve(false);
    }
    if (target.protocol !== 'http:' || !['127.0.0.1', 'localhost', '[::1]'].includes(target.hostname)) return resolve(false);
    const req = http.get(target, { timeout: timeoutMs }, (res) => {
      res.resume();
      resolve(res.statusCode === 200);
    });
    req.on('timeout', () => req.destroy());
    req.on('error', () => resolve(false));
  });
}

async function find(storeDir) {
  const store = path.resolve(storeDir);
  let note;
  try {
    note = JSON.parse(fs.readFileSync(noteOf(store), 'utf8'));
  } catch {
    return null;
  }
  if (!note || typeof note.url !== 'string' || !isOurCloud(note, store)) return null;
  return (await answers(note.url)) ? note : null;
}

if (require.main === module) {
  find(process.argv[2] || '.').then((note) => {
    if (note) console.log(`${note.url} ${typeof note.gateway === 'string' && note.gateway ? note.gateway : '-'}`);
  });
}

module.exports = { write, remove, find };
