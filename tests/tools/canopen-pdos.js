// Prints the PDOs the npm package "canopen" reads from an EDS or DCF file, as
// JSON, for the import's cross-check:
//   node canopen-pdos.js NODE_MODULES_DIR FILE
// Each communication object gives {side, number, cobId, transmissionType,
// eventTime, objects: [{index, subIndex}]}; where the package refuses a PDO,
// {side, number, error}; a PDO it drops (not used, or a COB-ID it cannot
// read) is left out.
'use strict';
const path = require('path');
const { Eds } = require(path.join(process.argv[2], 'canopen'));

const eds = new Eds();
eds.load(process.argv[3]);
const result = [];
for (const [side, first, last] of [['T', 0x1800, 0x19FF], ['R', 0x1400, 0x15FF]]) {
    for (let index = first; index <= last; ++index) {
        if (!eds.getEntry(index))
            continue;
        const number = index - first + 1;
        let pdo;
        try {
            pdo = eds._parsePdo(index);
        } catch (e) {
            result.push({ side, number, error: String(e.message || e) });
            continue;
        }
        if (!pdo)
            continue;
        result.push({
            side,
            number,
            cobId: pdo.cobId,
            transmissionType: pdo.transmissionType,
            eventTime: pdo.eventTime,
            objects: pdo.dataObjects.map((o) => ({ index: o.index, subIndex: o.subIndex || 0 })),
        });
    }
}
process.stdout.write(JSON.stringify(result) + '\n');
