/*
 * Searches a frame grid for a Cob-ID or a Mnemonic, going round from the row after a given one.
 */
#include "frames/FrameFind.h"

#include "text/TextUtil.h"

#include <algorithm>

namespace mw {

FoundCell findFrame(const TextGrid &grid, const FrameLayout &layout, const QString &query, int afterRow)
{
    const QString text = trimBlanks(query);
    if (text.isEmpty())
        return {};
    const std::optional<std::int64_t> number = parseInt64(text);
    const int cobIdCol = layout.column(FrameField::CobId);
    const int mnemonicCol = layout.column(FrameField::Mnemonic);
    const int rows = grid.rowCount() - 1;
    for (int step = 1; step <= rows; ++step) {
        // Rows are visited in a circle: with 250 data rows and afterRow 250, step 1 gives (250 +
        // 0) % 250 + 1 = 1, so the search starts over at the top.
        const int r = (std::max(afterRow, 0) + step - 1) % rows + 1;
        if (number && parseInt64(trimBlanks(grid.cell(r, cobIdCol))) == number)
            return { r, cobIdCol };
        if (mnemonicCol > 0 && grid.cell(r, mnemonicCol).contains(text, Qt::CaseInsensitive))
            return { r, mnemonicCol };
    }
    return {};
}

} // namespace mw
