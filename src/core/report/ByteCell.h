#pragma once

#include "report/RegisterMap.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace mw {

// One byte of a frame as every view of the register map shows it: the
// window's grid, its picture and the HTML report take its text and its kind
// from here, so that none of them can tell a byte differently.
struct ByteCell {
    enum class Kind {
        Absent, // beyond the frame's dimension
        Free, // in the frame, read or filled by no register
        Register, // one register half
        Conflict, // more than one register half: a fault
    };

    Kind kind = Kind::Absent;
    // The register halves that use the byte, in map order.
    QList<ByteUse> uses;
    // One text per use: "100 H", "101 L".
    QStringList parts;

    // The parts as one line: "100 H, 101 L".
    QString text() const;
    // The register of a Register cell; -1 for the other kinds.
    int reg() const { return kind == Kind::Register ? uses.first().reg : -1; }
};

// Byte `byte` (1 to 8) of `frame`.
ByteCell byteCell(const RegisterMap &map, const MapFrame &frame, int byte);

// The text of a register half in a frame's byte cell: "100 H", "100 L".
QString byteUseText(const RegisterMap &map, const ByteUse &use);

// The background of a cell on screen and in the picture, as "#rrggbb": the
// register's own colour, red for a conflict, grey beyond the frame, white
// where no register reads or fills the byte.
QString byteCellColour(const RegisterMap &map, const ByteCell &cell);

// A cell of a connected map: each half followed by the byte it makes from
// the register's value, "100 H = 12, 101 L = 34"; a half whose register has
// no value yet stays as it is.
QString liveByteCellText(const ByteCell &cell, const std::function<std::optional<quint16>(int reg)> &valueOf);

} // namespace mw
