#pragma once

#include "Phrase.h"
#include "dbc/DbcImport.h"
#include "eds/Eds.h"
#include "eds/EdsPdo.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace mw {

class FrameTable;

// A CANopen device's PDOs into the frame tables and register mappings: what
// the device transmits becomes receive frames of the converter, what it
// receives becomes transmit frames. Like the DBC import it only appends to
// the tables given; nothing is saved here.

struct EdsImportOptions {
    QList<int> nodes; // 1 to 127, one set of rows and registers each
    // The PDOs to import, (device transmits, number); empty for all.
    QList<std::pair<bool, int>> pdos;
    int startIndex = -1; // the first register index; -1 maps none
    int nmtStartMs = -1; // the NMT start frame's period; -1 adds none
};

// One table the import appends to.
struct EdsImportTable {
    FrameTable *table = nullptr; // nullptr: this side is not imported
    QString mappingFile;
};

struct EdsRegister {
    bool transmitTable = false;
    int framePosition = 0;
    int index = 0;
    int hiPart = 0;
    int loPart = 0;
    int word = 0; // 0 = the low word
    int words = 1;
    QString pdo; // "TPDO1 of node 5"
    QString object; // "0x6041sub0 Statusword"
};

struct EdsImportResult {
    struct Frame {
        bool transmitTable = false;
        int position = 0;
        FrameImportPlan::Row row;
        bool nmt = false;
    };
    QList<Frame> frames;
    QList<EdsRegister> registers;
    QList<Phrase> skipped; // PDOs, frames and objects not imported, and why
    QList<Phrase> notes; // taken as the file gives them, with a remark
    bool multiWord = false; // a register pair or four: the summary says the word order

    // The summary both the dialog and the command line show: every row and
    // register added, the NMT start's reason, the word order, what was
    // skipped and noted, and the totals.
    QList<Phrase> summary() const;
    int count(bool transmitTable) const;
};

// The node ids of a list such as "2, 3,4", as the dialog and the command line
// take them: each 1 to 127, none twice. On a fault `nodes` is empty and either
// `notANode` holds the piece that is no node id or `repeated` the id given twice.
struct EdsNodeIds {
    QList<int> nodes;
    std::optional<QString> notANode;
    int repeated = 0;
};
EdsNodeIds parseEdsNodeIds(const QString &text);

// The PDOs the options choose, of every node, in import order (per node
// the device's transmit PDOs, then its receive PDOs); AppError when the file
// lacks a value they need.
QList<EdsPdoSet> resolveForNodes(const EdsFile &file, const QList<int> &nodes);

// Imports into the tables given. Reads the communication settings and the
// mapping files first: AppError, with the tables as they were, when one
// cannot be read or the EDS file lacks a value the PDOs need.
EdsImportResult importEds(const EdsFile &file, const EdsImportOptions &options, const EdsImportTable &receive,
    const EdsImportTable &transmit, const QString &parGenFile);

// The longest mnemonic the import makes.
inline constexpr int EdsMnemonicLength = 32;

} // namespace mw
