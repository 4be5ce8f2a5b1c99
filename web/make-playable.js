// Makes the one-file playable ad: the page template with the program (its wasm and data already
// inlined by the compiler) and the store address put in.
// node make-playable.js TEMPLATE PROGRAM.js OUT.html STORE_ADDRESS
'use strict';
const fs = require('fs');

const [template, program, out, store] = process.argv.slice(2);
if (!template || !program || !out || !store) {
  console.error('usage: node make-playable.js TEMPLATE PROGRAM.js OUT.html STORE_ADDRESS');
  process.exit(2);
}
if (!/^https:\/\/[^\s"'<>\\]+$/.test(store)) {
  console.error(`make-playable: the store address '${store}' is not a plain https address`);
  process.exit(1);
}
const code = fs.readFileSync(program, 'utf8');
if (code.includes('</script')) {
  console.error(`make-playable: ${program} holds a closing script tag and cannot be inlined`);
  process.exit(1);
}
// Replaced by functions, so '$' in the program is never read as a replacement pattern.
const page = fs.readFileSync(template, 'utf8')
  .replace('@STORE_ADDRESS@', () => store)
  .replace('@PROGRAM@', () => code);
fs.writeFileSync(out + '.tmp', page);
fs.renameSync(out + '.tmp', out);
console.log(`make-playable: ${out}, ${(page.length / 1048576).toFixed(2)} MB`);
