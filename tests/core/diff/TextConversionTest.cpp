/*
 * Tests textConversion, which turns the bytes of a configuration file together with its name into
 * lines of text to compare. The first test runs a table of cases for frame and mapping files,
 * device parameters, text passed through, a binary dump and an error. The second builds a device
 * image from a small folder and checks what its text says about frames and registers, and what a
 * damaged image gives.
 */
#include "diff/TextConversion.h"
#include "image/Clock.h"
#include "image/ImageBuilder.h"
#include "sim/ImageReader.h"
#include "support/ConfigFolder.h"
#include "support/ParGenDefaultFile.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace mw {
namespace {

// Rows out of order and in mixed forms, so the expectations show sorting and normalising: "385" is
// 0x181 and comes before 0x182, "y" becomes Yes and "1, 2" becomes 1,2.
const QByteArray ConvFrames = "<COBID><row CobID=\"0x182\" CobType=\"2.0A (11 bits)\" Dimensin=\"2\" "
                              "TimeOut_Time=\"0\" RTR=\"N\" TimeRTR=\"\" DefaultValues=\"1, 2\" Mnemonic=\"Load\"/>"
                              "<row CobID=\"385\" CobType=\"2.0A (11 bits)\" Dimensin=\"4\" TimeOut_Time=\"500\" "
                              "RTR=\"y\" TimeRTR=\"100\" DefaultValues=\"\" Mnemonic=\"Speed\"/></COBID>";
// PosComp 18 is 1 * 16 + 2, high byte 1 and low byte 2, while 3 gives no high byte and low byte 3;
// Index "0x10" is read as 16 and sorted before 300.
const QByteArray ConvMapping = "<TInfoCob><row Index=\"300\" NrPdo=\"1\" PosComp=\"18\" Send_on_Write=\"1\"/>"
                               "<row Index=\"0x10\" NrPdo=\"2\" PosComp=\"3\" Send_on_Write=\"0\"/></TInfoCob>";

TEST(TextConversion, EachFileOfAConfigurationAsSortedLinesInWords)
{
    struct {
        const char *name;
        QByteArray data;
        const char *expected;
    } const cases[] = {
        { "RCobDef.xml", ConvFrames,
            "receive frame 0x181: Dimension 4, TimeOut 500, RTR Yes, Time RTR 100, Default Values (empty), "
            "Mnemonic Speed\n"
            "receive frame 0x182: Dimension 2, TimeOut 0, RTR No, Time RTR (empty), Default Values 1,2, "
            "Mnemonic Load\n" },
        // git's temporary copy keeps the name at its end.
        { "Xa12bc_TCobDef.xml",
            "<COBID><row CobID=\"0x1ABCD\" CobType=\"2.0B (29 bits)\" Dimensin=\"1\" RTR=\"N\" OnChange=\"Y\" "
            "OnTimer=\"Y\" Timer=\"250\" Mnemonic=\"Out\"/></COBID>",
            "transmit frame 0x0001ABCD: Dimension 1, RTR No, On Change Yes, On Timer Yes, Timer (ms) 250, "
            "Default Values (empty), Mnemonic Out\n" },
        { "TInfoCob.xml", ConvMapping,
            "transmit register 16: frame row 2, high byte None, low byte Byte 3\n"
            "transmit register 300: frame row 1, high byte Byte 1, low byte Byte 2, send on write\n" },
        { "ParGen.xml", "<Par_Gen><BaudRateCAN>6</BaudRateCAN><Ethernet_EN_GAT>1</Ethernet_EN_GAT></Par_Gen>",
            "Device: Device Without Ethernet Port\nCAN baud rate: 500K\nCAN identifiers: CAN 2.0A (CobID 11 bits)\n"
            "Time-out of the data (ms): 1000\nTime-out of the Modbus registers (ms): 100\nSerial line: RS232\n"
            "Serial baud rate: 115200\nParity: NONE\nStop Bits: 1 Stop Bits\nModbus slave address: 1\n"
            "Read with Input Register / Status Function: No\nCancel Data After Read: No\n"
            "No Cancel If Read Input Register: No\nIP address: 192.168.0.5\nSubnet mask: 255.255.255.0\n"
            "Gateway: 192.168.0.1\n" },
        { "notes.txt", "as it is\n", "as it is\n" },
        { "RInfoCob.csv", "Index MODBUS;Index CAN Frame;High Byte;Low Byte;\n100;1;1;2;\n",
            "Index MODBUS;Index CAN Frame;High Byte;Low Byte;\n100;1;1;2;\n" },
        { "bank3.bin", QByteArray(40, '\0') + QByteArray("\x01\x02", 2) + QByteArray(20, '\0'),
            "offset 0x00020: 00 00 00 00 00 00 00 00 01 02 00 00 00 00 00 00\n" },
        { "RCobDef.xml", "<COBID><row CobID=\"1\"/></COBID>",
            "Error in the file \"RCobDef.xml\", row 1: the attribute \"Dimensin\" is missing\n"
            "<COBID><row CobID=\"1\"/></COBID>" },
    };
    // The binary case holds 62 bytes with 01 02 at offsets 40 and 41; only the 16-byte line from
    // 0x20 holds them, and the all-zero lines are not shown.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textConversion(c.data, QString::fromLatin1(c.name)), QString::fromUtf8(c.expected));
    }
}

