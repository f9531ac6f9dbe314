#!/usr/bin/env node
// A stand-in for the tax authority's e-invoicing gateway, for the tests and for a shop on one
// machine (scripts/run starts it beside the local cloud): checks the Basic credentials and the
// required headers, recomputes each invoice's hash, verifies its ECDSA signature against the
// certificate it carries, checks the chain (PIH = previous hash, ICV + 1) and runs the authority's
// schema and both rule sets on the document (one long-lived JVM, see zatca_rules.js). It answers
// as the authority does: rule errors -> 400 with the messages (type, code, category, message), the
// document neither reported nor cleared; warnings only -> 202 with them; clean -> 200. A cleared
// invoice comes back with this gateway's own stamp (its certificate and signature) and a QR of the
// nine tags signed with its own sandbox key.
// Usage: node zatca_gateway.js [--rules DIR] [TOKEN SECRET] -> prints "listening PORT" once ready
// on 127.0.0.1. DIR is the test material folder holding Data/Schemas and Data/Rules; without it
// (or without java and Saxon) the rules are not checked, which it says on every answer.
// Chain faults are answered with the code "invalid-chain" in the category "INVOICE_CHAIN_ERRORS":
// the device is to send the earlier document first; every other refusal judges the document.
// POST /__credentials {"token", "secret"} adds a pair it takes (the local cloud's sandbox shops);
// POST /__mode {"mode": "PASS"|"WARNING"|"ERROR"|"400"|"429"|"503"|"nonjson"|"timeout"|"otherCleared"|"plainQr"|"noCleared"}
// sets the answers: "PASS" answers what the checks find; "400" refuses with the error entry given
// as "refusal" ({code, category, message}); "otherCleared" clears with the copy of another
// invoice, "plainQr" with a QR that holds only the text "CLEARED-QR", "noCleared" without a copy;
// POST /__check with an XML body answers its rule messages alone;
// POST /__forget drops the last document taken, as a gateway that lost it;
// GET /__log gives what was received (never the credentials).
// A document refused for its own content (its hash, signature, headers or rules) is still a link
// of the chain: the next one follows it.
'use strict';
const http = require('http');
const crypto = require('crypto');
const { RuleChecker, missing } = require('./zatca_rules');
const { makeSandboxCredentials } = require('./zatca_sandbox');

const args = process.argv.slice(2);
let rulesDir = null;
const rulesAt = args.indexOf('--rules');
if (rulesAt >= 0) { rulesDir = args[rulesAt + 1] || ''; args.splice(rulesAt, 2); }
const rulesMissing = missing(rulesDir);
const rules = rulesMissing ? null : new RuleChecker(rulesDir);
if (rules) {
  rules.start().catch(() => { /* printed by the checker; each document is answered 500 */ });
} else {
  console.error(`zatca_gateway: WARNING: the authority's rules are NOT checked (${rulesMissing}); ` +
                'documents are judged on their hash, signature and chain only');
}

const basic = (token, secret) => 'Basic ' + Buffer.from(`${token}:${secret}`, 'utf8').toString('base64');
const accepted = new Set();
if (args.length >= 2) accepted.add(basic(args[0], args[1]));
let mode = 'PASS';
let refusal = {code: 'C', message: 'M'};  // the error entry of the "400" mode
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

// This gateway's own stamp: a sandbox key and certificate of its own, made at start.
function derItem(der, at) {
  let len = der[at + 1];
  let start = at + 2;
  if (len & 0x80) {
    const n = len & 0x7f;
    len = 0;
    for (let i = 0; i < n; i++) len = len * 256 + der[start + i];
    start += n;
  }
  return { start, end: start + len };
}

const stamp = (() => {
  const made = makeSandboxCredentials({ shopName: 'Korvi local e-invoicing gateway', taxNo: '300000000000003' });
  const der = Buffer.from(made.certificate, 'base64');
  const cert = new crypto.X509Certificate(der);
  // Certificate ::= SEQUENCE { tbsCertificate, signatureAlgorithm, signatureValue BIT STRING }
  const outer = derItem(der, 0);
  const algorithm = derItem(der, derItem(der, outer.start).end);
  const signature = derItem(der, algorithm.end);
  return {
    key: crypto.createPrivateKey(made.privateKey),
    certificate: made.certificate,
    publicKey: cert.publicKey.export({ type: 'spki', format: 'der' }),
    certificateSignature: der.subarray(signature.start + 1, signature.end),  // past the unused-bits byte
    issuer: cert.issuer.split('\n').reverse().join(', '),
    serial: BigInt(`0x${cert.serialNumber}`).toString(10),
  };
})();

