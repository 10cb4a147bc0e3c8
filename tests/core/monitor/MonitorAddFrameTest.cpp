/*
 * Tests addToReceiveTable, which appends an identifier seen on the bus to the receive frame table
 * in a configuration folder. A copied fixture folder provides the table; each refused request must
 * throw an AppError naming RCobDef.xml and leave the file unchanged byte for byte. An accepted
 * request appends a row after the existing ones and leaves the register mapping untouched.
 */
#include "monitor/MonitorAddFrame.h"

#include "AppError.h"
#include "support/ConfigFolder.h"

#include <gtest/gtest.h>

using namespace mw;
using namespace mw::test;

namespace {

// The basic fixture: receive frames 0x181 and 0x281, 11-bit identifiers.
TEST(MonitorAddFrame, AppendsAFrameInNoTableAndRefusesWhatTheTableCannotTake)
{
    ConfigFolder folder;
    folder.copyFixture();
    const QByteArray before = folder.read(QStringLiteral("RCobDef.xml"));
    const QByteArray mapping = folder.read(QStringLiteral("RInfoCob.xml"));
    const struct {
        std::uint32_t id;
        bool extended;
        int length;
        const char *says;
    } refused[] = {
        { 0x181, false, 8, "0x181 is already in the receive table (row 1)" },
        { 0x18FEF1FE, true, 8,
            "0x18FEF1FE is a 29-bit identifier, and the configuration takes 11-bit identifiers only" },
        { 0x300, false, 0, "0x300 has carried no data yet" },
    };
    // The refusals cover an identifier already in the table, a 29-bit identifier in an 11-bit
    // configuration, and a length of 0.
    for (const auto &c : refused) {
        SCOPED_TRACE(c.says);
        try {
            addToReceiveTable(folder.path(), c.id, c.extended, c.length);
            ADD_FAILURE() << "added";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String("RCobDef.xml"))) << e.message().toStdString();
            // Every refusal message ends by saying nothing was written, and the file is compared
            // with its earlier bytes to hold that.
            EXPECT_TRUE(e.message().endsWith(QLatin1String("(nothing was written)"))) << e.message().toStdString();
        }
        EXPECT_EQ(folder.read(QStringLiteral("RCobDef.xml")), before);
    }

    // Row 3 is 1-based and comes after the fixture's two rows.
    const AddedFrame added = addToReceiveTable(folder.path(), 0x300, false, 2);
    EXPECT_EQ(added.row, 3);
    EXPECT_TRUE(added.file.endsWith(QLatin1String("RCobDef.xml")));
    const QByteArray after = folder.read(QStringLiteral("RCobDef.xml"));
    // The table as the frame table dialog saves it: the rows before, then the new one.
    const qsizetype drive = after.indexOf("<row CobID=\"0x181\"");
    const qsizetype polled = after.indexOf("<row CobID=\"0x281\"");
    const qsizetype appended = after.indexOf("<row CobID=\"0x300\" Dimensin=\"2\" CobType=\"2.0A (11 bits)\"");
    EXPECT_TRUE(drive >= 0 && drive < polled && polled < appended) << after.toStdString();
    // The mapping is the table's own business: no register is added.
    EXPECT_EQ(folder.read(QStringLiteral("RInfoCob.xml")), mapping);
}

} // namespace
