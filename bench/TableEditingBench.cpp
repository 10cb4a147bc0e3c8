// The work behind one undo of a 250-row paste in a frame table (the rows put
// back and every refused cell marked again, messages included), and the
// marking of a full table whose every row is refused in several cells. Both
// run after each change while the user edits, so each must stay well within
// one frame at 60 Hz (16 ms).
#include "BenchSupport.h"
#include "frames/FrameCheck.h"
#include "frames/FrameTable.h"
#include "frames/GridTsv.h"
#include "localization/StringTable.h"

#include <benchmark/benchmark.h>

namespace {

using namespace mw;
using bench::layout;

// What a spreadsheet holds for 250 frames; every third row is refused in
// three cells (Cob-ID, dimension, time-out).
QString spreadsheetRows()
{
    QString text;
    for (int i = 1; i <= MaxFrames; ++i) {
        const bool bad = i % 3 == 0;
        text += QStringLiteral("0x%1\t2.0A (11 bits)\t%2\t%3\tY\t100\t1,2,3,4\tFrame number %4\r\n")
                    .arg(bad ? 0x800 + i : 0x100 + i, 0, 16)
                    .arg(bad ? 9 : 4)
                    .arg(bad ? QStringLiteral("-1") : QStringLiteral("500"))
                    .arg(i);
    }
    return text;
}

// The marks as the table shows them: cell and message.
int markAll(const FrameTable &table, const StringTable &strings)
{
    int length = 0;
    for (const FrameCheckResult &fault : frameTableFaults(table.grid(), table.layout(), table.canType()))
        length += int(fault.message(strings).size());
    return length;
}

void BM_UndoPasteOf250Rows(benchmark::State &state)
{
    StringTable strings;
    strings.Load_Default_Texts();
    FrameTable table(layout());
    const FrameTable::State before = table.state();
    applyGridPaste(table.grid(), planGridPaste(table.grid(), 1, parseTsv(spreadsheetRows())));
    const FrameTable::State after = table.state();
    bool undo = true;
    for (auto _ : state) {
        // Undo and redo in turn, so that every iteration changes all 250 rows.
        table.restore(undo ? before : after);
        benchmark::DoNotOptimize(markAll(table, strings));
        undo = !undo;
    }
}
BENCHMARK(BM_UndoPasteOf250Rows)->Unit(benchmark::kMillisecond);

void BM_MarkFullTable(benchmark::State &state)
{
    StringTable strings;
    strings.Load_Default_Texts();
    FrameTable table(layout());
    // Every row refused in four cells: Cob-ID, dimension, time-out, time RTR.
    for (int r = 1; r <= MaxFrames; ++r)
        table.grid().setRowTexts(r, { "0x900", "2.0A (11 bits)", "9", "-1", "Y", "0", "1,2,3", "m" });
    for (auto _ : state)
        benchmark::DoNotOptimize(markAll(table, strings));
    state.counters["marks"] = double(frameTableFaults(table.grid(), table.layout(), 0).size());
}
BENCHMARK(BM_MarkFullTable)->Unit(benchmark::kMillisecond);

void BM_PasteParseAndPlan250Rows(benchmark::State &state)
{
    const QString text = spreadsheetRows();
    FrameTable table(layout());
    for (auto _ : state) {
        const GridPaste paste = planGridPaste(table.grid(), 1, parseTsv(text));
        benchmark::DoNotOptimize(paste.rows.size());
    }
}
BENCHMARK(BM_PasteParseAndPlan250Rows)->Unit(benchmark::kMillisecond);

} // namespace
