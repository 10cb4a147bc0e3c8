/*
 * Exports frame-to-register mappings as semicolon-separated CSV in Windows-1252 and imports them
 * back, counting skipped lines by reason. Export walks the frames in order and writes one line per
 * register with the 1-based frame position; import splits lines with the language-file line
 * splitter, drops the first line as header, cuts each record into fields and files valid registers
 * under their frame. The summary turns the import counters into one message in a StringTable's
 * language.
 */
#include "mapping/MappingCsv.h"

#include "config/ConfigurationFiles.h"
#include "io/FileIO.h"
#include "localization/LanguageFile.h"
#include "text/TextUtil.h"

#include <QDir>

#include <utility>

namespace mw {

namespace {

// A CSV of the largest mapping is a few hundred kilobytes; anything far
// larger is not an export of this program.
constexpr qint64 MaxCsvBytes = 64ll * 1024 * 1024;

// Cuts one of the first three fields: the text before the next ";", the rest
// after it. Without a ";" the field is empty and the rest stays whole.
QString cutLeadingField(QString &rest)
{
    // Without ";" the rest stays untouched, so the next field sees the same text: the receive line
    // "5" gives index 0, position 0, high 0 and low 5, and is skipped for its frame.
    const qsizetype semicolon = rest.indexOf(u';');
    if (semicolon < 0)
        return {};
    QString field = trimBlanks(QStringView(rest).left(semicolon));
    rest = trimBlanks(QStringView(rest).mid(semicolon + 1));
    return field;
}

// Cuts a trailing field: the text before the next ";", or the whole rest.
QString cutTrailingField(QString &rest)
{
    const qsizetype semicolon = rest.indexOf(u';');
    // The last field takes whatever is left, so a missing final ";" is accepted: "3" and "3;" both
    // give "3".
    if (semicolon < 0)
        return std::exchange(rest, QString());
    QString field = trimBlanks(QStringView(rest).left(semicolon));
    rest = trimBlanks(QStringView(rest).mid(semicolon + 1));
    return field;
}

bool isByteSelection(std::int32_t v)
{
    // Byte selections run from 0 to MaxByteSelection inclusive.
    return v >= 0 && v <= MaxByteSelection;
}

} // namespace

QString mappingCsvHeader(Direction side)
{
    return side == Direction::Receive ? QStringLiteral("Index MODBUS;Index CAN Frame;High Byte;Low Byte;")
                                      : QStringLiteral("Index MODBUS;Index CAN Frame;High Byte;Low Byte;Send CAN;");
}

QString mappingCsvFileName(Direction side)
{
    return side == Direction::Receive ? ConfigurationFiles::RInfoCobCsv : ConfigurationFiles::TInfoCobCsv;
}

QByteArray encodeWindows1252(QStringView text)
{
    // Built once by decoding the 32 bytes 0x80..0x9F, so a character's index in this string is its
    // byte minus 0x80.
    static const QString high
        = decodeWindows1252(QByteArray("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"
                                       "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F",
            32));
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // ASCII and 0xA0..0xFF map to the byte of the same value; each UTF-16 unit is looked at
        // alone.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
        } else if (const qsizetype at = high.indexOf(c); at >= 0) {
            out.append(char(0x80 + at));
        } else {
            out.append('?');
        }
    }
    return out;
}

QByteArray mappingCsvData(const std::vector<TCAN_Frame> &frames, Direction side)
{
    QString text = mappingCsvHeader(side) + QStringLiteral("\r\n");
    for (std::size_t f = 0; f < frames.size(); ++f) {
        // Positions are 1-based; parseMappingCsv subtracts 1 to find the frame.
        const QString position = QString::number(f + 1);
        for (const TMod_Reg &reg : frames[f].Lista_Mod_Reg) {
            // Ind_Mod is written as stored, and every field, the last one too, ends in ";".
            text += reg.Ind_Mod + u';' + position + u';' + QString::number(reg.HiPart) + u';'
                + QString::number(reg.LoPart) + u';';
            if (side == Direction::Transmit)
                text += QString::number(reg.Write) + u';';
            text += QStringLiteral("\r\n");
        }
    }
    return encodeWindows1252(text);
}

