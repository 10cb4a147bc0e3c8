// The register map of the largest configuration (250 + 250 frames, about
// 6500 registers): checking it, reading the map with and without the check's
// findings, and writing each report.
#include "check/ConfigurationCheck.h"
#include "localization/StringTable.h"
#include "report/RegisterMap.h"
#include "report/RegisterMapReport.h"
#include "support/LargestConfiguration.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

struct MapFixture {
    // The members are constructed before this body runs, in declaration order. The body then
    // writes the folder, loads the default texts, and computes the check and a map with findings,
    // once.
    MapFixture()
    {
        if (!dir.isValid())
            throw std::runtime_error("cannot create a temporary folder");
        mw::test::writeLargestConfiguration(dir.path());
        strings.Load_Default_Texts();
        check = mw::checkConfiguration(dir.path());
        map = mw::readRegisterMap(dir.path(), mw::MapFindings::With);
    }
    QTemporaryDir dir;
    mw::StringTable strings;
    mw::ConfigurationCheck check;
    mw::RegisterMap map;
};

// Shared by all four benchmarks; the configuration is written on the first call.
const MapFixture &fixture()
{
    static const MapFixture f;
    return f;
}

void BM_CheckConfiguration(benchmark::State &state)
{
    const MapFixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(mw::checkConfiguration(f.dir.path()));
}
BENCHMARK(BM_CheckConfiguration)->Unit(benchmark::kMillisecond);

void BM_ReadRegisterMap(benchmark::State &state)
{
    const MapFixture &f = fixture();
    // Registered twice below, as findings=0 and findings=1, so reading with and without findings
    // appear side by side.
    const mw::MapFindings findings = state.range(0) ? mw::MapFindings::With : mw::MapFindings::Without;
    for (auto _ : state)
        benchmark::DoNotOptimize(mw::readRegisterMap(f.dir.path(), findings));
}
BENCHMARK(BM_ReadRegisterMap)->ArgName("findings")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RegisterMapHtml(benchmark::State &state)
{
    const MapFixture &f = fixture();
    for (auto _ : state) {
        // The map is rebuilt from the check's tables and findings in every iteration, so this time
        // covers building the map as well as writing the HTML.
        const mw::RegisterMap map = mw::buildRegisterMap(f.check.tables, f.check.findings);
        benchmark::DoNotOptimize(mw::registerMapHtml(map));
    }
    // The register count comes from the map read with findings in the fixture.
    state.counters["registers"] = double(f.map.registers.size());
}
BENCHMARK(BM_RegisterMapHtml)->Unit(benchmark::kMillisecond);

void BM_RegisterMapCsvJson(benchmark::State &state)
{
    const MapFixture &f = fixture();
    for (auto _ : state) {
        // Both outputs are written from the prebuilt map, so only the CSV and JSON writing is
        // timed.
        benchmark::DoNotOptimize(mw::registerMapCsv(f.map));
        benchmark::DoNotOptimize(mw::registerMapJson(f.map));
    }
}
BENCHMARK(BM_RegisterMapCsvJson)->Unit(benchmark::kMillisecond);

} // namespace
