// The candump log reader of meldwerk-sim --replay. Properties: every line is
// either a frame or a named problem; a frame it reads, written again in the
// same format and read back, is the same frame.

#include "sim/Candump.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const mw::CandumpLog log = mw::parseCandump(input, QStringLiteral("fuzz.log"));
    for (const QString &problem : log.problems)
        MW_FUZZ_CHECK(problem.startsWith(QLatin1String("fuzz.log, line ")), "a problem names the file and line");
    for (const mw::CandumpEntry &entry : log.entries) {
        MW_FUZZ_CHECK(entry.frame.length <= 8, "at most 8 bytes");
        const QByteArray line = mw::candumpLine(entry.timeUs, QStringLiteral("can0"), entry.frame);
        const mw::CandumpLog again = mw::parseCandump(line, QStringLiteral("fuzz.log"));
        MW_FUZZ_CHECK(again.problems.isEmpty() && again.entries.size() == 1, "a written line reads back");
        MW_FUZZ_CHECK(again.entries[0].frame == entry.frame, "the same frame");
        MW_FUZZ_CHECK(again.entries[0].timeUs == entry.timeUs, "the same time");
    }
    return 0;
}
