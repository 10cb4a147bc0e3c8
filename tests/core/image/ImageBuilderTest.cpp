/*
 * Drives ImageBuilder end to end on a temporary configuration folder. Create_Bin builds the images
 * with a fixed clock, and Save_Bin writes the nine output files into bin or into a folder passed
 * to the constructor. Tests read the folder back and compare it with expected layouts and with
 * outputFiles(). Where a build or a write fails, the folder must match its state before the
 * attempt. Save_Bin throws unless a Create_Bin on the same builder has succeeded.
 */
#include "image/ImageBuilder.h"
#include "AppError.h"
#include "core/image/ImageTestSupport.h"
#include "image/Clock.h"

#include <QDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace mw;
using mw::test::allBytes;
using mw::test::bytes;
using mw::test::ConfigFolder;

namespace {

// Gives the order of outputFiles(); ConfigurationWithoutFiles checks each planned path and content
// against it.
const QStringList OutputNames = test::outputFileNames();

// 7 March 2024, 14:05:09 UTC
const FixedClock March(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9), QTimeZone::utc()));
// A second instant, so the stamp would differ if a later build's files reached the disk.
const FixedClock April(QDateTime(QDate(2024, 4, 1), QTime(8, 0, 0), QTimeZone::utc()));

QStringList entries(const QString &dir)
{
    // Hidden entries count too, so a temporary file left behind by a save would change the sizes
    // checked below.
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Reads only regular files from bin, skipping a folder such as the one that stands in for
// bank_ESP32_2.bin. Keys come back in QMap's sorted name order.
QMap<QString, QByteArray> readOutput(const ConfigFolder &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : entries(folder.path() + "/bin")) {
        if (QFileInfo(folder.path() + "/bin/" + name).isFile())
            files[name] = folder.read("bin/" + name);
    }
    return files;
}

// Splits bankg.c at LF and checks that every line, the last one included, ends in CR LF. Returns
// the lines without their endings.
QList<QByteArray> lines(const QByteArray &text)
{
    QList<QByteArray> result = text.split('\n');
    EXPECT_TRUE(result.last().isEmpty()) << "the last line ends with CR LF too";
    result.removeLast();
    for (QByteArray &line : result) {
        EXPECT_TRUE(line.endsWith('\r'));
        line.chop(1);
    }
    return result;
}

TEST(ImageBuilder, ConfigurationWithoutFiles)
{
    ConfigFolder folder;
    QDir(folder.path()).mkdir("bin");
    ImageBuilder builder(folder.path(), March);
    builder.Create_Bin();
    builder.Save_Bin();

    const auto files = readOutput(folder);
    // QMap sorts keys by character code, which puts the underscore names after bank5.bin and
    // bankg.c last.
    ASSERT_EQ(QStringList(files.keys()),
        QStringList({ "bank1.bin", "bank2.bin", "bank3.bin", "bank4.bin", "bank5.bin", "bank_ESP32_1.bin",
            "bank_ESP32_2.bin", "bank_K60.bin", "bankg.c" }));

    const QByteArray bank1 = files["bank1.bin"];
    ASSERT_EQ(bank1.size(), 16384);
    // With no configuration, bank 1 holds the 0xFF lookup area, then zeros, with only the stamp at
    // 16020.
    EXPECT_TRUE(allBytes(bank1, 0, 4096, char(0xFF)));
    EXPECT_TRUE(allBytes(bank1, 4096, 16020, 0));
    EXPECT_EQ(bank1.mid(16020, 4), bytes({ 0x98, 0x39, 0xAE, 0x20 })); // 14744, 8366
    EXPECT_TRUE(allBytes(bank1, 16024, 16384, 0));
    for (const char *name : { "bank2.bin", "bank3.bin", "bank4.bin", "bank5.bin" })
        EXPECT_EQ(files[name], QByteArray(16384, '\0')) << name;

    const QByteArray k60 = files["bank_K60.bin"];
    ASSERT_EQ(k60.size(), 73728);
    // 250000 matches the CAN bitrate ImageLoader gives when ParGen.xml is absent.
    EXPECT_EQ(le::getU32(k60, 67584), 250000u);
    EXPECT_EQ(le::getU32(k60, 69628), 3666u);
    const QByteArray esp1 = files["bank_ESP32_1.bin"];
    ASSERT_EQ(esp1.size(), 2048);
    EXPECT_EQ(le::getU32(esp1, 2044), 3449u);
    EXPECT_EQ(files["bank_ESP32_2.bin"], QByteArray(71680, '\0'));

    // What the caller is told matches what is on disk.
    const QList<ImageOutput::File> planned = builder.outputFiles();
    ASSERT_EQ(planned.size(), OutputNames.size());
    for (int i = 0; i < planned.size(); ++i) {
        EXPECT_EQ(planned[i].path, QDir(folder.path() + "/bin").filePath(OutputNames[i]));
        EXPECT_EQ(planned[i].data, files[OutputNames[i]]) << OutputNames[i].toStdString();
    }
}