TEST(TextConversion, AnImageSaysWhatTheDeviceGetsWithTheFramesOfItsRegisters)
{
    test::ConfigFolder folder;
    folder.write(QStringLiteral("ParGen.xml"),
        QByteArray(test::ParGenDefaultFile)
            .replace("Without Ethernet", "With Ethernet")
            .replace("<BaudRateCAN>8", "<BaudRateCAN>5"));
    // Strips "<COBID>" (7 characters) and "</COBID>" (8 characters), 15 in all, leaving the bare
    // rows.
    folder.receiveFrames(ConvFrames.mid(7, ConvFrames.size() - 15));
    folder.transmitFrames({});
    // Register 100 sits on row 2, the frame written as "385", i.e. 0x181, with PosComp 18 giving
    // bytes 1 and 2.
    folder.receiveMapping("<row Index=\"100\" NrPdo=\"2\" PosComp=\"18\"/>");
    // A fixed clock at epoch 0 is what the builder sees as the current time.
    const FixedClock clock = FixedClock::fromEpochSeconds(0);
    ImageBuilder builder(folder.path(), clock);
    builder.Create_Bin();
    const QString text = textConversion(builder.Image_K60(), QStringLiteral("bank_K60.bin"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("CAN baud rate: 250000 bit/s\n"))) << text.toStdString();
    // The empty defaults of the row come out as one zero per byte in the image.
    EXPECT_TRUE(text.contains(QStringLiteral("\nreceive frame 0x181: Dimension 4, TimeOut 500, RTR Yes, Time RTR "
                                             "100, Default Values 0,0,0,0\n")))
        << text.toStdString();
    // In the image a register names its frame by identifier, not by row.
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nreceive register 100: frame 0x181, high byte Byte 1, low byte "
                                             "Byte 2\n")))
        << text.toStdString();
    // The same image twice reads the same: nothing in it depends on the run.
    EXPECT_EQ(textConversion(builder.Image_K60(), QStringLiteral("x_bank_K60.bin")), text);

    // A damaged image still gives text to compare: what is wrong, then its bytes.
    QByteArray damaged = builder.Image_K60();
    // Flipping bit 0x40 of the first configuration byte damages the image; its dump starts at
    // offset 0.
    damaged[ImageReader::ConfigOffset] = char(damaged[ImageReader::ConfigOffset] ^ 0x40);
    const QString said = textConversion(damaged, QStringLiteral("bank_K60.bin"));
    EXPECT_TRUE(said.startsWith(QStringLiteral("Error in the file \"bank_K60.bin\""))) << said.left(200).toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("\noffset 0x00000: "))) << said.left(300).toStdString();
}

} // namespace
} // namespace mw
