// Sandbox e-invoice credentials the local cloud makes for a shop linked with "e-invoicing
// (sandbox)": a secp256k1 key and a self-signed X.509 certificate of its own naming the shop's VAT
// number and name, a security token carrying the certificate and a secret, and the seller's
// commercial registration number and address as the link page took them, in the form the device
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

// The parts of an address typed as the program writes one: building number, street, district,
// city, postal code (and country), separated by commas; a part not given is null.
function addressParts(text) {
  const parts = String(text || '').split(',').map((p) => p.trim());
  const part = (i) => parts[i] || null;
  return { building: part(0), street: part(1), district: part(2), city: part(3), postalCode: part(4) };
}

function makeSandboxCredentials({ shopName, taxNo, address = '', crn = '' }) {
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
      ...addressParts(address),
      linkedAt: new Date().toISOString(),
    };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

module.exports = { makeSandboxCredentials, addressParts };