TEST(ImageBuilder, BankListing)
{
    ConfigFolder folder;
    QDir(folder.path()).mkdir("bin");
    // The sixth receive frame (index 5) is listed at Bank2 offsets 15 to 17: 0x05 0x01 and its length 0x0A.
    folder.receiveFrames(mw::test::manyRows(6, [](int i) {
        return QByteArray("<row CobID=\"0x10") + QByteArray::number(i) + "\" Dimensin=\"" + (i == 5 ? "10" : "8")
            + "\"/>";
    }));
    ImageBuilder builder(folder.path(), March);
    builder.Create_Bin();
    builder.Save_Bin();
    ASSERT_EQ(builder.bank(2)[17], char(0x0A));

    const QList<QByteArray> listing = lines(folder.read("bin/bankg.c"));
    ASSERT_EQ(listing.size(), 2052);
    // Continuation lines start with 17 blanks, whereas each bank's first line opens with its
    // declaration.
    const QByteArray blanks(17, ' ');
    EXPECT_EQ(listing[0], "#pragma CONST_SEG SEGMENT0");
    EXPECT_EQ(listing[1], "const char Bank1 [] = {" + QByteArray(" 0xFF,").repeated(16));
    EXPECT_EQ(listing[1024], blanks + QByteArray(" 0x00,").repeated(15) + " 0x00};");
    EXPECT_EQ(listing[1025], "");
    // Bank2 line 0: frames 0 to 4 (3 bytes each) and the identifier's low byte of frame 5.
    EXPECT_EQ(listing[1026],
        "const char Bank2 [] = { 0x00, 0x01, 0x08, 0x01, 0x01, 0x08, 0x02, 0x01, 0x08, 0x03, 0x01, 0x08, 0x04, 0x01, "
        "0x08, 0x05,");
    EXPECT_EQ(listing[1027], blanks + " 0x01, 0x0A," + QByteArray(" 0x00,").repeated(14));
    EXPECT_EQ(listing[2050], "");
    EXPECT_EQ(listing[2051], "#pragma CONST_SEG DEFAULT");
    // Bank1's stamp: offset 16020 is item 4 of line 1001.
    EXPECT_EQ(listing[1 + 1001],
        blanks + QByteArray(" 0x00,").repeated(4) + " 0x98, 0x39, 0xAE, 0x20," + QByteArray(" 0x00,").repeated(8));
    // lines() already removed one CR per line, so a remaining CR would mean a doubled line ending.
    for (const QByteArray &line : listing)
        EXPECT_FALSE(line.contains('\r')) << line.toStdString();
}

