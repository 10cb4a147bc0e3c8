#pragma once

#include <QStringList>

namespace mw {

class StringTable;

// The columns of the register map window's two tables, shared by the window,
// its live view and its picture.
struct RegisterMapColumns {
    // The frame grid: direction, frame, Cob-ID, mnemonic, then bytes 1 to 8.
    static constexpr int ByteColumn = 4;
    static constexpr int FrameColumns = ByteColumn + 8;
    // The register table: what the configuration says, then the columns that
    // only a connection fills.
    static constexpr int FindingsColumn = 7;
    enum LiveColumn { ColValue = 8, ColHex, ColBytes, ColLastChange, ColRead, RegisterColumns };
};

// The frame grid's column titles in the language of `strings`.
QStringList frameGridHeaders(const StringTable &strings);

} // namespace mw
