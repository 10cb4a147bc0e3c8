// The candump log reader of meldwerk-sim --replay and meldwerk-cli monitor
// --replay. Properties: every line is either a frame or a named problem; a
// frame it reads, written again in the same format and read back, is the same
// frame; the bus monitor takes every frame read, with the log's own times
// (backwards, equal or far apart), and counts each once.

#include "sim/Candump.h"
#include "FuzzSupport.h"
#include "monitor/BusMonitor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const mw::CandumpLog log = mw::parseCandump(input, QStringLiteral("fuzz.log"));
    for (const QString &problem : log.problems)
        MW_FUZZ_CHECK(problem.startsWith(QLatin1String("fuzz.log, line ")), "a problem names the file and line");
    // A configuration with a frame of each kind the monitor tells apart.
    static const mw::ImageModel records = [] {
        mw::ImageModel m;
        m.ParGen.RCob_Count = 2;
        m.RCob_Table[0] = { 0x181, 100, 0, 8, 0, 0 };
        m.RCob_Table[1] = { 0x18FEF1FE | mw::TCob_Rec::ExtendedFlag, 0, 0, 4, 0, 0 };
        m.ParGen.TCob_Count = 1;
        m.TCob_Table[0] = { 0x201, 0, 100, 2, mw::TCob_Rec::SendOnTimer, 0 };
        m.ParGen.RInfo_Count = 1;
        m.RInfo_Table[0] = { 10, 0, 1, 2 };
        return m;
    }();
    mw::BusMonitor monitor(records, {}, 0);
    std::uint64_t last = 0;
    for (const mw::CandumpEntry &entry : log.entries) {
        last = std::uint64_t(entry.timeUs < 0 ? 0 : entry.timeUs / 1000);
        monitor.take(entry.frame, last);
        MW_FUZZ_CHECK(entry.frame.length <= 8, "at most 8 bytes");
        const QByteArray line = mw::candumpLine(entry.timeUs, QStringLiteral("can0"), entry.frame);
        const mw::CandumpLog again = mw::parseCandump(line, QStringLiteral("fuzz.log"));
        MW_FUZZ_CHECK(again.problems.isEmpty() && again.entries.size() == 1, "a written line reads back");
        MW_FUZZ_CHECK(again.entries[0].frame == entry.frame, "the same frame");
        MW_FUZZ_CHECK(again.entries[0].timeUs == entry.timeUs, "the same time");
    }
    MW_FUZZ_CHECK(monitor.framesSeen() == log.entries.size(), "every frame counted");
    std::uint64_t counted = 0;
    for (const mw::BusMonitor::Row &row : monitor.rows())
        counted += row.count;
    MW_FUZZ_CHECK(counted == log.entries.size(), "each frame in one row");
    for (const mw::BusMonitor::Finding &finding : monitor.findings(last))
        MW_FUZZ_CHECK(!finding.phrase.english().isEmpty(), "a finding says something");
    return 0;
}
