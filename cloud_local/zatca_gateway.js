#!/usr/bin/env node
// A stand-in for the tax authority's e-invoicing gateway, for the tests and for a shop on one
// machine (scripts/run starts it beside the local cloud): checks the Basic credentials and the
// required headers, recomputes each invoice's hash, verifies its ECDSA signature against the
// certificate it carries, and checks the chain (PIH = previous hash, ICV + 1).
// Usage: node zatca_gateway.js [TOKEN SECRET] -> prints "listening PORT" once ready on 127.0.0.1.
// POST /__credentials {"token", "secret"} adds a pair it takes (the local cloud's sandbox shops);
// POST /__mode {"mode": "PASS"|"WARNING"|"ERROR"|"400"|"429"|"503"|"nonjson"|"timeout"|"otherCleared"}
// sets the answers ("otherCleared" clears with the copy of another invoice);
// POST /__forget drops the last document taken, as a gateway that lost it;
// GET /__log gives what was received (never the credentials).
// A document refused for its own content is still a link of the chain: the next one follows it.
'use strict';
const http = require('http');
const crypto = require('crypto');

const basic = (token, secret) => 'Basic ' + Buffer.from(`${token}:${secret}`, 'utf8').toString('base64');
const accepted = new Set();
if (process.argv.length >= 4) accepted.add(basic(process.argv[2], process.argv[3]));
let mode = 'PASS';
let last = null; // {icv, hash}
const taken = [];  // every link, in order
const log = [];

function cut(xml, open, close, mustContain) {
  let from = 0;
  for (;;) {
    const a = xml.indexOf(open, from);
    if (a < 0) return xml;
    const b = xml.indexOf(close, a);
    if (b < 0) return xml;
    const part = xml.slice(a, b + close.length);
    if (!mustContain || part.includes(mustContain)) return xml.slice(0, a) + xml.slice(b + close.length);
    from = b;
  }
}

// The canonical invoice part: no declaration, no extensions, no signature, no QR reference, and
// empty elements written out in full.
function invoiceHash(xml) {
  let text = xml.replace(/^<\?xml[^>]*\?>\r?\n?/, '');
  text = cut(text, '<ext:UBLExtensions>', '</ext:UBLExtensions>');
  text = cut(text, '<cac:Signature>', '</cac:Signature>');
  text = cut(text, '<cac:AdditionalDocumentReference>', '</cac:AdditionalDocumentReference>', '<cbc:ID>QR</cbc:ID>');
  text = text.replace(/<([A-Za-z:]+)([^<>]*?)\/>/g, '<$1$2></$1>').replace(/\r\n/g, '\n');
  return crypto.createHash('sha256').update(text, 'utf8').digest('base64');
}

function between(xml, open, close) {
  const a = xml.indexOf(open);
  if (a < 0) return '';
  const b = xml.indexOf(close, a + open.length);
  return b < 0 ? '' : xml.slice(a + open.length, b);
}

function signatureOk(xml, hash) {
  try {
    const certBody = between(xml, '<ds:X509Certificate>', '</ds:X509Certificate>').trim();
    const sig = between(xml, '<ds:SignatureValue>', '</ds:SignatureValue>').trim();
    const cert = new crypto.X509Certificate(Buffer.from(certBody, 'base64'));
    return crypto.verify('sha256', Buffer.from(hash, 'base64'), cert.publicKey, Buffer.from(sig, 'base64'));
  } catch (e) {
    return false;
  }
}

function answer(res, code, body) {
  res.writeHead(code, {'Content-Type': 'application/json'});
  res.end(typeof body === 'string' ? body : JSON.stringify(body));
}

function results(status, errors, warnings) {
  return {validationResults: {status, errorMessages: errors, warningMessages: warnings, infoMessages: []},
          reportingStatus: status === 'ERROR' ? 'NOT_REPORTED' : 'REPORTED'};
}

