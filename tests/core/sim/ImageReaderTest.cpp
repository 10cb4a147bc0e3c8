/*
 * Checks ImageReader against ImageBuilder: a K60 image built from a configuration must read back
 * into the same records that one ImageLoader pass yields once the K60 addresses are applied. The
 * round trip runs on fixtures, the largest configuration, an empty folder and 300 seeded generated
 * configurations. Another test damages a valid basic image in one place at a time and expects an
 * AppError that names the file, the byte offset and the fault. A last test goes through files on
 * disk and reads the general parameters back out of bank 1.
 */
#include "sim/ImageReader.h"

#include "AppError.h"
#include "core/image/ImageTestSupport.h"
#include "core/sim/GeneratedConfiguration.h"
#include "image/Clock.h"
#include "image/ImageBuilder.h"
#include "image/ImageLoader.h"
#include "image/TargetImages.h"
#include "support/LargestConfiguration.h"

#include <gtest/gtest.h>

#include <QDir>
#include <random>

using namespace mw;
using mw::test::ConfigFolder;

namespace {

// What the builder put into the K60 image: one load pass with the K60 addresses.
ImageModel loadedRecords(const ConfigurationSnapshot &config)
{
    ImageModel model;
    ImageLoader(config).loadPass(model);
    // The built image carries the K60 addresses in its general record, so the expected records
    // must carry them too.
    DeviceAddresses::k60().applyTo(model.ParGen);
    return model;
}

QByteArray k60Image(const ConfigurationSnapshot &config)
{
    // A fixed clock makes every build of the same configuration give the same bytes.
    const FixedClock clock = FixedClock::fromEpochSeconds(1700000000);
    // No folder path is given, because the image is built from the snapshot passed to Create_Bin.
    ImageBuilder builder(QString(), clock);
    builder.Create_Bin(config);
    return builder.Image_K60();
}

// ASSERT inside a void helper returns at the first table that differs, so the tables after a
// mismatch go unchecked.
void expectSameRecords(const ImageModel &read, const ImageModel &built, const QString &what)
{
    // Table by table, so a failure says where the records part.
    ASSERT_TRUE(read.ParGen == built.ParGen) << what.toStdString();
    ASSERT_TRUE(read.RCob_Table == built.RCob_Table) << what.toStdString();
    ASSERT_TRUE(read.TCob_Table == built.TCob_Table) << what.toStdString();
    ASSERT_TRUE(read.RInfo_Table == built.RInfo_Table) << what.toStdString();
    ASSERT_TRUE(read.TInfo_Table == built.TInfo_Table) << what.toStdString();
    ASSERT_TRUE(read.RDefault_Table == built.RDefault_Table) << what.toStdString();
    ASSERT_TRUE(read.TDefault_Table == built.TDefault_Table) << what.toStdString();
}

TEST(ImageReader, GivesBackTheRecordsOfTheFixturesAndTheLargestConfiguration)
{
    // The empty name stands for a folder with no files written into it.
    for (const char *fixture : { "basic", "mixed-1", "mixed-2", "largest", "" }) {
        ConfigFolder folder;
        if (QByteArray(fixture) == "largest")
            test::writeLargestConfiguration(folder.path());
        else if (*fixture)
            folder.copyFixture(QLatin1String(fixture));
        const ConfigurationSnapshot config = folder.snapshot();
        expectSameRecords(ImageReader::readK60(k60Image(config), QStringLiteral("bank_K60.bin")), loadedRecords(config),
            QLatin1String(fixture));
    }
}

// read(build(configuration)) == records, over generated configurations of
// every shape the editors and hand edits can give.
TEST(ImageReader, GivesBackTheRecordsOfGeneratedConfigurations)
{
    // A fixed seed gives the same 300 configurations on every run, so the number in a failure
    // message names a configuration that can be rebuilt.
    std::mt19937 random(20261213);
    int accepted = 0;
    for (int n = 0; n < 300; ++n) {
        ConfigFolder folder;
        test::writeGeneratedConfiguration(folder, random);
        const ConfigurationSnapshot config = folder.snapshot();
        QByteArray image;
        try {
            image = k60Image(config);
        } catch (const AppError &) {
            continue; // the builder refuses it; nothing to read back
        }
        ++accepted;
        expectSameRecords(ImageReader::readK60(image, QStringLiteral("bank_K60.bin")), loadedRecords(config),
            QStringLiteral("configuration %1").arg(n));
    }
    // More than 250 of the 300 must build, so the round trip covers most draws and not just a few.
    EXPECT_GT(accepted, 250);
}

// A valid image of the basic fixture to damage.
QByteArray basicImage()
{
    ConfigFolder folder;
    folder.copyFixture();
    return k60Image(folder.snapshot());
}

void setU32(QByteArray &image, qsizetype offset, std::uint32_t value)
{
    le::putU32(image, offset, value);
}

// Writes the configuration checksum that matches the record as it now stands,
// so that a test reaches the check behind it.
void fixChecksum(QByteArray &image)
{
    // A plain byte sum of the TParGen_Rec::Size bytes of the general record, wrapping modulo 2^32,
    // which setU32 then stores little-endian.
    std::uint32_t sum = 0;
    for (int i = 0; i < TParGen_Rec::Size; ++i)
        sum += std::uint8_t(image[ImageReader::ConfigOffset + i]);
    setU32(image, ImageReader::ConfigOffset + TargetImages::ConfigChecksumOffset, sum);
}

TEST(ImageReader, RefusesADamagedImageNamingFileAndOffset)
{
    const QByteArray good = basicImage();
    const int config = ImageReader::ConfigOffset;
    const int receiveMappings = ImageReader::MappingOffset;
    struct Case {
        const char *name;
        std::function<void(QByteArray &)> damage;
        qsizetype offset;
        const char *says;
    };
    // Each offset is where the reader must report the fault. A flipped record byte is reported at
    // config + 2044, the same place as a flipped byte at that offset, since both show up through
    // the checksum.
    const Case cases[] = {
        { "cut short", [](QByteArray &i) { i.truncate(70000); }, 70000, "cut short" },
        { "too long", [](QByteArray &i) { i.append('\0'); }, 73728, "73728 bytes" },
        { "empty", [](QByteArray &i) { i.clear(); }, 0, "cut short" },
        { "checksum", [&](QByteArray &i) { i[config + 2044] = char(i[config + 2044] ^ 1); }, config + 2044,
            "checksum" },
        { "record byte", [&](QByteArray &i) { i[config + 0] = char(i[config + 0] ^ 1); }, config + 2044, "checksum" },
        { "unused byte",
            [&](QByteArray &i) {
                // Cases that call fixChecksum after their change get past the checksum, so the
                // fault comes from the check that follows it.
                i[config + 5] = 1;
                fixChecksum(i);
            },
            config + 5, "unused byte" },
        { "filler", [&](QByteArray &i) { i[config + 1000] = 1; }, config + 1000, "filler" },
        { "ESP32 addresses",
            [&](QByteArray &i) {
                setU32(i, config + 296, DeviceAddresses::esp32().RCob_Address);
                fixChecksum(i);
            },
            config + 296, "not the K60's" },
        { "frame count",
            [&](QByteArray &i) {
                setU32(i, config + 280, 321);
                fixChecksum(i);
            },
            config + 280, "larger than its table" },
        { "mapping count",
            [&](QByteArray &i) {
                setU32(i, config + 292, 100000);
                fixChecksum(i);
            },
            config + 292, "larger than its table" },
        { "frame past the count", [](QByteArray &i) { i[16 * 100 + 3] = 1; }, 16 * 100 + 3, "past the frame count" },
        { "mapping on no frame", [&](QByteArray &i) { le::putU16(i, receiveMappings + 2, 40); }, receiveMappings + 2,
            "names frame 41" },
        { "byte of another frame", [&](QByteArray &i) { le::putU16(i, receiveMappings + 4, 200); }, receiveMappings + 4,
            "not a byte of frame" },
        { "frame flags", [](QByteArray &i) { i[13] = char(0x80); }, 13, "unknown frame flags" },
    };
    for (const Case &c : cases) {
        // Each case damages its own copy of the good image.
        QByteArray image = good;
        c.damage(image);
        try {
            ImageReader::readK60(image, QStringLiteral("/cfg/bin/bank_K60.bin"));
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const AppError &error) {
            const std::string message = error.message().toStdString();
            EXPECT_NE(message.find("bank_K60.bin"), std::string::npos) << c.name << ": " << message;
            // The trailing blank keeps an expected offset of 7 from matching a reported 70 or 700.
            EXPECT_NE(message.find("offset " + std::to_string(c.offset) + " "), std::string::npos)
                << c.name << ": " << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
        }
    }
}

TEST(ImageReader, ReadsFilesAndTheBankParameters)
{
    ConfigFolder folder;
    folder.copyFixture();
    // The bin folder is made first and the image is saved there. Reading that file must give the
    // same records as the in-memory round trip, and a missing file must throw.
    QDir(folder.path()).mkpath(QStringLiteral("bin"));
    const FixedClock clock = FixedClock::fromEpochSeconds(1700000000);
    ImageBuilder builder(folder.path(), clock);
    builder.Create_Bin();
    builder.Save_Bin();
    const ImageModel model = ImageReader::readK60File(folder.filePath(QStringLiteral("bin/bank_K60.bin")));
    EXPECT_EQ(model, loadedRecords(folder.snapshot()));
    EXPECT_THROW(ImageReader::readK60File(folder.filePath(QStringLiteral("bin/missing.bin"))), AppError);

    folder.parGen("<CANType>1</CANType><BaudRateCAN>5</BaudRateCAN><Baud_Ser>4</Baud_Ser><Par_Ser>1</Par_Ser>"
                  "<IDDev_Ser>7</IDDev_Ser><TimeOut_Data>300</TimeOut_Data><TO_ModReg>50</TO_ModReg>"
                  "<Cancel_Data>1</Cancel_Data><Can_Data_Inp_Reg>1</Can_Data_Inp_Reg><Serial>0</Serial>");
    BankBuilder banks;
    banks.Build_Banks(folder.snapshot(), clock.now());
    const BankParameters p = BankParameters::readBank1(banks.bank(1), QStringLiteral("bank1.bin"));
    EXPECT_EQ(p.canType, 1);
    // The codes read back are not the values written: BaudRateCAN 5 comes back as 6 and Par_Ser 1
    // as 3.
    EXPECT_EQ(p.canBitrateCode, 6);
    EXPECT_EQ(p.serialBaudCode, 4);
    EXPECT_EQ(p.parityCode, 3);
    EXPECT_EQ(p.address, 7);
    // Only the low byte of 300 is kept: 300 & 0xFF = 44.
    EXPECT_EQ(p.timeOutData, 300 & 0xFF);
    EXPECT_EQ(p.toModReg, 50);
    EXPECT_EQ(p.cancelData, 1);
    EXPECT_EQ(p.canDataInpReg, 1);
    EXPECT_EQ(p.serial, 0);
    // A bank cut to its first 100 bytes is refused.
    EXPECT_THROW(BankParameters::readBank1(banks.bank(1).left(100), QStringLiteral("bank1.bin")), AppError);
}

} // namespace
