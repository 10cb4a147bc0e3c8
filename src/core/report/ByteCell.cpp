/*
 * Builds the shared description of one frame byte: byteCell sorts it into a kind by how many
 * register halves use it and gives one text per half, and the colour and live-text helpers read
 * that result. parts runs parallel to uses, index by index.
 */
#include "report/ByteCell.h"

#include "report/LiveValues.h"

namespace mw {

QString ByteCell::text() const
{
    return parts.join(QStringLiteral(", "));
}

ByteCell byteCell(const RegisterMap &map, const MapFrame &frame, int byte)
{
    ByteCell cell;
    // Byte 0, or a byte past the frame's dimension, stays Absent with no uses.
    if (byte < 1 || byte > frame.bytes.size())
        return cell;
    cell.uses = frame.bytes.at(byte - 1);
    cell.kind = cell.uses.isEmpty() ? ByteCell::Kind::Free
        : cell.uses.size() == 1     ? ByteCell::Kind::Register
                                    : ByteCell::Kind::Conflict;
    for (const ByteUse &use : cell.uses)
        cell.parts.append(byteUseText(map, use));
    return cell;
}

QString byteUseText(const RegisterMap &map, const ByteUse &use)
{
    return map.registers.at(use.reg).indexShown() + (use.high ? QStringLiteral(" H") : QStringLiteral(" L"));
}

QString byteCellColour(const RegisterMap &map, const ByteCell &cell)
{
    switch (cell.kind) {
    case ByteCell::Kind::Absent:
        return QStringLiteral("#eeeeee");
    case ByteCell::Kind::Free:
        return QStringLiteral("#ffffff");
    case ByteCell::Kind::Register:
        return registerColour(map.registers.at(cell.reg()));
    case ByteCell::Kind::Conflict:
        break;
    }
    // Conflict leaves the switch and gets the red.
    return QStringLiteral("#f2a0a0");
}

QString liveByteCellText(const ByteCell &cell, const std::function<std::optional<quint16>(int reg)> &valueOf)
{
    QStringList texts;
    for (int i = 0; i < cell.uses.size(); ++i) {
        const ByteUse &use = cell.uses.at(i);
        QString text = cell.parts.at(i);
        if (const std::optional<quint16> value = valueOf(use.reg))
            text += QStringLiteral(" = %1").arg(liveHalf(*value, use.high), 2, 16, QLatin1Char('0')).toUpper();
        texts.append(text);
    }
    return texts.join(QStringLiteral(", "));
}

} // namespace mw
