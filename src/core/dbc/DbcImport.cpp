/*
 * Plans the import of chosen DBC messages into frame-table rows and of their signals into register
 * proposals, finds a message from a typed identifier, and builds a DbcFile from a configuration.
 * planFrameImport feeds each chosen index to one FrameSlots, which remembers earlier placements,
 * and turns each outcome into a row, a target or a skip line. planSignalMapping then takes those
 * targets, fits each signal with placeSignal, and uses one RegisterSlots to track carried bytes
 * and hand out indexes. Export runs one Exporter over receive and then transmit frames, so its
 * identifier and name sets cover both directions.
 */
#include "dbc/DbcImport.h"

#include "FeatureText.h"
#include "config/ConfigurationTerms.h"
#include "dbc/DbcNames.h"
#include "text/TextUtil.h"

#include <QHash>

namespace mw {

// Listed as the exported file's only node, named as sender of transmit messages and added as
// receiver of every receive-frame signal.
const QString ConverterNode = QStringLiteral("Converter");

namespace {

// Labels a message in skip phrases by its identifier text followed by its name.
QString describe(const DbcMessage &message)
{
    return QStringLiteral("%1 %2").arg(message.idText(), message.name);
}

// Puts the format flag above the 32 identifier bits so the two formats never collide: 0x100
// standard gives 0x100, while 0x100 extended gives 0x100000100.
quint64 key(std::uint32_t id, bool extended)
{
    return (quint64(extended) << 32) | id;
}

// The bytes a signal's register takes on a frame of `dimension` bytes, or why
// the signal gets none.
struct SignalPlacement {
    // Together with bytes, gives the last byte as first + bytes - 1.
    int first = 0; // the 1-based byte of the start bit
    // 1 or 2, from a signal length of 8 or 16.
    int bytes = 0;
    int hiPart = 0; // as RegisterProposal has them
    int loPart = 0;
    // Non-empty means the signal gets no register, and the other fields are then not to be used.
    Phrase refusal;
};

// Checks run in a fixed order (multiplexed, length, alignment, fit), and the first failure gives
// the reason. Example: a little-endian 16-bit signal at start bit 8 gives first 2, hiPart 3,
// loPart 2. A big-endian one at start bit 15 (15 % 8 == 7) gives first 2, hiPart 2, loPart 3.
SignalPlacement placeSignal(const DbcSignal &signal, const QString &who, int dimension)
{
    SignalPlacement place;
    // Only the multiplexed signals are refused; the multiplexor and plain signals go on.
    if (signal.multiplex == DbcSignal::Multiplex::Multiplexed) {
        place.refusal = Phrase::of(Txt::DbcSkipMultiplexed, who);
        return place;
    }
    // A register half is one byte, so only one or two whole bytes can map.
    if (signal.length != 8 && signal.length != 16) {
        place.refusal = Phrase::of(Txt::DbcSkipBitLength, who, signal.length);
        return place;
    }
    // Byte-aligned: a little-endian signal starts at bit 0 of a byte, a
    // big-endian one at bit 7 (its most significant bit).
    const bool aligned = signal.littleEndian ? signal.startBit % 8 == 0 : signal.startBit % 8 == 7;
    if (!aligned) {
        place.refusal = Phrase::of(Txt::DbcSkipNotAligned, who);
        return place;
    }
    place.first = signal.startBit / 8 + 1;
    place.bytes = signal.length / 8;
    // Example: a 16-bit signal starting at byte 2 ends at byte 3, so a frame of 2 bytes refuses
    // it.
    if (place.first + place.bytes - 1 > dimension) {
        place.refusal = Phrase::of(Txt::DbcSkipOutsideFrame, who, dimension);
        return place;
    }
    // A one-byte signal fills only the low half; hiPart stays 0, which stands for "None".
    if (place.bytes == 1) {
        place.loPart = place.first;
    } else if (signal.littleEndian) {
        // Little-endian puts the less significant byte first, so the high half is the next byte.
        place.hiPart = place.first + 1;
        place.loPart = place.first;
    } else {
        // Big-endian starts at its most significant bit, so the start byte is the high half.
        place.hiPart = place.first;
        place.loPart = place.first + 1;
    }
    return place;
}

} // namespace

// Messages are handled in the order of `chosen`. Because frameSlots keeps each placement, a later
// message with an identifier already placed comes back as TakenEarlier, with the index of the
// message that took it.
FrameImportPlan planFrameImport(const DbcFile &dbc, const QList<qsizetype> &chosen, const QList<TableFrame> &table,
    int capacity, FrameTypeRule rule)
{
    FrameImportPlan plan;
    FrameSlots frameSlots(table, capacity, rule);
    for (qsizetype index : chosen) {
        // An index outside dbc.messages is dropped without a skip line.
        if (index < 0 || index >= dbc.messages.size())
            continue;
        const DbcMessage &message = dbc.messages.at(index);
        const QString who = describe(message);
        if (!message.usable()) {
            // The phrase carries the message's line in the file and the reason the reader refused
            // it.
            plan.skipped.append(Phrase::of(Txt::DbcSkipRefused, who, message.line, message.refusal));
            continue;
        }
        // With no data bytes there is nothing for a signal to sit on.
        if (message.dlc == 0) {
            plan.skipped.append(Phrase::of(Txt::DbcSkipNoData, who));
            continue;
        }
        // The message index is passed so that a later duplicate can name this message.
        const FrameSlots::Slot slot = frameSlots.place(message.id, message.extended, message.dlc, index);
        switch (slot.outcome) {
        case FrameSlots::Outcome::ExtendedIn11Bit:
            plan.skipped.append(Phrase::of(Txt::DbcSkipExtendedIn11Bit, who));
            break;
        case FrameSlots::Outcome::StandardIn29Bit:
            plan.skipped.append(Phrase::of(Txt::DbcSkipStandardIn29Bit, who));
            break;
        case FrameSlots::Outcome::TakenEarlier: {
            // slot.earlier indexes dbc.messages; that message's name and line go into the phrase.
            const DbcMessage &first = dbc.messages.at(slot.earlier);
            plan.skipped.append(Phrase::of(Txt::DbcSkipSameId, who, first.name, first.line));
            break;
        }
        // This is the only outcome that is both skipped and a target: no row is added, but the
        // signals can still map onto the frame the table already has.
        case FrameSlots::Outcome::InTable:
            plan.skipped.append(Phrase::of(Txt::DbcSkipInTable, who, slot.frame.position));
            plan.targets.append({ index, slot.frame });
            break;
        case FrameSlots::Outcome::Full:
            plan.skipped.append(Phrase::of(Txt::DbcSkipTableFull, who, capacity));
            break;
        case FrameSlots::Outcome::Appended: {
            // defaultValues, onChange, onTimer and timer stay empty here.
            FrameImportPlan::Row row;
            row.message = index;
            row.position = slot.frame.position;
            row.cobId = message.idText();
            row.type = message.extended ? FrameType29 : FrameType11;
            row.dimension = message.dlc;
            row.mnemonic = message.name;
            plan.rows.append(row);
            plan.targets.append({ index, slot.frame });
            break;
        }
        }
    }
    return plan;
}

// Targets are walked in order, and each signal of a message in file order. registerSlots starts
// from the existing registers and used indexes, and every accepted proposal marks its bytes. A
// later signal on the same byte, in this or a later message, is therefore refused.
SignalMappingPlan planSignalMapping(const DbcFile &dbc, const QList<FrameImportPlan::Target> &targets, int startIndex,
    const QSet<int> &usedIndexes, const QList<TableRegister> &existing)
{
    SignalMappingPlan plan;
    RegisterSlots registerSlots(startIndex, usedIndexes, existing);
    for (const FrameImportPlan::Target &target : targets) {
        // A target whose message index is out of range is dropped silently.
        if (target.message < 0 || target.message >= dbc.messages.size())
            continue;
        const DbcMessage &message = dbc.messages.at(target.message);
        const TableFrame &frame = target.frame;
        for (const DbcSignal &signal : message.signalList) {
            const QString who = QStringLiteral("%1.%2").arg(describe(message), signal.name);
            // Placement is checked against the target frame's dimension, which may differ from the
            // message's DLC when the frame was already in the table.
            const SignalPlacement place = placeSignal(signal, who, frame.dimension);
            if (!place.refusal.isEmpty()) {
                plan.skipped.append(place.refusal);
                continue;
            }
            RegisterProposal proposal;
            proposal.framePosition = frame.position;
            proposal.message = message.name;
            proposal.signal = signal.name;
            proposal.hiPart = place.hiPart;
            proposal.loPart = place.loPart;
            // Only the first and last byte are tested, which covers every byte of a 1- or 2-byte
            // signal. For one byte both are the same. Example: a 16-bit signal on bytes 3 and 4,
            // where byte 4 is carried, gives busy = 4, and the phrase names byte 4 and its
            // carrier.
            int busy = 0;
            for (int part : { place.first, place.first + place.bytes - 1 }) {
                if (busy == 0 && !registerSlots.carriedBy(frame.position, part).isEmpty())
                    busy = part;
            }
            if (busy > 0) {
                plan.skipped.append(Phrase::of(
                    Txt::DbcSkipByteCarried, who, busy, frame.position, registerSlots.carriedBy(frame.position, busy)));
                continue;
            }
            // The index is taken only after the byte test, so a signal refused for its bytes
            // spends no index. A negative result means no index is left.
            proposal.index = registerSlots.takeIndex();
            if (proposal.index < 0) {
                plan.skipped.append(Phrase::of(Txt::DbcSkipNoIndex, who));
                continue;
            }
            // Marks the proposal's bytes as carried by its index, so later signals in this plan
            // see them as taken.
            registerSlots.carry(frame.position, proposal.hiPart, QString::number(proposal.index));
            registerSlots.carry(frame.position, proposal.loPart, QString::number(proposal.index));
            plan.registers.append(proposal);
        }
    }
    return plan;
}

// Traces: "0x181" searches standard 0x181, then extended 0x181 if that fails. "0x00000100"
// searches only extended 0x100. "0x80000100" and "2147483904" both set bit 31, so they search only
// extended 0x100.
qsizetype findDbcMessage(const DbcFile &dbc, const QString &text)
{
    const QString trimmed = trimBlanks(text);
    bool ok = false;
    quint64 value = 0;
    bool eightDigits = false;
    // The prefix check ignores case, so "0X181" works too. An empty digit string after it fails to
    // convert.
    if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = trimmed.mid(2);
        value = digits.toULongLong(&ok, 16);
        eightDigits = digits.size() == 8;
    } else {
        value = trimmed.toULongLong(&ok, 10);
    }
    // Text that does not convert, or a value wider than 32 bits, is not an identifier at all.
    if (!ok || value > 0xFFFFFFFFull)
        return -2;
    const bool flagged = (value & 0x80000000ull) != 0;
    const auto find = [&dbc](std::uint32_t id, bool extended) -> qsizetype {
        for (qsizetype m = 0; m < dbc.messages.size(); ++m) {
            if (dbc.messages.at(m).id == id && dbc.messages.at(m).extended == extended)
                return m;
        }
        return -1;
    };
    // Eight hex digits without bit 31 always mean a 29-bit identifier.
    if (eightDigits && !flagged)
        return find(std::uint32_t(value), true);
    // As the file writes it: bit 31 marks a 29-bit identifier.
    const qsizetype exact = find(std::uint32_t(value & 0x7FFFFFFFull), flagged);
    // With bit 31 set the result is final even when it is -1, and no other search follows.
    if (exact >= 0 || flagged)
        return exact;
    // An unflagged number with no 11-bit match is tried as a 29-bit identifier, for example "385"
    // in a file that has only an extended message 385.
    return find(std::uint32_t(value), true);
}

