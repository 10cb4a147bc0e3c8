#include "check/CrossCheck.h"

#include "text/TextUtil.h"

#include <QHash>
#include <QStringBuilder>

#include <algorithm>
#include <map>

namespace mw {

namespace {

const QString Type29 = QStringLiteral("2.0B (29 bits)");

Finding warning(const QString &file, int row, const QString &field, const QString &text)
{
    return Finding::at(Finding::Severity::Warning, file, row, field, text);
}

// A large configuration can give thousands of these; each is built in one go.
QString frameName(const ConfigFrame &frame)
{
    return QLatin1String("frame ") % QString::number(frame.position) % QLatin1String(" (Cob-ID ") % frame.cobId
        % QLatin1Char(')');
}

void checkDirection(const ConfigurationTables &tables, const ConfigDirection &side, Findings &out)
{
    const QString dir = directionName(side.direction);
    const bool transmit = side.direction == Direction::Transmit;

    // Frames: identifiers twice, and 29-bit identifiers in an 11-bit configuration.
    std::map<std::pair<bool, qint64>, int> firstById;
    for (const ConfigFrame &frame : side.frames) {
        const qint64 id = intOrDefault64(frame.cobId, -1);
        const bool extended = frame.type == Type29;
        if (id >= 0) {
            const auto [it, inserted] = firstById.emplace(std::make_pair(extended, id), frame.position);
            if (!inserted)
                out.append(warning(side.frameFile, frame.position, QStringLiteral("CobID"),
                    QStringLiteral("%1 has the same identifier as %2 frame %3")
                        .arg(frameName(frame), dir)
                        .arg(it->second)));
        }
        if (extended && tables.canType == 0)
            out.append(warning(side.frameFile, frame.position, QStringLiteral("CobType"),
                QStringLiteral("%1 has a 29-bit identifier, but the communication settings use 11-bit identifiers")
                    .arg(frameName(frame))));
    }

    // Registers, in file order.
    QHash<qint64, int> firstIndexRow;
    QList<int> registersPerFrame(side.frames.size() + 1, 0);
    // Which register took each byte of each frame first: (frame, byte) -> register.
    QHash<int, const ConfigRegister *> byteOwner;
    for (const ConfigRegister &reg : side.registers) {
        const auto who = [&reg] { return QStringLiteral("register %1").arg(reg.index); };
        const qint64 indexValue = intOrDefault64(reg.index, -1);
        if (indexValue >= 0) {
            const auto it = firstIndexRow.constFind(indexValue);
            if (it != firstIndexRow.cend())
                out.append(warning(side.mappingFile, reg.fileRow, QStringLiteral("Index"),
                    QStringLiteral("the %1 register index %2 is used again (first on row %3)")
                        .arg(dir, reg.index)
                        .arg(*it)));
            else
                firstIndexRow.insert(indexValue, reg.fileRow);
        }
        const ConfigFrame *frame = side.frame(reg.framePosition);
        if (!frame) {
            out.append(warning(side.mappingFile, reg.fileRow, QStringLiteral("NrPdo"),
                QStringLiteral("%1 names %2 frame %3, which does not exist; the row is dropped when the mapping is "
                               "opened or built")
                    .arg(who(), dir)
                    .arg(reg.framePosition)));
            continue;
        }
        ++registersPerFrame[frame->position];
        if (reg.hiPart == 0 && reg.loPart == 0) {
            out.append(warning(side.mappingFile, reg.fileRow, QStringLiteral("PosComp"),
                QStringLiteral("%1 maps no byte: both halves are \"None\"").arg(who())));
            continue;
        }
        // A byte in both halves is one use of it.
        const int parts[] = { reg.hiPart, reg.loPart == reg.hiPart ? 0 : reg.loPart };
        // A register whose two bytes are both taken by the same other register
        // is one finding about that pair, not one per byte.
        int pendingPart = 0;
        const ConfigRegister *pendingOwner = nullptr;
        const auto overlap = [&](const QString &bytes, bool plural, const ConfigRegister &owner) {
            out.append(warning(side.mappingFile, reg.fileRow, QStringLiteral("PosComp"),
                (plural ? QLatin1String("bytes ") : QLatin1String("byte ")) % bytes % QLatin1String(" of ")
                    % frameName(*frame)
                    % (transmit ? (plural ? QLatin1String(" are filled by register ")
                                          : QLatin1String(" is filled by register "))
                                : (plural ? QLatin1String(" are read into register ")
                                          : QLatin1String(" is read into register ")))
                    % owner.index
                    % (transmit ? QLatin1String(" and by register ") : QLatin1String(" and into register "))
                    % reg.index));
        };
        const auto flush = [&] {
            if (pendingPart != 0)
                overlap(QString::number(pendingPart), false, *pendingOwner);
            pendingPart = 0;
        };
        for (const int part : parts) {
            if (part == 0)
                continue;
            if (part > frame->dimension) {
                flush();
                out.append(warning(side.mappingFile, reg.fileRow, QStringLiteral("PosComp"),
                    QStringLiteral("%1 uses byte %2 of %3, which has %4 data bytes")
                        .arg(who())
                        .arg(part)
                        .arg(frameName(*frame))
                        .arg(frame->dimension)));
                continue;
            }
            const int key = frame->position * 16 + part;
            const auto owner = byteOwner.constFind(key);
            if (owner == byteOwner.cend()) {
                byteOwner.insert(key, &reg);
            } else if (*owner != &reg) {
                if (pendingPart != 0 && pendingOwner == *owner) {
                    overlap(QString::number(std::min(pendingPart, part)) % QLatin1String(" and ")
                            % QString::number(std::max(pendingPart, part)),
                        true, **owner);
                    pendingPart = 0;
                } else {
                    flush();
                    pendingPart = part;
                    pendingOwner = *owner;
                }
            }
        }
        flush();
    }
    for (const ConfigFrame &frame : side.frames) {
        if (registersPerFrame.value(frame.position) == 0)
            out.append(warning(side.frameFile, frame.position, QString(),
                QStringLiteral("%1 has no register mapped").arg(frameName(frame))));
    }
}

} // namespace

Findings crossCheck(const ConfigurationTables &tables)
{
    Findings findings;
    crossCheck(tables, findings);
    return findings;
}

void crossCheck(const ConfigurationTables &tables, Findings &out)
{
    checkDirection(tables, tables.receive, out);
    checkDirection(tables, tables.transmit, out);
}

} // namespace mw
