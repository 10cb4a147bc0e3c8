/*
 * Turns the PDOs of one EDS or DCF file, resolved for each chosen node, into planned rows of a
 * receive and a transmit frame table and, when a start index is given, into register mappings for
 * the mapped objects. importEds hands the work to an EdsImporter. Its run first reads everything
 * that can throw: the PDO sets, the communication settings and each table's existing registers. It
 * then places an optional NMT start frame and every wanted PDO through each side's FrameSlots, and
 * only after that appends the planned rows and registers to the tables. Every placement or refusal
 * is recorded in the EdsImportResult, whose summary turns it into phrases.
 */
#include "eds/EdsImport.h"

#include "FeatureText.h"
#include "config/ConfigurationTerms.h"
#include "frames/FrameDbcImport.h"
#include "frames/FrameTable.h"
#include "importing/FramePlanning.h"
#include "settings/ParGen.h"
#include "text/TextUtil.h"

#include <QSet>

namespace mw {

namespace {

// The transmit table's frames share the register planner's byte keys with
// the receive table's, above every receive position.
constexpr int EdsTransmitOffset = 1000;

// One English label for a PDO of a node, from Txt::EdsPdoOfNode. It serves as the frame's entry in
// m_who, as the register's pdo text and inside skip phrases.
QString edsNodePdo(const EdsPdo &pdo, int node)
{
    return Phrase::of(Txt::EdsPdoOfNode, pdo.name(), node).english();
}

// "Servo 3000 N5 TPDO1": the device's name shortened so that the whole,
// with "_2" and on where the table has the name already, fits.
QString edsMnemonic(const QString &device, const QString &suffix, QSet<QString> &taken)
{
    const QString tail = suffix.isEmpty() ? QString() : QLatin1Char(' ') + suffix;
    QString name;
    // Tries n = 1, 2, ... until the name is free; the first try has no mark. Example: device
    // "Servo 3000" with suffix "N5 TPDO1" gives "Servo 3000 N5 TPDO1", and when that is taken,
    // "Servo 3000 N5 TPDO1_2". The device part gets whatever room the tail and the mark leave of
    // EdsMnemonicLength. Room never drops below 0, and when the device part is cut to nothing, the
    // trim removes the tail's leading space.
    for (int n = 1; name.isEmpty() || taken.contains(name); ++n) {
        const QString mark = n == 1 ? QString() : QStringLiteral("_%1").arg(n);
        const qsizetype room = std::max<qsizetype>(0, EdsMnemonicLength - tail.size() - mark.size());
        name = (device.simplified().left(room).trimmed() + tail).trimmed() + mark;
    }
    // The chosen name is reserved in the caller's set, so later rows of the same table get a
    // different one.
    taken.insert(name);
    return name;
}

// The frame bytes of the objects' defaults, little-endian; empty when no
// object has one.
QString edsDefaultBytes(const EdsPdo &pdo)
{
    // Each object's default is laid bit by bit from its bitOffset, where frame bit 0 is bit 0 of
    // byte 0; bits at 64 and above are dropped. Example: a 16-bit default 0x1234 at offset 8 sets
    // byte 1 to 0x34 and byte 2 to 0x12.
    std::uint8_t bytes[8] = {};
    bool any = false;
    for (const EdsMappedObject &object : pdo.objects) {
        if (!object.defaultValue)
            continue;
        any = true;
        for (int bit = 0; bit < object.bits && object.bitOffset + bit < 64; ++bit) {
            if ((*object.defaultValue >> bit) & 1u) {
                const int at = object.bitOffset + bit;
                bytes[at / 8] |= std::uint8_t(1u << (at % 8));
            }
        }
    }
    if (!any)
        return {};
    // Decimal values joined by commas, one for each of the dimension() bytes; bytes that no
    // default covers stay 0.
    QStringList values;
    for (int b = 0; b < pdo.dimension(); ++b)
        values.append(QString::number(bytes[b]));
    return values.join(u',');
}

// One import run. It keeps references to the file, the options and the result, so all three must
// outlive it.
class EdsImporter {
public:
    EdsImporter(const EdsFile &file, const EdsImportOptions &options, EdsImportResult &result)
        : m_file(file)
        , m_options(options)
        , m_result(result)
    {
    }