namespace {

// One instance serves both directions, so m_ids and m_messageNames carry over from the receive
// call into the transmit call.
class Exporter {
public:
    explicit Exporter(DbcExport &out)
        : m_out(out)
    {
    }

    // Each frame is checked for identifier range, dimension and an identifier exported before, in
    // that order. A failed check adds a note and skips the frame with all its registers.
    void add(const QList<ConfigFrame> &frames, const QList<ConfigRegister> &registers, bool transmit)
    {
        // Registers are grouped by frame position; a register whose position matches no frame is
        // never looked at.
        QHash<int, QList<ConfigRegister>> byFrame;
        for (const ConfigRegister &r : registers)
            byFrame[r.framePosition].append(r);
        for (const ConfigFrame &frame : frames) {
            const Phrase who = Phrase::of(
                transmit ? Txt::DbcExportTransmitFrame : Txt::DbcExportReceiveFrame, frame.position, frame.cobId);
            // The -1 default lands below zero and so is caught by the range check.
            const std::int64_t id = intOrDefault64(frame.cobId, -1);
            const bool extended = frame.type == FrameType29;
            // 11-bit identifiers end at 0x7FF and 29-bit ones at 0x1FFFFFFF.
            if (id < 0 || id > (extended ? 0x1FFFFFFF : 0x7FF)) {
                m_out.notes.append(Phrase::of(Txt::DbcNoteCobId, who));
                continue;
            }
            if (frame.dimension < 1 || frame.dimension > 8) {
                m_out.notes.append(Phrase::of(Txt::DbcNoteDimension, who));
                continue;
            }
            // Because the set outlives one call, a transmit frame that repeats a receive frame's
            // identifier and format is noted and left out.
            if (m_ids.contains(key(std::uint32_t(id), extended))) {
                m_out.notes.append(Phrase::of(Txt::DbcNoteExported, who));
                continue;
            }
            m_ids.insert(key(std::uint32_t(id), extended));

            DbcMessage message;
            message.id = std::uint32_t(id);
            message.extended = extended;
            // A blank mnemonic gives, for example, "TX_3" for transmit frame 3; otherwise the
            // trimmed mnemonic is turned into an identifier.
            QString base = frame.mnemonic.trimmed().isEmpty()
                ? QStringLiteral("%1_%2")
                      .arg(transmit ? QStringLiteral("TX") : QStringLiteral("RX"))
                      .arg(frame.position)
                : toDbcIdentifier(frame.mnemonic.trimmed());
            message.name = unique(base, m_messageNames);
            message.dlc = frame.dimension;
            // Receive messages get no sender; their senders are other nodes.
            message.sender = transmit ? ConverterNode : QString();
            // File content, in English whatever the user's language.
            const QString side = directionName(transmit ? Direction::Transmit : Direction::Receive);
            message.comment = QStringLiteral("%1 frame %2 of the converter").arg(side).arg(frame.position);

            // Signal names only have to be unique within one message.
            QSet<QString> signalNames;
            for (const ConfigRegister &r : byFrame.value(frame.position))
                addRegister(message, r, frame, who, transmit, signalNames);
            m_out.file.messages.append(message);
        }
    }

private:
    // Suffixes are counted on the base, not stacked: with "REG_5" and "REG_5_2" taken, the result
    // is "REG_5_3". The name it returns is recorded in `taken`.
    static QString unique(const QString &base, QSet<QString> &taken)
    {
        QString name = base;
        for (int n = 2; taken.contains(name); ++n)
            name = QStringLiteral("%1_%2").arg(base).arg(n);
        taken.insert(name);
        return name;
    }

