// The device firmware (S-records), as the serial update reads it: the line
// reader, the record checks, and the merge of the configuration banks into
// the firmware. Properties: the line reader gives the same lines whatever its
// buffer size; a record the checks accept has the checksum Sx_Checksum gives
// and the address parseAddress reads; a merge that completes writes a
// firmware whose every record passes the checks and that has an end record.

#include "FeatureText.h"
#include "FuzzSupport.h"
#include "update/FirmwareMerge.h"
#include "update/Srec.h"

#include <QBuffer>
#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(const QByteArray &input, qsizetype bufferSize)
{
    // QBuffer takes a non-const QByteArray, and input is const.
    QByteArray copy = input;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    mw::srec::LineReader reader(buffer, bufferSize);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.next(line))
        lines.emplace_back(line);
    MW_FUZZ_CHECK(!reader.failed(), "a buffer reads without failure");
    MW_FUZZ_CHECK(reader.consumed() == input.size(), "the line reader consumes every byte");
    return lines;
}

void checkRecords(const QByteArray &input)
{
    // A 7-byte buffer makes most lines span several refills, so equal results show that lines are
    // joined across buffer boundaries.
    const std::vector<std::string> lines = linesOf(input, 4096);
    MW_FUZZ_CHECK(linesOf(input, 7) == lines, "a small buffer gives the same lines");
    for (const std::string &line : lines) {
        MW_FUZZ_CHECK(line.find('\n') == std::string::npos, "a line holds no line end");
        // Only lines that isRecord accepts must either parse or give a reason.
        if (!mw::srec::isRecord(line))
            continue;
        mw::srec::RecordInfo info;
        mw::Phrase problem;
        if (!mw::srec::parseRecord(line, info, &problem)) {
            MW_FUZZ_CHECK(!problem.isEmpty(), "a refused record says why");
            continue;
        }
        // The second reader must agree with parseRecord on both the type and the address.
        mw::srec::RecordInfo address;
        MW_FUZZ_CHECK(mw::srec::parseAddress(line, address, &problem), "an accepted record has an address");
        MW_FUZZ_CHECK(address.type == info.type && address.address == info.address, "both readers agree");
        // Trailing spaces and tabs are trimmed so that the last two characters are the checksum
        // digits; they are compared in upper case, so lower-case hex in the file still matches.
        std::string_view trimmed(line);
        while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t'))
            trimmed.remove_suffix(1);
        const QByteArray written = QByteArray(trimmed.substr(trimmed.size() - 2).data(), 2).toUpper();
        MW_FUZZ_CHECK(mw::srec::Sx_Checksum(trimmed) == written, "an accepted record carries its checksum");
    }
}

// The paths of the merge's firmware input, bank folder and output folder under the scratch folder.
struct Folders {
    QString firmware;
    QString banks;
    QString output;
};

const Folders &folders()
{
    // The folders and bank files are made once per process; each run only rewrites the firmware
    // file. Byte i of bank b is (7i + b) & 0xFF, so byte 3 of bank 2 is 23.
    static const Folders f = [] {
        Folders made;
        const QDir root(mw::fuzz::scratchDir());
        for (const char *name : { "firmware", "bin", "out" })
            root.mkpath(QString::fromLatin1(name));
        made.firmware
            = root.filePath(QStringLiteral("firmware/") + QString::fromLatin1(mw::FirmwareMerge::FirmwareName));
        made.banks = root.filePath(QStringLiteral("bin"));
        made.output = root.filePath(QStringLiteral("out"));
        for (int bank = 1; bank <= mw::FirmwareMerge::BankCount; ++bank) {
            QByteArray data(mw::FirmwareMerge::BankSize, '\0');
            for (int i = 0; i < data.size(); ++i)
                data[i] = char((i * 7 + bank) & 0xFF);
            mw::fuzz::writeFile(made.banks + QLatin1Char('/') + mw::FirmwareMerge::bankFileName(bank), data);
        }
        return made;
    }();
    return f;
}

void merge(const QByteArray &input)
{
    const Folders &f = folders();
    mw::fuzz::writeFile(f.firmware, input);
    mw::FirmwareMerge::Paths paths;
    paths.firmwareSource = f.firmware;
    paths.bankDir = f.banks;
    paths.outputDir = f.output;
    paths.resultName = QStringLiteral("New_") + QString::fromLatin1(mw::FirmwareMerge::FirmwareName);
    mw::FirmwareMerge merger(paths);
    // The previous run's result is removed so that the check that a stopped merge writes no result
    // sees only this run.
    QFile::remove(merger.resultPath());
    const mw::FirmwareMerge::Outcome outcome = merger.ExeModFileSx();
    if (!outcome.completed) {
        MW_FUZZ_CHECK(!outcome.message.isEmpty(), "a stopped merge says why");
        MW_FUZZ_CHECK(!QFile::exists(merger.resultPath()), "a stopped merge writes no result");
        return;
    }
    const mw::srec::FileSummary summary = mw::srec::scanFile(merger.resultPath());
    // A result whose only problem is SrecNoData is still accepted; any other problem fails the
    // check.
    MW_FUZZ_CHECK(summary.problem.isEmpty() || summary.problem == mw::Phrase(mw::Txt::SrecNoData),
        "a merged firmware holds well-formed records only");
    MW_FUZZ_CHECK(summary.hasEnd, "a merged firmware has an end record");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    // The same bytes go through both the record checks and the merge.
    checkRecords(input);
    merge(input);
    return 0;
}
