#include "frames/FrameCheck.h"

#include "frames/RowProcedures.h"
#include "localization/StringTable.h"
#include "text/TextUtil.h"

namespace mw {

namespace {

constexpr std::int64_t Max11Bit = 0x7FF;
constexpr std::int64_t Max29Bit = 0x1FFFFFFF;
constexpr std::int32_t MaxMilliseconds = 100000000;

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
    if (ok)
        return {};
    return strings[prefix] + QString::number(row) + strings[reason];
}

FrameCheckResult Controllo_dati(const TextGrid &grid, const FrameLayout &layout, int canType)
{
    const int cobIdCol = layout.column(FrameField::CobId);
    const int typeCol = layout.column(FrameField::Type);
    const int dimCol = layout.column(FrameField::Dimension);
    const int timeOutCol = layout.column(FrameField::TimeOut);
    const int rtrCol = layout.column(FrameField::Rtr);
    const int timeRtrCol = layout.column(FrameField::TimeRtr);
    const int onTimerCol = layout.column(FrameField::OnTimer);
    const int timerCol = layout.column(FrameField::Timer);
    const int defaultCol = layout.column(FrameField::DefaultValues);

    const int lastRow = std::min(grid.rowCount() - 1, MaxFrames);
    for (int r = 1; r <= lastRow; ++r) {
        auto fail = [&](int column, int reason) {
            return FrameCheckResult { false, r, column, layout.errorPrefix, reason };
        };
        const QString &cobIdText = grid.cell(r, cobIdCol);
        if (trimBlanks(cobIdText).isEmpty())
            break;

        const std::int64_t cobId = intOrDefault64(cobIdText, -1);
        if (!layout.extended()) {
            if (canType == 0) {
                if (!within(cobId, 0, Max11Bit))
                    return fail(cobIdCol, layout.cobId11);
            } else if (!within(cobId, 0, Max29Bit)) {
                return fail(cobIdCol, layout.cobId29);
            }
            if (!within(intOrDefault(grid.cell(r, dimCol), -1), 1, 8))
                return fail(dimCol, layout.dimension);
            continue;
        }

        const QString &type = grid.cell(r, typeCol);
        if (trimBlanks(type).isEmpty())
            return fail(typeCol, layout.typeBlank);
        if (type == FrameType29) {
            if (!within(cobId, 0, Max29Bit))
                return fail(cobIdCol, layout.cobId29);
        } else if (!within(cobId, 0, Max11Bit)) {
            return fail(cobIdCol, layout.cobId11);
        }
        const std::int32_t dimension = intOrDefault(grid.cell(r, dimCol), -1);
        if (!within(dimension, 1, 8))
            return fail(dimCol, layout.dimension);

        if (layout.direction == FrameDirection::Receive) {
            if (!within(intOrDefault(trimBlanks(grid.cell(r, timeOutCol)), -1), 0, MaxMilliseconds))
                return fail(timeOutCol, layout.timeOut);
            if (ticked(trimBlanks(grid.cell(r, rtrCol)))
                && !within(intOrDefault(grid.cell(r, timeRtrCol), -1), 1, MaxMilliseconds))
                return fail(timeRtrCol, layout.timeRtr);
        } else if (ticked(grid.cell(r, onTimerCol))
            && !within(intOrDefault(grid.cell(r, timerCol), -1), 0, MaxMilliseconds)) {
            return fail(timerCol, layout.timer);
        }

        switch (Check_Default_Values(trimBlanks(grid.cell(r, defaultCol)), dimension)) {
        case 1:
            return fail(defaultCol, layout.defaultValueBad);
        case 2:
            return fail(defaultCol, layout.defaultValueCount);
        default:
            break;
        }
    }
    return {};
}

} // namespace mw