// The QR text: tag, length byte, value, in base64.
function tlvText(fields) {
  const parts = [];
  for (const [tag, value] of fields) {
    const bytes = Buffer.isBuffer(value) ? value : Buffer.from(String(value), 'utf8');
    if (bytes.length > 255) throw new Error(`QR tag ${tag} is longer than 255 bytes`);
    parts.push(Buffer.from([tag, bytes.length]), bytes);
  }
  return Buffer.concat(parts).toString('base64');
}

function unescapeXml(text) {
  return text.replace(/&(lt|gt|quot|apos|amp);/g, (m, e) => ({ lt: '<', gt: '>', quot: '"', apos: "'", amp: '&' }[e]));
}

const valueOf = (xml, re) => unescapeXml(((xml.match(re) || [])[1] || '').trim());

// The digest of the signed properties as the signature's second reference carries it: the element
// as it stands in the document (depth 8), with the ds namespace declared on each ds element and an
// empty digest method written as an empty-element tag; the base64 of the SHA-256 in hex.
const DS = 'http://www.w3.org/2000/09/xmldsig#';
function signedPropertiesDigest(xml) {
  const a = xml.indexOf('<xades:SignedProperties');
  const b = xml.indexOf('</xades:SignedProperties>', a);
  if (a < 0 || b < 0) return '';
  const text = xml.slice(a, b + '</xades:SignedProperties>'.length)
    .replace(/<ds:DigestMethod([^>]*)><\/ds:DigestMethod>/g, '<ds:DigestMethod$1/>')
    .replace(/<ds:([A-Za-z0-9]+)(?=[\s>/])/g, `<ds:$1 xmlns:ds="${DS}"`);
  return Buffer.from(crypto.createHash('sha256').update(text, 'utf8').digest('hex'), 'utf8').toString('base64');
}

const propertiesReference = /(<ds:Reference[^>]*URI="#xadesSignedProperties"[^>]*>[\s\S]*?<ds:DigestValue>)([^<]*)/;

// The cleared invoice: the document as it came, with this gateway's certificate and signature in
// place of the device's and a QR of the nine tags made from the document.
function clearedCopy(xml, hash) {
  const seller = between(xml, '<cac:AccountingSupplierParty>', '</cac:AccountingSupplierParty>');
  const signature = crypto.sign('sha256', Buffer.from(hash, 'base64'), stamp.key).toString('base64');
  const qr = tlvText([
    [1, valueOf(seller, /<cbc:RegistrationName>([^<]*)</)],
    [2, valueOf(between(seller, '<cac:PartyTaxScheme>', '</cac:PartyTaxScheme>'), /<cbc:CompanyID>([^<]*)</)],
    [3, `${valueOf(xml, /<cbc:IssueDate>([^<]*)</)}T${valueOf(xml, /<cbc:IssueTime>([^<]*)</)}`],
    [4, valueOf(xml, /<cbc:TaxInclusiveAmount[^>]*>([^<]*)</)],
    [5, valueOf(xml, /<cac:TaxTotal>\s*<cbc:TaxAmount[^>]*>([^<]*)</)],
    [6, hash],
    [7, signature],
    [8, stamp.publicKey],
    [9, stamp.certificateSignature],
  ]);
  const certificateHash = Buffer.from(crypto.createHash('sha256').update(stamp.certificate, 'utf8').digest('hex'), 'utf8').toString('base64');
  const signedAt = new Date().toISOString().replace(/\.\d+Z$/, 'Z');
  const stamped = xml
    .replace(/(<xades:SigningTime>)[^<]*/, `$1${signedAt}`)
    .replace(/(<ds:SignatureValue>)[^<]*/, `$1${signature}`)
    .replace(/(<ds:X509Certificate>)[^<]*/, `$1${stamp.certificate}`)
    .replace(/(<xades:CertDigest>[\s\S]*?<ds:DigestValue[^>]*>)[^<]*/, `$1${certificateHash}`)
    .replace(/(<ds:X509IssuerName[^>]*>)[^<]*/, `$1${stamp.issuer.replace(/&/g, '&amp;').replace(/</g, '&lt;')}`)
    .replace(/(<ds:X509SerialNumber[^>]*>)[^<]*/, `$1${stamp.serial}`)
    .replace(/(<cbc:ID>QR<\/cbc:ID>\s*<cac:Attachment>\s*<cbc:EmbeddedDocumentBinaryObject[^>]*>)[^<]*/, `$1${qr}`);
  return stamped.replace(propertiesReference, `$1${signedPropertiesDigest(stamped)}`);
}

