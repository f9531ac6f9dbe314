// Sandbox e-invoice credentials the local cloud makes for a shop linked with "e-invoicing
// (sandbox)": a secp256k1 key and a self-signed X.509 certificate of its own naming the shop's VAT
// number and name, a security token carrying the certificate and a secret, and the seller's
// commercial registration number and national address part by part as the link page took them,
// in the form the device
// pulls from GET /device/zatca. They are good only against the local gateway.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

// A value inside an -subj name: the characters that separate names and values are escaped.
function subjectValue(text) {
  return String(text).replace(/[\\/+=,]/g, (c) => `\\${c}`);
}

// The seller's national address, part by part, as the link page takes it.
const ADDRESS_PARTS = ['building', 'street', 'district', 'city', 'postalCode', 'additionalNo'];

// What is wrong with the seller's details, checked as the program checks a buyer's address: the
// building number and the additional number 4 digits, the postal code 5, street, district and
// city typed, and the commercial registration number 10 digits; null when nothing is. With
// `required` false (no e-invoicing) only what was typed is checked.
function sellerProblem(fields, required = true) {
  const given = (name) => String(fields[name] || '').trim();
  const digits = (name, n) => new RegExp(`^\\d{${n}}$`).test(given(name));
  const checks = [
    ['building', () => digits('building', 4), 'The building number has 4 digits.'],
    ['street', () => given('street') !== '', 'Type the street.'],
    ['district', () => given('district') !== '', 'Type the district.'],
    ['city', () => given('city') !== '', 'Type the city.'],
    ['postalCode', () => digits('postalCode', 5), 'The postal code has 5 digits.'],
    ['crn', () => digits('crn', 10), 'The commercial registration number has 10 digits.'],
  ];
  for (const [name, ok, message] of checks) {
    if ((required || given(name) !== '') && !ok()) return message;
  }
  if (given('additionalNo') !== '' && !digits('additionalNo', 4)) return 'The additional number has 4 digits.';
  return null;
}

function addressParts(fields) {
  const out = {};
  for (const name of ADDRESS_PARTS) out[name] = String(fields[name] || '').trim() || null;
  return out;
}

function makeSandboxCredentials(fields) {
  const { shopName, taxNo, crn = '' } = fields;
  const { privateKey } = crypto.generateKeyPairSync('ec', {
    namedCurve: 'secp256k1',
    privateKeyEncoding: { type: 'sec1', format: 'pem' },
    publicKeyEncoding: { type: 'spki', format: 'pem' },
  });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvi-sandbox-'));
  try {
    const keyFile = path.join(dir, 'key.pem');
    fs.writeFileSync(keyFile, privateKey, { mode: 0o600 });
    const subject = `/C=SA/O=${subjectValue(shopName)}/OU=${subjectValue(taxNo)}/CN=${subjectValue(`sandbox-${taxNo}`)}`;
    // Arguments, never a shell: the shop's name cannot change what the command does.
    const der = execFileSync('openssl', ['req', '-new', '-x509', '-key', keyFile, '-subj', subject, '-utf8',
      '-sha256', '-days', '825', '-set_serial', `0x${crypto.randomBytes(8).toString('hex')}`, '-outform', 'DER'],
    { stdio: ['ignore', 'pipe', 'pipe'] });
    const certificate = der.toString('base64');
    return {
      privateKey,
      certificate,
      // The token carries the certificate's base64 body, as the authority's does.
      securityToken: Buffer.from(certificate, 'utf8').toString('base64'),
      secret: crypto.randomBytes(24).toString('base64'),
      taxNo,
      tradeName: shopName,
      crn: String(crn || '').trim() || null,
      ...addressParts(fields),
      linkedAt: new Date().toISOString(),
    };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

module.exports = { makeSandboxCredentials, addressParts, sellerProblem, ADDRESS_PARTS };
