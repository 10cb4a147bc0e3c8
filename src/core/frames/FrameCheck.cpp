/*
 * Checks the rows of a frame table against the ranges a CAN frame allows. frameRowFaults walks one
 * row and reports each bad cell to a callback, whose answer decides whether checking of that row
 * goes on. Controllo_dati keeps only the first fault, while frameTableFaults gathers every fault
 * of every row. FrameCheckResult turns a fault into a localized message built from the layout's
 * prefix, the row and the reason.
 */
#include "frames/FrameCheck.h"

#include "frames/FrameFile.h"
#include "frames/RowProcedures.h"
#include "localization/StringTable.h"
#include "text/TextUtil.h"

namespace mw {

namespace {

constexpr std::int64_t Max11Bit = 0x7FF;
constexpr std::int64_t Max29Bit = 0x1FFFFFFF;
constexpr std::int32_t MaxMilliseconds = 100000000;

// Case-insensitive, so "y" and "Y" both tick; blanks are not trimmed here, so callers trim where a
// cell may hold them.
bool ticked(const QString &cell)
{
    return cell.toUpper() == QLatin1String("Y");
}

bool within(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return value >= low && value <= high;
}

} // namespace

QString FrameCheckResult::message(const StringTable &strings) const
{
    return strings.say(phrase());
}

// An ok result gives an empty phrase; a fault joins the layout's prefix, the row number and the
// reason.
Phrase FrameCheckResult::phrase() const
{
    if (ok)
        return {};
    return Phrase::fixed(QStringLiteral("%1%2%3"), Phrase(prefix), row, Phrase(reason));
}

// refuse returns true to keep checking the row and false to stop at that cell.
void frameRowFaults(const TextGrid &grid, const FrameLayout &layout, int canType, int r,
    const std::function<bool(int column, Text reason)> &refuse)
{
    const int cobIdCol = layout.column(FrameField::CobId);
    const int dimCol = layout.column(FrameField::Dimension);
    // A blank or non-numeric cell becomes -1, which every range below rejects, so it is refused
    // rather than skipped.
    const std::int64_t cobId = intOrDefault64(grid.cell(r, cobIdCol), -1);
    // Without the extended layout there is no type column, so the bus-wide canType picks the
    // range: with 0, an identifier of 0x800 is refused, while any other canType allows up to
    // 0x1FFFFFFF.
    if (!layout.extended()) {
        if (canType == 0) {
            if (!within(cobId, 0, Max11Bit) && !refuse(cobIdCol, layout.cobId11))
                return;
        } else if (!within(cobId, 0, Max29Bit) && !refuse(cobIdCol, layout.cobId29)) {
            return;
        }
        if (!within(intOrDefault(grid.cell(r, dimCol), -1), 1, 8))
            refuse(dimCol, layout.dimension);
        return;
    }

    const int typeCol = layout.column(FrameField::Type);
    const QString &type = grid.cell(r, typeCol);
    if (trimBlanks(type).isEmpty() && !refuse(typeCol, layout.typeBlank))
        return;
    // Only the exact FrameType29 text selects 29 bits; any other type is checked as 11-bit.
    if (type == FrameType29) {
        if (!within(cobId, 0, Max29Bit) && !refuse(cobIdCol, layout.cobId29))
            return;
    } else if (!within(cobId, 0, Max11Bit) && !refuse(cobIdCol, layout.cobId11)) {
        return;
    }
    const std::int32_t dimension = intOrDefault(grid.cell(r, dimCol), -1);
    const bool dimensionValid = within(dimension, 1, 8);
    if (!dimensionValid && !refuse(dimCol, layout.dimension))
        return;

    if (layout.direction == Direction::Receive) {
        const int timeOutCol = layout.column(FrameField::TimeOut);
        const int timeRtrCol = layout.column(FrameField::TimeRtr);
        if (!within(intOrDefault(trimBlanks(grid.cell(r, timeOutCol)), -1), 0, MaxMilliseconds)
            && !refuse(timeOutCol, layout.timeOut))
            return;
        // With RTR ticked its time must be at least 1 ms, whereas the plain timeout above may be
        // 0.
        if (ticked(trimBlanks(grid.cell(r, layout.column(FrameField::Rtr))))
            && !within(intOrDefault(grid.cell(r, timeRtrCol), -1), 1, MaxMilliseconds)
            && !refuse(timeRtrCol, layout.timeRtr))
            return;
    } else {
        const int timerCol = layout.column(FrameField::Timer);
        if (ticked(grid.cell(r, layout.column(FrameField::OnTimer)))
            && !within(intOrDefault(grid.cell(r, timerCol), -1), 0, MaxMilliseconds) && !refuse(timerCol, layout.timer))
            return;
    }

    // The default values are checked against the dimension, so they are checked only when the
    // dimension lies in 1 to 8.
    if (!dimensionValid)
        return;
    const int defaultCol = layout.column(FrameField::DefaultValues);
    switch (Check_Default_Values(trimBlanks(grid.cell(r, defaultCol)), dimension)) {
    case 1:
        refuse(defaultCol, layout.defaultValueBad);
        break;
    case 2:
        refuse(defaultCol, layout.defaultValueCount);
        break;
    default:
        break;
    }
}

FrameCheckResult Controllo_dati(const TextGrid &grid, const FrameLayout &layout, int canType)
{
    const int frames = frameRowCount(grid, layout);
    FrameCheckResult first;
    // Rows are counted from 1; the loop ends once the callback has stored a fault, and its false
    // stops the rest of that row.
    for (int r = 1; r <= frames && first.ok; ++r) {
        frameRowFaults(grid, layout, canType, r, [&](int column, Text reason) {
            first = FrameCheckResult { false, r, column, layout.errorPrefix, reason };
            return false;
        });
    }
    return first;
}

QList<FrameCheckResult> frameTableFaults(const TextGrid &grid, const FrameLayout &layout, int canType)
{
    QList<FrameCheckResult> faults;
    const int frames = frameRowCount(grid, layout);
    for (int r = 1; r <= frames; ++r) {
        // Returning true keeps checking, so one row can give several faults.
        frameRowFaults(grid, layout, canType, r, [&](int column, Text reason) {
            faults.append(FrameCheckResult { false, r, column, layout.errorPrefix, reason });
            return true;
        });
    }
    return faults;
}

} // namespace mw
