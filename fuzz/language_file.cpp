// The language file reader: decoding (byte-order marks, Windows-1252), line
// splitting and "STRn =text" parsing, as StringTable::Read_Language_File runs
// them. Property: every text read, written as its canonical line into a new
// file, reads back as the same entry.

#include "AppError.h"
#include "FuzzSupport.h"
#include "localization/LanguageFile.h"
#include "localization/StringTable.h"

#include <map>

namespace {

std::map<int, QString> readEntries(const QByteArray &bytes)
{
    std::map<int, QString> entries;
    const QString text = mw::decodeLanguageFile(bytes, QStringLiteral("fuzz.lng"));
    mw::forEachLanguageLine(text, [&](QStringView line) {
        if (std::optional<mw::LanguageLine> parsed = mw::parseLanguageLine(line, mw::StringTable::Size))
            entries[parsed->number] = parsed->text;
    });
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    std::map<int, QString> entries;
    try {
        entries = readEntries(input);
    } catch (const mw::AppError &) {
        return 0;
    }
    // The file a translator's tool would write: UTF-8 with a byte-order mark, CR LF.
    QByteArray written("\xEF\xBB\xBF");
    std::map<int, QString> expected;
    for (const auto &[number, text] : entries) {
        const std::optional<QString> line = mw::canonicalLanguageLine(number, text);
        if (!line)
            continue; // a text that no line can hold is refused, not mangled
        MW_FUZZ_CHECK(!line->contains(u'\n') && !line->contains(u'\r'), "a canonical line is one line");
        written += line->toUtf8() + "\r\n";
        expected[number] = text;
    }
    std::map<int, QString> readBack;
    try {
        readBack = readEntries(written);
    } catch (const mw::AppError &) {
        MW_FUZZ_CHECK(false, "a written language file decodes");
    }
    MW_FUZZ_CHECK(readBack == expected, "canonical lines read back as the same entries");
    return 0;
}
