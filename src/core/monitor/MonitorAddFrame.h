#pragma once

#include <QString>
#include <cstdint>

namespace mw {

// "Add to receive table" of the bus monitor: appends the identifier as a new
// row after the last frame of the configuration's receive table, its
// Dimension the length seen, and saves the table (the frame file only: no
// register is mapped). The same rows a DBC import writes. Returns the
// 1-based row and the file written. AppError, with nothing written, when the table cannot be
// read, already has the identifier, cannot take its type, or its check
// refuses the table.
struct AddedFrame {
    int row = 0;
    QString file;
};
AddedFrame addToReceiveTable(const QString &configDir, std::uint32_t id, bool extended, int length);

} // namespace mw
