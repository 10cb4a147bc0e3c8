/*
 * Checks the three images that TargetImages builds from a configuration folder against byte arrays
 * assembled by hand. Each test fills a ConfigFolder, builds through builtImages, and compares
 * whole images or fields read with le::getU32. Image_K60 holds the frame tables plus a 2048-byte
 * configuration section at 67584. Image_ESP32_1 is that section alone. Image_ESP32_2 holds the
 * tables without it, so its default tables sit 2048 bytes earlier.
 */
#include "image/TargetImages.h"
#include "core/image/ImageTestSupport.h"
#include "image/ImageLoader.h"

#include <gtest/gtest.h>

using namespace mw;
using mw::test::bytes;
using mw::test::ConfigFolder;

namespace {

// Builds from the snapshot taken at this call, so fill the folder before calling.
TargetImages builtImages(const ConfigFolder &folder)
{
    const ConfigurationSnapshot config = folder.snapshot();
    TargetImages images;
    images.Build_Target_Images(ImageLoader(config));
    return images;
}

// Replaces exactly b.size() bytes, so the buffer keeps its length when the range fits.
void patch(QByteArray &buf, qsizetype offset, const QByteArray &b)
{
    buf.replace(offset, b.size(), b);
}

// The configuration section of a configuration without files, written out by
// hand from the record's initial values; only the six addresses and the checksum
// depend on the processor.
QByteArray initialConfigSection(const QByteArray &addresses, const QByteArray &checksum)
{
    // Everything not patched below stays zero; the last four bytes, at 2044, hold the checksum.
    QByteArray s(2048, '\0');
    patch(s, 0, bytes({ 0x90, 0xD0, 0x03, 0x00 })); // Can_Bitrate 250000
    patch(s, 12, bytes({ 0x80, 0x25, 0x00, 0x00 })); // Ser_Bitrate 9600
    patch(s, 16, bytes({ 0x08, 0x00 })); // Ser_DataBits
    // These twelve bytes are stored in the order listed, unlike the little-endian numbers around
    // them.
    patch(s, 40, bytes({ 192, 168, 0, 10, 255, 255, 255, 0, 255, 255, 255, 255 }));
    patch(s, 52, bytes({ 0x10, 0x27 })); // 10000
    patch(s, 60, bytes({ 0x80, 0x25, 0x00, 0x00 })); // Ser2_Bitrate
    patch(s, 64, bytes({ 0x08, 0x00 })); // Ser2_DataBits
    patch(s, 196, bytes({ 0x00, 0x00, 0x06, 0x00 }));
    // The 24 address bytes are split: 16 go at 296 and the last 8 at 328. These are the ranges the
    // processor comparison test allows to differ.
    patch(s, 296, addresses.left(16));
    patch(s, 328, addresses.mid(16));
    patch(s, 2044, checksum);
    return s;
}

TEST(TargetImages, ConfigurationWithoutFiles)
{
    ConfigFolder folder;
    const TargetImages images = builtImages(folder);

    // Six little-endian 32-bit addresses; for example, the first is 0x00057800.
    const QByteArray k60Addresses = bytes({ 0x00, 0x78, 0x05, 0x00, 0x00, 0x8C, 0x05, 0x00, 0x00, 0xA0, 0x05, 0x00,
        0x00, 0x10, 0x06, 0x00, 0x00, 0x88, 0x06, 0x00, 0x00, 0x90, 0x06, 0x00 });
    // With no files every table stays zero, so only the section at 67584 is non-zero.
    QByteArray k60(73728, '\0');
    patch(k60, 67584, initialConfigSection(k60Addresses, bytes({ 0x52, 0x0E, 0x00, 0x00 }))); // checksum 3666
    EXPECT_EQ(images.Image_K60, k60);

    const QByteArray espAddresses = bytes({ 0x00, 0x00, 0x31, 0x00, 0x00, 0x14, 0x31, 0x00, 0x00, 0x28, 0x31, 0x00,
        0x00, 0x98, 0x31, 0x00, 0x00, 0x08, 0x32, 0x00, 0x00, 0x10, 0x32, 0x00 });
    EXPECT_EQ(images.Image_ESP32_1, initialConfigSection(espAddresses, bytes({ 0x79, 0x0D, 0x00, 0x00 }))); // 3449
    // ESP32_2 has no configuration section, so with no files it is all zero.
    EXPECT_EQ(images.Image_ESP32_2, QByteArray(71680, '\0'));
}

TEST(TargetImages, OneReceiveFrame)
{
    ConfigFolder folder;
    folder.receiveFrames(R"(<row CobID="0x181" Dimensin="8"/>)");
    const TargetImages images = builtImages(folder);
    ASSERT_EQ(images.Image_K60.size(), 73728);
    // A receive record is 16 bytes: CobID 0x181 sits little-endian in bytes 0-1, and Dimensin 8
    // sits at byte 12.
    EXPECT_EQ(images.Image_K60.left(16), bytes({ 0x81, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0, 0, 0 }));
    EXPECT_EQ(le::getU32(images.Image_K60, 67584 + 280), 1u); // RCob_Count
    EXPECT_EQ(images.Image_ESP32_2.left(16), images.Image_K60.left(16));
    // The same count, read without the 67584 offset because this image is the bare section.
    EXPECT_EQ(le::getU32(images.Image_ESP32_1, 280), 1u);
    // 3666 plus the count's byte
    EXPECT_EQ(le::getU32(images.Image_K60, 67584 + 2044), 3667u);
}

TEST(TargetImages, EveryTableAtItsOffset)
{
    ConfigFolder folder;
    folder.parGen("<Serial>0</Serial><IDDev_Ser>7</IDDev_Ser>");
    folder.receiveFrames(R"(<row CobID="0x181" Dimensin="8" TimeOut_Time="500" DefaultValues="1,2,3"/>)"
                         R"(<row CobID="0x182" Dimensin="2"/>)");
    folder.transmitFrames(R"(<row CobID="0x201" Dimensin="4" OnTimer="Y" Timer="250" DefaultValues="9,8"/>)");
    folder.receiveMapping(R"(<row Index="100" NrPdo="2" PosComp="33"/>)");
    folder.transmitMapping(R"(<row Index="200" NrPdo="1" PosComp="18" Send_on_Write="1"/>)");
    const TargetImages images = builtImages(folder);

    // TimeOut_Time 500 appears as 0xF4 0x01 at byte 4. In tx0, Timer 250 is 0xFA at byte 8.
    const QByteArray rx0 = bytes({ 0x81, 0x01, 0, 0, 0xF4, 0x01, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0 });
    const QByteArray rx1 = bytes({ 0x82, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0 });
    const QByteArray tx0 = bytes({ 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0xFA, 0, 0, 0, 4, 0x04, 0, 0 });
    // Index 100, frame 1, Hi_Pos 1*8+2, Lo_Pos 1*8+1
    const QByteArray rmap = bytes({ 100, 0, 1, 0, 10, 0, 9, 0 });
    // Index 200, frame 0 with the send-on-write bit, Hi_Pos 1, Lo_Pos 2
    const QByteArray tmap = bytes({ 200, 0, 0x00, 0x80, 1, 0, 2, 0 });
    // The listed DefaultValues, zero-padded to 8 bytes.
    const QByteArray rdef = bytes({ 1, 2, 3, 0, 0, 0, 0, 0 });
    const QByteArray tdef = bytes({ 9, 8, 0, 0, 0, 0, 0, 0 });

    // Table offsets per image: they match up to the default tables, which start 2048 bytes earlier
    // in ESP32_2.
    struct Layout {
        const QByteArray &image;
        qsizetype tcob, rinfo, tinfo, rdefault, tdefault;
    };
    const Layout layouts[] = { { images.Image_K60, 5120, 10240, 38912, 69632, 71680 },
        { images.Image_ESP32_2, 5120, 10240, 38912, 67584, 69632 } };
    for (const Layout &l : layouts) {
        QByteArray expected(l.image.size(), '\0');
        // Receive records start at 0 and lie 16 bytes apart, so rx1 lands at 16.
        patch(expected, 0, rx0 + rx1);
        patch(expected, l.tcob, tx0);
        patch(expected, l.rinfo, rmap);
        patch(expected, l.tinfo, tmap);
        patch(expected, l.rdefault, rdef);
        patch(expected, l.tdefault, tdef);
        // Only K60 carries the section. It is copied from the image itself, since its fields are
        // checked through Image_ESP32_1 below.
        if (l.image.size() == 73728)
            patch(expected, 67584, images.Image_K60.mid(67584, 2048));
        EXPECT_EQ(l.image, expected) << l.image.size();
    }

    // The record: counts, then the fields of this ParGen.xml.
    const QByteArray &config = images.Image_ESP32_1;
    // The receive frame count 2 is at 280. It is followed by three counts of 1, for the one
    // transmit frame and the one row in each mapping.
    EXPECT_EQ(config.mid(280, 16), bytes({ 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0 }));
    EXPECT_EQ(le::getU32(config, 0), 1000000u);
    EXPECT_EQ(le::getU32(config, 24), 7u);
    EXPECT_EQ(config[97], char(1));
}

TEST(TargetImages, ProcessorsDifferOnlyInAddressesAndChecksum)
{
    ConfigFolder folder;
    folder.parGen("<BaudRateCAN>4</BaudRateCAN><Baud_Ser>3</Baud_Ser><Par_Ser>1</Par_Ser>");
    folder.receiveFrames(R"(<row CobID="1" Dimensin="8"/>)");
    const TargetImages images = builtImages(folder);
    const QByteArray k60Config = images.Image_K60.mid(67584, 2048);
    const QByteArray &espConfig = images.Image_ESP32_1;
    ASSERT_EQ(k60Config.size(), 2048);
    for (int i = 0; i < 2048; ++i) {
        // Only the address bytes and the checksum may differ between the processors.
        const bool mayDiffer = (i >= 296 && i < 312) || (i >= 328 && i < 336) || i >= 2044;
        if (!mayDiffer) {
            EXPECT_EQ(k60Config[i], espConfig[i]) << i;
        }
    }
    // Each checksum is the plain byte sum of its 336 record bytes.
    for (const QByteArray &config : { k60Config, espConfig }) {
        // Bytes are summed as unsigned, so values above 0x7F add positively.
        std::uint32_t sum = 0;
        for (int i = 0; i < 336; ++i)
            sum += std::uint8_t(config[i]);
        EXPECT_EQ(le::getU32(config, 2044), sum);
    }
    // 10240 + 57344 = 67584, the point where K60's configuration section begins.
    EXPECT_EQ(images.Image_ESP32_2.left(10240 + 57344), images.Image_K60.left(10240 + 57344));
    // K60's remainder from 69632 must equal ESP32_2's remainder from 67584.
    EXPECT_EQ(images.Image_ESP32_2.mid(67584), images.Image_K60.mid(69632));
}

} // namespace
