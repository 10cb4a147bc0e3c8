/*
 * Tests comparison of two configurations. Two folders are written from the same base (ParGen.xml
 * plus receive and transmit frame and mapping tables), then one file of the second is changed.
 * loadDiffSides loads both sides, compareFacts lists their differences, and differencesText or
 * differencesJson renders them. A side may also be a folder of images built by ImageBuilder, and a
 * side that cannot be loaded must raise an AppError naming its path.
 */
#include "diff/ConfigurationDiff.h"
#include "AppError.h"
#include "image/Clock.h"
#include "image/ImageBuilder.h"
#include "support/ConfigFolder.h"
#include "support/ParGenDefaultFile.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace mw {
namespace {

// A small configuration of a device with an Ethernet port: two receive frames
// (registers 100 and 101), one transmit frame (register 200, sent on write).
const QByteArray DiffParGen = QByteArray(test::ParGenDefaultFile)
                                  .replace("Without Ethernet", "With Ethernet")
                                  .replace("<BaudRateCAN>8", "<BaudRateCAN>6")
                                  .replace("<IDDev_Ser>1", "<IDDev_Ser>5");
// Dimensin is the attribute name that the frame rows use and the comparison reads.
const QByteArray DiffRow181 = "<row CobID=\"0x181\" CobType=\"2.0A (11 bits)\" Dimensin=\"4\" TimeOut_Time=\"500\" "
                              "RTR=\"N\" TimeRTR=\"\" DefaultValues=\"\" Mnemonic=\"Speed\"/>";
const QByteArray DiffRow182 = "<row CobID=\"0x182\" CobType=\"2.0A (11 bits)\" Dimensin=\"2\" TimeOut_Time=\"0\" "
                              "RTR=\"N\" TimeRTR=\"\" DefaultValues=\"1,2\" Mnemonic=\"Load\"/>";
// NrPdo is the row of the frame in the frames file (1 is 0x181, 2 is 0x182). PosComp packs the
// high byte in its upper hex digit and the low byte in its lower one: 18 = 0x12 gives high Byte 1,
// low Byte 2, and 1 = 0x01 gives high None, low Byte 1.
const QByteArray DiffReceiveMapping = "<row Index=\"100\" NrPdo=\"1\" PosComp=\"18\"/>"
                                      "<row Index=\"101\" NrPdo=\"2\" PosComp=\"1\"/>";
const QByteArray DiffTransmitFrames = "<row CobID=\"0x201\" CobType=\"2.0A (11 bits)\" Dimensin=\"2\" RTR=\"N\" "
                                      "OnChange=\"Y\" OnTimer=\"N\" Timer=\"0\" Mnemonic=\"Set\"/>";
const QByteArray DiffTransmitMapping = "<row Index=\"200\" NrPdo=\"1\" PosComp=\"18\" Send_on_Write=\"1\"/>";

// Both folders of a test get these same five files, so any difference comes from what a test
// rewrites afterwards.
void writeDiffBase(const test::ConfigFolder &folder)
{
    folder.write(QStringLiteral("ParGen.xml"), DiffParGen);
    folder.receiveFrames(DiffRow181 + DiffRow182);
    folder.receiveMapping(DiffReceiveMapping);
    folder.transmitFrames(DiffTransmitFrames);
    folder.transmitMapping(DiffTransmitMapping);
}

// Replaces every occurrence in a copy of the text; the caller's array is left unchanged.
QByteArray diffReplaced(QByteArray text, const char *from, const char *to)
{
    return text.replace(from, to);
}

// rows becomes DiffOptions; when true, frames that only moved to another row are reported as well.
QString diffLines(const QString &a, const QString &b, bool rows = false)
{
    const DiffSides sides = loadDiffSides(a, b);
    return differencesText(compareFacts(sides.a, sides.b, DiffOptions { rows }));
}

// A null expected marks the row-swap case, which the loop checks separately.
struct DiffCase {
    const char *name;
    const char *file; // the file of the second configuration that differs
    QByteArray contents; // its contents, root and rows, or the whole ParGen.xml
    const char *expected;
};

TEST(ConfigurationDiff, EachKindOfDifferenceIsOneLineInTheWordsOfTheMap)
{
    // Baud rate code 6 reads as 500K and 5 as 250K. Default values " 0x1, 2" give the same bytes
    // as "1,2", and index "0x64" is register 100, so neither is a difference. A changed identifier
    // or frame type is a frame removed plus a frame added, and the register on that row is named
    // with its new frame. PosComp 33 = 0x21 swaps the high and low bytes.
    const DiffCase cases[] = {
        { "a copy", "ParGen.xml", DiffParGen, "" },
        { "communication value", "ParGen.xml", diffReplaced(DiffParGen, "<BaudRateCAN>6", "<BaudRateCAN>5"),
            "CAN baud rate changed from 500K to 250K\n" },
        { "two communication values", "ParGen.xml",
            diffReplaced(
                diffReplaced(DiffParGen, "<Par_Ser>0", "<Par_Ser>2"), "<Ethernet_EN_GAT>0", "<Ethernet_EN_GAT>1"),
            "Parity changed from NONE to EVEN\nGateway changed from not used to 192.168.0.1\n" },
        { "frame option", "RCobDef.xml", diffReplaced(DiffRow181, "\"500\"", "\"1000\"") + DiffRow182,
            "receive frame 0x181: TimeOut changed from 500 to 1000\n" },
        { "default values typed otherwise are the same bytes", "RCobDef.xml",
            DiffRow181 + diffReplaced(DiffRow182, "\"1,2\"", "\" 0x1, 2\""), "" },
        { "default values and mnemonic", "RCobDef.xml",
            DiffRow181 + diffReplaced(diffReplaced(DiffRow182, "\"1,2\"", "\"\""), "Load", "Weight"),
            "receive frame 0x182: Default Values changed from 1,2 to (empty)\n"
            "receive frame 0x182: Mnemonic changed from Load to Weight\n" },
        { "identifier changed: another frame, its register follows", "RCobDef.xml",
            DiffRow181 + diffReplaced(DiffRow182, "0x182", "0x183"),
            "receive frame 0x182 removed\n"
            "receive frame 0x183 added: Dimension 2, TimeOut 0, RTR No, Time RTR (empty), Default Values 1,2, "
            "Mnemonic Load\n"
            "receive register 101 now frame 0x183, high byte None, low byte Byte 1 "
            "(was frame 0x182, high byte None, low byte Byte 1)\n" },
        { "type changed", "TCobDef.xml", diffReplaced(DiffTransmitFrames, "2.0A (11 bits)", "2.0B (29 bits)"),
            "transmit frame 0x201 removed\n"
            "transmit frame 0x00000201 added: Dimension 2, RTR No, On Change Yes, On Timer No, Timer (ms) 0, "
            "Default Values (empty), Mnemonic Set\n"
            "transmit register 200 now frame 0x00000201, high byte Byte 1, low byte Byte 2, send on write "
            "(was frame 0x201, high byte Byte 1, low byte Byte 2, send on write)\n" },
        { "register fed by other bytes", "RInfoCob.xml", diffReplaced(DiffReceiveMapping, "\"18\"", "\"33\""),
            "receive register 100 now frame 0x181, high byte Byte 2, low byte Byte 1 "
            "(was frame 0x181, high byte Byte 1, low byte Byte 2)\n" },
        { "register on another frame", "RInfoCob.xml", diffReplaced(DiffReceiveMapping, "NrPdo=\"1\"", "NrPdo=\"2\""),
            "receive register 100 now frame 0x182, high byte Byte 1, low byte Byte 2 "
            "(was frame 0x181, high byte Byte 1, low byte Byte 2)\n" },
        { "register added and removed", "TInfoCob.xml",
            "<row Index=\"201\" NrPdo=\"1\" PosComp=\"18\" Send_on_Write=\"1\"/>",
            "transmit register 200 removed (was frame 0x201, high byte Byte 1, low byte Byte 2, send on write)\n"
            "transmit register 201 added: frame 0x201, high byte Byte 1, low byte Byte 2, send on write\n" },
        { "send on write", "TInfoCob.xml", diffReplaced(DiffTransmitMapping, "Send_on_Write=\"1\"", ""),
            "transmit register 200 now frame 0x201, high byte Byte 1, low byte Byte 2 "
            "(was frame 0x201, high byte Byte 1, low byte Byte 2, send on write)\n" },
        { "an index written otherwise is the same register", "RInfoCob.xml",
            diffReplaced(DiffReceiveMapping, "\"100\"", "\"0x64\""), "" },
        { "rows swapped with the mapping following", "RCobDef.xml", DiffRow182 + DiffRow181, nullptr },
        { "now fails the check", "RCobDef.xml",
            diffReplaced(DiffRow181, "Dimensin=\"4\"", "Dimensin=\"9\"") + DiffRow182,
            "receive frame 0x181: Dimension changed from 4 to 9\n"
            "the check now finds: RCobDef.xml:1: error: Error row 1!! Dimension must be between 1 and 8\n" },
    };
    for (const DiffCase &c : cases) {
        SCOPED_TRACE(c.name);
        test::ConfigFolder a;
        test::ConfigFolder b;
        writeDiffBase(a);
        writeDiffBase(b);
        const QString file = QString::fromLatin1(c.file);
        if (file == u"ParGen.xml") {
            b.write(file, c.contents);
        } else {
            // Each table file is wrapped in its root element: RInfoCob and TInfoCob for the
            // mappings, COBID for both frame files.
            const QByteArray root = file == u"RInfoCob.xml" ? "RInfoCob"
                : file == u"TInfoCob.xml"                   ? "TInfoCob"
                                                            : "COBID";
            b.rows(file, root, c.contents);
        }
        if (!c.expected) {
            // Frames that only changed rows (their registers renumbered with
            // them) are no change, and are said only when asked for.
            b.receiveMapping("<row Index=\"100\" NrPdo=\"2\" PosComp=\"18\"/>"
                             "<row Index=\"101\" NrPdo=\"1\" PosComp=\"1\"/>");
            EXPECT_EQ(diffLines(a.path(), b.path()), QString());
            EXPECT_EQ(diffLines(a.path(), b.path(), true),
                QStringLiteral("receive frame 0x181 moved from row 1 to row 2\n"
                               "receive frame 0x182 moved from row 2 to row 1\n"));
            continue;
        }
        EXPECT_EQ(diffLines(a.path(), b.path()), QString::fromUtf8(c.expected));
    }
}

TEST(ConfigurationDiff, AFrameThatComesBackIsAdded)
{
    test::ConfigFolder a;
    test::ConfigFolder b;
    writeDiffBase(a);
    writeDiffBase(b);
    // Side a lacks frame 0x182 and the register 101 that fed from it, so register 101 appears and
    // disappears together with its frame.
    a.receiveFrames(DiffRow181);
    a.receiveMapping("<row Index=\"100\" NrPdo=\"1\" PosComp=\"18\"/>");
    EXPECT_EQ(diffLines(a.path(), b.path()),
        QStringLiteral("receive frame 0x182 added: Dimension 2, TimeOut 0, RTR No, Time RTR (empty), Default Values "
                       "1,2, Mnemonic Load\n"
                       "receive register 101 added: frame 0x182, high byte None, low byte Byte 1\n"));
    // And the other way round.
    EXPECT_EQ(diffLines(b.path(), a.path()),
        QStringLiteral("receive frame 0x182 removed\n"
                       "receive register 101 removed (was frame 0x182, high byte None, low byte Byte 1)\n"));
}

// A folder against the images built from it: as the device gets them, so
// what the files say but the image does not carry (the mnemonic) is no
// difference, and what it carries is.
TEST(ConfigurationDiff, AFolderAgainstABinFolderComparesWhatTheDeviceGets)
{
    test::ConfigFolder office;
    writeDiffBase(office);
    test::ConfigFolder site;
    writeDiffBase(site);
    site.receiveFrames(diffReplaced(DiffRow181, "Speed", "Velocity") + DiffRow182);
    // A clock fixed at epoch 0 keeps the built image independent of the time the test runs.
    const FixedClock clock = FixedClock::fromEpochSeconds(0);
    ImageBuilder builder(site.path(), clock);
    // The bin folder is made before Save_Bin, which writes bank_K60.bin and the other images into
    // it.
    QDir().mkpath(site.filePath(QStringLiteral("bin")));
    builder.Create_Bin();
    builder.Save_Bin();
    const QString bin = site.filePath(QStringLiteral("bin"));

    // office still says Speed where site says Velocity, yet no difference is reported, since the
    // image does not carry the mnemonic.
    EXPECT_EQ(diffLines(office.path(), bin), QString());
    // The bin folder compared with one of its own images must show no difference.
    EXPECT_EQ(diffLines(bin, bin + QStringLiteral("/bank_K60.bin")), QString());

    office.write(QStringLiteral("ParGen.xml"), diffReplaced(DiffParGen, "<IDDev_Ser>5", "<IDDev_Ser>6"));
    // PosComp 16 = 0x10 leaves the low byte None; together with the slave address these are the
    // only lines, because the image carries both.
    office.transmitMapping(diffReplaced(DiffTransmitMapping, "\"18\"", "\"16\""));
    EXPECT_EQ(diffLines(bin, office.path()),
        QStringLiteral("Modbus slave address changed from 5 to 6\n"
                       "transmit register 200 now frame 0x201, high byte Byte 1, low byte None, send on write "
                       "(was frame 0x201, high byte Byte 1, low byte Byte 2, send on write)\n"));
}

TEST(ConfigurationDiff, WhatCannotBeComparedIsAnErrorNamingThePath)
{
    test::ConfigFolder empty;
    test::ConfigFolder broken;
    writeDiffBase(broken);
    broken.receiveFrames(diffReplaced(DiffRow181, "Dimensin=\"4\"", "Dimensin=\"x\""));
    test::ConfigFolder damaged;
    damaged.write(QStringLiteral("bin/bank_K60.bin"), QByteArray(100, '\1'));
    test::ConfigFolder good;
    writeDiffBase(good);
    struct {
        QString a;
        QString b;
        const char *said;
    } const cases[] = {
        { empty.path(), good.path(), "is neither a configuration folder" },
        { good.path(), empty.path() + QStringLiteral("/missing"), "is neither a configuration folder" },
        { damaged.filePath(QStringLiteral("bin")), good.path(), "bank_K60.bin" },
        { broken.path(), damaged.filePath(QStringLiteral("bin/bank_K60.bin")), "bank_K60.bin" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        try {
            loadDiffSides(c.a, c.b);
            ADD_FAILURE() << "no error";
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(c.said))) << error.message().toStdString();
        }
    }
    // A folder that does not build cannot be compared with an image.
    test::ConfigFolder built;
    writeDiffBase(built);
    const FixedClock clock = FixedClock::fromEpochSeconds(0);
    ImageBuilder builder(built.path(), clock);
    QDir().mkpath(built.filePath(QStringLiteral("bin")));
    builder.Create_Bin();
    builder.Save_Bin();
    try {
        loadDiffSides(broken.path(), built.filePath(QStringLiteral("bin")));
        ADD_FAILURE() << "no error";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("does not build"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("RCobDef.xml"))) << error.message().toStdString();
    }
}

