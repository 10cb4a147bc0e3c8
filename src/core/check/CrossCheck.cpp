/*
 * Finds the warnings that only appear when a side's frame file and mapping file are taken
 * together. crossCheck runs checkDirection on the receive side and then on the transmit side. For
 * each side it runs checkFrames, then checkRegisters, which hands every register that has a frame
 * to checkRegisterBytes, and then warns about frames that no register counts for. Findings are
 * only appended, in that order. Frame warnings name the frame file with the frame's position as
 * row; register warnings name the mapping file at the register's file row.
 */
#include "check/CrossCheck.h"

#include "FeatureText.h"
#include "config/ConfigurationTerms.h"
#include "text/TextUtil.h"

#include <QHash>
#include <QStringBuilder>

#include <algorithm>
#include <map>

namespace mw {

namespace {

Finding warning(const QString &file, int row, const QString &field, const Phrase &text)
{
    return Finding::at(Finding::Severity::Warning, file, row, field, text);
}

Phrase frameName(const ConfigFrame &frame)
{
    return Phrase::of(Txt::CheckFrame, frame.position, frame.cobId);
}

// Frames: identifiers twice, and 29-bit identifiers in an 11-bit configuration.
void checkFrames(const ConfigurationTables &tables, const ConfigDirection &side, Findings &out)
{
    // Keyed by format and number, so 0x100 as 11-bit and 0x100 as 29-bit are not duplicates; the
    // value is the position that used the key first.
    std::map<std::pair<bool, qint64>, int> firstById;
    for (const ConfigFrame &frame : side.frames) {
        // An identifier that does not parse reads as -1 and takes no part in the duplicate search,
        // but it can still get the 29-bit warning below.
        const qint64 id = intOrDefault64(frame.cobId, -1);
        const bool extended = frame.type == FrameType29;
        if (id >= 0) {
            const auto [it, inserted] = firstById.emplace(std::make_pair(extended, id), frame.position);
            if (!inserted)
                out.append(warning(side.frameFile, frame.position, QStringLiteral("CobID"),
                    Phrase::of(
                        Txt::CheckSameIdentifier, frameName(frame), directionPhrase(side.direction), it->second)));
        }
        if (extended && tables.canType == 0)
            out.append(warning(side.frameFile, frame.position, QStringLiteral("CobType"),
                Phrase::of(Txt::CheckExtendedIn11Bit, frameName(frame))));
    }
}

// The bytes of `reg` in `frame`: beyond the frame, or taken first by another
// register of the side. `byteOwner` holds which register took each byte of
// each frame first: (frame, byte) -> register.
void checkRegisterBytes(const ConfigDirection &side, const ConfigRegister &reg, const ConfigFrame &frame,
    QHash<int, const ConfigRegister *> &byteOwner, Findings &out)
{
    const bool transmit = side.direction == Direction::Transmit;
    const auto who = [&] { return Phrase::of(Txt::CheckRegister, reg.index); };
    // A byte in both halves is one use of it.
    const int parts[] = { reg.hiPart, reg.loPart == reg.hiPart ? 0 : reg.loPart };
    // A register whose two bytes are both taken by the same other register
    // is one finding about that pair, not one per byte.
    int pendingPart = 0;
    const ConfigRegister *pendingOwner = nullptr;
    const auto overlap = [&](const Phrase &bytes, bool plural, const ConfigRegister &owner) {
        const Txt sentence = transmit ? (plural ? Txt::CheckBytesFilledTwice : Txt::CheckByteFilledTwice)
                                      : (plural ? Txt::CheckBytesReadTwice : Txt::CheckByteReadTwice);
        out.append(warning(side.mappingFile, reg.fileRow, QStringLiteral("PosComp"),
            Phrase::of(sentence, bytes, frameName(frame), owner.index, reg.index)));
    };
    const auto flush = [&] {
        if (pendingPart != 0)
            overlap(Phrase(QString::number(pendingPart)), false, *pendingOwner);
        pendingPart = 0;
    };
    for (const int part : parts) {
        if (part == 0)
            continue;
        // A byte past the frame's dimension is reported on its own and never recorded as owned; a
        // pending overlap is flushed first so the findings keep byte order.
        if (part > frame.dimension) {
            flush();
            out.append(warning(side.mappingFile, reg.fileRow, QStringLiteral("PosComp"),
                Phrase::of(Txt::CheckByteBeyondFrame, who(), part, frameName(frame), frame.dimension)));
            continue;
        }
        // One key per frame and byte: frame 2, byte 3 gives 2 * 16 + 3 = 35.
        const int key = frame.position * 16 + part;
        const auto owner = byteOwner.constFind(key);
        if (owner == byteOwner.cend()) {
            // The first register in file order that maps a byte owns it; later ones are reported
            // against it.
            byteOwner.insert(key, &reg);
        } else if (*owner != &reg) {
            // Example: register 3 took bytes 1 and 2 of a frame, and register 5 maps hi 2, lo 1,
            // which gives one warning about bytes 1 and 2 in min and max order. A different owner
            // turns the pending byte into a single-byte warning and becomes the new pending one.
            if (pendingPart != 0 && pendingOwner == *owner) {
                overlap(Phrase::of(Txt::CheckBytePair, std::min(pendingPart, part), std::max(pendingPart, part)), true,
                    **owner);
                pendingPart = 0;
            } else {
                flush();
                pendingPart = part;
                pendingOwner = *owner;
            }
        }
    }
    // A pending byte left after both parts becomes a single-byte warning.
    flush();
}

// Registers, in file order: indexes used twice, frames that do not exist,
// registers that map no byte, and their bytes. Gives the number of
// registers of each frame position.
QList<int> checkRegisters(const ConfigDirection &side, Findings &out)
{
    const Phrase dir = directionPhrase(side.direction);
    QHash<qint64, int> firstIndexRow;
    // Indexed by frame position, which starts at 1, hence one slot more than there are frames;
    // slot 0 stays unused.
    QList<int> registersPerFrame(side.frames.size() + 1, 0);
    QHash<int, const ConfigRegister *> byteOwner;
    for (const ConfigRegister &reg : side.registers) {
        const auto who = [&] { return Phrase::of(Txt::CheckRegister, reg.index); };
        // Indexes that do not parse are not checked for reuse; a reused one names the row where it
        // first appeared.
        const qint64 indexValue = intOrDefault64(reg.index, -1);
        if (indexValue >= 0) {
            const auto it = firstIndexRow.constFind(indexValue);
            if (it != firstIndexRow.cend())
                out.append(warning(side.mappingFile, reg.fileRow, QStringLiteral("Index"),
                    Phrase::of(Txt::CheckIndexUsedAgain, dir, reg.index, *it)));
            else
                firstIndexRow.insert(indexValue, reg.fileRow);
        }
        const ConfigFrame *frame = side.frame(reg.framePosition);
        if (!frame) {
            out.append(warning(side.mappingFile, reg.fileRow, QStringLiteral("NrPdo"),
                Phrase::of(Txt::CheckNoSuchFrame, who(), dir, reg.framePosition)));
            // A register without a frame is not counted and its bytes are not checked.
            continue;
        }
        // Counted before the no-byte check, so a register that maps nothing still spares its frame
        // the frame-without-register warning.
        ++registersPerFrame[frame->position];
        if (reg.hiPart == 0 && reg.loPart == 0) {
            out.append(warning(
                side.mappingFile, reg.fileRow, QStringLiteral("PosComp"), Phrase::of(Txt::CheckMapsNoByte, who())));
            continue;
        }
        checkRegisterBytes(side, reg, *frame, byteOwner, out);
    }
    return registersPerFrame;
}

void checkDirection(const ConfigurationTables &tables, const ConfigDirection &side, Findings &out)
{
    checkFrames(tables, side, out);
    const QList<int> registersPerFrame = checkRegisters(side, out);
    for (const ConfigFrame &frame : side.frames) {
        if (registersPerFrame.value(frame.position) == 0)
            out.append(warning(side.frameFile, frame.position, QString(),
                Phrase::of(Txt::CheckFrameWithoutRegister, frameName(frame))));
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
