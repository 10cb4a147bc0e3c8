/*
 * Tests Controllo_dati, the row-by-row check of a frame table, for both directions and both
 * layouts. runCases fills a fresh grid with a known-good row 1 and the case's row 2, then runs the
 * check with the case's CAN type. A passing case must report ok. A failing case must report row 2,
 * the table's prefix text, the expected reason and the 1-based column. The last test turns a
 * result into its shown message and shows that all 250 rows are checked when no Cob-ID is blank.
 */
#include "frames/FrameCheck.h"
#include "Text.h"
#include "localization/StringTable.h"
#include "support/TextPrinter.h"

#include <gtest/gtest.h>

#include <optional>

namespace mw {
namespace {

// canType matters only to the basic layouts, where 0 means 11-bit and any other value 29-bit.
// column is 0 for passing cases.
struct CheckCase {
    const char *name;
    int canType;
    QStringList row; // row 2 of the table; row 1 is a valid frame
    std::optional<Text> reason; // none: passes
    int column;
};

// Lets case lists read "Passes" where no reason is expected.
constexpr std::nullopt_t Passes = std::nullopt;

void runCases(
    Direction direction, FrameVariant variant, const QStringList &valid, const QList<CheckCase> &cases, Text prefix)
{
    const FrameLayout &layout = FrameLayout::of(direction, variant);
    for (const CheckCase &c : cases) {
        // A new grid for each case, so no row from an earlier case is left behind.
        TextGrid grid(FrameTableRows, layout.kinds());
        grid.setRowTexts(1, valid);
        grid.setRowTexts(2, c.row);
        const FrameCheckResult result = Controllo_dati(grid, layout, c.canType);
        // No reason means the row must pass; on failure the reason is printed to show why.
        if (!c.reason) {
            EXPECT_TRUE(result.ok) << c.name << ": reason " << testing::PrintToString(result.reason);
            continue;
        }
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.row, 2) << c.name;
        EXPECT_EQ(result.prefix, prefix) << c.name;
        EXPECT_EQ(result.reason, c.reason) << c.name;
        EXPECT_EQ(result.column, c.column) << c.name;
    }
}

// Limits by example: 0x7FF (2047) passes and 2048 fails on 11 bits. 0x1FFFFFFF passes and
// 536870912 (2^29) fails on 29 bits. 4294967296 must fail rather than wrap around. Leading blanks
// are accepted, but a trailing blank makes the Cob-ID no number.
TEST(FrameCheck, ReceiveBasicChecksCobIdAgainstTheConfigurationsType)
{
    runCases(Direction::Receive, FrameVariant::Basic, { "1", "8", "" },
        {
            { "11-bit top", 0, { "0x7FF", "1", "" }, Passes, 0 },
            { "11-bit over", 0, { "2048", "1", "" }, Text::RecFramesCobIDMustBetween0, 1 },
            { "11-bit negative", 0, { "-1", "1", "" }, Text::RecFramesCobIDMustBetween0, 1 },
            { "leading blanks pass", 0, { "  5", "1", "" }, Passes, 0 },
            { "trailing blank is no number", 0, { "5 ", "1", "" }, Text::RecFramesCobIDMustBetween0, 1 },
            { "29-bit top", 1, { "0x1FFFFFFF", "8", "" }, Passes, 0 },
            { "29-bit over", 1, { "536870912", "8", "" }, Text::RecFramesCobIDMustBetween0x00000000, 1 },
            { "any non-zero type is 29-bit", 2, { "0x800", "8", "" }, Passes, 0 },
            { "64-bit value", 1, { "4294967296", "8", "" }, Text::RecFramesCobIDMustBetween0x00000000, 1 },
            { "dimension 0", 0, { "1", "0", "" }, Text::RecFramesDimensionMustBetween18, 2 },
            { "dimension 9", 0, { "1", "9", "" }, Text::RecFramesDimensionMustBetween18, 2 },
            { "dimension blank", 0, { "1", "", "" }, Text::RecFramesDimensionMustBetween18, 2 },
            // The first blank Cob-ID ends the table; nothing below is looked at.
            { "blank Cob-ID", 0, { " ", "junk", "" }, Passes, 0 },
        },
        Text::RecFramesErrorRow);
}

// In the extended layout, the row's own Type column chooses the Cob-ID width. Only the exact text
// "2.0B (29 bits)" counts as 29-bit, so "2.0b (29 bits)" is checked as 11-bit. Time-outs are
// trimmed and must lie in 0 to 100000000; blank fails. RTR "Y" is trimmed and case-insensitive,
// and then needs an RTR time of at least 1. Default values must match the dimension in count, and
// each must be at most 255 (0xFF passes).
TEST(FrameCheck, ReceiveExtendedChecksEveryFieldInOrder)
{
    const QString a = QStringLiteral("2.0A (11 bits)");
    const QString b = QStringLiteral("2.0B (29 bits)");
    const QStringList valid { "1", a, "8", "0", "N", "", "", "" };
    runCases(Direction::Receive, FrameVariant::Extended, valid,
        {
            { "0x7FF 11-bit", 0, { "0x7FF", a, "1", "0", "", "", "", "" }, Passes, 0 },
            { "0x800 11-bit", 0, { "0x800", a, "1", "0", "", "", "", "" }, Text::RecFramesCobIDMustBetween0155, 1 },
            { "0x800 29-bit", 0, { "0x800", b, "1", "0", "", "", "", "" }, Passes, 0 },
            { "2^29 29-bit", 0, { "536870912", b, "1", "0", "", "", "", "" },
                Text::RecFramesCobIDMustBetween0x00000000154, 1 },
            { "abc 11-bit", 0, { "abc", a, "1", "0", "", "", "", "" }, Text::RecFramesCobIDMustBetween0155, 1 },
            { "abc 29-bit", 0, { "abc", b, "1", "0", "", "", "", "" }, Text::RecFramesCobIDMustBetween0x00000000154,
                1 },
            { "type blank", 0, { "1", " ", "1", "0", "", "", "", "" }, Text::RecFramesTypeMustOr20A, 2 },
            { "other type text is 11-bit", 0, { "0x800", "2.0b (29 bits)", "1", "0", "", "", "", "" },
                Text::RecFramesCobIDMustBetween0155, 1 },
            { "dimension", 0, { "1", a, "9", "0", "", "", "", "" }, Text::RecFramesDimensionMustBetween18156, 3 },
            { "timeout 0", 0, { "1", a, "1", "0", "", "", "", "" }, Passes, 0 },
            { "timeout trimmed", 0, { "1", a, "1", " 500 ", "", "", "", "" }, Passes, 0 },
            { "timeout top", 0, { "1", a, "1", "100000000", "", "", "", "" }, Passes, 0 },
            { "timeout over", 0, { "1", a, "1", "100000001", "", "", "", "" },
                Text::RecFramesTimeOutMustBetween0100000000ms, 4 },
            { "timeout blank", 0, { "1", a, "1", "", "", "", "", "" }, Text::RecFramesTimeOutMustBetween0100000000ms,
                4 },
            { "rtr with 0", 0, { "1", a, "1", "0", "Y", "0", "", "" }, Text::FramesTimeRTRMustBetween1, 6 },
            { "rtr lower case", 0, { "1", a, "1", "0", " y ", "", "", "" }, Text::FramesTimeRTRMustBetween1, 6 },
            { "rtr with 1", 0, { "1", a, "1", "0", "Y", "1", "", "" }, Passes, 0 },
            { "no rtr, time 0", 0, { "1", a, "1", "0", "N", "0", "", "" }, Passes, 0 },
            { "defaults count", 0, { "1", a, "2", "0", "N", "", "1,2,3", "" },
                Text::FramesDefaultValuesDimensionCANFrame, 7 },
            { "defaults range", 0, { "1", a, "2", "0", "N", "", "1,2,300", "" }, Text::FramesDefaultValuesLeastByteNot,
                7 },
            { "defaults empty", 0, { "1", a, "2", "0", "N", "", "  ", "" }, Passes, 0 },
            { "defaults right", 0, { "1", a, "2", "0", "N", "", " 1, 0xFF ", "" }, Passes, 0 },
        },
        Text::RecFramesErrorRow152);
}

// The basic transmit check ignores the RTR column entirely. The extended one checks the timer only
// when On Timer is exactly "Y" or "y", untrimmed. A ticked timer must then be a number of at least
// 0.
TEST(FrameCheck, TransmitTables)
{
    runCases(Direction::Transmit, FrameVariant::Basic, { "1", "8", "", "" },
        {
            { "11-bit over", 0, { "0x800", "1", "Y", "" }, Text::TraFramesCobIDMustBetween0, 1 },
            { "29-bit over", 1, { "0x20000000", "1", "", "" }, Text::TraFramesCobIDMustBetween0x00000000, 1 },
            { "dimension", 0, { "1", "x", "", "" }, Text::TraFramesDimensionMustBetween18, 2 },
            { "rtr not checked", 0, { "1", "1", "junk", "" }, Passes, 0 },
        },
        Text::TraFramesErrorRow);

    const QString a = QStringLiteral("2.0A (11 bits)");
    const QString b = QStringLiteral("2.0B (29 bits)");
    runCases(Direction::Transmit, FrameVariant::Extended, { "1", a, "8", "", "", "", "", "", "" },
        {
            { "type blank", 0, { "1", "", "1", "", "", "", "", "", "" }, Text::TraFramesTypeMustOr20A, 2 },
            { "29-bit over", 0, { "0x20000000", b, "1", "", "", "", "", "", "" },
                Text::TraFramesCobIDMustBetween0x00000000214, 1 },
            { "11-bit over", 0, { "2048", a, "1", "", "", "", "", "", "" }, Text::TraFramesCobIDMustBetween0215, 1 },
            { "dimension", 0, { "1", a, "0", "", "", "", "", "", "" }, Text::TraFramesDimensionMustBetween18216, 3 },
            { "timer 0", 0, { "1", a, "1", "", "", "Y", "0", "", "" }, Passes, 0 },
            { "timer blank", 0, { "1", a, "1", "", "", "Y", "", "", "" }, Text::TraFramesTimerMsMustBetween0, 7 },
            { "timer lower-case y", 0, { "1", a, "1", "", "", "y", "-5", "", "" }, Text::TraFramesTimerMsMustBetween0,
                7 },
            // On Timer is not trimmed: " Y" is not ticked.
            { "timer not ticked", 0, { "1", a, "1", "", "", " Y", "abc", "", "" }, Passes, 0 },
            { "timer off, abc", 0, { "1", a, "1", "", "", "N", "abc", "", "" }, Passes, 0 },
            { "defaults 3 vs 2", 0, { "1", a, "3", "", "", "", "", "0,0", "" },
                Text::FramesDefaultValuesDimensionCANFrame491, 8 },
            { "defaults bad last", 0, { "1", a, "2", "", "", "", "", "1,2,256", "" },
                Text::FramesDefaultValuesLeastByteNot490, 8 },
        },
        Text::TraFramesErrorRow212);
}

TEST(FrameCheck, TheMessageIsPrefixRowAndReason)
{
    StringTable strings;
    strings.Load_Default_Texts();
    const FrameLayout &layout = FrameLayout::of(Direction::Receive, FrameVariant::Basic);
    TextGrid grid(FrameTableRows, layout.kinds());
    grid.setRowTexts(1, { "1", "8", "" });
    grid.setRowTexts(2, { "2", "8", "" });
    grid.setRowTexts(3, { "0x800", "8", "" });
    const FrameCheckResult result = Controllo_dati(grid, layout, 0);
    // The message joins the table's prefix, the 1-based row and the reason text from the default
    // string table. Row 3 is the first bad row, since rows 1 and 2 are valid.
    EXPECT_EQ(result.message(strings), "Error row 3!! Cob-ID must be between 0 and 2048");

    // With no blank Cob-ID every one of the 250 rows is a frame.
    for (int r = 1; r <= MaxFrames; ++r)
        grid.setRowTexts(r, { "1", "8", "" });
    // Only the last row is made bad (dimension 0). A result of row 250 shows the check reached the
    // end of the table instead of stopping early.
    grid.setCell(250, 2, QStringLiteral("0"));
    EXPECT_EQ(Controllo_dati(grid, layout, 0).row, 250);
}

} // namespace
} // namespace mw