    void addRegister(DbcMessage &message, const ConfigRegister &r, const ConfigFrame &frame, const Phrase &who,
        bool transmit, QSet<QString> &names)
    {
        // The index text is trimmed, so " 12 " gives "REG_12".
        const QString base = toDbcIdentifier(QStringLiteral("REG_") + r.index.trimmed());
        const auto inFrame = [&](int part) { return part >= 1 && part <= frame.dimension; };
        int hi = r.hiPart;
        int lo = r.loPart;
        // A half naming a byte outside the frame is noted and then treated as 0 ("None"), so a
        // register can shrink to one 8-bit signal or to nothing.
        for (int *part : { &hi, &lo }) {
            if (*part != 0 && !inFrame(*part)) {
                m_out.notes.append(Phrase::of(Txt::DbcNoteByteOutside, who, r.index, *part, frame.dimension));
                *part = 0;
            }
        }
        // maximum is the raw range times the factor: 65535 for 16 bits, and 255 × 256 = 65280 for
        // a high byte.
        const auto makeSignal = [&](const QString &name, int startBit, int length, bool littleEndian, double factor) {
            DbcSignal signal;
            signal.name = unique(name, names);
            signal.startBit = startBit;
            signal.length = length;
            signal.littleEndian = littleEndian;
            signal.factor = factor;
            signal.maximum = ((1 << length) - 1) * factor;
            if (!transmit)
                signal.receivers.append(ConverterNode);
            signal.comment = QStringLiteral("Modbus register %1").arg(r.index);
            message.signalList.append(signal);
        };
        // High byte right after low byte is little-endian, starting at bit 0 of the low byte.
        // Example: hi 3, lo 2 gives start bit 8.
        if (hi != 0 && lo != 0 && hi == lo + 1) {
            makeSignal(base, (lo - 1) * 8, 16, true, 1);
        } else if (hi != 0 && lo != 0 && lo == hi + 1) {
            makeSignal(base, (hi - 1) * 8 + 7, 16, false, 1);
        } else {
            // Halves that are not adjacent become separate 8-bit signals. The _HI and _LO suffixes
            // are added only when both halves exist.
            if (hi != 0)
                makeSignal(lo != 0 ? base + QStringLiteral("_HI") : base, (hi - 1) * 8, 8, true, 256);
            if (lo != 0)
                makeSignal(hi != 0 ? base + QStringLiteral("_LO") : base, (lo - 1) * 8, 8, true, 1);
        }
    }

    // The result being filled; the Exporter must not outlive it.
    DbcExport &m_out;
    // Identifiers already written, stored as key(id, extended).
    QSet<quint64> m_ids;
    // Message names already used, across both directions.
    QSet<QString> m_messageNames;
};

} // namespace

// Receive frames go first, so on a clash of identifier or name the receive frame keeps the plain
// name or the message.
DbcExport exportToDbc(const ConfigDirection &receive, const ConfigDirection &transmit)
{
    DbcExport result;
    result.file.nodes.append(ConverterNode);
    result.file.comment = QStringLiteral("CAN frames of a CAN / Modbus RTU Slave - Converter configuration");
    Exporter exporter(result);
    exporter.add(receive.frames, receive.registers, false);
    exporter.add(transmit.frames, transmit.registers, true);
    return result;
}

} // namespace mw
