/*
 * Reads a device's PDOs for one node id from a parsed EDS file: the communication objects at
 * 0x1400 or 0x1800 plus the number minus 1, and the matching mapping objects at 0x1600 or 0x1A00.
 * resolveEdsPdos looks for each communication object and has EdsPdoReader::read decode its COB-ID,
 * transmission values and mapping entries. A value that is missing or does not read as a number
 * throws AppError, naming the file and, where the object is found, the line and key. A PDO that
 * cannot be used gets a refusal phrase, and odd entries get notes. readPdoName reads names such as
 * "TPDO3" for picking PDOs.
 */
#include "eds/EdsPdo.h"

#include "AppError.h"
#include "FeatureText.h"

#include <QDir>
#include <QRegularExpression>
#include <cstring>

namespace mw {

namespace {

// PDO numbers 1 to 512 on each side: 0x1400 to 0x15FF and 0x1800 to 0x19FF.
constexpr int PdosPerSide = 512;
// Sub-indexes 1 to 64 of a mapping object.
constexpr int MaxMappedEntries = 64;

QString edsHex(std::uint32_t value, int digits)
{
    // Upper-case digits zero-padded to `digits`, after a lower-case "0x": edsHex(0x1a00, 4) gives
    // "0x1A00".
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, digits, 16, QChar(u'0')).toUpper();
}

QString objectLabel(std::uint16_t index, std::uint8_t subIndex)
{
    // The sub-index is unpadded hex: index 0x6041 with sub 0 gives "0x6041sub0".
    return edsHex(index, 4) + QStringLiteral("sub") + QString::number(subIndex, 16).toUpper();
}

// Reads the PDO objects of one file for one node; every error names the
// file, the line and the key.
class EdsPdoReader {
public:
    EdsPdoReader(const EdsFile &file, int nodeId)
        : m_file(file)
        , m_node(nodeId)
    {
    }

    // The number a sub-object holds; `what` says what it is for.
    std::int64_t required(std::uint16_t index, std::uint8_t subIndex, const Phrase &what) const
    {
        const std::optional<EdsObject> object = m_file.object(index, subIndex);
        // An absent object and an object without a value both count as missing.
        if (!object || object->defaultValue.isEmpty()) {
            throw AppError(Phrase::of(
                Txt::EdsErrorMissing, QDir::toNativeSeparators(m_file.fileName), objectLabel(index, subIndex), what));
        }
        const std::optional<std::int64_t> value = edsNumber(object->defaultValue, m_node);
        // fail never returns, so *value is reached only when the text reads.
        if (!value)
            fail(*object, Phrase::of(Txt::EdsNotANumber, object->defaultValue, what));
        return *value;
    }

    // The same for a value the PDO can do without.
    std::int64_t optional(std::uint16_t index, std::uint8_t subIndex, std::int64_t otherwise, const Phrase &what) const
    {
        const std::optional<EdsObject> object = m_file.object(index, subIndex);
        if (!object || object->defaultValue.isEmpty())
            return otherwise;
        // Hands over to required, so a value that is present but not a number still throws.
        return required(index, subIndex, what);
    }

    [[noreturn]] void fail(const EdsObject &object, const Phrase &reason) const
    {
        throw AppError(Phrase::of(Txt::EdsErrorAtKey, QDir::toNativeSeparators(m_file.fileName), object.valueLine,
            object.section, object.valueKey, reason));
    }

    EdsPdo read(bool deviceTransmits, int number) const;

private:
    void readMapping(EdsPdo &pdo, std::uint16_t mapIndex) const;
    std::optional<std::uint64_t> defaultBits(const EdsObject &object, int bits) const;

