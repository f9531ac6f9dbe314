// The local cloud's push side: the Socket.IO namespaces /device and /recover on the REST port,
// the device-link page (the shop owner types the one-time code the device shows), the uuid claim
// of a recovered device and, with --test-hooks, hooks to push events, drop connections and read
// back what the devices sent.
'use strict';
const crypto = require('crypto');
const http = require('http');
const { Server } = require('socket.io');
const { makeSandboxCredentials, sellerProblem, ADDRESS_PARTS } = require('./zatca_sandbox');

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
// A record linked before generations were given is the first.
const generationOf = (device) => (Number.isSafeInteger(device.generation) && device.generation > 0 ? device.generation : 1);

// Where the store keeps the credentials the device pulls (GET /device/zatca).
const ZATCA_TABLE = '#zatca';

// Tells the local gateway the pair it is to take; a failure is printed, the link stands.
function registerWithGateway(gateway, zatca) {
  const body = JSON.stringify({ token: zatca.securityToken, secret: zatca.secret });
  const req = http.request(`${gateway}/__credentials`, { method: 'POST', headers: { 'Content-Type': 'application/json' } },
    (res) => { res.resume(); if (res.statusCode !== 200) console.error(`cloud_local: the local gateway answered ${res.statusCode}`); });
  req.on('error', (e) => console.error(`cloud_local: the local gateway cannot be reached: ${e.message}`));
  req.end(body);
}

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;

