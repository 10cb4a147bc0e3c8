/*
 * Checks how ParGen settings are read from and written to their XML file. A missing file or
 * missing elements give the defaults, and saving writes every element in table order. Reading
 * follows fixed rules for each kind of element: a list entry chosen by its text, an integer index,
 * a switch or a free text. Most cases go through files in a TempDir, while parse() feeds a buffer
 * straight to readParGen. Other cases compare the two device-text readers and readEditorParGen's
 * more lenient reading, and check the AppError each failing read or write raises, with the file
 * and location it names.
 */
#include "settings/ParGen.h"

#include "AppError.h"
#include "support/ParGenDefaultFile.h"
#include "support/TempDir.h"
#include "workspace/DeviceKind.h"
#include "xml/Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mw;
using mw::test::TempDir;

namespace {

// Runs the reading path without touching the disk: the buffer is parsed, parGenRoot picks the root
// element and readParGen turns it into settings; the name is only passed along as the file name
// both calls take.
ParGenSettings parse(const QByteArray &text)
{
    pugi::xml_document doc;
    xml::loadBuffer(doc, text, QStringLiteral("ParGen.xml"));
    return readParGen(parGenRoot(doc, QStringLiteral("ParGen.xml")));
}

// Every element away from its default, in an order of its own.
ParGenSettings everythingChanged()
{
    ParGenSettings s;
    s.Select_Device = 1;
    s.BaudRateCAN = 3;
    s.CANType = 1;
    // A leading U+FEFF is text, not a byte order mark; CR LF stays CR LF.
    s.TimeOut_Data = QStringLiteral("\uFEFF 250\r\nms");
    // An empty string still counts as changed here, and the round-trip check expects it saved as
    // the empty element <TO_ModReg/>.
    s.TO_ModReg = QString();
    s.Serial = 1;
    s.Baud_Ser = 2;
    s.Par_Ser = 2;
    s.StopBits_Ser = 1;
    s.IDDev_Ser = QStringLiteral("300");
    s.Read_With_Input_Functions = true;
    s.Cancel_Data = true;
    s.Can_Data_Inp_Reg = true;
    s.Ethernet_IP = { QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") };
    // A part that is no number stays text, since edit fields are saved and read back as written.
    s.Ethernet_SM = { QStringLiteral("255"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("x") };
    // Markup characters and a non-ASCII letter exercise escaping and encoding; the round-trip
    // check looks for the escaped form of the first.
    s.Ethernet_GAT = { QStringLiteral("<&>"), QStringLiteral("\u00e9"), QStringLiteral("7"), QStringLiteral("8") };
    s.Ethernet_EN_GAT = true;
    return s;
}

TEST(ParGen, MissingFileGivesDefaultsAndTheDefaultFileIsExact)
{
    TempDir dir;
    // The path names a file that was never created, so loadParGen must give the defaults instead
    // of failing.
    const ParGenSettings defaults = loadParGen(dir.filePath(QStringLiteral("ParGen.xml")));
    EXPECT_EQ(defaults, ParGenSettings());
    EXPECT_EQ(defaults.Select_Device, 0);
    // The default indices are checked through the entry lists, so a reordered list or a changed
    // default shows up here.
    EXPECT_EQ(parGenCanBaudrateEntries().value(defaults.BaudRateCAN), QStringLiteral("1000K"));
    EXPECT_EQ(parGenSerialBaudrateEntries().value(defaults.Baud_Ser), QStringLiteral("115200"));

    const QString file = dir.filePath(QStringLiteral("ParGen.xml"));
    saveParGen(file, defaults);
    // The saved defaults must match the reference file byte for byte.
    EXPECT_EQ(dir.read(QStringLiteral("ParGen.xml")), test::ParGenDefaultFile);
    // The same values with every element missing.
    EXPECT_EQ(parse("<Par_Gen/>"), ParGenSettings());
}

TEST(ParGen, EveryElementRoundTrips)
{
    TempDir dir;
    const QString file = dir.filePath(QStringLiteral("ParGen.xml"));
    const ParGenSettings changed = everythingChanged();
    saveParGen(file, changed);
    // Loading must give back every field, including the empty, non-numeric and escaped texts set
    // above.
    EXPECT_EQ(loadParGen(file), changed);

    // Saved in table order whatever the values.
    const QByteArray bytes = dir.read(QStringLiteral("ParGen.xml"));
    // Each tag must be found at or after the previous one, which is what proves the order.
    qsizetype at = 0;
    for (const char *name : ParGenElements) {
        const QByteArray tag = QByteArray("<") + name;
        const qsizetype next = bytes.indexOf(tag, at);
        // indexOf gives -1 for a missing tag, and -1 is below at, which is never negative, so a
        // missing element fails here too.
        ASSERT_GE(next, at) << name;
        // Requiring '>' or '/' after the name keeps a name from matching another tag that merely
        // starts with it.
        EXPECT_TRUE(bytes[next + tag.size()] == '>' || bytes[next + tag.size()] == '/') << name;
        at = next;
    }
    EXPECT_TRUE(bytes.contains("<Ethernet_GAT1>&lt;&amp;&gt;</Ethernet_GAT1>"));
    EXPECT_TRUE(bytes.contains("<TO_ModReg/>"));
    // The writer puts a comment after the closing root tag.
    EXPECT_TRUE(bytes.endsWith("</Par_Gen><!--SW_VERSION = 2.001-->"));
}

TEST(ParGen, ReadingRules)
{
    // Each case's elements are wrapped in a Par_Gen root; fields a case does not name keep their
    // defaults.
    const struct {
        const char *elements;
        ParGenSettings expected;
    } cases[] = {
        // Select_Device: the entry's text ignoring case, not trimmed; anything else is entry 0.
        { "<Select_Device>DEVICE WITH ETHERNET PORT</Select_Device>",
            [] {
                ParGenSettings s;
                // Matching ignores case, so the upper-case text picks entry 1; the next three rows
                // show that a leading or trailing space, or a number, gives entry 0.
                s.Select_Device = 1;
                return s;
            }() },
        { "<Select_Device> Device With Ethernet Port</Select_Device>", ParGenSettings() },
        { "<Select_Device>Device With Ethernet Port </Select_Device>", ParGenSettings() },
        { "<Select_Device>1</Select_Device>", ParGenSettings() },
        // Indices: integers, kept even outside the list; not a number gives the default.
        { "<BaudRateCAN>12</BaudRateCAN><Par_Ser>-1</Par_Ser><Serial>  1</Serial><Baud_Ser>$3</Baud_Ser>",
            [] {
                ParGenSettings s;
                // '  1' reads as 1 and '$3' as 3, yet in the next row '5 ' with a trailing space
                // gives the default, as does a number too large for an int.
                s.BaudRateCAN = 12;
                s.Par_Ser = -1;
                s.Serial = 1;
                s.Baud_Ser = 3;
                return s;
            }() },
        { "<BaudRateCAN>5 </BaudRateCAN><Baud_Ser>fast</Baud_Ser><CANType></CANType>"
          "<StopBits_Ser>99999999999</StopBits_Ser>",
            ParGenSettings() },
        // Switches: only "1".
        { "<Cancel_Data>1</Cancel_Data><Can_Data_Inp_Reg> 1</Can_Data_Inp_Reg><Ethernet_EN_GAT>true</Ethernet_EN_GAT>"
          "<Read_With_Input_Functions>01</Read_With_Input_Functions>",
            [] {
                // Only Cancel_Data holds exactly '1'; ' 1', 'true' and '01' leave their switches
                // false.
                ParGenSettings s;
                s.Cancel_Data = true;
                return s;
            }() },
        // Edits: the text unchanged; empty stays empty.
        { "<TimeOut_Data> 1000 </TimeOut_Data><IDDev_Ser/><Ethernet_IP4>abc</Ethernet_IP4>",
            [] {
                // The spaces around 1000 are kept, the empty IDDev_Ser gives an empty string and
                // Ethernet_IP4 fills the fourth part, index 3.
                ParGenSettings s;
                s.TimeOut_Data = QStringLiteral(" 1000 ");
                s.IDDev_Ser = QString();
                s.Ethernet_IP[3] = QStringLiteral("abc");
                return s;
            }() },
        // Not a single text, a nested element, a wrong name: the default.
        { "<TimeOut_Data>10<!--x-->00</TimeOut_Data><Box><BaudRateCAN>1</BaudRateCAN></Box>"
          "<baudratecan>2</baudratecan><Cancel_Data><b>1</b></Cancel_Data>",
            ParGenSettings() },
        // The first element of a name counts.
        { "<CANType>1</CANType><CANType>0</CANType>",
            [] {
                // The second CANType, 0, is ignored.
                ParGenSettings s;
                s.CANType = 1;
                return s;
            }() },
    };
    for (const auto &c : cases) {
        const ParGenSettings read = parse(QByteArray("<Par_Gen>") + c.elements + "</Par_Gen>");
        EXPECT_EQ(read, c.expected) << c.elements;
    }
}

TEST(ParGen, DeviceTextReadsDifferentlyInTheDialogAndForTheDeviceKind)
{
    // entry is what the dialog reads and ethernet what decides the device kind: the rows show the
    // device-kind check trims spaces and tabs while the entry lookup does not, and neither trims
    // U+FEFF.
    const struct {
        QString text;
        int entry;
        bool ethernet;
    } cases[] = {
        { QStringLiteral("Device With Ethernet Port"), 1, true },
        { QStringLiteral("device with ethernet PORT"), 1, true },
        { QStringLiteral(" Device With Ethernet Port"), 0, true },
        { QStringLiteral("Device With Ethernet Port\t"), 0, true },
        { QStringLiteral("\uFEFFDevice With Ethernet Port"), 0, false },
        { QStringLiteral("DEVICE WITHOUT ETHERNET PORT"), 0, false },
        { QStringLiteral("Device With Ethernet"), 0, false },
        { QString(), 0, false },
    };
    TempDir dir;
    for (const auto &c : cases) {
        EXPECT_EQ(deviceEntryOf(c.text), c.entry) << c.text.toStdString();
        EXPECT_EQ(isEthernetDeviceText(c.text), c.ethernet) << c.text.toStdString();
        // The same through the files, as the dialog and the main window read them.
        const QString file = dir.write(
            QStringLiteral("ParGen.xml"), "<Par_Gen><Select_Device>" + c.text.toUtf8() + "</Select_Device></Par_Gen>");
        // Each pass overwrites the same file, so both readers see only the current row's text.
        EXPECT_EQ(loadParGen(file).Select_Device, c.entry) << c.text.toStdString();
        EXPECT_EQ(isEthernetDevice(file), c.ethernet) << c.text.toStdString();
    }
}

TEST(ParGen, FileNotLedByParGenIsRefusedNamingIt)
{
    const struct {
        QByteArray text;
        QString found;
    } cases[] = {
        { "<!--SW_VERSION = 2.001--><Par_Gen><BaudRateCAN>2</BaudRateCAN></Par_Gen>", QStringLiteral("a comment") },
        { "<?xml version=\"1.0\"?><Par_Gen><BaudRateCAN>2</BaudRateCAN></Par_Gen>",
            QStringLiteral("an XML declaration") },
        { "<?editor x?><Par_Gen/>", QStringLiteral("a processing instruction") },
        { "<ParGen><BaudRateCAN>2</BaudRateCAN></ParGen>", QStringLiteral("the element \"ParGen\"") },
    };
    TempDir dir;
    for (const auto &c : cases) {
        const QString file = dir.write(QStringLiteral("ParGen.xml"), c.text);
        // Both readers must refuse the file with the same message.
        for (int reader = 0; reader < 2; ++reader) {
            try {
                if (reader == 0)
                    loadParGen(file);
                else
                    isEthernetDevice(file);
                // ADD_FAILURE instead of FAIL, so the other reader and the remaining rows still
                // run.
                ADD_FAILURE() << "read without error: " << c.text.constData();
            } catch (const AppError &e) {
                // The message gives the native form of the path and names what the file begins
                // with instead of Par_Gen.
                EXPECT_EQ(e.message(),
                    QStringLiteral("Error in the file \"%1\": the file must begin with the element \"Par_Gen\", but it "
                                   "begins with %2")
                        .arg(QDir::toNativeSeparators(file), c.found));
            }
        }
    }
}

TEST(ParGen, EditorsReadTheDialogsValuesButTakeTheFirstNodeAndTheTrimmedDeviceText)
{
    const struct {
        QByteArray text; // empty: no file
        bool exists;
        bool ethernet;
        int canType;
    } cases[] = {
        { QByteArray(), false, false, 0 },
        { "<Par_Gen><CANType>1</CANType><Select_Device> Device With Ethernet Port</Select_Device></Par_Gen>", true,
            true, 1 },
        { "<Par_Gen><CANType>0x1</CANType></Par_Gen>", true, false, 1 },
        { "<Par_Gen><CANType>two</CANType></Par_Gen>", true, false, 0 },
        // Refused by the dialog, read by the editors: a comment first reads as
        // every element missing, another root name is read like Par_Gen.
        { "<!--x--><Par_Gen><CANType>1</CANType></Par_Gen>", true, false, 0 },
        { "<ParGen><CANType>1</CANType></ParGen>", true, false, 1 },
    };
    TempDir dir;
    for (const auto &c : cases) {
        const QString file = dir.filePath(QStringLiteral("ParGen.xml"));
        // Removing the file first means a row without text sees no file left behind by an earlier
        // row.
        QFile::remove(file);
        if (!c.text.isEmpty())
            dir.write(QStringLiteral("ParGen.xml"), c.text);
        // exists tells a missing file apart from one that read as the defaults.
        const EditorParGen read = readEditorParGen(file);
        EXPECT_EQ(read.exists, c.exists) << c.text.constData();
        EXPECT_EQ(read.ethernetPort, c.ethernet) << c.text.constData();
        EXPECT_EQ(read.canType, c.canType) << c.text.constData();
        // Only files the dialog accepts are compared with loadParGen, which throws for the others;
        // the '0x1' row shows that both readers take it as 1.
        if (c.text.startsWith("<Par_Gen>")) {
            EXPECT_EQ(read.canType, loadParGen(file).CANType) << c.text.constData();
        }
    }
}

TEST(ParGen, FileThatDoesNotParseGivesTheReadersError)
{
    TempDir dir;
    const QString file = dir.write(QStringLiteral("ParGen.xml"), "<Par_Gen>\n<BaudRateCAN>2</Par_Gen>");
    try {
        loadParGen(file);
        FAIL() << "no error";
    } catch (const AppError &e) {
        // The location keeps the path as given, while the message uses its native form.
        EXPECT_EQ(e.location().file, file);
        EXPECT_EQ(e.location().line, 2);
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Error in the file \"%1\" at line 2").arg(QDir::toNativeSeparators(file))))
            << e.message().toStdString();
    }
}

