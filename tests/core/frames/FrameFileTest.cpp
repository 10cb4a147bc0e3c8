/*
 * Tests how a frame table writes itself as XML and reads itself back for all four layouts, receive
 * and transmit, basic and extended. opened parses bytes and hands the document to openDocument
 * with a CAN type; frameFileData writes the grid back out. The tests cover each layout's attribute
 * order and trailing comment, defaults for missing optional attributes, and files passed between
 * basic and extended tables. They also cover the 250-row limit and the errors for missing
 * attributes or content before the root. The last test shows which layouts read the CAN type from
 * the settings file given to open.
 */
#include "frames/FrameFile.h"
#include "AppError.h"
#include "frames/FrameTable.h"
#include "support/TempDir.h"
#include "xml/Xml.h"

#include <QDir>
#include <gtest/gtest.h>

namespace mw {
namespace {

using test::TempDir;

const FrameLayout &layoutOf(Direction d, FrameVariant v)
{
    return FrameLayout::of(d, v);
}

// References to the four layouts, shared by every test below.
const FrameLayout &RecBasic = layoutOf(Direction::Receive, FrameVariant::Basic);
const FrameLayout &RecExt = layoutOf(Direction::Receive, FrameVariant::Extended);
const FrameLayout &TraBasic = layoutOf(Direction::Transmit, FrameVariant::Basic);
const FrameLayout &TraExt = layoutOf(Direction::Transmit, FrameVariant::Extended);

// Opens `bytes` as the frame file of a table of `layout` with this CAN type.
FrameTable opened(const FrameLayout &layout, const QByteArray &bytes, int canType = 0)
{
    FrameTable table(layout);
    pugi::xml_document doc;
    // The file name is passed along so that error messages can name it, as the missing-attribute
    // test shows.
    xml::loadBuffer(doc, bytes, QStringLiteral("RCobDef.xml"));
    table.openDocument(doc, QStringLiteral("RCobDef.xml"), canType);
    return table;
}

TEST(FrameFile, EachVariantWritesItsAttributeOrderAndComment)
{
    // Each case fills row 1 of a table opened from an empty root and compares the written bytes
    // exactly. Attribute order differs per layout. "&" and "<" are escaped, but ">" is left as is.
    // The extended transmit layout alone writes no trailing comment. The basic receive file writes
    // its type from the CAN type (1 gives 29-bit). The basic transmit file writes fixed N, N and 0
    // for the trigger attributes.
    const struct {
        const FrameLayout *layout;
        int canType;
        QStringList cells;
        QByteArray file;
    } cases[] = {
        { &RecExt, 0, { "0x181", "2.0B (29 bits)", "4", "500", "Y", "100", "1,2,3,4", "Engine & <rpm>" },
            "<COBID><row CobID=\"0x181\" CobType=\"2.0B (29 bits)\" Dimensin=\"4\" TimeOut_Time=\"500\" TimeOut=\"Y\" "
            "RTR=\"Y\" TimeRTR=\"100\" DefaultValues=\"1,2,3,4\" Mnemonic=\"Engine &amp; &lt;rpm>\"/></COBID>"
            "<!--SW_VERSION = 2.001-->" },
        // TimeOut "0" or not a number: no time-out; a never-touched check box stays empty.
        { &RecExt, 0, { " 7", "2.0A (11 bits)", "1", "abc", "", "", "", "" },
            "<COBID><row CobID=\" 7\" CobType=\"2.0A (11 bits)\" Dimensin=\"1\" TimeOut_Time=\"abc\" TimeOut=\"N\" "
            "RTR=\"\" TimeRTR=\"\" DefaultValues=\"\" Mnemonic=\"\"/></COBID><!--SW_VERSION = 2.001-->" },
        { &RecBasic, 1, { "0x181", "4", "Engine" },
            "<COBID><row CobID=\"0x181\" Dimensin=\"4\" CobType=\"2.0B (29 bits)\" Mnemonic=\"Engine\"/></COBID>"
            "<!--SW_VERSION = 2.001-->" },
        { &RecBasic, 0, { "5", "8", "" },
            "<COBID><row CobID=\"5\" Dimensin=\"8\" CobType=\"2.0A (11 bits)\" Mnemonic=\"\"/></COBID>"
            "<!--SW_VERSION = 2.001-->" },
        { &TraBasic, 0, { "0x201", "2", "Y", "Valve" },
            "<COBID><row CobID=\"0x201\" CobType=\"2.0A (11 bits)\" Dimensin=\"2\" RTR=\"Y\" OnChange=\"N\" "
            "OnTimer=\"N\" Timer=\"0\" Mnemonic=\"Valve\"/></COBID><!--SW_VERSION = 2.001-->" },
        { &TraExt, 0, { "0x201", "2.0A (11 bits)", "2", "Y", "N", "Y", "250", "1,2", "Valve" },
            "<COBID><row CobID=\"0x201\" CobType=\"2.0A (11 bits)\" Dimensin=\"2\" RTR=\"Y\" OnChange=\"N\" "
            "OnTimer=\"Y\" Timer=\"250\" DefaultValues=\"1,2\" Mnemonic=\"Valve\"/></COBID>" },
    };
    for (const auto &c : cases) {
        // Opening an empty root gives the table its CAN type before the row is filled.
        FrameTable table = opened(*c.layout, "<COBID/>", c.canType);
        table.grid().setRowTexts(1, c.cells);
        EXPECT_EQ(table.frameFileData(), c.file) << c.cells.join('|').toStdString();
    }
}

TEST(FrameFile, AnEmptyTableWritesTheRootAloneAndTheCommentWhereTheVariantHasOne)
{
    // Even with no rows, the root is written; the comment is written exactly where filled tables
    // write it.
    EXPECT_EQ(FrameTable(RecBasic).frameFileData(), "<COBID/><!--SW_VERSION = 2.001-->");
    EXPECT_EQ(FrameTable(RecExt).frameFileData(), "<COBID/><!--SW_VERSION = 2.001-->");
    EXPECT_EQ(FrameTable(TraBasic).frameFileData(), "<COBID/><!--SW_VERSION = 2.001-->");
    EXPECT_EQ(FrameTable(TraExt).frameFileData(), "<COBID/>");
}

TEST(FrameFile, OnlyTheRowsDownToTheFirstBlankCobIdAreFrames)
{
    FrameTable table(RecBasic);
    table.grid().setRowTexts(1, { "1", "8", "a" });
    table.grid().setRowTexts(2, { "2", "8", "b" });
    // A Cob-ID of a single blank counts as blank, so rows 3 and 4 are not written, and both come
    // back empty on reread.
    table.grid().setRowTexts(3, { " ", "8", "c" });
    table.grid().setRowTexts(4, { "4", "8", "d" });
    const FrameTable reread = opened(RecBasic, table.frameFileData());
    EXPECT_EQ(reread.grid().cell(2, 1), "2");
    EXPECT_EQ(reread.grid().cell(3, 1), "");
    EXPECT_EQ(reread.grid().cell(4, 1), "");
}

// Missing optional attributes get per-layout defaults. The extended receive type follows the CAN
// type: 1 gives 29-bit, while -1 and 2 give 11-bit. The extended transmit type is always 11-bit.
TEST(FrameFile, AbsentOptionalAttributesTakeEachVariantsDefaults)
{
    const QByteArray bare = "<COBID><row CobID=\"1\" Dimensin=\"2\" Mnemonic=\"m\"/></COBID>";
    // Receive, extended: the type follows the CAN type (1 means 29-bit, anything else 11-bit).
    EXPECT_EQ(opened(RecExt, bare, 1).grid().rowTexts(1),
        (QStringList { "1", "2.0B (29 bits)", "2", "0", "N", "", "", "m" }));
    EXPECT_EQ(opened(RecExt, bare, -1).grid().cell(1, 2), "2.0A (11 bits)");
    EXPECT_EQ(opened(RecExt, bare, 2).grid().cell(1, 2), "2.0A (11 bits)");
    // Transmit, extended: 11-bit whatever the configuration says.
    EXPECT_EQ(opened(TraExt, bare, 1).grid().rowTexts(1),
        (QStringList { "1", "2.0A (11 bits)", "2", "N", "N", "N", "0", "", "m" }));
    EXPECT_EQ(opened(TraBasic, bare).grid().rowTexts(1), (QStringList { "1", "2", "N", "m" }));
    // Values are taken as they stand, without checking.
    EXPECT_EQ(
        opened(RecBasic, "<COBID><row Mnemonic=\" x \" Dimensin=\"99\" CobID=\"zz\"/></COBID>").grid().rowTexts(1),
        (QStringList { "zz", "99", " x " }));
}

TEST(FrameFile, CrossVariantFilesKeepWhatTheOtherVariantUnderstands)
{
    // Receive: written by the basic table, opened and saved by the extended one.
    FrameTable basic(RecBasic);
    basic.grid().setRowTexts(1, { "0x100", "3", "Speed" });
    // CAN type -1 gives the 11-bit type; the reopened row then passes the extended check.
    FrameTable ext = opened(RecExt, basic.frameFileData(), -1);
    EXPECT_EQ(ext.grid().rowTexts(1), (QStringList { "0x100", "2.0A (11 bits)", "3", "0", "N", "", "", "Speed" }));
    EXPECT_TRUE(ext.check().ok);
    EXPECT_EQ(ext.frameFileData(),
        "<COBID><row CobID=\"0x100\" CobType=\"2.0A (11 bits)\" Dimensin=\"3\" TimeOut_Time=\"0\" TimeOut=\"N\" "
        "RTR=\"N\" TimeRTR=\"\" DefaultValues=\"\" Mnemonic=\"Speed\"/></COBID><!--SW_VERSION = 2.001-->");

    // And back: the basic table keeps four attributes, the type from the CAN type.
    ext.grid().setRowTexts(1, { "0x100", "2.0A (11 bits)", "3", "500", "Y", "10", "1,2,3", "Speed" });
    // With CAN type 1, the basic table writes the 29-bit type even though the row says 2.0A.
    // Time-out, RTR and default values are not kept.
    const FrameTable back = opened(RecBasic, ext.frameFileData(), 1);
    EXPECT_EQ(back.frameFileData(),
        "<COBID><row CobID=\"0x100\" Dimensin=\"3\" CobType=\"2.0B (29 bits)\" Mnemonic=\"Speed\"/></COBID>"
        "<!--SW_VERSION = 2.001-->");

    // Transmit: the basic table resets the triggers and drops the default values.
    FrameTable tra(TraExt);
    tra.grid().setRowTexts(1, { "0x300", "2.0A (11 bits)", "2", "Y", "Y", "Y", "100", "1,2", "Out" });
    // RTR survives the basic transmit table; OnChange and OnTimer are reset to N and the timer to
    // 0.
    const FrameTable traBasic = opened(TraBasic, tra.frameFileData());
    EXPECT_EQ(traBasic.grid().rowTexts(1), (QStringList { "0x300", "2", "Y", "Out" }));
    EXPECT_EQ(traBasic.frameFileData(),
        "<COBID><row CobID=\"0x300\" CobType=\"2.0A (11 bits)\" Dimensin=\"2\" RTR=\"Y\" OnChange=\"N\" "
        "OnTimer=\"N\" Timer=\"0\" Mnemonic=\"Out\"/></COBID><!--SW_VERSION = 2.001-->");
    // The basic transmit file opened by the extended table: no type attribute needed.
    EXPECT_EQ(opened(TraExt, traBasic.frameFileData()).grid().rowTexts(1),
        (QStringList { "0x300", "2.0A (11 bits)", "2", "Y", "N", "N", "0", "", "Out" }));
}

// 260 rows are in the file but only the first 250 are loaded. moves() still has one entry per file
// row, and each row past 250 maps to position 0.
TEST(FrameFile, AtMost250RowsAreUsed)
{
    QByteArray bytes = "<COBID>";
    for (int i = 1; i <= 260; ++i)
        bytes += "<row CobID=\"" + QByteArray::number(i) + "\" Dimensin=\"8\" Mnemonic=\"\"/>";
    bytes += "</COBID>";
    const FrameTable table = opened(RecBasic, bytes);
    EXPECT_EQ(table.grid().cell(250, 1), "250");
    EXPECT_EQ(frameRowCount(table.grid(), RecBasic), 250);
    EXPECT_EQ(table.moves().newPosition.size(), 260);
    EXPECT_EQ(table.moves().newPosition[259], 0); // frames beyond the table are gone after a save
    EXPECT_EQ(table.frameFileData().count("<row "), 250);
}

TEST(FrameFile, ARowWithoutARequiredAttributeNamesFileRowAndAttribute)
{
    // Each required attribute in turn is renamed away in row 2 only. All four layouts must throw
    // an error naming the file, row 2 and the attribute.
    for (const char *missing : { "CobID", "Dimensin", "Mnemonic" }) {
        QByteArray row2 = "<row CobID=\"2\" Dimensin=\"8\" Mnemonic=\"b\"/>";
        row2.replace(QByteArray(missing) + "=", "Other=");
        const QByteArray bytes = "<COBID><row CobID=\"1\" Dimensin=\"8\" Mnemonic=\"a\"/>" + row2 + "</COBID>";
        for (const FrameLayout *layout : { &RecBasic, &RecExt, &TraBasic, &TraExt }) {
            try {
                opened(*layout, bytes);
                ADD_FAILURE() << missing;
            } catch (const AppError &e) {
                EXPECT_EQ(e.message(),
                    QStringLiteral("Error in the file \"RCobDef.xml\", row 2: the attribute \"%1\" is missing")
                        .arg(QLatin1String(missing)));
                EXPECT_EQ(e.location().row, 2);
            }
        }
    }
}

TEST(FrameFile, AFileThatDoesNotStartWithItsRootIsRefused)
{
    TempDir dir;
    // A comment, an XML declaration or a processing instruction before the root is refused. The
    // grid is cleared first, so "stale" is gone even though the open fails.
    for (const QByteArray &lead :
        { QByteArray("<!--saved by hand-->"), QByteArray("<?xml version=\"1.0\"?>"), QByteArray("<?tool x?>") }) {
        const QString path = dir.write(
            QStringLiteral("RCobDef.xml"), lead + "<COBID><row CobID=\"1\" Dimensin=\"8\" Mnemonic=\"a\"/></COBID>");
        FrameTable table(RecBasic);
        table.grid().setCell(1, 1, QStringLiteral("stale"));
        try {
            table.open(dir.filePath(QStringLiteral("ParGen.xml")), path);
            ADD_FAILURE() << lead.constData();
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error in the file \"%1\": the frame table must start "
                                                              "with its root element")
                                                   .arg(QDir::toNativeSeparators(path))))
                << e.message().toStdString();
        }
        EXPECT_EQ(table.grid().cell(1, 1), "");
    }
}