// A code as the owner may type it from the device's screen: any case, spaces, hyphens or the
// long dashes the screen shows between the groups; back in its plain lower-case form, or null.
function normaliseCode(text) {
  const hex = String(text).toLowerCase().replace(/[\s\-\u2010-\u2015\u2212]/g, '');
  if (!/^[0-9a-f]{32}$/.test(hex)) return null;
  const code = `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
  return UUID_V4.test(code) ? code : null;
}

// Codes already used, kept in the store under a name no device table can take.
const LINKED_CODES = '#linked_codes';
// The installations a later link replaced, by the uuid they were given: their calls are refused.
const REPLACED = '#replaced';

function escapeHtml(text) {
  return String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c]));
}

function linkPage(message, fields = {}) {
  const field = (name, label, extra = '') =>
    `<p><label for="${name}">${label}</label><br><input id="${name}" name="${name}" value="${escapeHtml(fields[name] || '')}" ${extra}></p>`;
  return '<!doctype html><meta charset="utf-8"><title>Link a device</title>' +
    '<h1>Link a device</h1>' +
    (message ? `<p id="result">${escapeHtml(message)}</p>` : '') +
    '<form method="post" action="/link">' +
    field('code', 'Code shown on the device', 'required size="40"') +
    field('shopName', 'Shop name', 'required') +
    field('taxNo', 'VAT number (15 digits)', 'required') +
    '<fieldset><legend>National address</legend>' +
    field('building', 'Building number (4 digits)', 'inputmode="numeric" maxlength="4"') +
    field('street', 'Street') +
    field('district', 'District') +
    field('city', 'City') +
    field('postalCode', 'Postal code (5 digits)', 'inputmode="numeric" maxlength="5"') +
    field('additionalNo', 'Additional number (4 digits)', 'inputmode="numeric" maxlength="4"') +
    '</fieldset>' +
    field('crn', 'Commercial registration number (10 digits)', 'inputmode="numeric" maxlength="10"') +
    `<p><input type="checkbox" id="sandbox" name="sandbox" value="1"${fields.sandbox ? ' checked' : ''}>` +
    ' <label for="sandbox">e-invoicing (sandbox)</label></p>' +
    '<p><button id="submit" type="submit">Link</button></p></form>';
}

class Push {
  // `gateway`: the local gateway's address, when one runs; `logging`: what the devices send is
  // kept for the test hooks.
  constructor(httpServer, store, gateway = null, logging = false) {
    this.store = store;
    this.gateway = gateway;
    // A restarted gateway keeps nothing: it is told again the pair the shop already holds.
    const held = store.get(ZATCA_TABLE, 'current');
    if (gateway && held && isObject(held.zatca) && held.zatca.securityToken) registerWithGateway(gateway, held.zatca);
    this.log = { connections: [], events: [] };
    this.io = new Server(httpServer, { transports: ['websocket'], serveClient: false });
    this.device = this.io.of('/device');
    this.recover = this.io.of('/recover');
    for (const nsp of [this.device, this.recover]) {
      nsp.on('connection', (socket) => {
        const { EIO, transport, ...query } = socket.handshake.query;
        if (!logging) return;
        this.log.connections.push({ nsp: nsp.name, query, at: Date.now() });
        socket.onAny((event, payload) => this.log.events.push({ nsp: nsp.name, event, payload, at: Date.now() }));
        socket.on('disconnect', (reason) => this.log.events.push({ nsp: nsp.name, event: 'disconnect', payload: reason, at: Date.now() }));
      });
    }
  }

  // The device record for a linked shop, in the cloud's form (not yet stored).
  makeDevice(fields) {
    const id = crypto.randomUUID();
    const now = new Date().toISOString();
    // The shop's address as its documents print it: "1234 King Fahd Road, Al Olaya, Riyadh 12214".
    const joined = (...names) => names.map((name) => fields[name] || '').filter((p) => p).join(' ');
    const address = [joined('building', 'street'), joined('district'), joined('city', 'postalCode')]
      .filter((p) => p).join(', ') || null;
    const record = {
      _id: id, uuid: crypto.randomUUID(), company: { name: fields.shopName }, shopName: fields.shopName,
      taxNo: fields.taxNo, address, taxPerc: 15, closeEvery: 12,
      currentSell: '000000000', currentBuy: '000000000', currentBond: '000000000', currentJournalEntry: '000000000',
      lastClosing: now, createdAt: now, lastModified: now,
    };
    return record;
  }

  // POST /link: the form of the link page.
  link(form) {
    const fields = { code: (form.get('code') || '').trim(), shopName: (form.get('shopName') || '').trim(),
      taxNo: (form.get('taxNo') || '').trim(), crn: (form.get('crn') || '').trim(), sandbox: form.get('sandbox') === '1' };
    for (const name of ADDRESS_PARTS) fields[name] = (form.get(name) || '').trim();
    const code = normaliseCode(fields.code);
    if (!code) return [400, linkPage('The code is not valid: type it as the device shows it.', fields)];
    if (this.store.has(LINKED_CODES, code)) {
      return [409, linkPage('This code has already been linked. Open the link screen on the device again to get a new code.', fields)];
    }
    if (!fields.shopName) return [400, linkPage('Type the shop name.', fields)];
    if (!/^\d{15}$/.test(fields.taxNo)) return [400, linkPage('The VAT number has 15 digits.', fields)];
    // Every e-invoice carries the seller's address and registration: all of it for e-invoicing.
    const problem = sellerProblem(fields, fields.sandbox);
    if (problem) return [400, linkPage(problem, fields)];
    const waiting = this.recover.sockets.size;
    if (waiting === 0) return [409, linkPage('No device is waiting to be linked: open the link screen on the device.', fields)];
    // A device record of the same VAT number is this shop's device: the installation linked now
    // takes it over under a generation of its own, and the one it replaces is fenced off.
    const held = this.store.values('devices').filter((d) => isObject(d) && d.taxNo === fields.taxNo).pop();
    const record = this.makeDevice(fields);
    if (held) Object.assign(record, { _id: held._id, createdAt: held.createdAt || record.createdAt });
    record.generation = held ? generationOf(held) + 1 : 1;
    // The shop's sandbox e-invoice credentials, served to the device as the cloud serves real
    // ones, and made known to the local gateway when one runs.
    const zatca = fields.sandbox ? makeSandboxCredentials(fields) : null;
    this.store.transaction(() => {
      this.store.put('devices', record._id, record);
      if (held && typeof held.uuid === 'string' && held.uuid !== '') {
        this.store.put(REPLACED, held.uuid, { deviceId: held._id, generation: generationOf(held), by: record.generation,
          replacedAt: record.lastModified });
      }
      if (zatca) this.store.put(ZATCA_TABLE, 'current', { linked: true, linkedAt: zatca.linkedAt, zatca });
      this.store.put(LINKED_CODES, code, record._id);
    });
    if (zatca && this.gateway) registerWithGateway(this.gateway, zatca);
    this.recover.emit(code, record);
    return [200, linkPage(`Linked: ${fields.shopName}. The device continues by itself.`)];
  }

  // Routes of the push side under /sync; null when the route is not one of them.
  answer(method, pathname, body) {
    if (method === 'POST' && pathname === '/sync/recover/claim-device-uuid') {
      if (!body || typeof body.deviceId !== 'string' || !UUID_V4.test(body.newUuid || '')) {
        return [400, { success: false, code: 'INVALID_BODY' }];
      }
      return this.store.transaction(() => {
        const device = this.store.get('devices', body.deviceId);
        if (!device) return [404, { success: false, code: 'RECORD_NOT_FOUND' }];
        if (this.store.numberTaken('devices', body.newUuid, body.deviceId)) return [409, { success: false, code: 'DUPLICATE_RECORD' }];
        this.store.put('devices', body.deviceId, { ...device, uuid: body.newUuid });
        return [200, { success: true }];
      });
    }
    return null;
  }

  // Test hooks below /__test/; null when the hook is not one of them.
  hook(name, method, body) {
    if (name === 'socket-log' && method === 'GET') return [200, this.log];
    if (name === 'push' && method === 'POST') {
      // {nsp, event, payload | payloads, uuid?}: to every connection of the namespace, or to one
      // device's; "payloads" sends one event for each, back to back.
      const nsp = body.nsp === '/recover' ? this.recover : this.device;
      const payloads = Array.isArray(body.payloads) ? body.payloads : [body.payload];
      let sent = 0;
      for (const socket of nsp.sockets.values()) {
        if (body.uuid !== undefined && socket.handshake.query.uuid !== body.uuid) continue;
        for (const payload of payloads) socket.emit(body.event, payload);
        sent += 1;
      }
      return [200, { sent }];
    }
    if (name === 'drop' && method === 'POST') {
      // Closes the transport under each connection, as a lost network would: the device reconnects.
      const nsp = body && body.nsp === '/recover' ? this.recover : this.device;
      const sockets = [...nsp.sockets.values()];
      for (const socket of sockets) socket.conn.close();
      return [200, { dropped: sockets.length }];
    }
    if (name === 'seed' && method === 'POST') {
      // {table, rows}: records the recovery download will serve.
      // Any row, records or not, as the download serves it (the tests give it unreadable ones).
      this.store.transaction(() => { for (const row of body.rows) this.store.put(body.table, String(row?._id), row); });
      return [200, { count: body.rows.length }];
    }
    return null;
  }

  clearLog() { this.log = { connections: [], events: [] }; }

  // The refusal of a call from an installation a later link replaced; null for any other caller.
  refusalOfReplaced(deviceId) {
    if (typeof deviceId !== 'string' || deviceId === '') return null;
    const replaced = this.store.get(REPLACED, deviceId);
    if (!replaced) return null;
    return [409, { success: false, code: 'DEVICE_REPLACED', generation: replaced.generation, current: replaced.by,
      replacedAt: replaced.replacedAt }];
  }
}

// Serves the link page; true when the request was one of its.
function servePage(push, req, url, text, res) {
  if (url.pathname !== '/link') return false;
  let status = 405;
  let html = 'Method not allowed';
  if (req.method === 'GET') [status, html] = [200, linkPage('')];
  else if (req.method === 'POST') [status, html] = push.link(new URLSearchParams(text));
  res.writeHead(status, { 'Content-Type': 'text/html; charset=utf-8' });
  res.end(html);
  return true;
}

module.exports = { Push, servePage, normaliseCode };