TEST(ConfigurationDiff, JsonHasTheLinesInParts)
{
    test::ConfigFolder a;
    test::ConfigFolder b;
    writeDiffBase(a);
    writeDiffBase(b);
    b.receiveFrames(diffReplaced(DiffRow181, "\"500\"", "\"1000\"") + DiffRow182);
    const DiffSides sides = loadDiffSides(a.path(), b.path());
    // One changed TimeOut gives exactly one difference, split into its parts, with the same line
    // the text output would print.
    const QJsonObject root = QJsonDocument::fromJson(
        differencesJson(QStringLiteral("A"), QStringLiteral("B"), compareFacts(sides.a, sides.b, {})))
                                 .object();
    EXPECT_EQ(root.value(u"a").toString(), u"A");
    EXPECT_FALSE(root.value(u"equal").toBool());
    const QJsonArray differences = root.value(u"differences").toArray();
    ASSERT_EQ(differences.size(), 1);
    const QJsonObject d = differences.at(0).toObject();
    EXPECT_EQ(d.value(u"kind").toString(), u"frameOption");
    EXPECT_EQ(d.value(u"direction").toString(), u"receive");
    EXPECT_EQ(d.value(u"subject").toString(), u"0x181");
    EXPECT_EQ(d.value(u"field").toString(), u"timeOut");
    EXPECT_EQ(d.value(u"before").toString(), u"500");
    EXPECT_EQ(d.value(u"after").toString(), u"1000");
    EXPECT_EQ(d.value(u"line").toString(), u"receive frame 0x181: TimeOut changed from 500 to 1000");

    const QJsonObject same
        = QJsonDocument::fromJson(differencesJson(QStringLiteral("A"), QStringLiteral("A"), {})).object();
    EXPECT_TRUE(same.value(u"equal").toBool());
    EXPECT_TRUE(same.value(u"differences").toArray().isEmpty());
}

} // namespace
} // namespace mw
