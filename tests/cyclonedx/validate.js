// validate.js FILE...: validates each CycloneDX 1.6 JSON bill of materials
// against the standard's own JSON schemas, as CycloneDX's library for
// JavaScript ships them, strictly (no property the schema does not name).
// Prints each file's faults; exits 1 if any file is invalid.
'use strict';
const fs = require('fs');
const { Spec, Validation } = require('@cyclonedx/cyclonedx-library');

const validator = new Validation.JsonStrictValidator(Spec.Version.v1dot6);
(async () => {
    let status = 0;
    for (const file of process.argv.slice(2)) {
        const faults = await validator.validate(fs.readFileSync(file, 'utf8'));
        if (faults) {
            console.log(`${file}: not valid CycloneDX 1.6:\n${JSON.stringify(faults, null, 1)}`);
            status = 1;
        }
    }
    process.exit(status);
})().catch((error) => {
    console.error(`validate.js: ${error.message}`);
    process.exit(2);
});