    void run(const EdsImportTable &receive, const EdsImportTable &transmit, const QString &parGenFile);

private:
    // Per-table state inside run. It holds the table (null when that side is not imported), its
    // frame-type rule, the slot planner seeded with the table's frames, the mnemonics in use and
    // the rows planned so far.
    struct Side {
        FrameTable *table = nullptr;
        bool transmitTable = false;
        FrameTypeRule rule = FrameTypeRule::Only11Bit;
        std::optional<FrameSlots> frameSlots;
        QSet<QString> mnemonics;
        FrameImportPlan plan;
    };

    bool wanted(const EdsPdo &pdo) const
    {
        // An empty pdos list imports every PDO; otherwise the pair (deviceTransmits, number) must
        // be listed.
        return m_options.pdos.isEmpty() || m_options.pdos.contains(std::make_pair(pdo.deviceTransmits, pdo.number));
    }
    void addNmt(Side &side);
    void addPdo(Side &side, const EdsPdo &pdo, int node);
    void mapObjects(const EdsPdo &pdo, int node, bool transmitTable, int position);

    const EdsFile &m_file;
    const EdsImportOptions &m_options;
    EdsImportResult &m_result;
    QStringList m_who; // each frame placed so far, by the planner's number
    // Present only when startIndex >= 0. It is shared by both sides, with transmit positions
    // shifted by EdsTransmitOffset.
    std::optional<RegisterSlots> m_registers;
};

void EdsImporter::run(const EdsImportTable &receive, const EdsImportTable &transmit, const QString &parGenFile)
{
    // Everything that can fail is read first.
    const QList<EdsPdoSet> sets = resolveForNodes(m_file, m_options.nodes);
    const EditorParGen settings = readEditorParGen(parGenFile);
    // Without a settings file, frameTypeRule is given CAN type 0.
    const int canType = settings.exists ? settings.canType : 0;
    QSet<int> used;
    QList<TableRegister> existing;
    // Index 0 is the receive table and index 1 the transmit table; later code picks a side by this
    // order.
    Side sides[2];
    const EdsImportTable *given[2] = { &receive, &transmit };
    for (int s = 0; s < 2; ++s) {
        Side &side = sides[s];
        side.table = given[s]->table;
        side.transmitTable = s == 1;
        if (!side.table)
            continue;
        side.rule = frameTypeRule(*side.table, canType);
        // The planner starts from the frames already in the table and from MaxFrames, so it can
        // report an id that is in the table and a table that is full.
        side.frameSlots.emplace(tableFrames(*side.table), MaxFrames, side.rule);
        const int mnemonicCol = side.table->layout().column(FrameField::Mnemonic);
        for (const TableFrame &frame : tableFrames(*side.table))
            side.mnemonics.insert(side.table->grid().cell(frame.position, mnemonicCol));
        if (m_options.startIndex >= 0) {
            QList<TableRegister> onSide;
            // One `used` set is passed for both tables, so the indexes of both mapping files go
            // into a single planner.
            readTableRegisters(*side.table, given[s]->mappingFile, used, onSide);
            for (TableRegister &r : onSide) {
                // Transmit positions are shifted so that a transmit frame's bytes never share a
                // planner key with a receive frame at the same position.
                if (side.transmitTable)
                    r.framePosition += EdsTransmitOffset;
                existing.append(r);
            }
        }
    }
    if (m_options.startIndex >= 0)
        m_registers.emplace(m_options.startIndex, used, existing);

    // The NMT start frame is placed before any PDO and only on the transmit table, so it gets the
    // first slot and m_who number 0.
    if (m_options.nmtStartMs >= 0 && sides[1].table)
        addNmt(sides[1]);
    for (const EdsPdoSet &set : sets) {
        for (const EdsPdo &pdo : set.pdos) {
            if (!wanted(pdo))
                continue;
            // A PDO the device transmits is received by the converter and goes to side 0; one the
            // device receives goes to the transmit side.
            Side &side = sides[pdo.deviceTransmits ? 0 : 1];
            if (!side.table)
                continue;
            // Notes from reading a PDO are kept only for PDOs that are wanted and whose side is
            // imported, each tagged with its node.
            for (const Phrase &note : pdo.notes)
                m_result.notes.append(Phrase::of(Txt::EdsOfNode, note, set.nodeId));
            addPdo(side, pdo, set.nodeId);
        }
    }
    for (Side &side : sides) {
        if (!side.table)
            continue;
        // The plan keeps to the table's capacity: every planned row lands.
        appendPlannedFrames(*side.table, side.plan);
    }
    // Registers are added after every row has been appended, so the frame each one names is
    // already in its table.
    for (const EdsRegister &reg : std::as_const(m_result.registers)) {
        FrameTable *table = sides[reg.transmitTable ? 1 : 0].table;
        table->addRegister(reg.framePosition, QString::number(reg.index), reg.hiPart, reg.loPart);
    }
}

void EdsImporter::addNmt(Side &side)
{
    const FrameLayout &layout = side.table->layout();
    // Sending periodically needs an OnTimer and a DefaultValues column; a layout that lacks either
    // gets no NMT frame.
    if (layout.column(FrameField::OnTimer) < 0 || layout.column(FrameField::DefaultValues) < 0) {
        m_result.skipped.append(Phrase::of(Txt::EdsSkipNmtBasic));
        return;
    }
    const QString who = Phrase::of(Txt::EdsNmtName).english();
    // Placed as 11-bit id 0 with 2 bytes. Every outcome other than Appended and InTable is
    // reported with the same frame-type message.
    const FrameSlots::Slot slot = side.frameSlots->place(0, false, 2, m_who.size());
    // m_who grows with every placement, whether it succeeded or not, so the number passed to place
    // always equals the frame's index in m_who.
    m_who.append(who);
    switch (slot.outcome) {
    case FrameSlots::Outcome::Appended:
        break;
    case FrameSlots::Outcome::InTable:
        m_result.skipped.append(Phrase::of(Txt::EdsSkipNmtInTable, slot.frame.position));
        return;
    default:
        m_result.skipped.append(Phrase::of(Txt::EdsSkipNmtType));
        return;
    }
    FrameImportPlan::Row row;
    row.position = slot.frame.position;
    row.cobId = QStringLiteral("0x000");
    row.type = FrameType11;
    row.dimension = 2;
    const bool oneNode = m_options.nodes.size() == 1;
    // The command bytes: 1, then the node id, with 0 addressing all nodes. Example: nodes {5}
    // gives "1,5", and nodes {2,3} give "1,0".
    row.defaultValues = QStringLiteral("1,%1").arg(oneNode ? m_options.nodes.first() : 0);
    row.onChange = QStringLiteral("N");
    row.onTimer = QStringLiteral("Y");
    row.timer = QString::number(m_options.nmtStartMs);
    row.mnemonic = edsMnemonic(
        oneNode ? QStringLiteral("NMT start N%1").arg(m_options.nodes.first()) : QStringLiteral("NMT start all"),
        QString(), side.mnemonics);
    side.plan.rows.append(row);
    // Recorded with nmt = true, so the summary explains its default values and timer.
    m_result.frames.append({ true, row.position, row, true });
}

void EdsImporter::addPdo(Side &side, const EdsPdo &pdo, int node)
{
    const QString who = edsNodePdo(pdo, node);
    // A PDO the reader refused carries its reason in refusal. It is reported with its node and
    // takes no slot.
    if (!pdo.usable()) {
        m_result.skipped.append(Phrase::of(Txt::EdsOfNode, pdo.refusal, node));
        return;
    }
    // Synchronous PDOs are skipped with their transmission type. Type 253 is imported, with a
    // note.
    if (pdo.synchronous()) {
        m_result.skipped.append(Phrase::of(Txt::EdsSkipSync, who, pdo.transmissionType));
        return;
    }
    if (pdo.transmissionType == 253)
        m_result.notes.append(Phrase::of(Txt::EdsNoteRemoteOnly, who));
    const FrameSlots::Slot slot = side.frameSlots->place(pdo.cobId, pdo.extended, pdo.dimension(), m_who.size());
    m_who.append(who);
    const QString what = QStringLiteral("%1 %2").arg(who, pdo.idText());
    switch (slot.outcome) {
    case FrameSlots::Outcome::ExtendedIn11Bit:
        m_result.skipped.append(Phrase::of(Txt::DbcSkipExtendedIn11Bit, what));
        return;
    case FrameSlots::Outcome::StandardIn29Bit:
        m_result.skipped.append(Phrase::of(Txt::DbcSkipStandardIn29Bit, what));
        return;
    case FrameSlots::Outcome::TakenEarlier:
        // slot.earlier is an m_who index. QList::value yields an empty string rather than failing
        // when the index is out of range.
        m_result.skipped.append(Phrase::of(Txt::EdsSkipSameId, what, m_who.value(slot.earlier)));
        return;
    case FrameSlots::Outcome::InTable:
        m_result.skipped.append(Phrase::of(Txt::EdsSkipInTable, what, slot.frame.position));
        return;
    case FrameSlots::Outcome::Full:
        m_result.skipped.append(Phrase::of(Txt::DbcSkipTableFull, what, side.frameSlots->capacity()));
        return;
    case FrameSlots::Outcome::Appended:
        break;
    }
    FrameImportPlan::Row row;
    row.position = slot.frame.position;
    row.cobId = pdo.idText();
    row.type = pdo.extended ? FrameType29 : FrameType11;
    row.dimension = pdo.dimension();
    // The suffix is "N<node> <PDO name>", such as "N5 TPDO1".
    row.mnemonic = edsMnemonic(m_file.deviceName(), QStringLiteral("N%1 %2").arg(node).arg(pdo.name()), side.mnemonics);
    // Only transmit rows get default bytes and send settings. Event-driven PDOs send on change,
    // and a nonzero event timer sends on a timer with that period. Example: eventTimer 100 gives
    // onTimer "Y" and timer "100"; eventTimer 0 gives "N" and "0".
    if (side.transmitTable) {
        row.defaultValues = edsDefaultBytes(pdo);
        row.onChange = pdo.eventDriven() ? QStringLiteral("Y") : QStringLiteral("N");
        row.onTimer = pdo.eventTimer > 0 ? QStringLiteral("Y") : QStringLiteral("N");
        row.timer = QString::number(pdo.eventTimer);
    }
    side.plan.rows.append(row);
    m_result.frames.append({ side.transmitTable, row.position, row, false });
    if (m_registers)
        mapObjects(pdo, node, side.transmitTable, row.position);
}

void EdsImporter::mapObjects(const EdsPdo &pdo, int node, bool transmitTable, int position)
{
    const QString who = edsNodePdo(pdo, node);
    // The planner key of this frame: its position, plus EdsTransmitOffset on the transmit table.
    const int key = position + (transmitTable ? EdsTransmitOffset : 0);
    for (const EdsMappedObject &object : pdo.objects) {
        // Dummy entries only fill space in the frame and are skipped without a message.
        if (object.dummy)
            continue;
        const QString what = QStringLiteral("%1, %2").arg(who, object.describe());
        // Registers hold only whole, byte-aligned objects of 8, 16, 32 or 64 bits. A 1-bit object,
        // an offset that is not a multiple of 8 and any other width are each skipped with their
        // own reason.
        if (object.bits == 1) {
            m_result.skipped.append(Phrase::of(Txt::EdsSkipOneBit, what));
            continue;
        }
        if (!object.byteAligned()) {
            m_result.skipped.append(Phrase::of(Txt::EdsSkipNotAligned, what, object.bitOffset));
            continue;
        }
        if (object.bits != 8 && object.bits != 16 && object.bits != 32 && object.bits != 64) {
            m_result.skipped.append(Phrase::of(Txt::EdsSkipBitLength, what, object.bits));
            continue;
        }
        // Frame bytes count from 1. Example: bitOffset 16 with 32 bits gives firstByte 3 and bytes
        // 3 to 6.
        const int firstByte = object.bitOffset / 8 + 1;
        const int bytes = object.bits / 8;
        QString carried;
        int busy = 0;
        // Stops at the first byte another register already carries; busy then names that byte in
        // the message.
        for (int b = firstByte; b < firstByte + bytes && carried.isEmpty(); ++b) {
            carried = m_registers->carriedBy(key, b);
            busy = b;
        }
        if (!carried.isEmpty()) {
            m_result.skipped.append(Phrase::of(Txt::DbcSkipByteCarried, what, busy, position, carried));
            continue;
        }
        // One register per 16-bit word, and one for an 8-bit object. Example: 32 bits need two
        // consecutive indexes from takeRun, and a negative first means none could be given.
        const int words = std::max(1, object.bits / 16);
        const int first = m_registers->takeRun(words);
        if (first < 0) {
            m_result.skipped.append(Phrase::of(Txt::DbcSkipNoIndex, what));
            continue;
        }
        for (int w = 0; w < words; ++w) {
            EdsRegister reg;
            reg.transmitTable = transmitTable;
            reg.framePosition = position;
            reg.index = first + w;
            // Words run low first, two bytes each. For firstByte 3, word 0 is bytes 3 (lo) and 4
            // (hi), and word 1 is bytes 5 and 6. An 8-bit object gets hiPart 0, which the summary
            // shows as a single byte.
            reg.loPart = firstByte + 2 * w;
            reg.hiPart = object.bits == 8 ? 0 : reg.loPart + 1;
            reg.word = w;
            reg.words = words;
            reg.pdo = who;
            reg.object = object.describe();
            // Both bytes are marked as carried by this index, so a later object of the same frame
            // that overlaps them is skipped.
            m_registers->carry(key, reg.hiPart, QString::number(reg.index));
            m_registers->carry(key, reg.loPart, QString::number(reg.index));
            m_result.registers.append(reg);
        }
        if (words > 1)
            m_result.multiWord = true;
    }
}

} // namespace

// Stops at the first bad or repeated piece and clears nodes. Example: "2, 3,4" gives [2, 3, 4];
// "2,x" gives notANode "x", kept as written with its blanks; "2,2" gives repeated 2.
EdsNodeIds parseEdsNodeIds(const QString &text)
{
    EdsNodeIds ids;
    for (const QString &piece : text.split(u',')) {
        bool ok = false;
        const int node = trimBlanks(piece).toInt(&ok);
        if (!ok || node < 1 || node > 127) {
            ids.notANode = piece;
            ids.nodes.clear();
            return ids;
        }
        if (ids.nodes.contains(node)) {
            ids.repeated = node;
            ids.nodes.clear();
            return ids;
        }
        ids.nodes.append(node);
    }
    return ids;
}

// One set per node, in the given order. resolveEdsPdos throws AppError on a missing or unreadable
// value, and then no list is returned.
QList<EdsPdoSet> resolveForNodes(const EdsFile &file, const QList<int> &nodes)
{
    QList<EdsPdoSet> sets;
    for (int node : nodes)
        sets.append(resolveEdsPdos(file, node));
    return sets;
}

// The importer fills the result through its reference. run does every throwing read before it
// plans a row.
EdsImportResult importEds(const EdsFile &file, const EdsImportOptions &options, const EdsImportTable &receive,
    const EdsImportTable &transmit, const QString &parGenFile)
{
    EdsImportResult result;
    EdsImporter(file, options, result).run(receive, transmit, parGenFile);
    return result;
}

// The number of rows added to one table, the NMT frame included.
int EdsImportResult::count(bool transmitTable) const
{
    int n = 0;
    for (const Frame &frame : frames)
        n += frame.transmitTable == transmitTable ? 1 : 0;
    return n;
}

// Lines come in this order: frames, registers, the word-order remark, skipped items, notes,
// totals.
QList<Phrase> EdsImportResult::summary() const
{
    QList<Phrase> lines;
    for (const Frame &frame : frames) {
        const FrameImportPlan::Row &row = frame.row;
        lines.append(Phrase::of(frame.transmitTable ? Txt::EdsAddedTransmit : Txt::EdsAddedReceive, frame.position,
            row.cobId, row.type, row.dimension, row.mnemonic));
        if (frame.nmt)
            lines.append(Phrase::of(Txt::EdsNmtWhy, row.defaultValues, row.timer));
    }
    for (const EdsRegister &reg : registers) {
        const Phrase where = reg.hiPart == 0 ? Phrase::of(Txt::EdsRegisterByte, reg.loPart)
                                             : Phrase::of(Txt::EdsRegisterBytes, reg.hiPart, reg.loPart);
        // A single-word register has no part. In a multi-word one, word 0 is the low word, the
        // last is the high word, and the middle ones are numbered from 1. Example: word 1 of 4
        // reads as word 2.
        const Phrase part = reg.words == 1 ? Phrase()
            : reg.word == 0                ? Phrase::of(Txt::EdsLowWord)
            : reg.word == reg.words - 1    ? Phrase::of(Txt::EdsHighWord)
                                           : Phrase::of(Txt::EdsWordN, reg.word + 1);
        lines.append(Phrase::of(reg.transmitTable ? Txt::EdsRegisterTransmit : Txt::EdsRegisterReceive, reg.index,
            reg.framePosition, where, reg.pdo, reg.object, part));
    }
    if (multiWord)
        lines.append(Phrase::of(Txt::EdsWordOrder));
    for (const Phrase &line : skipped)
        lines.append(Phrase::of(Txt::EdsSkippedLine, line));
    for (const Phrase &line : notes)
        lines.append(Phrase::of(Txt::EdsNoteLine, line));
    // Receive rows come first, then transmit rows, then the register count.
    lines.append(Phrase::of(Txt::EdsTotals, count(false), count(true), registers.size()));
    return lines;
}

} // namespace mw
