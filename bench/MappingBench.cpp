// The largest receive mapping the device takes: 2912 register rows over 250
// frames, loaded as the editor opens it and saved as OK writes it, plus its
// CSV export and import.
#include "BenchSupport.h"
#include "frames/MappingSources.h"
#include "mapping/MappingCsv.h"
#include "mapping/MappingFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

using namespace mw;
using bench::writeFile;

// Sizes of the fixture: 250 standard frames and 2912 register rows.
constexpr int Frames = 250;
constexpr int Rows = 2912;

// Writes the frame and mapping files once into a temporary folder; paths holds the three file
// paths that loadMapping is given.
class LargestMapping {
public:
    LargestMapping()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("cannot create a temporary folder");
        QByteArray frames = "<COBID>";
        for (int i = 0; i < Frames; ++i) {
            // The Cob-IDs are written in decimal here, from 256 upward, without a 0x prefix.
            frames += "<row CobID=\"" + QByteArray::number(0x100 + i)
                + "\" CobType=\"2.0A (11 bits)\" Dimensin=\"8\" TimeOut_Time=\"0\" TimeOut=\"N\" RTR=\"N\" "
                  "TimeRTR=\"\" DefaultValues=\"\" Mnemonic=\"Frame\"/>";
        }
        frames += "</COBID><!--SW_VERSION = 2.001-->";
        QByteArray mapping = "<RInfoCob>";
        for (int i = 0; i < Rows; ++i) {
            // Rows cycle through frames 1 to 250. PosComp is 16 times (i mod 8 plus 1), plus (i+1)
            // mod 9, so row 0 gives 17, row 7 gives 136 and row 8 gives 16.
            mapping += "<row Index=\"" + QByteArray::number(i) + "\" NrPdo=\"" + QByteArray::number(i % Frames + 1)
                + "\" PosComp=\"" + QByteArray::number(((i % 8) + 1) * 16 + (i + 1) % 9) + "\"/>";
        }
        mapping += "</RInfoCob><!--SW_VERSION = 2.001-->";
        writeFile(path("RCobDef.xml"), frames);
        writeFile(path("RInfoCob.xml"), mapping);
        paths = { path("ParGen.xml"), path("RCobDef.xml"), path("RInfoCob.xml") };
    }

    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    mw::MappingPaths paths;

private:
    QTemporaryDir m_dir;
};

// A function-local static: built on first use, shared by all three benchmarks, and its folder
// lasts until the program exits.
LargestMapping &largest()
{
    static LargestMapping mapping;
    return mapping;
}

void BM_LoadLargestReceiveMapping(benchmark::State &state)
{
    LargestMapping &m = largest();
    for (auto _ : state) {
        // Every iteration reads both files from disk again, so the time includes parsing.
        mw::LoadedMapping loaded = mw::loadMapping(mw::Direction::Receive, m.paths);
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadLargestReceiveMapping)->Unit(benchmark::kMillisecond);

void BM_SaveLargestReceiveMapping(benchmark::State &state)
{
    LargestMapping &m = largest();
    const mw::LoadedMapping loaded = mw::loadMapping(mw::Direction::Receive, m.paths);
    // The save goes to a new name, so RInfoCob.xml keeps the content that later loads expect.
    const QString out = m.path("RInfoCob.saved.xml");
    for (auto _ : state)
        mw::saveMappingFile(out, loaded.frames, mw::Direction::Receive);
}
BENCHMARK(BM_SaveLargestReceiveMapping)->Unit(benchmark::kMillisecond);

void BM_ExportAndImportLargestReceiveMapping(benchmark::State &state)
{
    LargestMapping &m = largest();
    const mw::LoadedMapping loaded = mw::loadMapping(mw::Direction::Receive, m.paths);
    const QString csv = m.path("RInfoCob.csv");
    for (auto _ : state) {
        mw::exportMappingCsv(csv, loaded.frames, mw::Direction::Receive);
        // Reads the file back against the loaded frame count; importing anything but all 2912 rows
        // fails the run.
        mw::MappingCsvImport import = mw::readMappingCsv(csv, loaded.frames.size(), mw::Direction::Receive);
        if (import.imported != Rows)
            state.SkipWithError("the import lost rows");
        benchmark::DoNotOptimize(import);
    }
}
BENCHMARK(BM_ExportAndImportLargestReceiveMapping)->Unit(benchmark::kMillisecond);

} // namespace
