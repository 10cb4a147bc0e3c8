#include "config/ConfigurationSnapshot.h"
#include "AppError.h"
#include "core/image/ImageTestSupport.h"
#include "image/BankBuilder.h"
#include "image/Clock.h"
#include "image/ImageBuilder.h"
#include "image/ImageLoader.h"
#include "image/TargetImages.h"
#include "support/ErrorSaid.h"
#include "workspace/DeviceKind.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

using namespace mw;
using mw::test::ConfigFolder;

namespace {

const QDateTime Stamp(QDate(2024, 3, 7), QTime(14, 5, 9), QTimeZone::utc());

const QByteArray CompleteParGen = "<CANType>0</CANType><BaudRateCAN>8</BaudRateCAN><Baud_Ser>7</Baud_Ser>"
                                  "<Par_Ser>0</Par_Ser><IDDev_Ser>1</IDDev_Ser>";

QString buildError(const ConfigFolder &folder)
{
    const FixedClock clock(Stamp);
    ImageBuilder builder(folder.path(), clock);
    return test::errorMessage([&] { builder.Create_Bin(); });
}

// Every file is read before the build starts, but a file's read error waits
// for the step that first uses it: the first error is the one the build meets
// first, not the first file that is broken.
TEST(ConfigurationSnapshot, FirstErrorIsTheOneTheBuildMeetsFirst)
{
    const struct {
        const char *what;
        std::function<void(const ConfigFolder &)> write;
        const char *file;
        const char *expected;
    } cases[] = {
        { "settings without CANType before broken receive frames",
            [](const ConfigFolder &f) {
                f.parGen("<BaudRateCAN>8</BaudRateCAN>");
                f.write(QStringLiteral("RCobDef.xml"), "<COBID><row");
            },
            "ParGen.xml", "\"CANType\" is missing" },
        { "broken receive frames before broken transmit frames",
            [](const ConfigFolder &f) {
                f.write(QStringLiteral("RCobDef.xml"), "<COBID><row CobID=\"1\" CobID=\"2\"/></COBID>");
                f.write(QStringLiteral("TCobDef.xml"), "<COBID><row");
            },
            "RCobDef.xml", "appears twice" },
        { "a receive row without identifier before broken transmit frames",
            [](const ConfigFolder &f) {
                f.receiveFrames("<row Dimensin=\"8\"/>");
                f.write(QStringLiteral("TCobDef.xml"), "<COBID><row");
            },
            "RCobDef.xml", "row 1: the attribute \"CobID\" is missing" },
        { "broken transmit mapping before the settings' later required values",
            [](const ConfigFolder &f) {
                f.parGen("<CANType>0</CANType><BaudRateCAN>x</BaudRateCAN>");
                f.write(QStringLiteral("TInfoCob.xml"), "<TInfoCob>\xff</TInfoCob>");
            },
            "TInfoCob.xml", "not valid UTF-8" },
        { "a folder in place of a file",
            [](const ConfigFolder &f) {
                f.parGen(CompleteParGen);
                QDir(f.path()).mkdir(QStringLiteral("RInfoCob.xml"));
            },
            "RInfoCob.xml", "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ConfigFolder folder;
        c.write(folder);
        const QString message = buildError(folder);
        EXPECT_TRUE(message.contains(QLatin1String(c.file))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected))) << message.toStdString();
    }
}

TEST(ConfigurationSnapshot, BuildUsesTheFilesAsReadNotAsTheyAreLater)
{
    ConfigFolder folder;
    folder.parGen(CompleteParGen);
    folder.receiveFrames("<row CobID=\"0x181\" Dimensin=\"8\" DefaultValues=\"1,2\"/>");
    folder.transmitFrames("<row CobID=\"0x201\" Dimensin=\"2\"/>");
    folder.receiveMapping("<row Index=\"3\" NrPdo=\"1\" PosComp=\"18\"/>");
    folder.transmitMapping("<row Index=\"4\" NrPdo=\"1\" PosComp=\"33\"/>");
    const ConfigurationSnapshot config = folder.snapshot();

    BankBuilder before;
    before.Build_Banks(config, Stamp);
    TargetImages imagesBefore;
    imagesBefore.Build_Target_Images(ImageLoader(config));

    for (const char *name : { "ParGen.xml", "RCobDef.xml", "TCobDef.xml", "RInfoCob.xml", "TInfoCob.xml" })
        ASSERT_TRUE(QFile::remove(folder.path() + "/" + name));

    BankBuilder after;
    after.Build_Banks(config, Stamp);
    TargetImages imagesAfter;
    imagesAfter.Build_Target_Images(ImageLoader(config));
    for (int n = 1; n <= BankBuilder::BankCount; ++n)
        EXPECT_EQ(after.bank(n), before.bank(n)) << n;
    EXPECT_EQ(imagesAfter.Image_K60, imagesBefore.Image_K60);
    EXPECT_EQ(imagesAfter.Image_ESP32_2, imagesBefore.Image_ESP32_2);

    // And the files really were used: an empty folder builds other images.
    BankBuilder empty;
    empty.Build_Banks(folder.snapshot(), Stamp);
    EXPECT_NE(empty.bank(1), before.bank(1));
}

// Each reader finds the root its own way: with a declaration in front of the
// root element the banks still see the rows, the tables and the device
// question see the declaration, which has none.
TEST(ConfigurationSnapshot, FilesNotLedByTheirRootElementAreRefusedByEveryReader)
{
    // The editors cannot show the values of such a file and would overwrite
    // it, so the build refuses it too rather than sending the device values
    // that only some readers see.
    ConfigFolder folder;
    folder.write(QStringLiteral("ParGen.xml"),
        "<?xml version=\"1.0\"?><Par_Gen><Select_Device>Device With Ethernet Port</Select_Device></Par_Gen>");
    folder.write(QStringLiteral("RCobDef.xml"), "<!-- frames --><COBID><row CobID=\"1\" Dimensin=\"8\"/></COBID>");
    folder.write(QStringLiteral("TCobDef.xml"), "<COBID><row CobID=\"1\" Dimensin=\"8\"/></COBID>");
    const ConfigurationSnapshot config = folder.snapshot();
    for (const ConfigReader reader : { ConfigReader::Banks, ConfigReader::Tables, ConfigReader::DeviceKind }) {
        EXPECT_THROW(config.view(ConfigKind::ParGen, reader), AppError);
        EXPECT_THROW(config.view(ConfigKind::RCobDef, reader), AppError);
        EXPECT_EQ(config.view(ConfigKind::TCobDef, reader).rows().size(), 1u);
    }
    try {
        config.file(ConfigKind::RCobDef);
        ADD_FAILURE() << "accepted";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("RCobDef.xml")));
        EXPECT_TRUE(error.message().contains(QStringLiteral("begins with a comment")));
    }

    folder.parGen("<Select_Device> device with ethernet port </Select_Device>");
    EXPECT_TRUE(isEthernetDevice(folder.snapshot().file(ConfigKind::ParGen)));
    EXPECT_FALSE(config.view(ConfigKind::TInfoCob, ConfigReader::Tables).exists());
}

} // namespace
