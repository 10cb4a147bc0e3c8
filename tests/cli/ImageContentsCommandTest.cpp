/*
 * Builds the basic fixture with the build command, then runs the inspect command on the produced
 * image and checks its text and JSON listings. Inspect is given both the bin folder and the single
 * bank_K60.bin file. A cut or missing image must fail with exit code 1 and exactly one error line.
 */
#include "support/CliRunner.h"
#include "support/ConfigFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace mw::test;

namespace {

// The EXPECT records a failed build without stopping, so the caller still gets the folder.
ConfigFolder builtBasic()
{
    ConfigFolder folder;
    folder.copyFixture();
    const CliRun build = runCli({ QStringLiteral("build"), folder.path() });
    EXPECT_EQ(build.exitCode, 0) << build.errText().toStdString();
    return folder;
}

TEST(ImageContentsCommand, PrintsWhatTheDeviceGets)
{
    const ConfigFolder folder = builtBasic();
    const CliRun run = runCli({ QStringLiteral("inspect"), folder.filePath(QStringLiteral("bin")) });
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    const QString out = run.outText();
    // Each line is searched on its own, so the order of the sections in the listing is not
    // checked.
    for (const char *line :
        { "  CAN bit rate: 250000 bit/s\n", "  Modbus address: 7\n", "  Parity: EVEN\n", "Receive frames: 2\n",
            "  1  0x181  2.0A (11 bits)  Dimension 8  TimeOut 500 ms  Default Values 1,2,3,4,5,6,7,8\n",
            "  2  0x281  2.0A (11 bits)  Dimension 4  RTR every 100 ms  Default Values 0,0,0,0\n",
            "  1  0x201  2.0A (11 bits)  Dimension 8  On Change  On Timer 250 ms  Default Values 170,85,0,0,0,0,0,0\n",
            "  101  frame 1 (0x181)  High Byte: Byte 3  Low Byte: Byte 4\n",
            "  102  frame 2 (0x281)  High Byte: None  Low Byte: Byte 3\n",
            "  200  frame 1 (0x201)  High Byte: Byte 1  Low Byte: Byte 2  Send on Write\n" })
        EXPECT_TRUE(out.contains(QLatin1String(line))) << line << "\nin:\n" << out.toStdString();

    const CliRun json = runCli(
        { QStringLiteral("inspect"), folder.filePath(QStringLiteral("bin/bank_K60.bin")), QStringLiteral("--json") });
    ASSERT_EQ(json.exitCode, 0);
    const QJsonObject root = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(root[QStringLiteral("receiveFrames")].toArray().size(), 2);
    const QJsonObject transmit = root[QStringLiteral("transmitFrames")].toArray().at(0).toObject();
    EXPECT_EQ(transmit[QStringLiteral("cobId")].toString(), QStringLiteral("0x201"));
    EXPECT_EQ(transmit[QStringLiteral("onTimer")].toInt(), 250);
    const QJsonArray registers = root[QStringLiteral("registers")].toArray();
    // Index 3 carries what the text shows for register 200: High Byte as Byte 1, and Send on
    // Write.
    ASSERT_EQ(registers.size(), 5);
    EXPECT_EQ(registers.at(3).toObject()[QStringLiteral("sendOnWrite")].toBool(), true);
    EXPECT_EQ(registers.at(3).toObject()[QStringLiteral("high")].toString(), QStringLiteral("Byte 1"));
}

TEST(ImageContentsCommand, ADamagedOrMissingImageIsOneLineAndExit1)
{
    const ConfigFolder folder = builtBasic();
    QByteArray image = folder.read(QStringLiteral("bin/bank_K60.bin"));
    // Keeping the first 5000 bytes makes the image end early, and the error message names offset
    // 5000.
    image.truncate(5000);
    const QString damaged = folder.write(QStringLiteral("cut.bin"), image);
    for (const QString &path : { damaged, folder.filePath(QStringLiteral("nothing")) }) {
        const CliRun run = runCli({ QStringLiteral("inspect"), path });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty());
        // Exactly one newline on the error stream means the failure is reported in a single line.
        EXPECT_EQ(run.err.count('\n'), 1) << run.errText().toStdString();
        EXPECT_TRUE(run.errText().startsWith(QLatin1String("meldwerk-cli inspect: "))) << run.errText().toStdString();
    }
    EXPECT_TRUE(runCli({ QStringLiteral("inspect"), damaged }).errText().contains(QLatin1String("offset 5000")));
}

} // namespace
