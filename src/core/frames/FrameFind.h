#pragma once

#include "frames/FrameLayout.h"
#include "frames/TextGrid.h"

#include <QString>

namespace mw {

// A cell that a search found; row 0 when nothing matches.
struct FoundCell {
    int row = 0;
    int column = 0;
};

// The next data row after `afterRow` (from the top again after the last row)
// whose Cob-ID is the number the query reads as (in any notation the table
// accepts: 100, 0x64, $64) or whose Mnemonic contains the query's text, case
// ignored. A search that goes all the way round finds `afterRow` itself last.
FoundCell findFrame(const TextGrid &grid, const FrameLayout &layout, const QString &query, int afterRow);

} // namespace mw