TEST(ImageBuilder, FailedBuildChangesNoFile)
{
    ConfigFolder folder;
    QDir(folder.path()).mkdir("bin");
    folder.parGen("<CANType>0</CANType><BaudRateCAN>8</BaudRateCAN><Baud_Ser>7</Baud_Ser><Par_Ser>0</Par_Ser>"
                  "<IDDev_Ser>1</IDDev_Ser>");
    folder.receiveFrames(R"(<row CobID="0x181" Dimensin="8"/>)");
    {
        ImageBuilder builder(folder.path(), March);
        builder.Create_Bin();
        builder.Save_Bin();
    }
    const auto before = readOutput(folder);
    ASSERT_EQ(before.size(), 9);

    // A later build of a broken file stops before anything is written; its
    // images are not there to be saved either.
    folder.write("RCobDef.xml", R"(<COBID><row CobID="0x181" Dimensin="8"/><row CobID="0x182"/></COBID>)");
    ImageBuilder builder(folder.path(), April);
    try {
        builder.Create_Bin();
        FAIL() << "the build went through";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains("RCobDef.xml")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("row 2")) << e.message().toStdString();
    }
    // This builder has no successful build, so Save_Bin refuses instead of writing anything.
    EXPECT_THROW(builder.Save_Bin(), AppError);
    EXPECT_EQ(readOutput(folder), before);

    // RCobDef.xml is valid again, so only the malformed TInfoCob.xml can stop Create_Bin, even
    // with no transmit frames listed.
    folder.write("TInfoCob.xml", "<TInfoCob><row Index=\"1\"");
    folder.receiveFrames(R"(<row CobID="0x181" Dimensin="8"/>)");
    EXPECT_THROW(builder.Create_Bin(), AppError);
    EXPECT_EQ(readOutput(folder), before);
    // Still nine entries, so no extra file appeared in bin.
    EXPECT_EQ(entries(folder.path() + "/bin").size(), 9);
}

TEST(ImageBuilder, MissingOutputFolderIsReported)
{
    ConfigFolder folder;
    ImageBuilder builder(folder.path(), March);
    builder.Create_Bin();
    try {
        builder.Save_Bin();
        FAIL() << "saved without a bin folder";
    } catch (const AppError &e) {
        // The error names the missing folder with native separators.
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(folder.path() + "/bin")))
            << e.message().toStdString();
    }
    // Save_Bin creates no bin folder and leaves nothing else in the configuration folder.
    EXPECT_EQ(entries(folder.path()), QStringList());
}

TEST(ImageBuilder, AFileThatCannotBeWrittenIsReportedAndTheSetStaysAsItWas)
{
    ConfigFolder folder;
    QDir(folder.path()).mkdir("bin");
    {
        ImageBuilder builder(folder.path(), March);
        builder.Create_Bin();
        builder.Save_Bin();
    }
    // The last file of the set cannot be replaced: a folder stands in its place.
    QFile::remove(folder.path() + "/bin/bank_ESP32_2.bin");
    // A directory cannot be replaced by a file, so writing this name must fail.
    QDir(folder.path() + "/bin").mkdir("bank_ESP32_2.bin");
    const auto before = readOutput(folder);

    ImageBuilder builder(folder.path(), April);
    builder.Create_Bin();
    try {
        builder.Save_Bin();
        FAIL() << "the failed write was not reported";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains("bank_ESP32_2.bin")) << e.message().toStdString();
    }
    EXPECT_EQ(readOutput(folder), before); // bank1.bin still has March's stamp
    EXPECT_EQ(entries(folder.path() + "/bin").size(), 9); // no temporary left behind
}

TEST(ImageBuilder, WritesIntoAGivenOutputFolder)
{
    ConfigFolder folder;
    folder.write("out/keep.txt", "x");
    // The third argument replaces bin as the output folder.
    ImageBuilder builder(folder.path(), March, folder.path() + "/out");
    EXPECT_THROW(builder.Save_Bin(), AppError); // nothing built yet
    builder.Create_Bin();
    builder.Save_Bin();
    // The nine outputs join keep.txt, which stays in place.
    QStringList expected = OutputNames;
    expected << "keep.txt";
    expected.sort();
    EXPECT_EQ(entries(folder.path() + "/out"), expected);
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "/bin"));
}

} // namespace
