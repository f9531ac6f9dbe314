#!/usr/bin/env node
// Prints the cloud address kept in the program's settings file (store.bl: base64url of a JSON
// object), or nothing. scripts/run asks it before starting the local cloud.
'use strict';
const fs = require('fs');
const path = process.argv[2];
try {
  const text = Buffer.from(fs.readFileSync(path, 'latin1').trim(), 'base64url').toString('utf8');
  const values = JSON.parse(text);
  for (const [key, value] of Object.entries(values)) {
    if (key.split('.').pop() === 'cloudUrl' && typeof value === 'string' && value.trim() !== '') {
      console.log(value.trim());
      break;
    }
  }
} catch {
  // no settings file yet, or one the program will repair: no address
}
