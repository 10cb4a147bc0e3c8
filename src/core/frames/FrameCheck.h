#pragma once

#include "Phrase.h"
#include "frames/FrameLayout.h"
#include "frames/TextGrid.h"

#include <QList>
#include <QString>
#include <functional>

namespace mw {

class StringTable;

// The first fault of a frame table: where it is and which texts tell it.
struct FrameCheckResult {
    bool ok = true;
    int row = 0; // data row, 1-based
    int column = 0; // grid column of the faulty cell
    Text prefix {}; // the text in front of the row number ("Error row ")
    Text reason {}; // the text after it

    // The message as the user reads it: prefix, row number, reason.
    QString message(const StringTable &strings) const;
    // The same, to be said later in whatever language is current then.
    Phrase phrase() const;
};

// Checks the frames (the rows down to the first blank Cob-ID) and stops at
// the first fault. `canType` is the configuration's CAN type; the basic
// tables check every Cob-ID against it, the extended ones against each
// row's type.
FrameCheckResult Controllo_dati(const TextGrid &grid, const FrameLayout &layout, int canType);

// The rules of that check for one data row, in the order the check tests
// them: `refuse` hears the column and the reason of each refused cell and
// returns false to stop. A rule that needs a value refused before (the
// default values need a valid dimension) is not tested.
void frameRowFaults(const TextGrid &grid, const FrameLayout &layout, int canType, int row,
    const std::function<bool(int column, Text reason)> &refuse);

// Every cell the check would refuse, row by row over the rows it checks;
// the first of each row is the one the check names for that row.
QList<FrameCheckResult> frameTableFaults(const TextGrid &grid, const FrameLayout &layout, int canType);

} // namespace mw
