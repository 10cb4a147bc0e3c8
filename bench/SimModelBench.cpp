// The converter model on the largest configuration (250 receive frames, 2912
// receive registers): frames into registers, and Modbus reads of 125
// registers. A 1 Mbit/s bus carries at most about 8,000 standard frames a
// second; the goal is at least 100 times that (800,000 frames/s) on one core.
#include "image/Clock.h"
#include "image/ImageBuilder.h"
#include "sim/ConverterModel.h"
#include "sim/ImageReader.h"
#include "sim/SimClock.h"
#include "support/LargestConfiguration.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

// The records of the largest configuration as the simulator reads them: built
// in memory and read back from the K60 image.
const mw::ImageModel &largestRecords()
{
    static const mw::ImageModel records = [] {
        QTemporaryDir dir;
        if (!dir.isValid())
            throw std::runtime_error("cannot create a temporary folder");
        mw::test::writeLargestConfiguration(dir.path());
        const mw::FixedClock clock = mw::FixedClock::fromEpochSeconds(1709820309);
        mw::ImageBuilder builder(dir.path(), clock);
        builder.Create_Bin();
        return mw::ImageReader::readK60(builder.Image_K60(), QStringLiteral("bank_K60.bin"));
    }();
    return records;
}

void BM_ModelFramesIntoRegisters(benchmark::State &state)
{
    const mw::ImageModel &records = largestRecords();
    mw::ManualSimClock clock;
    mw::ConverterModel model(records, mw::DeviceSwitches {}, clock);
    std::vector<mw::CanFrame> frames;
    for (std::uint32_t n = 0; n < records.ParGen.RCob_Count; ++n) {
        mw::CanFrame f;
        f.id = records.RCob_Table[n].Cob_ID;
        f.length = 8;
        for (int i = 0; i < 8; ++i)
            f.data[std::size_t(i)] = std::uint8_t(n + i);
        frames.push_back(f);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.receive(frames[next]));
        next = next + 1 == frames.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["goal_frames_per_s"] = 800000;
}
BENCHMARK(BM_ModelFramesIntoRegisters);

void BM_ModelRead125Registers(benchmark::State &state)
{
    mw::ManualSimClock clock;
    mw::ConverterModel model(largestRecords(), mw::DeviceSwitches {}, clock);
    const std::uint8_t request[] = { 3, 0, 0, 0, 125 };
    for (auto _ : state)
        benchmark::DoNotOptimize(model.answerPdu(request));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ModelRead125Registers);

} // namespace