TEST(ParGen, WriterSavesWhatTheListsCannotShowAndRefusesControlCharacters)
{
    ParGenSettings s;
    s.BaudRateCAN = -1;
    s.Select_Device = -1;
    const QByteArray bytes = serializeParGen(s, QStringLiteral("ParGen.xml"));
    // An index no list holds is still written as its number.
    EXPECT_TRUE(bytes.contains("<BaudRateCAN>-1</BaudRateCAN>"));
    // Select_Device -1 has no entry text, so it is written as an empty element, which reads back
    // as entry 0.
    EXPECT_TRUE(bytes.startsWith("<Par_Gen><Select_Device/>"));
    EXPECT_EQ(parse(bytes).Select_Device, 0);

    TempDir dir;
    // Starting from the reference file lets the last check see whether the failed save left it
    // untouched.
    const QString file = dir.write(QStringLiteral("ParGen.xml"), test::ParGenDefaultFile);
    s = ParGenSettings();
    s.Ethernet_SM[2] = QStringLiteral("25\x01");
    try {
        saveParGen(file, s);
        FAIL() << "no error";
    } catch (const AppError &e) {
        // Fields are named with a 1-based suffix, so index 2 is Ethernet_SM3, and the message
        // shows the character as 0x01.
        EXPECT_EQ(e.location().field, QStringLiteral("Ethernet_SM3"));
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("0x01"))) << e.message().toStdString();
    }
    EXPECT_EQ(dir.read(QStringLiteral("ParGen.xml")), test::ParGenDefaultFile) << "the old file stays";
}

TEST(ParGen, FailedWriteNamesTheFile)
{
    TempDir dir;
    // A plain file named blocker stands where the target's folder would have to be, so the save
    // cannot succeed.
    dir.write(QStringLiteral("blocker"), "a file where a folder should be");
    const QString file = dir.filePath(QStringLiteral("blocker/ParGen.xml"));
    try {
        saveParGen(file, ParGenSettings());
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file))) << e.message().toStdString();
    }
}

} // namespace