void exportMappingCsv(const QString &path, const std::vector<TCAN_Frame> &frames, Direction side)
{
    writeFileAtomic(path, mappingCsvData(frames, side));
}

MappingCsvImport parseMappingCsv(const QByteArray &data, std::size_t frameCount, Direction side)
{
    MappingCsvImport result;
    // One list per frame, sized up front, so any position that passes the range check indexes a
    // valid entry.
    result.registers.resize(frameCount);
    const QString text = decodeWindows1252(data);
    bool header = true;
    forEachLanguageLine(text, [&](QStringView line) {
        // The first line is dropped whatever it holds, even a record.
        if (header) {
            header = false;
            return;
        }
        QString rest = trimBlanks(line);
        if (rest.isEmpty())
            return; // a blank line is no record
        // Counted before the checks, and each counted line lands in exactly one branch, so
        // linesRead equals imported plus skipped().
        ++result.linesRead;
        const std::int32_t index = intOrDefault(cutLeadingField(rest), 0);
        const std::int32_t position = intOrDefault(cutLeadingField(rest), 0);
        const std::int32_t high = intOrDefault(cutLeadingField(rest), 0);
        const std::int32_t low = intOrDefault(cutTrailingField(rest), 0);
        // Receive lines carry no send flag; it stays 0.
        const std::int32_t send = side == Direction::Transmit ? intOrDefault(cutTrailingField(rest), 0) : 0;

        // The checks run in this order and a line counts only for the first that fails.
        if (position < 1 || std::size_t(position) > frameCount) {
            ++result.frameOutOfRange;
        } else if (index < 0 || index > 65535) {
            ++result.indexOutOfRange;
        } else if (!isByteSelection(high) || !isByteSelection(low)) {
            ++result.byteOutOfRange;
        } else if (side == Direction::Transmit && send != 0 && send != 1) {
            ++result.sendFlagInvalid;
        } else {
            TMod_Reg reg;
            // The index is stored as the decimal text of the parsed number.
            reg.Ind_Mod = QString::number(index);
            reg.HiPart = high;
            reg.LoPart = low;
            reg.Write = send;
            result.registers[std::size_t(position - 1)].push_back(std::move(reg));
            ++result.imported;
        }
    });
    return result;
}

MappingCsvImport readMappingCsv(const QString &path, std::size_t frameCount, Direction side)
{
    return parseMappingCsv(readWholeFile(path, MaxCsvBytes), frameCount, side);
}

QString mappingCsvImportSummary(
    const MappingCsvImport &import, const QString &path, std::size_t frameCount, const StringTable &strings)
{
    // The summary line first, then one line for each reason that skipped at least one record.
    QString text = strings[Txt::CsvImportSummary].arg(QDir::toNativeSeparators(path), QString::number(import.linesRead),
        QString::number(import.imported), QString::number(import.skipped()));
    const auto reason = [&](int count, const QString &why) {
        if (count > 0)
            text += u'\n' + strings[Txt::CsvSkipped].arg(QString::number(count), why);
    };
    // With no frames every position is out of range, so a different reason text is used.
    reason(import.frameOutOfRange,
        frameCount == 0 ? strings[Txt::CsvNoFrame] : strings[Txt::CsvFrameOutOfRange].arg(QString::number(frameCount)));
    reason(import.indexOutOfRange, strings[Txt::CsvIndexOutOfRange]);
    reason(import.byteOutOfRange, strings[Txt::CsvByteOutOfRange]);
    reason(import.sendFlagInvalid, strings[Txt::CsvSendFlagInvalid]);
    return text;
}

} // namespace mw
