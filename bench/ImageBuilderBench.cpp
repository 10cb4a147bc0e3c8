// Building the largest configuration the device takes (see
// tests/support/LargestConfiguration.h). For whole-process timings of
// meldwerk-cli, bench/configurations.py writes the same folder.
#include "image/Clock.h"
#include "image/ImageBuilder.h"
#include "support/LargestConfiguration.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

// Files as the editors write them, in a temporary folder kept for the whole run.
class LargestConfiguration {
public:
    LargestConfiguration()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("cannot create a temporary folder");
        mw::test::writeLargestConfiguration(m_dir.path());
        QDir(m_dir.path()).mkdir("bin");
    }

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

const LargestConfiguration &configuration()
{
    static const LargestConfiguration config;
    return config;
}

const mw::FixedClock &clock()
{
    static const mw::FixedClock fixed = mw::FixedClock::fromEpochSeconds(1709820309);
    return fixed;
}

void BM_CreateBin(benchmark::State &state)
{
    mw::ImageBuilder builder(configuration().path(), clock());
    for (auto _ : state) {
        builder.Create_Bin();
        benchmark::DoNotOptimize(builder.Image_K60().constData());
    }
}
BENCHMARK(BM_CreateBin)->Unit(benchmark::kMillisecond);

void BM_SaveBin(benchmark::State &state)
{
    mw::ImageBuilder builder(configuration().path(), clock());
    builder.Create_Bin();
    for (auto _ : state)
        builder.Save_Bin();
    std::int64_t bytes = 0;
    for (const auto &file : builder.outputFiles())
        bytes += file.data.size();
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_SaveBin)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
