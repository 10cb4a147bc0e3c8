/*
 * Checks the bytes BankBuilder::Build_Banks lays out in five 16384-byte banks for a configuration
 * snapshot and the fixed Stamp. Each test fills a ConfigFolder with ParGen.xml, frame lists and
 * mapping lists, builds once and compares whole banks or slices. In the 11-bit arrangement bank 1
 * holds a lookup table by identifier, a bitmap, the receive mappings and a parameter block from
 * 16000, and bank 2 holds the frame lists and transmit mappings. With CANType 1, frames carry
 * four-byte identifiers and there is no bitmap. Failures come back as AppError text, and a reused
 * builder must keep nothing from an earlier build.
 */
#include "image/BankBuilder.h"
#include "AppError.h"
#include "core/image/ImageTestSupport.h"
#include "support/ErrorSaid.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace mw;
using mw::test::bytes;
using mw::test::ConfigFolder;
using mw::test::manyRows;

namespace {

// 7 March 2024, 14:05:09: date 24 + 3*128 + 7*2048 = 14744, time 14 + 5*32 + 4*2048 = 8366.
const QDateTime Stamp(QDate(2024, 3, 7), QTime(14, 5, 9), QTimeZone::utc());
// Both values are stored little-endian, date first: 14744 is 0x3998, written 0x98 0x39, and 8366
// is 0x20AE, written 0xAE 0x20. Bank 1 carries these four bytes at offset 16020.
const QByteArray StampBytes = bytes({ 0x98, 0x39, 0xAE, 0x20 });

// Overwrites b.size() bytes starting at offset, so the buffer keeps its length as long as the
// write stays inside it.
void put(QByteArray &buf, qsizetype offset, const QByteArray &b)
{
    buf.replace(offset, b.size(), b);
}

// Runs one build on a fresh builder with the shared Stamp, so every test expects the same packed
// date and time. A failing build throws its AppError out of here.
BankBuilder built(const ConfigFolder &folder)
{
    BankBuilder banks;
    banks.Build_Banks(folder.snapshot(), Stamp);
    return banks;
}

// Returns the text of the error the build raises. InputBeyondTheBanksStopsTheBuild reads an empty
// result as a successful build.
QString buildError(const ConfigFolder &folder)
{
    return test::errorMessage([&] { built(folder); });
}

// Expected bank 1 when no frame is listed. QByteArray::fill with a size shrinks the array to 4096
// bytes of 0xFF, the lookup area where no identifier has an entry. The resize then pads back to
// 16384 with zeros before the stamp goes in.
QByteArray freshBank1()
{
    QByteArray b(16384, '\0');
    b.fill(char(0xFF), 4096);
    b.resize(16384, '\0');
    put(b, 16020, StampBytes);
    return b;
}

// Both numbers are written in decimal, and the attribute is spelled Dimensin, the name the error
// messages below report.
QByteArray frame(int id, int dimension)
{
    return QByteArray("<row CobID=\"") + QByteArray::number(id) + "\" Dimensin=\"" + QByteArray::number(dimension)
        + "\"/>";
}

// A ParGen.xml as the settings dialog writes it (no CANTimeOut, no TimeOut_Ser).
const QByteArray DialogParGen
    = "<Select_Device>Device Without Ethernet Port</Select_Device><BaudRateCAN>8</BaudRateCAN>"
      "<CANType>0</CANType><TimeOut_Data>1000</TimeOut_Data><TO_ModReg>300</TO_ModReg>"
      "<Serial>0</Serial><Baud_Ser>7</Baud_Ser><Par_Ser>1</Par_Ser>"
      "<StopBits_Ser>0</StopBits_Ser><IDDev_Ser>5</IDDev_Ser>"
      "<Read_With_Input_Functions>0</Read_With_Input_Functions><Cancel_Data>1</Cancel_Data>"
      "<Can_Data_Inp_Reg>1</Can_Data_Inp_Reg>";

TEST(BankBuilder, ElevenBitArrangement)
{
    ConfigFolder folder;
    folder.parGen(DialogParGen);
    folder.receiveFrames(frame(0x100, 8) + frame(0x181, 4));
    folder.transmitFrames(R"(<row CobID="0x201" Dimensin="8" RTR="Y"/><row CobID="0x202" Dimensin="0x1F" RTR="n"/>)");
    const BankBuilder banks = built(folder);

    QByteArray bank1 = freshBank1();
    // The 11-bit lookup table holds a little-endian row index at twice the identifier: 0x100 lands
    // at 0x200 with index 0, and 0x181 at 0x302 with index 1.
    put(bank1, 0x200, bytes({ 0, 0 }));
    put(bank1, 0x302, bytes({ 1, 0 }));
    // The bitmap from 4096 keeps one bit per identifier, in byte id / 8 at bit id % 8. 0x100 sets
    // bit 0 of byte 0x20, and 0x181 sets bit 1 of byte 0x30.
    put(bank1, 4096 + 0x20, bytes({ 0x01 }));
    put(bank1, 4096 + 0x30, bytes({ 0x02 }));
    // BaudRateCAN 8 + 1, CANType, Baud_Ser, parity 3 for ODD, IDDev_Ser, TimeOut_Ser 1000 (missing),
    // TimeOut_Data 1000 -> 232, TO_ModReg 300 -> 44 with high byte 0.
    put(bank1, 16000, bytes({ 9, 0, 7, 3, 5, 0xE8, 0x03, 232, 44, 0 }));
    // Four little-endian counts: 2 receive frames, 2 transmit frames, 0 receive mappings and 0
    // transmit mappings.
    put(bank1, 16012, bytes({ 2, 0, 2, 0, 0, 0, 0, 0 }));
    // Both bytes are 1 for this ParGen.xml. ParameterBlockDefaults expects 0 0 when the trailing
    // elements are absent.
    put(bank1, 16024, bytes({ 1, 1 }));
    put(bank1, 16099, bytes({ 0 })); // RS232
    EXPECT_EQ(banks.bank(1), bank1);

    QByteArray bank2(16384, '\0');
    // Receive frames in bank 2 take three bytes each: the identifier as a little-endian 16-bit
    // value, then the length.
    put(bank2, 0, bytes({ 0x00, 0x01, 8, 0x81, 0x01, 4 }));
    // Transmit frames start at 750, after 250 three-byte receive slots. The length byte gains 0x10
    // for RTR Y, so 8 becomes 0x18. Dimensin 0x1F keeps only 0x0F, and RTR n adds nothing.
    put(bank2, 750, bytes({ 0x01, 0x02, 0x18, 0x02, 0x02, 0x0F }));
    EXPECT_EQ(banks.bank(2), bank2);

    // The remaining banks carry nothing in this arrangement.
    for (int n = 3; n <= 5; ++n)
        EXPECT_EQ(banks.bank(n), QByteArray(16384, '\0')) << n;
}

TEST(BankBuilder, TwentyNineBitArrangement)
{
    ConfigFolder folder;
    folder.parGen(QByteArray(DialogParGen).replace("<CANType>0</CANType>", "<CANType>1</CANType>"));
    folder.receiveFrames(frame(0x18FF0001, 8) + frame(0x100, 2));
    folder.transmitFrames(R"(<row CobID="0x18FEF100" Dimensin="8" RTR="y"/>)");
    const BankBuilder banks = built(folder);

    const QByteArray &bank1 = banks.bank(1);
    // Receive frames take six bytes here, starting with the identifier as a little-endian 32-bit
    // value: 0x18FF0001 becomes 01 00 FF 18, followed by the length.
    EXPECT_EQ(bank1.left(12), bytes({ 0x01, 0x00, 0xFF, 0x18, 8, 0, 0x00, 0x01, 0x00, 0x00, 2, 1 }));
    // Unused frame slots and the rest of the first 4096 bytes stay 0xFF.
    EXPECT_TRUE(mw::test::allBytes(bank1, 12, 4096, char(0xFF)));
    EXPECT_TRUE(mw::test::allBytes(bank1, 4096, 16000, 0)); // no bitmap in this arrangement
    // The parameter block still starts at 16000 with BaudRateCAN 8 + 1, followed by CANType 1.
    EXPECT_EQ(bank1.mid(16000, 2), bytes({ 9, 1 }));

    QByteArray bank2(16384, '\0');
    // Transmit frames take five bytes here: the 32-bit identifier and the length. The length gains
    // 0x10 for RTR, and lowercase y also counts.
    put(bank2, 0, bytes({ 0x00, 0xF1, 0xFE, 0x18, 0x18 }));
    EXPECT_EQ(banks.bank(2), bank2);
}

TEST(BankBuilder, LaterRowWinsTheLookupEntry)
{
    ConfigFolder folder;
    // Identifier 0x10 appears in rows 0 and 2. Both rows are listed in bank 2, while its single
    // lookup entry ends up with the later index.
    folder.receiveFrames(frame(0x10, 1) + frame(0x11, 2) + frame(0x10, 3));
    const BankBuilder banks = built(folder);
    // 0x20 is 2 * 0x10, and index 2 is the third row, not the first.
    EXPECT_EQ(le::getU16(banks.bank(1), 0x20), 2);
    EXPECT_EQ(le::getU16(banks.bank(1), 0x22), 1);
    // 0x10 and 0x11 both fall in bitmap byte 2, at bits 0 and 1.
    EXPECT_EQ(banks.bank(1)[4096 + 2], char(0x03));
    EXPECT_EQ(banks.bank(2).left(9), bytes({ 0x10, 0, 1, 0x11, 0, 2, 0x10, 0, 3 }));
}

TEST(BankBuilder, MappingRowsAreCopiedAsTheyStand)
{
    ConfigFolder folder;
    folder.parGen(DialogParGen);
    // No frames at all: the lists still take every row.
    folder.receiveMapping(
        R"(<row Index="0x1234" NrPdo="9" PosComp="0x21"/><row Index="70000" NrPdo="0" PosComp="300"/>)");
    folder.transmitMapping(R"(<row Index="7" NrPdo="1" PosComp="18" Send_on_Write="1"/>)");
    const BankBuilder banks = built(folder);
    // Each receive mapping takes four bytes from 4352: Index as a little-endian 16-bit value, then
    // NrPdo, then PosComp as one byte. Index 70000 keeps 0x1170, and PosComp 300 keeps 44.
    EXPECT_EQ(banks.bank(1).mid(4352, 12), bytes({ 0x34, 0x12, 9, 0x21, 0x70, 0x11, 0, 44, 0, 0, 0, 0 }));
    // Transmit mappings start at 1500 in bank 2, after 250 receive and 250 transmit frame slots.
    // Send_on_Write is not stored.
    EXPECT_EQ(banks.bank(2).mid(1500, 8), bytes({ 7, 0, 1, 18, 0, 0, 0, 0 }));
    EXPECT_EQ(banks.bank(1).mid(16012, 8), bytes({ 0, 0, 0, 0, 2, 0, 1, 0 }));
}

TEST(BankBuilder, ParameterBlockDefaults)
{
    {
        // Without ParGen.xml only the stamp is written and the arrangement is 11-bit.
        ConfigFolder folder;
        folder.receiveFrames(frame(0x7FF, 8));
        const BankBuilder banks = built(folder);
        QByteArray bank1 = freshBank1();
        // 0x7FF, the highest 11-bit identifier, uses the last lookup entry at 0xFFE and bit 7 of
        // bitmap byte 0xFF.
        put(bank1, 0xFFE, bytes({ 0, 0 }));
        put(bank1, 4096 + 0xFF, bytes({ 0x80 }));
        EXPECT_EQ(banks.bank(1), bank1);
    }
    {
        ConfigFolder folder;
        folder.parGen("<BaudRateCAN>0</BaudRateCAN><CANType>0</CANType><Baud_Ser>3</Baud_Ser><Par_Ser>2</Par_Ser>"
                      "<IDDev_Ser>247</IDDev_Ser><TimeOut_Ser>x1234</TimeOut_Ser><TimeOut_Data>bad</TimeOut_Data>");
        const BankBuilder banks = built(folder);
        // Code 0 still gains one, and Par_Ser 2 is written as it stands. x1234 is read as
        // hexadecimal 0x1234. TimeOut_Data that is not a number gives 0, and a missing TO_ModReg
        // gives 1.
        EXPECT_EQ(banks.bank(1).mid(16000, 12), bytes({ 1, 0, 3, 2, 247, 0x34, 0x12, 0, 1, 0, 0, 0 }));
        EXPECT_EQ(banks.bank(1).mid(16024, 2), bytes({ 0, 0 }));
        EXPECT_EQ(banks.bank(1)[16099], char(1)); // RS485 when Serial is missing
    }
}

TEST(BankBuilder, PackedDateAndTime)
{
    // The expected dates hold the year within its century in the low seven bits, the month times
    // 128 and the day times 2048. For example, 1999-12-31 gives 99 + 1536 + 63488 = 65123, and
    // 2100 counts as year 0.
    const std::pair<QDate, std::uint16_t> dates[] = { { QDate(2024, 3, 7), 14744 }, { QDate(1999, 12, 31), 65123 },
        { QDate(2000, 1, 1), 2176 }, { QDate(2100, 2, 28), 57600 } };
    for (const auto &[date, packed] : dates)
        EXPECT_EQ(BankBuilder::Pack_Date(date), packed) << date.toString().toStdString();
    const std::pair<QTime, std::uint16_t> times[]
        = { { QTime(14, 5, 9), 8366 }, { QTime(23, 59, 59), 61303 }, { QTime(0, 0, 1), 0 }, { QTime(0, 0, 2), 2048 } };
    for (const auto &[time, packed] : times)
        EXPECT_EQ(BankBuilder::Pack_Time(time), packed) << time.toString().toStdString();
}

TEST(BankBuilder, RequiredValues)
{
    struct Case {
        const char *file;
        QByteArray content;
        QStringList expected;
    };
    // Each case writes one file only. With ParGen.xml present, a missing or non-integer CANType,
    // or a missing Par_Ser, stops the build. A comment inside the element keeps its text from
    // reading as an integer.
    const Case cases[] = {
        { "ParGen.xml", "<Par_Gen><BaudRateCAN>8</BaudRateCAN></Par_Gen>", { "ParGen.xml", "\"CANType\" is missing" } },
        { "ParGen.xml", "<Par_Gen><CANType>two</CANType></Par_Gen>",
            { "ParGen.xml", "\"CANType\" is not an integer" } },
        { "ParGen.xml", "<Par_Gen><CANType><!-- 11-bit -->0</CANType></Par_Gen>",
            { "ParGen.xml", "\"CANType\" is not an integer" } },
        { "ParGen.xml",
            "<Par_Gen><CANType>0</CANType><BaudRateCAN>1</BaudRateCAN><Baud_Ser>1</Baud_Ser>"
            "<IDDev_Ser>1</IDDev_Ser></Par_Gen>",
            { "ParGen.xml", "\"Par_Ser\" is missing" } },
        { "RCobDef.xml", "<COBID>" + frame(1, 8) + "<row CobID=\"2\"/></COBID>",
            { "RCobDef.xml", "row 2", "Dimensin" } },
        { "TCobDef.xml", "<COBID><row Dimensin=\"2\"/></COBID>", { "TCobDef.xml", "row 1", "CobID" } },
        { "RInfoCob.xml", "<RInfoCob><row Index=\"1\" PosComp=\"1\"/></RInfoCob>",
            { "RInfoCob.xml", "row 1", "NrPdo" } },
        { "TInfoCob.xml", "<TInfoCob><row Index=\"1\" NrPdo=\"1\" PosComp=\"\"/></TInfoCob>",
            { "TInfoCob.xml", "row 1", "\"PosComp\" is not an integer" } },
        { "TInfoCob.xml", "<TInfoCob><row Index=\"1\" NrPdo=\"1\" PosComp=\"1\">", { "TInfoCob.xml", "line 1" } },
    };
    // Every expected fragment must appear in the message. The message names the file, and for list
    // files also the row and the attribute; malformed XML is reported by line.
    for (const Case &c : cases) {
        ConfigFolder folder;
        folder.write(QString::fromLatin1(c.file), c.content);
        const QString message = buildError(folder);
        for (const QString &part : c.expected)
            EXPECT_TRUE(message.contains(part)) << c.file << ": " << message.toStdString();
    }
}

TEST(BankBuilder, InputBeyondTheBanksStopsTheBuild)
{
    const auto frameRow = [](int i) { return frame(i, 8); };
    // The index is ignored: only the number of rows matters for the mapping limits.
    const auto mappingRow = [](int i) { return QByteArray("<row Index=\"1\" NrPdo=\"1\" PosComp=\"1\"/>"); };
    struct Case {
        QByteArray parGen;
        const char *file;
        QByteArray rows;
        QStringList expected; // empty: the build succeeds
    };
    const QByteArray bits11 = "<CANType>0</CANType>";
    const QByteArray bits29 = "<CANType>1</CANType>";
    // The limits match the bank layout: 250 frames of either kind in both arrangements, 2912
    // receive mappings and 3721 transmit mappings. The 2912 are the four-byte slots from 4352 to
    // 16000; the 3721 are those from 1500 to 16384. In 11-bit mode a CobID above 0x7FF fails, and
    // -1 is reported as 0xFFFFFFFF.
    const Case cases[] = {
        { bits11, "RCobDef.xml", frame(0x7FF, 8), {} },
        { bits11, "RCobDef.xml", frame(1, 8) + frame(0x800, 8), { "RCobDef.xml", "row 2", "0x800", "0x7FF" } },
        { bits11, "RCobDef.xml", "<row CobID=\"-1\" Dimensin=\"8\"/>", { "row 1", "0xFFFFFFFF", "0x7FF" } },
        { bits29, "RCobDef.xml", frame(0x800, 8), {} },
        { bits11, "RCobDef.xml", manyRows(250, frameRow), {} },
        { bits11, "RCobDef.xml", manyRows(251, frameRow), { "RCobDef.xml", "row 251", "250" } },
        { bits29, "RCobDef.xml", manyRows(251, frameRow), { "RCobDef.xml", "row 251", "250" } },
        { bits11, "TCobDef.xml", manyRows(250, frameRow), {} },
        { bits29, "TCobDef.xml", manyRows(251, frameRow), { "TCobDef.xml", "row 251", "250" } },
        { bits11, "RInfoCob.xml", manyRows(2912, mappingRow), {} },
        { bits11, "RInfoCob.xml", manyRows(2913, mappingRow), { "RInfoCob.xml", "row 2913", "2912" } },
        { bits11, "TInfoCob.xml", manyRows(3721, mappingRow), {} },
        { bits11, "TInfoCob.xml", manyRows(3722, mappingRow), { "TInfoCob.xml", "row 3722", "3721" } },
    };
    for (const Case &c : cases) {
        ConfigFolder folder;
        // Every case gets a complete ParGen.xml, so only the list under test can fail; c.parGen
        // picks the arrangement.
        folder.parGen(c.parGen
            + "<BaudRateCAN>1</BaudRateCAN><Baud_Ser>1</Baud_Ser><Par_Ser>0</Par_Ser>"
              "<IDDev_Ser>1</IDDev_Ser>");
        const QString file = QString::fromLatin1(c.file);
        // Each mapping file has its own root element name, while both frame files use COBID.
        const QByteArray root = file == "RInfoCob.xml" ? "RInfoCob" : file == "TInfoCob.xml" ? "TInfoCob" : "COBID";
        folder.rows(file, root, c.rows);
        const QString message = buildError(folder);
        // An empty expectation means the build must succeed, so no message may be raised.
        if (c.expected.isEmpty()) {
            EXPECT_EQ(message, QString()) << c.file;
        }
        for (const QString &part : c.expected)
            EXPECT_TRUE(message.contains(part)) << c.file << ": " << message.toStdString();
    }
}

TEST(BankBuilder, NothingOfAnEarlierBuildSurvives)
{
    ConfigFolder big;
    big.parGen(DialogParGen);
    // The big build fills lists and counts that the small one leaves empty. Any slot not cleared
    // between builds would show in the comparison with a fresh builder.
    big.receiveFrames(manyRows(200, [](int i) { return frame(i, 8); }));
    big.transmitFrames(manyRows(200, [](int i) { return frame(0x700 - i, 8); }));
    big.receiveMapping(
        manyRows(1000, [](int i) { return QByteArray("<row Index=\"9\" NrPdo=\"3\" PosComp=\"18\"/>"); }));
    big.transmitMapping(
        manyRows(1000, [](int i) { return QByteArray("<row Index=\"9\" NrPdo=\"3\" PosComp=\"18\"/>"); }));
    ConfigFolder small;
    small.receiveFrames(frame(0x5, 1));

    BankBuilder reused;
    reused.Build_Banks(big.snapshot(), Stamp);
    reused.Build_Banks(small.snapshot(), Stamp);
    const BankBuilder fresh = built(small);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(reused.bank(n), fresh.bank(n)) << n;

    // A build that fails keeps the banks of the last good one.
    ConfigFolder broken;
    // A row without Dimensin, which RequiredValues shows to be an error, so this build throws.
    broken.receiveFrames("<row CobID=\"1\"/>");
    EXPECT_THROW(reused.Build_Banks(broken.snapshot(), Stamp), AppError);
    EXPECT_EQ(reused.bank(1), fresh.bank(1));
}

} // namespace