TEST(FrameFile, OpenReadsTheCanTypeAsEachVariantDoes)
{
    TempDir dir;
    const QString parGen = dir.filePath(QStringLiteral("ParGen.xml"));
    const QString frames = dir.filePath(QStringLiteral("RCobDef.xml"));
    FrameTable basic(RecBasic);
    FrameTable ext(RecExt);
    FrameTable tra(TraExt);
    // Neither file exists yet and open still succeeds. The basic table then takes CAN type 0, the
    // extended one -1.
    basic.open(parGen, frames);
    ext.open(parGen, frames);
    EXPECT_EQ(basic.canType(), 0);
    EXPECT_EQ(ext.canType(), -1);

    dir.write(QStringLiteral("ParGen.xml"), "<ParGen><CANType>1</CANType></ParGen>");
    basic.open(parGen, frames);
    tra.open(parGen, frames);
    EXPECT_EQ(basic.canType(), 1);
    EXPECT_EQ(tra.canType(), 0); // the extended transmit table does not read the settings

    // A settings file without CANType gives the extended table 0, not the -1 it got with no file.
    dir.write(QStringLiteral("ParGen.xml"), "<ParGen><BaudRateCAN>5</BaudRateCAN></ParGen>");
    ext.open(parGen, frames);
    EXPECT_EQ(ext.canType(), 0);

    // The root is never closed, so reading fails for the basic table. The extended transmit table
    // never reads the settings, so it does not throw.
    dir.write(QStringLiteral("ParGen.xml"), "<ParGen><CANType>1</CANType>");
    EXPECT_THROW(basic.open(parGen, frames), AppError);
    EXPECT_NO_THROW(tra.open(parGen, frames));
}

} // namespace
} // namespace mw
