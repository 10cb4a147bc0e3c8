// The bus monitor on the largest configuration (250 receive and 250 transmit
// frames, 2912 receive and 3584 transmit registers): frames of the
// configuration, a few in no table and short ones, one after another. A
// 1 Mbit/s bus carries at most about 8,000 frames a second; the goal is at
// least 100 times that (800,000 frames/s) on one core. Beside it the window's
// and the table's work: the rows and findings of everything seen.
#include "monitor/BusMonitor.h"
#include "sim/SimSource.h"
#include "support/LargestConfiguration.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

const mw::SimSource &monBenchSource()
{
    static const mw::SimSource source = [] {
        QTemporaryDir dir;
        if (!dir.isValid())
            throw std::runtime_error("cannot create a temporary folder");
        mw::test::writeLargestConfiguration(dir.path());
        return mw::SimSource::load(dir.path());
    }();
    return source;
}

// Every frame of both tables, then 16 identifiers in no table and a short
// frame for every tenth receive frame.
std::vector<mw::CanFrame> monBenchFrames(const mw::ImageModel &records)
{
    std::vector<mw::CanFrame> frames;
    const auto add = [&frames](std::uint32_t id, int length, std::uint32_t seed) {
        mw::CanFrame f;
        f.id = id;
        f.length = std::uint8_t(length);
        for (int i = 0; i < length; ++i)
            f.data[std::size_t(i)] = std::uint8_t(seed + std::uint32_t(i));
        frames.push_back(f);
    };
    for (std::uint32_t n = 0; n < records.ParGen.RCob_Count; ++n) {
        add(records.RCob_Table[n].Cob_ID, 8, n);
        if (n % 10 == 0)
            add(records.RCob_Table[n].Cob_ID, 3, n);
    }
    for (std::uint32_t n = 0; n < records.ParGen.TCob_Count; ++n)
        add(records.TCob_Table[n].Cob_ID, 8, n);
    for (std::uint32_t n = 0; n < 16; ++n)
        add(0x600 + n, 8, n);
    return frames;
}

void BM_MonitorTakesFrames(benchmark::State &state)
{
    const mw::SimSource &source = monBenchSource();
    mw::BusMonitor monitor(source.records, source.switches, 0);
    const std::vector<mw::CanFrame> frames = monBenchFrames(source.records);
    std::size_t next = 0;
    std::uint64_t now = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(monitor.take(frames[next], now / 8));
        ++now;
        next = next + 1 == frames.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["goal_frames_per_s"] = 800000;
}
BENCHMARK(BM_MonitorTakesFrames);

// What a refresh of the window costs: every row with its registers and the
// findings, after each frame was seen.
void BM_MonitorRowsAndFindings(benchmark::State &state)
{
    const mw::SimSource &source = monBenchSource();
    mw::BusMonitor monitor(source.records, source.switches, 0);
    std::uint64_t now = 0;
    for (const mw::CanFrame &f : monBenchFrames(source.records))
        monitor.take(f, now++);
    for (auto _ : state) {
        benchmark::DoNotOptimize(monitor.rows());
        benchmark::DoNotOptimize(monitor.findings(now));
    }
}
BENCHMARK(BM_MonitorRowsAndFindings)->Unit(benchmark::kMillisecond);

} // namespace
