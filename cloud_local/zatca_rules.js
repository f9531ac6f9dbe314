// The authority's schema and rule sets, run for the local gateway by one long-lived JVM
// (RuleCheck.java beside this file): documents are checked one after another, in the order they
// came. A JVM that dies is started again for the next document.
'use strict';
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const SAXON = process.env.KORVI_SAXON_JAR || '/usr/share/java/Saxon-HE.jar';
const SOURCE = path.join(__dirname, 'RuleCheck.java');

// Why the rules cannot be run from `dir` (the test material folder holding Data/), or null.
function missing(dir) {
  if (!dir) return 'no rules folder was given';
  const data = path.join(dir, 'Data');
  for (const part of ['Schemas/xsds/UBL2.1/xsd/maindoc/UBL-Invoice-2.1.xsd',
    'Rules/schematrons/CEN-EN16931-UBL.xsl', 'Rules/schematrons/20210819_ZATCA_E-invoice_Validation_Rules.xsl']) {
    if (!fs.existsSync(path.join(data, part))) return `${path.join(data, part)} is missing`;
  }
  if (!fs.existsSync(SAXON)) return `${SAXON} is missing (scripts/install-deps installs libsaxonhe-java)`;
  try {
    execFileSync('java', ['-version'], { stdio: 'ignore' });
  } catch (e) {
    return 'java cannot be run (scripts/install-deps installs default-jre-headless)';
  }
  return null;
}

class RuleChecker {
  constructor(dir) {
    this.data = path.join(dir, 'Data');
    this.queue = [];  // {xml, resolve, reject}, the first one being checked
    this.child = null;
    this.ready = null;
  }

  start() {
    if (this.child) return this.ready;
    const child = spawn('java', ['-Xss8m', '-cp', SAXON, SOURCE, this.data], { stdio: ['pipe', 'pipe', 'pipe'] });
    this.child = child;
    let buffered = '';
    let stderr = '';
    this.ready = new Promise((resolve, reject) => {
      child.stdout.on('data', (chunk) => {
        buffered += chunk.toString('utf8');
        for (let nl = buffered.indexOf('\n'); nl >= 0; nl = buffered.indexOf('\n')) {
          const line = buffered.slice(0, nl);
          buffered = buffered.slice(nl + 1);
          let answer = null;
          try { answer = JSON.parse(line); } catch (e) { answer = { failure: `unreadable answer: ${line.slice(0, 200)}` }; }
          if (answer.ready) { resolve(); continue; }
          const job = this.queue.shift();
          if (job) job.resolve(answer);
          this.next();
        }
      });
      child.stderr.on('data', (chunk) => { stderr = (stderr + chunk.toString('utf8')).slice(-4000); });
      child.on('exit', (code, signal) => {
        const why = new Error(`the rule check stopped (${signal || code}): ${stderr.trim().split('\n').slice(-3).join(' ')}`);
        console.error(`zatca_gateway: ${why.message}`);
        this.child = null;
        reject(why);
        // The document being checked is answered as failed; those waiting go to a new JVM.
        const job = this.queue.shift();
        if (job) job.reject(why);
        if (this.queue.length) this.start().then(() => this.next(), () => {});
      });
    });
    child.stdin.on('error', () => { /* the exit above answers */ });
    return this.ready;
  }

  next() {
    const job = this.queue[0];
    if (!job || job.sent || !this.child) return;
    job.sent = true;
    const bytes = Buffer.from(job.xml, 'utf8');
    this.child.stdin.write(`${bytes.length}\n`);
    this.child.stdin.write(bytes);
  }

  // The messages of the document's check: [{type: "ERROR"|"WARNING", code, category, message}].
  // Rejects when the check could not run.
  check(xml) {
    return new Promise((resolve, reject) => {
      const job = { xml, sent: false, resolve, reject };
      this.queue.push(job);
      this.start().then(() => this.next(), (e) => {
        const i = this.queue.indexOf(job);
        if (i >= 0) this.queue.splice(i, 1);
        reject(e);
      });
    }).then((answer) => {
      if (answer.failure) throw new Error(answer.failure);
      return answer.messages;
    });
  }

  stop() {
    if (this.child) this.child.kill();
  }
}

module.exports = { RuleChecker, missing };
