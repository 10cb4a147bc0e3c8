/*
 * Turns a configuration, either a folder as its editors read it or a K60 image read back, into
 * ConfigurationFacts so that two sources can be compared and shown alike. It holds communication
 * values, frames keyed by direction, type and identifier, and registers keyed by index, each value
 * put in words. factsOfReading and factsOfImage both fill the frames receive first and then
 * transmit, each in row order, then append registers, then call resolveRegisterFrames before
 * sortRegisters. The resolution counts a register's frame position among the frames of its
 * direction in list order, so it depends on that row order. The phrase helpers at the end render
 * keys, placements and option lists for the diff and the text form.
 */
#include "diff/ConfigurationFacts.h"

#include "FeatureText.h"
#include "Text.h"
#include "frames/FrameFile.h"
#include "frames/FrameLayout.h"
#include "frames/FrameTable.h"
#include "image/ImageModel.h"
#include "reader/ConfigurationReader.h"
#include "settings/ParGen.h"
#include "sim/ImageReader.h"
#include "text/TextUtil.h"

#include <QStringList>

#include <algorithm>

namespace mw {

namespace {

// An index outside the list, such as 7 among five entries or a negative one, is shown as the
// number itself through ReaderEntryIndex rather than failing.
Phrase factsEntry(const QStringList &entries, int index)
{
    return index >= 0 && index < entries.size() ? Phrase(entries.at(index)) : Phrase::of(Txt::ReaderEntryIndex, index);
}

Phrase factsYesNo(bool yes)
{
    return Phrase(yes ? Txt::MapYes : Txt::MapNo);
}

// Joins the four parts with dots as they are, without normalising them; four empty parts give
// "...".
QString factsDotted(const std::array<QString, 4> &parts)
{
    return QStringList(parts.begin(), parts.end()).join(u'.');
}

QString factsAddress(const std::array<std::uint8_t, 4> &bytes)
{
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

// A number as the device takes it (decimal), or the text as written.
QString factsNumber(const QString &text)
{
    // Only the trimmed text is parsed. When it is no number, the untrimmed original is returned,
    // so blanks around a non-number still count as a difference.
    const QString trimmed = trimBlanks(text);
    if (const std::optional<std::int64_t> value = parseInt64(trimmed))
        return QString::number(*value);
    return text;
}

// "1, 2,0x3" as "1,2,3": the same bytes however they were typed.
QString factsByteList(const QString &text)
{
    const QString trimmed = trimBlanks(text);
    // A blank cell gives an empty value rather than a list with one empty part.
    if (trimmed.isEmpty())
        return QString();
    // Each comma-separated part is normalised on its own; a part that is no number keeps its text
    // as typed.
    QStringList parts = trimmed.split(u',');
    for (QString &part : parts)
        part = factsNumber(part);
    return parts.join(u',');
}

// The key used to match options and to name them in JSON. Fields not listed here, the type and
// identifier columns among them, give an empty string, and frameFacts leaves those columns out of
// a frame's options.
QString factsOptionKey(FrameField field)
{
    switch (field) {
    case FrameField::Dimension:
        return QStringLiteral("dimension");
    case FrameField::TimeOut:
        return QStringLiteral("timeOut");
    case FrameField::Rtr:
        return QStringLiteral("rtr");
    case FrameField::TimeRtr:
        return QStringLiteral("timeRtr");
    case FrameField::OnChange:
        return QStringLiteral("onChange");
    case FrameField::OnTimer:
        return QStringLiteral("onTimer");
    case FrameField::Timer:
        return QStringLiteral("timer");
    case FrameField::DefaultValues:
        return QStringLiteral("defaultValues");
    case FrameField::Mnemonic:
        return QStringLiteral("mnemonic");
    default:
        return QString();
    }
}

// The caption of a frame option as the frame table's column says it.
Phrase factsOptionCaption(Direction direction, FrameField field)
{
    // Always uses the Extended layout of the direction, so frames from either table variant or
    // from an image get the same caption for the same option. A field with no column there falls
    // back to its key.
    const FrameLayout &layout = FrameLayout::of(direction, FrameVariant::Extended);
    const int column = layout.column(field);
    if (column < 0)
        return Phrase(factsOptionKey(field));
    return Phrase(layout.columns.at(column).title);
}

// Only the type text FrameType29 marks the key extended. An identifier that parses to a
// non-negative number is kept as id; anything else, whether blank, negative or words, leaves id at
// -1 and is matched by its text.
FrameKey factsFrameKey(Direction direction, const QString &type, const QString &cobId)
{
    FrameKey key;
    key.direction = direction;
    key.extended = type == FrameType29;
    const std::optional<std::int64_t> id = parseInt64(cobId);
    if (id && *id >= 0)
        key.id = *id;
    else
        key.text = cobId;
    return key;
}

// Byte 0 means no byte is placed; positions from 1 up are named as bytes.
Phrase factsByte(int part)
{
    return part == 0 ? Phrase(Txt::MapNone) : Phrase::of(Txt::MapByte, part);
}

// Reads an image's receive or transmit frame table into facts, with the same option keys a
// folder's frames carry. The count comes from the parameter block but is clamped to the table's
// size, so a larger count never reads past the table.
void factsAppendImageFrames(ConfigurationFacts &facts, const ImageModel &model, bool transmit)
{
    const TParGen_Rec &p = model.ParGen;
    const auto &frames = transmit ? model.TCob_Table : model.RCob_Table;
    const auto &defaults = transmit ? model.TDefault_Table : model.RDefault_Table;
    const std::uint32_t count = std::min<std::uint32_t>(transmit ? p.TCob_Count : p.RCob_Count, frames.size());
    const Direction direction = transmit ? Direction::Transmit : Direction::Receive;
    const auto option = [direction](FrameField field, const Phrase &value) {
        return FactValue { factsOptionKey(field), factsOptionCaption(direction, field), value };
    };
    for (std::uint32_t n = 0; n < count; ++n) {
        const TCob_Rec &f = frames[n];
        FrameFact fact;
        fact.key.direction = direction;
        // The extended flag shares the Cob_ID word with the identifier. It is split off so the key
        // matches one made from a folder's type column and identifier.
        fact.key.extended = f.Cob_ID & TCob_Rec::ExtendedFlag;
        fact.key.id = f.Cob_ID & ~TCob_Rec::ExtendedFlag;
        fact.row = int(n) + 1;
        fact.options.append(option(FrameField::Dimension, QString::number(f.Dimension)));
        if (!transmit) {
            const bool poll = f.Flags & TCob_Rec::PollWithRemoteRequest;
            fact.options.append(option(FrameField::TimeOut, QString::number(f.Time_Out)));
            fact.options.append(option(FrameField::Rtr, factsYesNo(poll)));
            // The cycle time is shown only when the frame is polled, and is left empty otherwise;
            // the transmit timer below follows the same rule.
            fact.options.append(option(FrameField::TimeRtr, poll ? QString::number(f.Time_Cycle) : QString()));
        } else {
            const bool timer = f.Flags & TCob_Rec::SendOnTimer;
            fact.options.append(option(FrameField::Rtr, factsYesNo(f.Flags & TCob_Rec::RemoteRequest)));
            fact.options.append(option(FrameField::OnChange, factsYesNo(f.Flags & TCob_Rec::SendOnChange)));
            fact.options.append(option(FrameField::OnTimer, factsYesNo(timer)));
            fact.options.append(option(FrameField::Timer, timer ? QString::number(f.Time_Cycle) : QString()));
        }
        QStringList bytes;
        // Only as many default bytes as the frame's Dimension are shown, capped at DefaultSize, so
        // Dimension 3 gives three comma-joined numbers. When the defaults table has fewer rows
        // than there are frames, those bytes show as 0.
        const int length = std::min<int>(f.Dimension, ImageModel::DefaultSize);
        for (int i = 0; i < length; ++i)
            bytes.append(QString::number(n < defaults.size() ? defaults[n][i] : 0));
        fact.options.append(option(FrameField::DefaultValues, bytes.join(u',')));
        facts.frames.append(fact);
    }
}

// Reads an image's receive or transmit mapping table into register facts, clamping the count to
// the table's size as for frames. Here the frame is known only by its position;
// resolveRegisterFrames turns that into a key later.
void factsAppendImageRegisters(ConfigurationFacts &facts, const ImageModel &model, bool transmit)
{
    const TParGen_Rec &p = model.ParGen;
    const auto &mappings = transmit ? model.TInfo_Table : model.RInfo_Table;
    const std::uint32_t count = std::min<std::uint32_t>(transmit ? p.TInfo_Count : p.RInfo_Count, mappings.size());
    for (std::uint32_t n = 0; n < count; ++n) {
        const TInfoCob_Rec &m = mappings[n];
        // The SendOnWrite bit rides on Frame_Index; masking it off leaves the 0-based frame index
        // k.
        const int k = m.Frame_Index & ~TInfoCob_Rec::SendOnWrite;
        RegisterFact reg;
        reg.direction = transmit ? Direction::Transmit : Direction::Receive;
        reg.indexValue = m.Mod_Index;
        reg.index = QString::number(m.Mod_Index);
        reg.framePosition = k + 1;
        // The image keeps a byte as its place in the whole frame table.
        reg.hiPart = m.Hi_Pos == 0 ? 0 : m.Hi_Pos - k * 8;
        // For k = 2, a Lo_Pos of 19 becomes 19 - 16 = 3, the third byte of that frame; 0 stays 0,
        // meaning no byte.
        reg.loPart = m.Lo_Pos == 0 ? 0 : m.Lo_Pos - k * 8;
        if (transmit)
            reg.sendOnWrite = (m.Frame_Index & TInfoCob_Rec::SendOnWrite) ? 1 : 0;
        facts.registers.append(reg);
    }
}

} // namespace

// A non-numeric identifier is shown as written. Numbers are shown in upper-case hex after 0x, and
// extended ones are padded to eight digits, so an extended 0x1F shows as "0x0000001F".
QString FrameKey::shown() const
{
    if (id < 0)
        return text;
    return QStringLiteral("0x")
        + QStringLiteral("%1").arg(quint64(id), extended ? 8 : 0, 16, QLatin1Char('0')).toUpper();
}

// Orders by direction first, then standard before extended identifiers, then numeric before
// non-numeric identifiers, then by number and finally by text.
bool FrameKey::operator<(const FrameKey &other) const
{
    if (direction != other.direction)
        return direction < other.direction;
    if (extended != other.extended)
        return !extended;
    // Identifiers that are no number last.
    if ((id < 0) != (other.id < 0))
        return id >= 0;
    if (id != other.id)
        return id < other.id;
    return text < other.text;
}

// Numeric indexes come first and sort by value, so 9 precedes 10. Non-numeric ones follow, sorted
// by their text. For the same index, the order falls back to Direction's order.
bool RegisterFact::before(const RegisterFact &other) const
{
    const bool number = indexValue >= 0;
    const bool otherNumber = other.indexValue >= 0;
    if (number != otherNumber)
        return number;
    if (number && indexValue != other.indexValue)
        return indexValue < other.indexValue;
    if (!number && index != other.index)
        return index < other.index;
    return direction < other.direction;
}

// The sort is stable, so two registers with the same index and direction keep the order in which
// they were read.
void sortRegisters(QList<RegisterFact> &registers)
{
    std::stable_sort(
        registers.begin(), registers.end(), [](const RegisterFact &a, const RegisterFact &b) { return a.before(b); });
}

// Puts a folder's general settings into words, showing each list-coded setting as its chosen
// entry's text through factsEntry. The gateway shows as not used unless Ethernet_EN_GAT is set, so
// an address kept behind a disabled flag makes no difference.
QList<FactValue> communicationFacts(const ParGenSettings &s)
{
    return {
        { QStringLiteral("device"), Phrase(Txt::ReaderDevice), factsEntry(parGenDeviceEntries(), s.Select_Device) },
        { QStringLiteral("canBaudRate"), Phrase(Txt::ReaderCanBaudRate),
            factsEntry(parGenCanBaudrateEntries(), s.BaudRateCAN) },
        { QStringLiteral("canIdentifiers"), Phrase(Txt::ReaderCanIdentifiers),
            factsEntry(parGenCanTypeEntries(), s.CANType) },
        { QStringLiteral("dataTimeout"), Phrase(Txt::ReaderDataTimeout), s.TimeOut_Data },
        { QStringLiteral("registerTimeout"), Phrase(Txt::ReaderRegisterTimeout), s.TO_ModReg },
        { QStringLiteral("serialLine"), Phrase(Txt::ReaderSerialLine), factsEntry(parGenSerialEntries(), s.Serial) },
        { QStringLiteral("serialBaudRate"), Phrase(Txt::ReaderSerialBaudRate),
            factsEntry(parGenSerialBaudrateEntries(), s.Baud_Ser) },
        { QStringLiteral("parity"), Phrase(Txt::ReaderParity), factsEntry(parGenParityEntries(), s.Par_Ser) },
        { QStringLiteral("stopBits"), Phrase(Text::ParGenStopBits),
            factsEntry(parGenStopBitsEntries(), s.StopBits_Ser) },
        { QStringLiteral("modbusAddress"), Phrase(Txt::ReaderModbusAddress), s.IDDev_Ser },
        { QStringLiteral("readWithInputFunctions"), Phrase(Text::ParGenReadInputRegisterStatusFunction),
            factsYesNo(s.Read_With_Input_Functions) },
        { QStringLiteral("cancelDataAfterRead"), Phrase(Text::ParGenCancelDataAfterRead), factsYesNo(s.Cancel_Data) },
        { QStringLiteral("noCancelIfReadInputRegister"), Phrase(Text::ParGenNoCancelIfReadInput),
            factsYesNo(s.Can_Data_Inp_Reg) },
        { QStringLiteral("ipAddress"), Phrase(Txt::ReaderIpAddress), factsDotted(s.Ethernet_IP) },
        { QStringLiteral("subnetMask"), Phrase(Txt::ReaderSubnetMask), factsDotted(s.Ethernet_SM) },
        { QStringLiteral("gateway"), Phrase(Txt::ReaderGateway),
            s.Ethernet_EN_GAT ? Phrase(factsDotted(s.Ethernet_GAT)) : Phrase(Txt::ReaderNotUsed) },
    };
}

// Walks rows 1 to frameRowCount and makes one fact per row, with one option per keyed column in
// column order.
QList<FrameFact> frameFacts(const FrameTable &table)
{
    const FrameLayout &layout = table.layout();
    const TextGrid &grid = table.grid();
    const int count = frameRowCount(grid, layout);
    const int typeCol = layout.column(FrameField::Type);
    QList<FrameFact> facts;
    for (int row = 1; row <= count; ++row) {
        FrameFact fact;
        // Without a type column, the table's CAN type decides for every row: 0 means 11-bit
        // identifiers and any other value 29-bit.
        const QString type = typeCol >= 0 ? grid.cell(row, typeCol)
                                          : (table.canType() == 0 ? QString(FrameType11) : QString(FrameType29));
        fact.key = factsFrameKey(layout.direction, type, grid.cell(row, layout.column(FrameField::CobId)));
        fact.row = row;
        for (int col = 0; col < layout.columns.size(); ++col) {
            const FrameColumn &column = layout.columns.at(col);
            const QString key = factsOptionKey(column.field);
            if (key.isEmpty())
                continue;
            const QString cell = grid.cell(row, col);
            Phrase value;
            switch (column.field) {
            case FrameField::Rtr:
            case FrameField::OnChange:
            case FrameField::OnTimer:
                // As the build reads a tick: "y", " Y " and "Y" alike.
                value = factsYesNo(trimBlanks(cell).toUpper() == u"Y");
                break;
            case FrameField::DefaultValues:
                value = factsByteList(cell);
                break;
            case FrameField::Mnemonic:
                value = cell;
                break;
            // Every other option is treated as a number and normalised, so " 500" and "500" match.
            default:
                value = factsNumber(cell);
                break;
            }
            fact.options.append({ key, factsOptionCaption(layout.direction, column.field), value });
        }
        facts.append(fact);
    }
    return facts;
}

// Splits the frames by direction, keeping their list order, and gives each register the key of the
// frame at its 1-based position among frames of its direction. A position of 0 or past the last
// frame leaves the frame unset, and placementPhrase then names the row instead. The pointers stay
// valid because facts.frames is not changed during the loop.
void resolveRegisterFrames(ConfigurationFacts &facts)
{
    QList<const FrameFact *> receive, transmit;
    for (const FrameFact &frame : std::as_const(facts.frames))
        (frame.key.direction == Direction::Receive ? receive : transmit).append(&frame);
    for (RegisterFact &reg : facts.registers) {
        const auto &frames = reg.direction == Direction::Receive ? receive : transmit;
        if (reg.framePosition >= 1 && reg.framePosition <= frames.size())
            reg.frame = frames.at(reg.framePosition - 1)->key;
    }
}

// Communication values appear only when the settings file was read, and frames only for the tables
// that exist, so a partly read folder gives facts with the missing parts empty.
ConfigurationFacts factsOfReading(const ConfigurationReading &reading, const Findings *findings)
{
    ConfigurationFacts facts;
    facts.source = reading.folder;
    if (reading.communicationRead)
        facts.communication = communicationFacts(reading.communication);
    for (const FrameTable *table : { reading.receiveFrames.get(), reading.transmitFrames.get() }) {
        if (table)
            facts.frames += frameFacts(*table);
    }
    for (const ConfigDirection *side : { &reading.tables.receive, &reading.tables.transmit }) {
        for (const ConfigRegister &r : side->registers) {
            RegisterFact reg;
            reg.direction = side->direction;
            const std::optional<std::int64_t> value = parseInt64(r.index);
            // A negative or non-numeric index becomes -1 and keeps its written text, which is what
            // before() and registerPhrase rely on.
            reg.indexValue = value && *value >= 0 ? *value : -1;
            reg.index = reg.indexValue >= 0 ? QString::number(reg.indexValue) : r.index;
            reg.framePosition = r.framePosition;
            reg.hiPart = r.hiPart;
            reg.loPart = r.loPart;
            // The device acts on the value 1 only.
            if (side->direction == Direction::Transmit)
                reg.sendOnWrite = r.sendOnWrite == 1 ? 1 : 0;
            facts.registers.append(reg);
        }
    }
    resolveRegisterFrames(facts);
    sortRegisters(facts.registers);
    // Only a given findings pointer marks the facts checked; without one, checked stays false and
    // the findings stay empty.
    if (findings) {
        facts.checked = true;
        facts.findings = *findings;
    }
    return facts;
}

// The values read from the bank's parameter block, under the same keys as a folder's settings so
// they line up with those entries in a comparison.
QList<FactValue> bankFacts(const BankParameters &bank)
{
    return {
        { QStringLiteral("canIdentifiers"), Phrase(Txt::ReaderCanIdentifiers),
            factsEntry(parGenCanTypeEntries(), bank.canType) },
        // The bank keeps the low byte of each time-out.
        { QStringLiteral("dataTimeout"), Phrase(Txt::ReaderDataTimeout), QString::number(bank.timeOutData) },
        { QStringLiteral("registerTimeout"), Phrase(Txt::ReaderRegisterTimeout), QString::number(bank.toModReg) },
        { QStringLiteral("cancelDataAfterRead"), Phrase(Text::ParGenCancelDataAfterRead), factsYesNo(bank.cancelData) },
        { QStringLiteral("noCancelIfReadInputRegister"), Phrase(Text::ParGenNoCancelIfReadInput),
            factsYesNo(bank.canDataInpReg) },
    };
}

// Builds facts from an image in the same order as from a folder: communication values, then
// frames, then registers, which are resolved and sorted. Bit rates are shown in bits per second
// rather than as list entries.
ConfigurationFacts factsOfImage(const ImageModel &model, const BankParameters *bank, const QString &source)
{
    const TParGen_Rec &p = model.ParGen;
    ConfigurationFacts facts;
    facts.source = source;
    const bool gatewayOff = p.Ip_Gateway == std::array<std::uint8_t, 4> { 255, 255, 255, 255 };
    const auto bits = [](std::uint32_t rate) { return Phrase::of(Txt::DiffBitsPerSecond, rate); };
    auto &c = facts.communication;
    c.append({ QStringLiteral("canBaudRate"), Phrase(Txt::ReaderCanBaudRate), bits(p.Can_Bitrate) });
    c.append({ QStringLiteral("serialLine"), Phrase(Txt::ReaderSerialLine),
        factsEntry(parGenSerialEntries(), (p.Ser_Flags & 1) ? 0 : 1) });
    c.append({ QStringLiteral("serialBaudRate"), Phrase(Txt::ReaderSerialBaudRate), bits(p.Ser_Bitrate) });
    c.append({ QStringLiteral("parity"), Phrase(Txt::ReaderParity), factsEntry(parGenParityEntries(), p.Ser_Parity) });
    c.append({ QStringLiteral("modbusAddress"), Phrase(Txt::ReaderModbusAddress), QString::number(p.Dev_Address) });
    c.append({ QStringLiteral("ipAddress"), Phrase(Txt::ReaderIpAddress), factsAddress(p.Ip_Address) });
    c.append({ QStringLiteral("subnetMask"), Phrase(Txt::ReaderSubnetMask), factsAddress(p.Ip_Mask) });
    c.append({ QStringLiteral("gateway"), Phrase(Txt::ReaderGateway),
        gatewayOff ? Phrase(Txt::ReaderNotUsed) : Phrase(factsAddress(p.Ip_Gateway)) });
    // Without a bank, the CAN identifier type, the time-outs and the cancel flags are absent from
    // the communication list.
    if (bank)
        c += bankFacts(*bank);

    // Receive frames go before transmit frames, the same order factsOfReading produces, so both
    // sources list frames alike.
    factsAppendImageFrames(facts, model, false);
    factsAppendImageFrames(facts, model, true);
    factsAppendImageRegisters(facts, model, false);
    factsAppendImageRegisters(facts, model, true);
    resolveRegisterFrames(facts);
    sortRegisters(facts.registers);
    return facts;
}

// An empty value is spelled out, so a value that went missing reads as a change to "empty" rather
// than to nothing.
Phrase shownValue(const Phrase &value)
{
    return value.isEmpty() ? Phrase(Txt::DiffEmpty) : value;
}

Phrase framePhrase(const FrameKey &key)
{
    return Phrase::of(Txt::DiffFrame, directionPhrase(key.direction), key.shown());
}

Phrase registerPhrase(const RegisterFact &reg)
{
    return Phrase::of(Txt::DiffRegister, directionPhrase(reg.direction), reg.index);
}

// Names the frame by its key when it was resolved, and otherwise by its row number. The
// send-on-write wording is used only when sendOnWrite is 1, which receive registers never have
// because they leave it unset.
Phrase placementPhrase(const RegisterFact &reg)
{
    const Phrase frame = reg.frame ? Phrase(reg.frame->shown()) : Phrase::of(Txt::DiffFrameAtRow, reg.framePosition);
    const bool send = reg.sendOnWrite.value_or(0) == 1;
    return Phrase::of(
        send ? Txt::DiffPlacementSendOnWrite : Txt::DiffPlacement, frame, factsByte(reg.hiPart), factsByte(reg.loPart));
}

// Folds the options from left to right: the first stands alone, then each next one is joined to
// all before it with DiffList, as ((a, b), c). No options give an empty phrase.
Phrase optionsPhrase(const QList<FactValue> &options)
{
    Phrase all;
    for (const FactValue &option : options) {
        const Phrase one = Phrase::of(Txt::DiffNamedValue, option.caption, shownValue(option.value));
        all = all.isEmpty() ? one : Phrase::of(Txt::DiffList, all, one);
    }
    return all;
}

} // namespace mw
