/*
 * Parses the INI-like text of an EDS or DCF file into sections of key/value entries and answers
 * questions about it: sections by name, device name, commissioned node, objects and their
 * sub-indexes, numbers that may add `$NODEID`, and the size and name of CANopen data types.
 * `readEdsFile` reads the bytes and `decodeEdsText` turns them into text. `parseEds` then builds
 * three things: the section list; `byName`, from a canonical section key to the section's position
 * in that list; and the sets of object indexes and dummies. `section`, `object` and the other
 * lookups depend on `byName` and `sections` staying in step, and both go through the same
 * canonical key.
 */
#include "eds/Eds.h"

#include "AppError.h"
#include "FeatureText.h"
#include "io/FileIO.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace mw {

namespace {

// The most bytes `readEdsFile` lets `readWholeFile` take: 16 MiB.
constexpr qint64 MaxEdsBytes = 16ll * 1024 * 1024;

// Never returns. The thrown message carries the path in native separators, the 1-based line and
// the reason, so parse errors point at a place in the file.
[[noreturn]] void edsFail(const QString &fileName, int line, const Phrase &what)
{
    throw AppError(Phrase::of(Txt::EdsErrorAtLine, QDir::toNativeSeparators(fileName), line, what));
}

// Reads one term of an EDS sum. `$NODEID` (any case) gives the node id, or nothing when that is 0
// or less. Otherwise the term is an optional minus and then a number: hex after "0x", octal after
// a leading 0, decimal otherwise. Examples: "0x180" gives 384, "010" gives 8, "0" gives 0 (too
// short to be octal), "-5" gives -5, and "0x" gives nothing (its "x" fails the digit check).
std::optional<std::int64_t> edsTerm(QStringView term, int nodeId)
{
    if (term.compare(QLatin1String("$NODEID"), Qt::CaseInsensitive) == 0) {
        if (nodeId <= 0)
            return std::nullopt;
        return nodeId;
    }
    bool negative = false;
    // The rest is trimmed, so "- 5" reads as -5; a second minus fails the digit check below.
    if (term.startsWith(u'-')) {
        negative = true;
        term = term.sliced(1).trimmed();
    }
    // A lone "-" gives nothing rather than 0.
    if (term.isEmpty())
        return std::nullopt;
    int base = 10;
    if (term.size() > 2 && term[0] == u'0' && (term[1] == u'x' || term[1] == u'X')) {
        base = 16;
        term = term.sliced(2);
    } else if (term.size() > 1 && term[0] == u'0') {
        base = 8;
        term = term.sliced(1);
    }
    // toULongLong takes a sign and blanks of its own: only digits are numbers here.
    for (QChar c : term) {
        if (!(c.isDigit() || (base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))))
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong value = term.toULongLong(&ok, base);
    // The value is capped at the int64 maximum so that negating it cannot overflow;
    // "0xFFFFFFFFFFFFFFFF" gives nothing. An octal term with 8 or 9 passes the digit check but
    // fails here through `ok`.
    if (!ok || value > qulonglong(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return negative ? -std::int64_t(value) : std::int64_t(value);
}

// How a section name reads: Object for "[1A00]" or "[1A00sub1]", Value for "[1A00Value]", Name for
// "[1A00Name]" or "[1A00Denotation]", and Other for everything else.
struct EdsSectionName {
    enum Kind { Other, Object, Value, Name } kind = Other;
    std::uint16_t index = 0;
    int subIndex = -1; // -1 for the object itself
};

EdsSectionName readSectionName(const QString &name)
{
    // Four hex digits, then optionally SUB and one or two hex digits, in any case; both patterns
    // are built once and reused.
    static const QRegularExpression objectName(
        QStringLiteral("^([0-9A-F]{4})(?:SUB([0-9A-F]{1,2}))?$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression extraName(
        QStringLiteral("^([0-9A-F]{4})(VALUE|NAME|DENOTATION)$"), QRegularExpression::CaseInsensitiveOption);
    EdsSectionName read;
    if (const QRegularExpressionMatch m = objectName.match(name); m.hasMatch()) {
        read.kind = EdsSectionName::Object;
        read.index = std::uint16_t(m.captured(1).toUInt(nullptr, 16));
        // Without a SUB part, `subIndex` stays -1, which marks the object itself.
        if (m.hasCaptured(2) && !m.captured(2).isEmpty())
            read.subIndex = int(m.captured(2).toUInt(nullptr, 16));
        return read;
    }
    if (const QRegularExpressionMatch m = extraName.match(name); m.hasMatch()) {
        read.index = std::uint16_t(m.captured(1).toUInt(nullptr, 16));
        // DENOTATION is counted as a Name section, just like NAME.
        read.kind = m.captured(2).compare(QLatin1String("VALUE"), Qt::CaseInsensitive) == 0 ? EdsSectionName::Value
                                                                                            : EdsSectionName::Name;
    }
    return read;
}

// Lower-case hex, with the index padded to four digits and the sub-index left unpadded: (0x1A00,
// -1) gives "1a00" and (0x1A00, 0x1A) gives "1a00sub1a". `canonicalSectionName` and `object` must
// build keys the same way.
QString objectKey(std::uint16_t index, int subIndex)
{
    return subIndex < 0 ? QStringLiteral("%1").arg(index, 4, 16, QChar(u'0'))
                        : QStringLiteral("%1sub%2").arg(index, 4, 16, QChar(u'0')).arg(subIndex, 0, 16);
}

// The key a section is found by: object sections by their numbers, so that
// "[1A00sub1]", "[1a00SUB01]" and "[1A00Value]" are found however written.
QString canonicalSectionName(const QString &name)
{
    const EdsSectionName read = readSectionName(name);
    switch (read.kind) {
    case EdsSectionName::Object:
        return objectKey(read.index, read.subIndex);
    case EdsSectionName::Value:
        return objectKey(read.index, -1) + QStringLiteral("value");
    case EdsSectionName::Name:
        return objectKey(read.index, -1) + QStringLiteral("name");
    case EdsSectionName::Other:
        break;
    }
    // Any other section is keyed by its lower-cased name, so "[DeviceInfo]" and "[DEVICEINFO]" are
    // the same section.
    return name.toLower();
}

// ParameterValue of a DCF over DefaultValue.
void takeValue(EdsObject &object, const EdsSection &section)
{
    // Along with the value, its key, line and section are kept for messages about it. The section
    // is recorded even when neither key has a value.
    for (const char *key : { "ParameterValue", "DefaultValue" }) {
        const EdsEntry *entry = section.entry(QLatin1String(key));
        if (entry && !entry->value.isEmpty()) {
            object.defaultValue = entry->value;
            object.valueKey = entry->key;
            object.valueLine = entry->line;
            object.section = section.name;
            return;
        }
    }
    object.section = section.name;
}

// An unreadable DataType, or one outside 0 to 0xFFFF, gives -1.
int readDataType(const EdsSection &section)
{
    const std::optional<std::int64_t> type = edsNumber(section.value(QStringLiteral("DataType")), 0);
    return type && *type >= 0 && *type <= 0xFFFF ? int(*type) : -1;
}

} // namespace

// Keys are matched case-insensitively by a linear scan. `parseEds` stores only the first of a
// repeated key, so at most one entry matches.
const EdsEntry *EdsSection::entry(const QString &key) const
{
    for (const EdsEntry &e : entries) {
        if (e.key.compare(key, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

QString EdsSection::value(const QString &key) const
{
    const EdsEntry *e = entry(key);
    return e ? e->value : QString();
}

const EdsSection *EdsFile::section(const QString &name) const
{
    // The name is canonicalised exactly as in `parseEds`, so `section("1A00SUB01")` finds
    // "[1a00sub1]".
    const auto found = byName.constFind(canonicalSectionName(name));
    return found == byName.cend() ? nullptr : &sections.at(*found);
}

// ProductName, then VendorName, then the file's base name ("motor.eds" gives "motor").
QString EdsFile::deviceName() const
{
    if (const EdsSection *info = section(QStringLiteral("DeviceInfo"))) {
        for (const char *key : { "ProductName", "VendorName" }) {
            if (!info->value(QLatin1String(key)).isEmpty())
                return info->value(QLatin1String(key));
        }
    }
    return QFileInfo(fileName).completeBaseName();
}

int EdsFile::commissionedNode() const
{
    // The section name is spelled as the files write it; a NodeID outside 1 to 127, or an
    // unreadable one, gives 0.
    const EdsSection *commissioning = section(QStringLiteral("DeviceComissioning"));
    if (!commissioning)
        return 0;
    const std::optional<std::int64_t> node = edsNumber(commissioning->value(QStringLiteral("NodeID")), 0);
    return node && *node >= 1 && *node <= 127 ? int(*node) : 0;
}

// Holds the index of every object section, with or without a sub-index, as recorded by `parseEds`.
bool EdsFile::hasObject(std::uint16_t index) const
{
    return objectIndexes.contains(index);
}

// The search runs in this order: a section of the sub-index's own ("[1A00sub1]"); then the
// object's compact sub-objects; then the object as a simple variable. Nothing comes back when none
// of these fits.
std::optional<EdsObject> EdsFile::object(std::uint16_t index, std::uint8_t subIndex) const
{
    EdsObject object;
    object.index = index;
    object.subIndex = subIndex;
    if (const EdsSection *own = section(objectKey(index, subIndex))) {
        object.name = own->value(QStringLiteral("ParameterName"));
        object.dataType = readDataType(*own);
        takeValue(object, *own);
        return object;
    }
    const EdsSection *whole = section(objectKey(index, -1));
    if (!whole)
        return std::nullopt;
    // With CompactSubObj=N, sub-indexes 1 to N share the object section's type and default.
    // Sub-index 0 is made up here as UNSIGNED8 holding N. For example, CompactSubObj=4 gives "4"
    // for sub-index 0 and nothing for sub-index 5.
    const std::optional<std::int64_t> compact = edsNumber(whole->value(QStringLiteral("CompactSubObj")), 0);
    const bool hasSubs = !whole->value(QStringLiteral("SubNumber")).isEmpty();
    if (compact && *compact > 0) {
        if (subIndex > *compact)
            return std::nullopt;
        const QString objectName = whole->value(QStringLiteral("ParameterName"));
        if (subIndex == 0) {
            object.name = objectName;
            object.dataType = 0x0005; // UNSIGNED8, the highest sub-index
            object.defaultValue = QString::number(*compact);
            // This entry exists, because `compact` was read from it and an empty or missing value
            // reads as nothing.
            object.valueKey = whole->entry(QStringLiteral("CompactSubObj"))->key;
            object.valueLine = whole->entry(QStringLiteral("CompactSubObj"))->line;
            object.section = whole->name;
            return object;
        }
        object.dataType = readDataType(*whole);
        takeValue(object, *whole);
        // A compact sub-object's name is the object's name plus the decimal sub-index ("Value" and
        // 3 give "Value3"), unless the "[1A00Name]" section has key "3". An entry "3" in the
        // "[1A00Value]" section then overrides the default.
        const QString sub = QString::number(subIndex);
        object.name = QStringLiteral("%1%2").arg(objectName, sub);
        if (const EdsSection *names = section(objectKey(index, -1) + QStringLiteral("name"))) {
            if (!names->value(sub).isEmpty())
                object.name = names->value(sub);
        }
        const EdsSection *values = section(objectKey(index, -1) + QStringLiteral("value"));
        if (const EdsEntry *entry = values ? values->entry(sub) : nullptr) {
            object.defaultValue = entry->value;
            object.valueKey = entry->key;
            object.valueLine = entry->line;
            object.section = values->name;
        }
        return object;
    }
    // A simple variable is its own sub-index 0.
    if (subIndex != 0 || hasSubs)
        return std::nullopt;
    object.name = whole->value(QStringLiteral("ParameterName"));
    object.dataType = readDataType(*whole);
    takeValue(object, *whole);
    return object;
}

// Adds up '+'-separated terms, so "$NODEID+0x180" with node 5 gives 389. An empty text, any
// unreadable term, or a sum past the int64 range gives nothing. A minus is read only as a term's
// own sign, so "0x200-1" is unreadable.
std::optional<std::int64_t> edsNumber(const QString &text, int nodeId)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    std::int64_t sum = 0;
    for (QStringView term : QStringView(trimmed).split(u'+')) {
        const std::optional<std::int64_t> value = edsTerm(term.trimmed(), nodeId);
        if (!value)
            return std::nullopt;
        // The overflow check comes before the addition, so `sum` itself never overflows.
        if ((*value > 0 && sum > std::numeric_limits<std::int64_t>::max() - *value)
            || (*value < 0 && sum < std::numeric_limits<std::int64_t>::min() - *value))
            return std::nullopt;
        sum += *value;
    }
    return sum;
}

// Drops a UTF-8 byte order mark and decodes as UTF-8. If any sequence is invalid, the whole body
// is read as Latin-1 instead, so decoding never fails.
QString decodeEdsText(QByteArrayView bytes)
{
    QByteArrayView body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(body.data(), body.size());
}

EdsFile parseEds(const QString &text, const QString &fileName)
{
    EdsFile file;
    file.fileName = fileName;
    QString body = text;
    // CRLF and lone CR both become LF before splitting, so line numbers count correctly whatever
    // the file's line endings.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    body.replace(u'\r', u'\n');
    const QStringList lines = body.split(u'\n');
    // Points into `file.sections`. It is taken again after each append, because appending may move
    // the list's elements.
    EdsSection *current = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i + 1);
        const QString line = lines[i].trimmed();
        // Blank lines and lines starting with ';' are comments.
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                edsFail(fileName, lineNumber, Phrase::of(Txt::EdsNoClosingBracket));
            EdsSection section;
            // The name is trimmed inside the brackets, so "[ ]" counts as an empty name.
            section.name = line.mid(1, line.size() - 2).trimmed();
            section.line = lineNumber;
            if (section.name.isEmpty())
                edsFail(fileName, lineNumber, Phrase::of(Txt::EdsEmptySectionName));
            const QString key = canonicalSectionName(section.name);
            // A section written twice adds its keys to the first.
            if (const auto there = file.byName.constFind(key); there != file.byName.cend()) {
                current = &file.sections[*there];
                continue;
            }
            // The position stored is the list size before the append, which is where the section
            // lands.
            file.byName.insert(key, file.sections.size());
            // Only object sections ("[1A00]", "[1A00sub1]") add to the index set; Value and Name
            // sections do not.
            if (const EdsSectionName read = readSectionName(section.name); read.kind == EdsSectionName::Object)
                file.objectIndexes.insert(read.index);
            file.sections.append(section);
            current = &file.sections.last();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            edsFail(fileName, lineNumber, Phrase::of(Txt::EdsNotKeyValue, line.left(40)));
        const QString key = line.left(equals).trimmed();
        if (key.isEmpty())
            edsFail(fileName, lineNumber, Phrase::of(Txt::EdsEmptyKey));
        if (!current)
            edsFail(fileName, lineNumber, Phrase::of(Txt::EdsKeyOutsideSection, key));
        // A single ParameterValue key anywhere marks the file as a DCF.
        if (key.compare(QLatin1String("ParameterValue"), Qt::CaseInsensitive) == 0)
            file.isDcf = true;
        // The first of a key written twice counts.
        if (!current->entry(key))
            current->entries.append({ key, line.mid(equals + 1).trimmed(), lineNumber });
    }
    if (file.section(QStringLiteral("DeviceComissioning")))
        file.isDcf = true;
    // "Dummy0005=1" adds index 5 to `dummies`; a value of 0 or an unreadable one adds nothing.
    if (const EdsSection *usage = file.section(QStringLiteral("DummyUsage"))) {
        for (const EdsEntry &entry : usage->entries) {
            static const QRegularExpression dummyKey(
                QStringLiteral("^Dummy([0-9A-F]{4})$"), QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = dummyKey.match(entry.key);
            if (m.hasMatch() && edsNumber(entry.value, 0).value_or(0) == 1)
                file.dummies.insert(int(m.captured(1).toUInt(nullptr, 16)));
        }
    }
    return file;
}

EdsFile readEdsFile(const QString &path)
{
    return parseEds(decodeEdsText(readWholeFile(path, MaxEdsBytes)), path);
}

namespace {

// `bits` is 0 for the types with no fixed length (the strings and DOMAIN).
struct EdsTypeInfo {
    int type;
    const char *name;
    int bits;
    bool isSigned;
};

constexpr EdsTypeInfo EdsTypes[] = {
    { 0x0001, "BOOLEAN", 1, false },
    { 0x0002, "INTEGER8", 8, true },
    { 0x0003, "INTEGER16", 16, true },
    { 0x0004, "INTEGER32", 32, true },
    { 0x0005, "UNSIGNED8", 8, false },
    { 0x0006, "UNSIGNED16", 16, false },
    { 0x0007, "UNSIGNED32", 32, false },
    { 0x0008, "REAL32", 32, false },
    { 0x0009, "VISIBLE_STRING", 0, false },
    { 0x000A, "OCTET_STRING", 0, false },
    { 0x000B, "UNICODE_STRING", 0, false },
    { 0x000C, "TIME_OF_DAY", 48, false },
    { 0x000D, "TIME_DIFFERENCE", 48, false },
    { 0x000F, "DOMAIN", 0, false },
    { 0x0010, "INTEGER24", 24, true },
    { 0x0011, "REAL64", 64, false },
    { 0x0012, "INTEGER40", 40, true },
    { 0x0013, "INTEGER48", 48, true },
    { 0x0014, "INTEGER56", 56, true },
    { 0x0015, "INTEGER64", 64, true },
    { 0x0016, "UNSIGNED24", 24, false },
    { 0x0018, "UNSIGNED40", 40, false },
    { 0x0019, "UNSIGNED48", 48, false },
    { 0x001A, "UNSIGNED56", 56, false },
    { 0x001B, "UNSIGNED64", 64, false },
};

const EdsTypeInfo *edsType(int dataType)
{
    for (const EdsTypeInfo &info : EdsTypes) {
        if (info.type == dataType)
            return &info;
    }
    return nullptr;
}

} // namespace

// Gives 0 both for an unknown type and for a type of no fixed length.
int edsTypeBits(int dataType)
{
    const EdsTypeInfo *info = edsType(dataType);
    return info ? info->bits : 0;
}

// An unknown type shows as "0x" and four upper-case hex digits: 0xabcd gives "0xABCD".
QString edsTypeName(int dataType)
{
    const EdsTypeInfo *info = edsType(dataType);
    return info ? QString::fromLatin1(info->name)
                : QStringLiteral("0x") + QStringLiteral("%1").arg(dataType, 4, 16, QChar(u'0')).toUpper();
}

// An unknown type counts as unsigned.
bool edsTypeSigned(int dataType)
{
    const EdsTypeInfo *info = edsType(dataType);
    return info && info->isSigned;
}

} // namespace mw