function answer(res, code, body) {
  res.writeHead(code, {'Content-Type': 'application/json'});
  res.end(typeof body === 'string' ? body : JSON.stringify(body));
}

// One entry of the answer's lists, in the authority's form.
const entry = (type, code, category, message) => ({ type, code, category, message, status: type });
const error = (code, category, message) => entry('ERROR', code, category, message);

const notChecked = () => rules ? [] : [entry('INFO', 'RULES_NOT_CHECKED', 'LOCAL_GATEWAY',
  `The authority's rules were not checked: ${rulesMissing}`)];

function results(status, errors, warnings, clearance) {
  const out = {validationResults: {status, errorMessages: errors, warningMessages: warnings, infoMessages: notChecked()}};
  if (clearance) out.clearanceStatus = status === 'ERROR' ? 'NOT_CLEARED' : 'CLEARED';
  else out.reportingStatus = status === 'ERROR' ? 'NOT_REPORTED' : 'REPORTED';
  return out;
}

async function handle(req, res, raw) {
  if (req.url === '/__mode') {
    const asked = JSON.parse(raw);
    mode = asked.mode;
    refusal = asked.refusal || {code: 'C', message: 'M'};
    return answer(res, 200, {mode});
  }
  if (req.url === '/__credentials' && req.method === 'POST') {
    let pair = null;
    try { pair = JSON.parse(raw); } catch (e) { /* answered below */ }
    if (!pair || typeof pair.token !== 'string' || typeof pair.secret !== 'string' || !pair.token || !pair.secret)
      return answer(res, 400, {message: 'token and secret wanted'});
    accepted.add(basic(pair.token, pair.secret));
    return answer(res, 200, {});
  }
  if (req.url === '/__log') return answer(res, 200, log);
  if (req.url === '/__check' && req.method === 'POST') {
    // The rule check alone, on the XML of the body: what a report of it would be told.
    if (!rules) return answer(res, 503, {message: `the authority's rules are not checked: ${rulesMissing}`});
    const messages = await rules.check(raw);
    return answer(res, 200, {errorMessages: messages.filter((m) => m.type === 'ERROR'),
                             warningMessages: messages.filter((m) => m.type === 'WARNING')});
  }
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
  const got = {path: req.url, uuid: body.uuid, icv, pih, hash: body.invoiceHash,
               clearanceStatus: req.headers['clearance-status'] || null, mode,
               qr: ((xml.match(/<cbc:ID>QR<\/cbc:ID>\s*<cac:Attachment>\s*<cbc:EmbeddedDocumentBinaryObject[^>]*>([^<]*)/) || [])[1] || '').trim(),
               hashOk: invoiceHash(xml) === body.invoiceHash,
               signatureOk: signatureOk(xml, body.invoiceHash || ''),
               propertiesOk: (xml.match(propertiesReference) || [])[2] === signedPropertiesDigest(xml),
               uuidOk: between(xml, '<cbc:UUID>', '</cbc:UUID>') === body.uuid,
               chainOk: !last || (last.icv === icv && last.hash === body.invoiceHash) ||
                        (last.icv + 1 === icv && last.hash === pih),
               rulesChecked: false, ruleErrors: [], ruleWarnings: []};
  log.push(got);
  // Every document answered with a verdict, accepted or refused, is a link of the chain: the next
  // one's previous hash is the hash it was sent with. Only a chain refusal leaves it out.
  const link = () => {
    if (got.chainOk && !(last && last.icv === icv)) { last = {icv, hash: body.invoiceHash}; taken.push(last); }
  };
  if (mode === 'timeout') return; // never answers
  if (mode === '503') return answer(res, 503, 'Service Unavailable');
  if (mode === '429') return answer(res, 429, results('ERROR', [error('rate', 'RATE_LIMIT', 'Too many requests')], [], clearance));
  if (mode === 'nonjson') { link(); res.writeHead(200, {'Content-Type': 'text/plain'}); return res.end('OK'); }
  if (mode === '400') { link(); return answer(res, 400, results('ERROR', [refusal], [], clearance)); }
  if (!got.chainOk) {
    const missing = last ? `ICV ${last.icv + 1}, after ICV ${last.icv}` : 'the first document of the chain';
    return answer(res, 400, results('ERROR', [error('invalid-chain', 'INVOICE_CHAIN_ERRORS',
      `ICV ${icv} does not follow the chain: send the missing earlier document first (${missing})`)], [], clearance));
  }
  if (problems.length) {
    link();
    return answer(res, 400, results('ERROR', [error('headers', 'HEADERS', problems.join(', '))], [], clearance));
  }
  const errors = [];
  if (!got.hashOk) errors.push(error('invalid-invoice-hash', 'INVOICE_HASHING_ERRORS', 'hash differs'));
  if (!got.signatureOk) errors.push(error('invalid-signature', 'SIGNATURE_ERRORS', 'signature does not verify'));
  if (!got.uuidOk) errors.push(error('invalid-uuid', 'UUID_ERRORS', 'uuid differs'));
  if (errors.length) { link(); return answer(res, 400, results('ERROR', errors, [], clearance)); }
  let messages = [];
  if (rules) {
    try {
      messages = await rules.check(xml);
    } catch (e) {
      // Nothing judged: the device is to send it again.
      return answer(res, 500, {message: `the rules could not be checked: ${e.message}`});
    }
    got.rulesChecked = true;
  } else {
    console.error(`zatca_gateway: WARNING: ${body.uuid}: the authority's rules were not checked`);
  }
  const ruleErrors = messages.filter((m) => m.type === 'ERROR').map((m) => ({...m, status: 'ERROR'}));
  const warnings = messages.filter((m) => m.type === 'WARNING').map((m) => ({...m, status: 'WARNING'}));
  got.ruleErrors = ruleErrors.map((m) => m.code);
  got.ruleWarnings = warnings.map((m) => m.code);
  // Refused for its own content: neither reported nor cleared, but the chain goes on after it.
  link();
  if (ruleErrors.length) return answer(res, 400, results('ERROR', ruleErrors, warnings, clearance));
  if (mode === 'ERROR') return answer(res, 400, results('ERROR', [error('X', 'LOCAL_GATEWAY', 'refused')], [], clearance));
  if (mode === 'WARNING') warnings.push(entry('WARNING', 'W', 'LOCAL_GATEWAY', 'warned'));
  const status = warnings.length ? 'WARNING' : 'PASS';
  const out = results(status, [], warnings, clearance);
  if (clearance) {
    let cleared;
    try {
      cleared = clearedCopy(xml, body.invoiceHash);
    } catch (e) {
      return answer(res, 500, {message: `the invoice could not be cleared: ${e.message}`});
    }
    if (mode === 'plainQr') cleared = cleared.replace(/(<cbc:ID>QR<\/cbc:ID>\s*<cac:Attachment>\s*<cbc:EmbeddedDocumentBinaryObject[^>]*>)[^<]*/, '$1Q0xFQVJFRC1RUg==');
    if (mode === 'otherCleared') cleared = cleared.replace(/<cbc:UUID>[^<]*<\/cbc:UUID>/, '<cbc:UUID>00000000-0000-1000-8000-000000000000</cbc:UUID>');
    if (mode !== 'noCleared') out.clearedInvoice = Buffer.from(cleared, 'utf8').toString('base64');
  }
  return answer(res, status === 'WARNING' ? 202 : 200, out);
}

const server = http.createServer((req, res) => {
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    handle(req, res, Buffer.concat(chunks).toString('utf8')).catch((e) => {
      console.error(`zatca_gateway: ${e.stack || e}`);
      if (!res.headersSent) answer(res, 500, {message: 'internal error'});
    });
  });
});
server.listen(0, '127.0.0.1', () => { process.stdout.write(`listening ${server.address().port}\n`); });
