// A full frame table (250 extended receive frames with every attribute) opened
// into the model a frame table dialog holds, and saved again; the save also
// renumbers a mapping file of 2912 registers after the first frame is deleted.
#include "BenchSupport.h"
#include "frames/FrameTable.h"
#include "frames/RowProcedures.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

using namespace mw;
using bench::layout;
using bench::writeFile;

// Writes a frame table of MaxFrames extended frames, with Cob-IDs from 0x101 upward, and a mapping
// of 2912 registers that point at those frames. It keeps the bytes of both files so reset() can
// write them again.
class FullTable {
public:
    FullTable()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("cannot create a temporary folder");
        QByteArray frames = "<COBID>";
        for (int i = 1; i <= MaxFrames; ++i) {
            frames += "<row CobID=\"0x" + QByteArray::number(0x100 + i, 16)
                + "\" CobType=\"2.0B (29 bits)\" Dimensin=\"8\" TimeOut_Time=\"500\" TimeOut=\"Y\" RTR=\"Y\" "
                  "TimeRTR=\"100\" DefaultValues=\"1,2,3,4,5,6,7,8\" Mnemonic=\"Frame number "
                + QByteArray::number(i) + "\"/>";
        }
        frames += "</COBID><!--SW_VERSION = 2.001-->";
        QByteArray mapping = "<RInfoCob>";
        // NrPdo cycles from 1 to MaxFrames, so registers refer to every frame, the first one
        // included.
        for (int i = 0; i < 2912; ++i) {
            mapping += "<row Index=\"" + QByteArray::number(i) + "\" NrPdo=\"" + QByteArray::number(1 + i % MaxFrames)
                + "\" PosComp=\"18\"/>";
        }
        mapping += "</RInfoCob><!--SW_VERSION = 2.001-->";
        framesFile = m_dir.filePath("RCobDef.xml");
        mappingFile = m_dir.filePath("RInfoCob.xml");
        parGenFile = m_dir.filePath("ParGen.xml");
        m_frames = frames;
        m_mapping = mapping;
        reset();
        // The parameter file is written once here; reset() rewrites only the frame and mapping
        // files, which are the ones save writes.
        writeFile(parGenFile, "<ParGen><CANType>1</CANType></ParGen>");
    }

    // Const because it only rewrites the files from the kept bytes; calling it before an open
    // makes every iteration start from the same content.
    void reset() const
    {
        writeFile(framesFile, m_frames);
        writeFile(mappingFile, m_mapping);
    }

    QString framesFile;
    QString mappingFile;
    QString parGenFile;

private:
    QTemporaryDir m_dir;
    QByteArray m_frames;
    QByteArray m_mapping;
};

void BM_OpenFrameTable(benchmark::State &state)
{
    // A local object, so every benchmark run gets its own temporary folder.
    const FullTable files;
    FrameTable table(layout());
    for (auto _ : state) {
        table.open(files.parGenFile, files.framesFile);
        // Reading a cell of the last row keeps the open from being optimized away.
        benchmark::DoNotOptimize(table.grid().cell(MaxFrames, 1));
    }
}
BENCHMARK(BM_OpenFrameTable)->Unit(benchmark::kMillisecond);

void BM_SaveFrameTable(benchmark::State &state)
{
    const FullTable files;
    FrameTable table(layout());
    // Opened once before the loop, so only the save is timed; every iteration writes the same
    // table over the same two files.
    table.open(files.parGenFile, files.framesFile);
    for (auto _ : state)
        table.save(files.framesFile, files.mappingFile);
}
BENCHMARK(BM_SaveFrameTable)->Unit(benchmark::kMillisecond);

void BM_SaveFrameTableWithMovedFrames(benchmark::State &state)
{
    const FullTable files;
    FrameTable table(layout());
    for (auto _ : state) {
        // Reset, reopen and delete stay out of the timing. Without reset() each save would start
        // from the mapping the previous save already changed. Deleting row 1 gives every timed
        // save the same frames to move.
        state.PauseTiming();
        files.reset();
        table.open(files.parGenFile, files.framesFile);
        Delete_Row(1, table.grid());
        state.ResumeTiming();
        const FrameTable::SaveResult result = table.save(files.framesFile, files.mappingFile);
        benchmark::DoNotOptimize(result.mapping.moved);
    }
}
BENCHMARK(BM_SaveFrameTableWithMovedFrames)->Unit(benchmark::kMillisecond);

} // namespace