    const EdsFile &m_file;
    int m_node;
};

EdsPdo EdsPdoReader::read(bool deviceTransmits, int number) const
{
    EdsPdo pdo;
    pdo.deviceTransmits = deviceTransmits;
    pdo.number = number;
    // Example: TPDO1 uses 0x1800 and 0x1A00; RPDO3 uses 0x1402 and 0x1602.
    const std::uint16_t comm = std::uint16_t((deviceTransmits ? 0x1800 : 0x1400) + number - 1);
    const std::uint16_t map = std::uint16_t((deviceTransmits ? 0x1A00 : 0x1600) + number - 1);
    const std::int64_t cob = required(comm, 1, Phrase::of(Txt::EdsWhatCobId, pdo.name()));
    if (cob < 0 || cob > 0xFFFFFFFFll) {
        // The object exists here because required has returned.
        fail(*m_file.object(comm, 1), Phrase::of(Txt::EdsCobIdRange, m_file.object(comm, 1)->defaultValue, pdo.name()));
    }
    const std::uint32_t raw = std::uint32_t(cob);
    // Bit 29 of the COB-ID selects an extended id, and bit 31 marks the PDO as not used. Example:
    // 0x20000181 gives extended id 0x181, and 0x80000181 gives id 0x181 with a not-used refusal.
    pdo.extended = (raw & 0x20000000u) != 0;
    pdo.cobId = raw & (pdo.extended ? 0x1FFFFFFFu : 0x7FFu);
    if (raw & 0x80000000u) {
        pdo.refusal = Phrase::of(Txt::EdsPdoNotUsed, pdo.name(), edsHex(raw, 8));
        return pdo;
    }
    // An 11-bit id with any of bits 11 to 28 set is refused rather than cut.
    if (!pdo.extended && (raw & 0x1FFFF800u) != 0) {
        pdo.refusal = Phrase::of(Txt::EdsPdoIdTooLong, pdo.name(), edsHex(raw, 8));
        return pdo;
    }
    // When absent, the transmission type defaults to 255, and the inhibit time and event timer to
    // 0. The type keeps its low byte; the other two are clamped to 0..0xFFFF.
    pdo.transmissionType = int(optional(comm, 2, 255, Phrase::of(Txt::EdsWhatTransmissionType, pdo.name())) & 0xFF);
    pdo.inhibitTime = int(
        std::clamp<std::int64_t>(optional(comm, 3, 0, Phrase::of(Txt::EdsWhatInhibitTime, pdo.name())), 0, 0xFFFF));
    pdo.eventTimer = int(
        std::clamp<std::int64_t>(optional(comm, 5, 0, Phrase::of(Txt::EdsWhatEventTimer, pdo.name())), 0, 0xFFFF));
    // Without a mapping object the PDO is refused, after its communication values have been read.
    if (!m_file.hasObject(map)) {
        pdo.refusal = Phrase::of(Txt::EdsPdoNoMapping, pdo.name(), edsHex(map, 4));
        return pdo;
    }
    readMapping(pdo, map);
    return pdo;
}

void EdsPdoReader::readMapping(EdsPdo &pdo, std::uint16_t mapIndex) const
{
    const std::int64_t count = required(mapIndex, 0, Phrase::of(Txt::EdsWhatMappingCount, pdo.name()));
    // 0xFE and 0xFF in sub 0 are refused as multiplexed PDOs before the range check.
    if (count == 0xFE || count == 0xFF) {
        pdo.refusal = Phrase::of(Txt::EdsPdoMultiplexed, pdo.name());
        return;
    }
    if (count < 0 || count > MaxMappedEntries) {
        fail(*m_file.object(mapIndex, 0),
            Phrase::of(Txt::EdsMappingCountRange, m_file.object(mapIndex, 0)->defaultValue, pdo.name()));
    }
    int offset = 0;
    // Each entry holds the index in bits 16..31, the sub-index in bits 8..15 and the length in
    // bits 0..7: 0x60410010 is 0x6041 sub 0 with 16 bits. Entries lie end to end, and a
    // zero-length entry adds no offset.
    for (int entry = 1; entry <= count; ++entry) {
        const std::int64_t value
            = required(mapIndex, std::uint8_t(entry), Phrase::of(Txt::EdsWhatMappingEntry, pdo.name(), entry));
        const std::optional<EdsObject> source = m_file.object(mapIndex, std::uint8_t(entry));
        if (value < 0 || value > 0xFFFFFFFFll)
            fail(*source, Phrase::of(Txt::EdsMappingEntryRange, source->defaultValue, pdo.name(), entry));
        EdsMappedObject mapped;
        mapped.index = std::uint16_t(value >> 16);
        mapped.subIndex = std::uint8_t((value >> 8) & 0xFF);
        mapped.bits = int(value & 0xFF);
        mapped.bitOffset = offset;
        if (mapped.bits == 0) {
            pdo.notes.append(Phrase::of(Txt::EdsNoteEmptyEntry, pdo.name(), entry));
            continue;
        }
        // Below 0x1000 the index is a data type, and edsTypeName gives its name.
        mapped.dummy = mapped.index < 0x1000;
        if (mapped.dummy) {
            mapped.dataType = mapped.index;
            mapped.name = edsTypeName(mapped.index);
        } else if (const std::optional<EdsObject> object = m_file.object(mapped.index, mapped.subIndex)) {
            mapped.dataType = object->dataType;
            mapped.name = object->name;
            mapped.defaultValue = defaultBits(*object, mapped.bits);
            const int typeBits = edsTypeBits(object->dataType);
            // A length that differs from the type's fixed width is kept as mapped, with a note.
            if (typeBits > 0 && typeBits != mapped.bits) {
                pdo.notes.append(Phrase::of(Txt::EdsNoteMappedLength, pdo.name(), mapped.describe(), mapped.bits,
                    edsTypeName(object->dataType), typeBits));
            }
        } else {
            // An object the file does not describe stays mapped, without a name or a default.
            pdo.notes.append(Phrase::of(Txt::EdsNoteUnknownObject, pdo.name(), mapped.describe()));
        }
        offset += mapped.bits;
        pdo.objects.append(mapped);
    }
    pdo.bits = offset;
    // What stands past the count is not mapped.
    QStringList ignored;
    for (int entry = int(count) + 1; entry <= MaxMappedEntries; ++entry) {
        const std::optional<EdsObject> object = m_file.object(mapIndex, std::uint8_t(entry));
        // Lists nonzero entries; a value that does not read counts as 0 and is not listed.
        if (object && edsNumber(object->defaultValue, m_node).value_or(0) != 0)
            ignored.append(QString::number(entry));
    }
    if (!ignored.isEmpty())
        pdo.notes.append(Phrase::of(Txt::EdsNotePastCount, pdo.name(), ignored.join(QStringLiteral(", ")), count));
    // No mapped bits, or more than 64, refuses the PDO.
    if (pdo.bits == 0)
        pdo.refusal = Phrase::of(Txt::EdsPdoEmpty, pdo.name());
    else if (pdo.bits > 64)
        pdo.refusal = Phrase::of(Txt::EdsPdoTooLong, pdo.name(), pdo.bits);
}

// The default as the raw bits sent, cut to the mapped length. Types 0x0008 and 0x0011 are read as
// decimals and give the bit pattern of a float or a double. Any other type goes through edsNumber,
// with negatives in two's complement: -1 on 16 bits gives 0xFFFF.
std::optional<std::uint64_t> EdsPdoReader::defaultBits(const EdsObject &object, int bits) const
{
    if (object.defaultValue.isEmpty())
        return std::nullopt;
    // `bits` ones; 64 or more takes all bits and so avoids a shift by 64.
    const std::uint64_t mask = bits >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
    if (object.dataType == 0x0008 || object.dataType == 0x0011) {
        bool ok = false;
        const double value = object.defaultValue.trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        if (object.dataType == 0x0008) {
            const float single = float(value);
            std::uint32_t raw = 0;
            std::memcpy(&raw, &single, sizeof raw);
            return raw & mask;
        }
        std::uint64_t raw = 0;
        std::memcpy(&raw, &value, sizeof raw);
        return raw & mask;
    }
    const std::optional<std::int64_t> value = edsNumber(object.defaultValue, m_node);
    if (!value)
        return std::nullopt;
    return std::uint64_t(*value) & mask;
}

} // namespace