const server = http.createServer((req, res) => {
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    const raw = Buffer.concat(chunks).toString('utf8');
    if (req.url === '/__mode') { mode = JSON.parse(raw).mode; return answer(res, 200, {mode}); }
    if (req.url === '/__credentials' && req.method === 'POST') {
      let pair = null;
      try { pair = JSON.parse(raw); } catch (e) { /* answered below */ }
      if (!pair || typeof pair.token !== 'string' || typeof pair.secret !== 'string' || !pair.token || !pair.secret)
        return answer(res, 400, {message: 'token and secret wanted'});
      accepted.add(basic(pair.token, pair.secret));
      return answer(res, 200, {});
    }
    if (req.url === '/__log') return answer(res, 200, log);
    if (req.url === '/__forget') { taken.pop(); last = taken.length ? taken[taken.length - 1] : null; return answer(res, 200, {}); }
    const base = '/e-invoicing/core/invoices';
    const clearance = req.url === base + '/clearance/single';
    if (!clearance && req.url !== base + '/reporting/single') return answer(res, 404, {message: 'no such call'});
    if (!accepted.has(req.headers.authorization)) return answer(res, 401, {message: 'Unauthorized'});
    const problems = [];
    if (req.headers['accept-language'] !== 'ar') problems.push('Accept-Language');
    if (req.headers['accept-version'] !== 'V2') problems.push('Accept-Version');
    if (clearance !== (req.headers['clearance-status'] === '0')) problems.push('Clearance-Status');
    let body = {};
    try { body = JSON.parse(raw); } catch (e) { problems.push('body'); }
    const xml = Buffer.from(body.invoice || '', 'base64').toString('utf8');
    const icv = Number(between(xml, '<cbc:ID>ICV</cbc:ID>', '</cbc:UUID>').replace(/.*<cbc:UUID>/s, ''));
    const pih = between(between(xml, '<cbc:ID>PIH</cbc:ID>', '</cac:Attachment>'), 'mimeCode="text/plain">', '<').trim();
    const entry = {path: req.url, uuid: body.uuid, icv, pih, hash: body.invoiceHash,
                   clearanceStatus: req.headers['clearance-status'] || null, mode,
                   qr: ((xml.match(/<cbc:ID>QR<\/cbc:ID>\s*<cac:Attachment>\s*<cbc:EmbeddedDocumentBinaryObject[^>]*>([^<]*)/) || [])[1] || '').trim(),
                   hashOk: invoiceHash(xml) === body.invoiceHash,
                   signatureOk: signatureOk(xml, body.invoiceHash || ''),
                   uuidOk: between(xml, '<cbc:UUID>', '</cbc:UUID>') === body.uuid,
                   chainOk: !last || (last.icv === icv && last.hash === body.invoiceHash) ||
                            (last.icv + 1 === icv && last.hash === pih)};
    log.push(entry);
    const link = () => {
      if (entry.chainOk && entry.hashOk && !(last && last.icv === icv)) { last = {icv, hash: body.invoiceHash}; taken.push(last); }
    };
    if (mode === 'timeout') return; // never answers
    if (mode === '503') return answer(res, 503, 'Service Unavailable');
    if (mode === '429') return answer(res, 429, results('ERROR', [{code: 'rate', message: 'Too many requests'}], []));
    if (mode === 'nonjson') { link(); res.writeHead(200, {'Content-Type': 'text/plain'}); return res.end('OK'); }
    if (mode === '400') { link(); return answer(res, 400, results('ERROR', [{code: 'C', message: 'M'}], [])); }
    if (problems.length) return answer(res, 400, results('ERROR', [{code: 'headers', message: problems.join(', ')}], []));
    const errors = [];
    if (!entry.hashOk) errors.push({code: 'invalid-invoice-hash', message: 'hash differs'});
    if (!entry.signatureOk) errors.push({code: 'invalid-signature', message: 'signature does not verify'});
    if (!entry.uuidOk) errors.push({code: 'invalid-uuid', message: 'uuid differs'});
    if (!entry.chainOk) errors.push({code: 'invalid-chain', message: `ICV ${icv} / PIH after ${last && last.icv}`});
    if (errors.length || mode === 'ERROR') {
      if (!errors.length) link();
      return answer(res, 400, results('ERROR', errors.length ? errors : [{code: 'X', message: 'refused'}], []));
    }
    link();
    const warnings = mode === 'WARNING' ? [{code: 'W', message: 'warned'}] : [];
    const out = results(mode === 'WARNING' ? 'WARNING' : 'PASS', [], warnings);
    if (clearance) {
      // The cleared copy carries the gateway's QR.
      const qr = 'Q0xFQVJFRC1RUg==';
      let cleared = xml.replace(/(<cbc:ID>QR<\/cbc:ID>\s*<cac:Attachment>\s*<cbc:EmbeddedDocumentBinaryObject[^>]*>)[^<]*/, `$1${qr}`);
      if (mode === 'otherCleared') cleared = cleared.replace(/<cbc:UUID>[^<]*<\/cbc:UUID>/, '<cbc:UUID>00000000-0000-1000-8000-000000000000</cbc:UUID>');
      out.clearedInvoice = Buffer.from(cleared, 'utf8').toString('base64');
    }
    return answer(res, 200, out);
  });
});
server.listen(0, '127.0.0.1', () => { process.stdout.write(`listening ${server.address().port}\n`); });
