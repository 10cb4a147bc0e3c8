/*
 * Turns a configuration file's bytes into plain English text so that two versions can be compared
 * line by line. textConversion decodes the bytes and sends text to convXml and anything else to
 * convBinary. XML and image files are rebuilt into ConfigurationFacts and written out by
 * convFacts; anything not recognised comes back as its text or as a hex dump. A read error still
 * yields output: its message followed by the file's text or bytes.
 */
#include "diff/TextConversion.h"

#include "AppError.h"
#include "FeatureText.h"
#include "diff/ConfigurationFacts.h"
#include "frames/FrameLayout.h"
#include "frames/FrameTable.h"
#include "mapping/MappingFile.h"
#include "settings/ParGen.h"
#include "sim/ImageReader.h"
#include "text/TextUtil.h"
#include "xml/Xml.h"

#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace mw {

namespace {

QString convLine(const Phrase &name, const Phrase &value)
{
    return Phrase::of(Txt::TextconvLine, name, value).english() + u'\n';
}

// Frames are sorted by key and no row is written, so moving a frame to another row leaves the text
// unchanged. Registers are written in the order given, which the callers have already sorted.
QString convFacts(const ConfigurationFacts &facts)
{
    QString out;
    for (const FactValue &value : facts.communication)
        out += convLine(value.caption, shownValue(value.value));
    QList<FrameFact> frames = facts.frames;
    std::stable_sort(
        frames.begin(), frames.end(), [](const FrameFact &a, const FrameFact &b) { return a.key < b.key; });
    for (const FrameFact &frame : std::as_const(frames))
        out += convLine(framePhrase(frame.key), optionsPhrase(frame.options));
    for (const RegisterFact &reg : facts.registers)
        out += convLine(registerPhrase(reg), placementPhrase(reg));
    return out;
}

// Every 16 bytes that are not all zero or all 0xFF, with their offset: an
// image is mostly empty tables and erased flash.
QString convBytes(const QByteArray &data)
{
    QString out;
    // The last chunk may be shorter than 16 bytes. Offsets have five hex digits, so a chunk at
    // byte 48 shows as 0x00030.
    for (qsizetype at = 0; at < data.size(); at += 16) {
        const QByteArray chunk = data.mid(at, 16);
        const auto allOf = [&chunk](char byte) {
            return std::all_of(chunk.cbegin(), chunk.cend(), [byte](char c) { return c == byte; });
        };
        if (allOf('\0') || allOf('\xff'))
            continue;
        out += convLine(Phrase::of(Txt::TextconvOffset, QStringLiteral("0x%1").arg(at, 5, 16, QLatin1Char('0'))),
            QString::fromLatin1(chunk.toHex(' ')));
    }
    return out;
}

bool convEndsWith(const QString &fileName, const char *name)
{
    return fileName.endsWith(QLatin1String(name), Qt::CaseInsensitive);
}

QString convFrames(const pugi::xml_document &doc, const QString &fileName)
{
    // A transmit table's rows say when the frame is sent; git's copy keeps
    // the file's name at the end.
    bool transmit = convEndsWith(fileName, "TCobDef.xml");
    // Any other name is judged by its rows: a row with an OnChange, OnTimer or Timer attribute
    // makes it a transmit table.
    if (!transmit && !convEndsWith(fileName, "RCobDef.xml")) {
        for (pugi::xml_node row : xml::firstNode(doc).children()) {
            if (row.attribute("OnChange") || row.attribute("OnTimer") || row.attribute("Timer"))
                transmit = true;
        }
    }
    FrameTable table(FrameLayout::of(transmit ? Direction::Transmit : Direction::Receive, FrameVariant::Extended));
    table.openDocument(doc, fileName, -1);
    // Only frames are known here, so communication stays empty and there are no registers to
    // resolve.
    ConfigurationFacts facts;
    facts.frames = frameFacts(table);
    return convFacts(facts);
}

QString convMapping(const pugi::xml_document &doc, const QString &fileName, Direction direction)
{
    ConfigurationFacts facts;
    for (const MappingRow &row : readMappingRows(doc, fileName, std::numeric_limits<std::int64_t>::max())) {
        RegisterFact reg;
        reg.direction = direction;
        const std::optional<std::int64_t> value = parseInt64(row.index);
        reg.indexValue = value && *value >= 0 ? *value : -1;
        reg.index = reg.indexValue >= 0 ? QString::number(reg.indexValue) : row.index;
        // Mapping rows count frames from 0 while register facts count from 1. With no frames to
        // resolve against, each placement names its frame by row.
        reg.framePosition = row.frameIndex + 1;
        reg.hiPart = row.hiPart;
        reg.loPart = row.loPart;
        if (direction == Direction::Transmit)
            reg.sendOnWrite = row.sendOnWrite == 1 ? 1 : 0;
        facts.registers.append(reg);
    }
    sortRegisters(facts.registers);
    return convFacts(facts);
}

// The text of an XML file of a configuration; nullopt when it is none.
std::optional<QString> convXml(const QByteArray &data, const QString &fileName)
{
    // Only data whose first non-blank content is '<' is parsed; text before it makes this return
    // nullopt, so the caller keeps the plain text.
    const qsizetype start = data.indexOf('<');
    if (start < 0 || !data.left(start).trimmed().isEmpty())
        return std::nullopt;
    pugi::xml_document doc;
    xml::loadBuffer(doc, data, fileName);
    const pugi::xml_node root = xml::firstNode(doc);
    const QLatin1String name(root.name());
    // The root element picks the converter; an unknown root gives nullopt, and the text is used as
    // it is.
    if (name == QLatin1String("Par_Gen"))
        return convFacts(
            ConfigurationFacts { {}, communicationFacts(readParGen(parGenRoot(doc, fileName))), {}, {}, false, {} });
    if (name == QLatin1String("COBID"))
        return convFrames(doc, fileName);
    if (name == QLatin1String(mappingRootName(Direction::Receive)))
        return convMapping(doc, fileName, Direction::Receive);
    if (name == QLatin1String(mappingRootName(Direction::Transmit)))
        return convMapping(doc, fileName, Direction::Transmit);
    return std::nullopt;
}

QString convBinary(const QByteArray &data, const QString &fileName)
{
    // A file of exactly the K60 size is taken as an image whatever its name. No bank is given, so
    // the bank-only values are absent.
    if (data.size() == ImageReader::K60Size) {
        const ImageModel model = ImageReader::readK60(data, fileName);
        return convFacts(factsOfImage(model, nullptr, fileName));
    }
    // A bank file must match both the size and the name. Its known values come first, followed by
    // its raw bytes.
    if (data.size() == BankParameters::Bank1Size && convEndsWith(fileName, "bank1.bin")) {
        const BankParameters b = BankParameters::readBank1(data, fileName);
        ConfigurationFacts facts;
        facts.communication = bankFacts(b);
        return convFacts(facts) + convBytes(data);
    }
    return convBytes(data);
}

} // namespace

QString textConversion(const QByteArray &data, const QString &fileName)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(data);
    // Text means valid UTF-8 with no NUL byte; anything else is handled as binary.
    const bool isText = !utf8.hasError() && !data.contains('\0');
    try {
        if (isText) {
            if (const std::optional<QString> converted = convXml(data, fileName))
                return *converted;
            return text;
        }
        return convBinary(data, fileName);
    } catch (const AppError &error) {
        // Still something to compare: what could not be read, and the file.
        const QString said = error.message() + u'\n';
        // Text files fall back to their decoded text, and binary ones to the hex dump of their
        // non-blank chunks.
        return said + (isText ? text : convBytes(data));
    }
}

} // namespace mw