QString EdsMappedObject::describe() const
{
    const QString where = objectLabel(index, subIndex);
    // With no name, only the label, such as "0x6041sub0".
    return name.isEmpty() ? where : QStringLiteral("%1 %2").arg(where, name);
}

QString EdsPdo::name() const
{
    return QStringLiteral("%1%2").arg(deviceTransmits ? QStringLiteral("TPDO") : QStringLiteral("RPDO")).arg(number);
}

QString EdsPdo::idText() const
{
    // Three hex digits for an 11-bit id, eight for a 29-bit one.
    return edsHex(cobId, extended ? 8 : 3);
}

// Every transmit PDO before any receive PDO, each side in number order. Only communication objects
// the file has are read, and read errors throw.
EdsPdoSet resolveEdsPdos(const EdsFile &file, int nodeId)
{
    EdsPdoSet set;
    set.nodeId = nodeId;
    const EdsPdoReader reader(file, nodeId);
    for (bool transmits : { true, false }) {
        for (int number = 1; number <= PdosPerSide; ++number) {
            const std::uint16_t comm = std::uint16_t((transmits ? 0x1800 : 0x1400) + number - 1);
            if (file.hasObject(comm))
                set.pdos.append(reader.read(transmits, number));
        }
    }
    return set;
}

// Letter case does not matter, and blanks around the name are allowed: " tpdo12 " gives (true,
// 12), while "RPDO0" and "TPDO513" give nothing. The bool is true for T.
std::optional<std::pair<bool, int>> readPdoName(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([TR])PDO([0-9]{1,3})\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int number = m.captured(2).toInt();
    if (number < 1 || number > PdosPerSide)
        return std::nullopt;
    return std::make_pair(m.captured(1).compare(QLatin1String("T"), Qt::CaseInsensitive) == 0, number);
}

} // namespace mw
