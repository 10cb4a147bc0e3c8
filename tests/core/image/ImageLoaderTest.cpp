/*
 * Tests how ImageLoader::loadPass reads a configuration snapshot into an ImageModel. It covers the
 * ParGen record, the receive and transmit frame tables with their eight-byte default records, and
 * the two mapping tables. Each test writes XML files into a ConfigFolder, runs one pass on a fresh
 * model, and checks fields, counts and the zeroed slot after the last row. Bad values are either
 * tolerated with fixed results or reported as AppError text naming file, row and attribute.
 * Capacity tests pin the table sizes, and the last test shows that a second pass on the same model
 * starts from reset records.
 */
#include "image/ImageLoader.h"
#include "core/image/ImageTestSupport.h"
#include "image/ImageModel.h"
#include "support/ErrorSaid.h"

#include <gtest/gtest.h>

using namespace mw;
using mw::test::ConfigFolder;
using mw::test::manyRows;

namespace {

using Bytes4 = std::array<std::uint8_t, 4>;

// Runs one pass on a model that starts out default-constructed, so every value checked comes from
// this folder.
ImageModel loaded(const ConfigFolder &folder)
{
    ImageModel model;
    const ConfigurationSnapshot config = folder.snapshot();
    ImageLoader(config).loadPass(model);
    return model;
}

// The AppError message of a load pass, or "" when it succeeds.
QString loadError(const ConfigFolder &folder)
{
    return test::errorMessage([&] { loaded(folder); });
}

// Without ParGen.xml the record keeps its initial values, which differ from those an empty
// ParGen.xml gives in the next test.
TEST(ImageLoader, NoParGenKeepsTheInitialRecord)
{
    ConfigFolder folder;
    const ImageModel m = loaded(folder);
    EXPECT_EQ(m.ParGen.Can_Bitrate, 250000u);
    EXPECT_EQ(m.ParGen.Ser_Bitrate, 9600u);
    EXPECT_EQ(m.ParGen.Ser2_Bitrate, 9600u);
    EXPECT_EQ(m.ParGen.Ser_DataBits, 8);
    EXPECT_EQ(m.ParGen.Dev_Address, 0u);
    EXPECT_EQ(m.ParGen.Ip_Address, (Bytes4 { 192, 168, 0, 10 }));
    EXPECT_EQ(m.ParGen.Ip_Mask, (Bytes4 { 255, 255, 255, 0 }));
    EXPECT_EQ(m.ParGen.Ip_Gateway, (Bytes4 { 255, 255, 255, 255 }));
    EXPECT_EQ(m.ParGen.Ser_Flags, 0);
    EXPECT_EQ(m.ParGen.RCob_Count + m.ParGen.TCob_Count + m.ParGen.RInfo_Count + m.ParGen.TInfo_Count, 0u);
}

TEST(ImageLoader, ParGenWithEveryElementMissingGivesTheReadingDefaults)
{
    ConfigFolder folder;
    // A ParGen.xml with no elements: each absent element takes the value the reader uses for
    // absence, such as 1000000 for the CAN bitrate.
    folder.parGen("");
    const ImageModel m = loaded(folder);
    EXPECT_EQ(m.ParGen.Can_Bitrate, 1000000u);
    EXPECT_EQ(m.ParGen.Ser_Bitrate, 115200u);
    EXPECT_EQ(m.ParGen.Ser2_Bitrate, 115200u);
    EXPECT_EQ(m.ParGen.Ser_Parity, 0);
    EXPECT_EQ(m.ParGen.Dev_Address, 1u);
    EXPECT_EQ(m.ParGen.Ip_Address, (Bytes4 { 192, 168, 0, 5 }));
    EXPECT_EQ(m.ParGen.Ip_Mask, (Bytes4 { 255, 255, 255, 0 }));
    // Ethernet_EN_GAT is missing, so the gateway is disabled.
    EXPECT_EQ(m.ParGen.Ip_Gateway, (Bytes4 { 255, 255, 255, 255 }));
    EXPECT_EQ(m.ParGen.Ser_Flags, 0);
}

TEST(ImageLoader, BitrateCodes)
{
    // Codes 1 to 7, 9 and 10 map to the listed rates. Codes 0, 8 and 11, -1, and text that is not
    // a number all give 1000000. x5 is read as hexadecimal 5.
    const std::pair<const char *, std::uint32_t> can[] = { { "0", 1000000 }, { "1", 20000 }, { "2", 50000 },
        { "3", 100000 }, { "4", 125000 }, { "5", 250000 }, { "6", 500000 }, { "7", 800000 }, { "8", 1000000 },
        { "9", 20000 }, { "10", 75000 }, { "11", 1000000 }, { "-1", 1000000 }, { "x5", 250000 }, { "five", 1000000 } };
    for (const auto &[code, bitrate] : can) {
        ConfigFolder folder;
        folder.parGen(QByteArray("<BaudRateCAN>") + code + "</BaudRateCAN>");
        EXPECT_EQ(loaded(folder).ParGen.Can_Bitrate, bitrate) << code;
    }
    // Codes 0 to 7 run from 1200 to 115200. An out-of-range code such as 8 or -1 gives 9600, while
    // an empty element gives 115200, as a missing one does. Both serial ports get the same rate.
    const std::pair<const char *, std::uint32_t> serial[]
        = { { "0", 1200 }, { "1", 2400 }, { "2", 4800 }, { "3", 9600 }, { "4", 19200 }, { "5", 38400 }, { "6", 57600 },
              { "7", 115200 }, { "8", 9600 }, { "-1", 9600 }, { "", 115200 } };
    for (const auto &[code, bitrate] : serial) {
        ConfigFolder folder;
        folder.parGen(QByteArray("<Baud_Ser>") + code + "</Baud_Ser>");
        const ImageModel m = loaded(folder);
        EXPECT_EQ(m.ParGen.Ser_Bitrate, bitrate) << code;
        EXPECT_EQ(m.ParGen.Ser2_Bitrate, bitrate) << code;
    }
}

TEST(ImageLoader, SerialParityAddressAndEthernet)
{
    ConfigFolder folder;
    // Serial 0 selects RS232, and IDDev_Ser is read as hexadecimal 0x20. Only SM3 is given, so the
    // other mask bytes keep their defaults. Ethernet_EN_GAT 1 makes the gateway bytes count.
    folder.parGen("<Serial>0</Serial><Par_Ser>2</Par_Ser><IDDev_Ser>0x20</IDDev_Ser>"
                  "<Ethernet_IP1>300</Ethernet_IP1><Ethernet_IP2>1</Ethernet_IP2><Ethernet_IP3>2</Ethernet_IP3>"
                  "<Ethernet_IP4>3</Ethernet_IP4><Ethernet_SM3>128</Ethernet_SM3>"
                  "<Ethernet_GAT1>10</Ethernet_GAT1><Ethernet_GAT2>0</Ethernet_GAT2><Ethernet_GAT3>0</Ethernet_GAT3>"
                  "<Ethernet_GAT4>1</Ethernet_GAT4><Ethernet_EN_GAT>1</Ethernet_EN_GAT>");
    const ImageModel m = loaded(folder);
    EXPECT_EQ(m.ParGen.Ser_Flags, 0x01); // RS232
    EXPECT_EQ(m.ParGen.Ser_Parity, 2);
    EXPECT_EQ(m.ParGen.Ser2_Parity, 2);
    EXPECT_EQ(m.ParGen.Dev_Address, 32u);
    EXPECT_EQ(m.ParGen.Ip_Address, (Bytes4 { 44, 1, 2, 3 })); // 300 keeps its low byte
    EXPECT_EQ(m.ParGen.Ip_Mask, (Bytes4 { 255, 255, 128, 0 }));
    EXPECT_EQ(m.ParGen.Ip_Gateway, (Bytes4 { 10, 0, 0, 1 }));

    // Only the exact text 0 sets the RS232 flag: a leading blank, a second zero or an empty
    // element leave Ser_Flags at 0. Ethernet_EN_GAT 0 disables the gateway, just as a missing
    // element does.
    const std::pair<const char *, std::uint8_t> serialTexts[] = { { "1", 0 }, { " 0", 0 }, { "00", 0 }, { "", 0 } };
    for (const auto &[text, flags] : serialTexts) {
        ConfigFolder other;
        other.parGen(QByteArray("<Serial>") + text + "</Serial><Ethernet_EN_GAT>0</Ethernet_EN_GAT>");
        const ImageModel o = loaded(other);
        EXPECT_EQ(o.ParGen.Ser_Flags, flags) << text;
        EXPECT_EQ(o.ParGen.Ip_Gateway, (Bytes4 { 255, 255, 255, 255 }));
    }
}

// One row's attribute text together with the record fields it must produce; the same shape serves
// both frame tables.
struct FrameCase {
    const char *row;
    std::uint32_t cobId, timeOut, timeCycle;
    std::uint8_t dimension, flags;
};

// Wraps each case's text in its own row element, in order, so row i of the file is case i.
template <size_t N> QByteArray frameRows(const FrameCase (&cases)[N])
{
    QByteArray rows;
    for (const FrameCase &c : cases)
        rows += QByteArray("<row ") + c.row + "/>";
    return rows;
}

// Compares row i of a receive or transmit table with case i; both tables hold TCob_Rec records.
template <size_t N, typename Table> void expectFrames(const Table &table, const FrameCase (&cases)[N])
{
    for (size_t i = 0; i < N; ++i) {
        const TCob_Rec &r = table[i];
        const FrameCase &c = cases[i];
        EXPECT_EQ(r.Cob_ID, c.cobId) << c.row;
        EXPECT_EQ(r.Time_Out, c.timeOut) << c.row;
        EXPECT_EQ(r.Time_Cycle, c.timeCycle) << c.row;
        EXPECT_EQ(r.Dimension, c.dimension) << c.row;
        EXPECT_EQ(r.Flags, c.flags) << c.row;
    }
}

TEST(ImageLoader, ReceiveFrameFields)
{
    // CAN type 1 and a general time-out of 700 ms.
    const FrameCase cases[] = {
        { R"(CobID="0x181" CobType='2.0A (11 bits)' Dimensin="8")", 0x181, 0, 0, 8, 0 },
        { R"(CobID="1" CobType='2.0A (11 bits)' Dimensin="2" TimeOut_Time="500" TimeOut="N")", 1, 500, 0, 2, 0 },
        { R"(CobID="1" CobType='2.0A (11 bits)' Dimensin="2" TimeOut_Time="" TimeOut="N")", 1, 0, 0, 2, 0 },
        { R"(CobID="1" CobType='2.0A (11 bits)' Dimensin="2" TimeOut_Time="" TimeOut="y")", 1, 700, 0, 2, 0 },
        { R"(CobID="1" CobType='2.0A (11 bits)' Dimensin="2" TimeOut="Y")", 1, 700, 0, 2, 0 },
        { R"(CobID="1" CobType='2.0A (11 bits)' Dimensin="2" RTR=" y " TimeRTR="100")", 1, 0, 100, 2, 0x08 },
        { R"(CobID="1" CobType='2.0A (11 bits)' Dimensin="2" RTR="Y" TimeRTR="0")", 1, 0, 0, 2, 0 },
        { R"(CobID="1" CobType='2.0A (11 bits)' Dimensin="2" RTR="Y" TimeRTR=" 20 ")", 1, 0, 20, 2, 0x08 },
        { R"(CobID="1" CobType='2.0A (11 bits)' Dimensin="2" RTR="Y" TimeRTR="abc")", 1, 0, 0xFFFFFFFF, 2, 0x08 },
        { R"(CobID="1" CobType='2.0A (11 bits)' Dimensin="2" RTR="Y")", 1, 0, 0, 2, 0 },
        { R"(CobID="1" CobType='2.0A (11 bits)' Dimensin="2" RTR="N" TimeRTR="100")", 1, 0, 0, 2, 0 },
        { R"(CobID="0x18FF0001" CobType='2.0b (29 bits)' Dimensin="0x108")", 0x98FF0001, 0, 0, 8, 0 },
        { R"(CobID="0x100" Dimensin="4")", 0x80000100, 0, 0, 4, 0 }, // no CobType: the CAN type decides
        { R"(CobID="$FFFFFFFF" CobType="" Dimensin="1")", 0xFFFFFFFF, 0, 0, 1, 0 },
    };
    ConfigFolder folder;
    // CANTimeOut supplies the time-out of rows whose TimeOut is Y or y and whose TimeOut_Time is
    // absent or empty. A TimeOut_Time that is given is used even when TimeOut is N, and an empty
    // one with N gives 0.
    folder.parGen("<CANType>1</CANType><CANTimeOut>700</CANTimeOut>");
    // RTR, with blanks trimmed, sets flag 0x08 and copies TimeRTR to Time_Cycle only for a nonzero
    // period. A missing or zero TimeRTR clears the flag. TimeRTR that is not a number gives
    // 0xFFFFFFFF with the flag set.
    folder.receiveFrames(frameRows(cases));
    const ImageModel m = loaded(folder);
    ASSERT_EQ(m.ParGen.RCob_Count, std::size(cases));
    // A 29-bit row gains bit 31, so 0x18FF0001 becomes 0x98FF0001, and Dimensin 0x108 keeps 8. A
    // row with no CobType follows CANType 1. The prefix $ marks hexadecimal.
    expectFrames(m.RCob_Table, cases);
    // The slot after the last row stays zeroed.
    EXPECT_EQ(m.RCob_Table[std::size(cases)].Cob_ID, 0u);
    EXPECT_EQ(m.ParGen.TCob_Count, 0u);
}

TEST(ImageLoader, TransmitFrameFields)
{
    const FrameCase cases[] = {
        { R"(CobID="0x200" Dimensin="8" RTR="Y" OnChange="N" OnTimer="N" Timer="0")", 0x200, 0, 0, 8, 0x01 },
        { R"(CobID="1" Dimensin="1" RTR=" Y" OnChange="y")", 1, 0, 0, 1, 0x02 },
        { R"(CobID="1" Dimensin="1" OnChange="Y" OnTimer="Y" Timer="250")", 1, 0, 250, 1, 0x06 },
        { R"(CobID="1" Dimensin="1" OnTimer="y" Timer="abc")", 1, 0, 0, 1, 0x04 },
        { R"(CobID="1" Dimensin="1" OnTimer="Y")", 1, 0, 0, 1, 0x04 },
        { R"(CobID="1" Dimensin="1" OnTimer="N" Timer="250")", 1, 0, 0, 1, 0 },
        { R"(CobID="1" Dimensin="1" TimeOut_Time="500" TimeOut="Y")", 1, 0, 0, 1, 0 }, // no time-out on transmit
        { R"(CobID="1" CobType='2.0B (29 BITS)' Dimensin="1")", 0x80000001, 0, 0, 1, 0 },
    };
    // With no ParGen.xml, transmit flags are 0x01 for RTR, 0x02 for OnChange and 0x04 for OnTimer.
    // Timer goes to Time_Cycle only when OnTimer is set, and text that is not a number gives 0.
    // RTR " Y" with a leading blank sets no bit here, unlike receive RTR. The upper-case 29 BITS
    // CobType still sets bit 31.
    ConfigFolder folder;
    folder.transmitFrames(frameRows(cases));
    const ImageModel m = loaded(folder);
    ASSERT_EQ(m.ParGen.TCob_Count, std::size(cases));
    expectFrames(m.TCob_Table, cases);
}

TEST(ImageLoader, ParseDefaultValues)
{
    using V = std::vector<std::uint8_t>;
    // Items are split at commas, and blanks around each item are dropped. 0x, $ and X mark
    // hexadecimal. Empty items, text, values outside 0 to 255, and an item with an inner blank are
    // all left out rather than stored as 0.
    const std::pair<const char *, V> cases[] = {
        { "1, 2, x, 300, 4", V { 1, 2, 4 } },
        { "1,,2,", V { 1, 2 } },
        { " 0x10 , $ff,X7,-1,256, 255", V { 16, 255, 7, 255 } },
        { "", V {} },
        { "7", V { 7 } },
        { "1 2,3", V { 3 } },
        { "0,0", V { 0, 0 } },
    };
    for (const auto &[text, values] : cases)
        EXPECT_EQ(ImageLoader::Parse_Default_Values(QString::fromLatin1(text)), values) << text;
}

TEST(ImageLoader, DefaultValuesGoToTheFramesRecord)
{
    // Default records follow row order. Blanks give an all-zero record, more than eight values
    // keep the first eight, and a row without DefaultValues stays zero.
    ConfigFolder folder;
    folder.receiveFrames(R"(<row CobID="1" Dimensin="8" DefaultValues="1, 2, x, 300, 4"/>)"
                         R"(<row CobID="2" Dimensin="8" DefaultValues="   "/>)"
                         R"(<row CobID="3" Dimensin="8" DefaultValues=" 1,2,3,4,5,6,7,8,9,10 "/>)");
    folder.transmitFrames(R"(<row CobID="4" Dimensin="8"/><row CobID="5" Dimensin="8" DefaultValues="0xAA,0x55"/>)");
    const ImageModel m = loaded(folder);
    using D = ImageModel::DefaultRec;
    EXPECT_EQ(m.RDefault_Table[0], (D { 1, 2, 4, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(m.RDefault_Table[1], (D {}));
    EXPECT_EQ(m.RDefault_Table[2], (D { 1, 2, 3, 4, 5, 6, 7, 8 })); // only the first eight
    EXPECT_EQ(m.RDefault_Table[3], (D {}));
    EXPECT_EQ(m.TDefault_Table[0], (D {}));
    EXPECT_EQ(m.TDefault_Table[1], (D { 0xAA, 0x55, 0, 0, 0, 0, 0, 0 }));
}

TEST(ImageLoader, MappingRows)
{
    ConfigFolder folder;
    // Three receive frames, so NrPdo 1 to 3 are valid and refer to frame indexes 0 to 2.
    folder.receiveFrames(manyRows(
        3, [](int i) { return QByteArray("<row CobID=\"") + QByteArray::number(i + 1) + "\" Dimensin=\"8\"/>"; }));
    folder.receiveMapping(R"(<row Index="100" NrPdo="3" PosComp="33"/>)" // 0x21
                          R"(<row Index="101" NrPdo="0" PosComp="18"/>)" // no frame 0: skipped
                          R"(<row Index="102" NrPdo="4" PosComp="18"/>)" // beyond the frames: skipped
                          R"(<row Index="103" NrPdo="one" PosComp="18"/>)" // not a number: skipped
                          R"(<row Index="70000" NrPdo="3" PosComp="0x20"/>)"
                          R"(<row Index="0x10" NrPdo="1" PosComp="3"/>)"
                          R"(<row Index="5" NrPdo="2" PosComp="junk"/>)");
    folder.transmitFrames(R"(<row CobID="9" Dimensin="8"/><row CobID="10" Dimensin="8"/>)");
    folder.transmitMapping(R"(<row Index="1" NrPdo="1" PosComp="18" Send_on_Write="1"/>)"
                           R"(<row Index="2" NrPdo="2" PosComp="0x88" Send_on_Write="0"/>)"
                           R"(<row Index="3" NrPdo="2" PosComp="1" Send_on_Write="2"/>)"
                           R"(<row Index="4" NrPdo="2" PosComp="1"/>)");
    const ImageModel m = loaded(folder);

    struct Expected {
        std::uint16_t mod, frame, hi, lo;
    };
    // Mod_Index keeps the low 16 bits of Index, so 70000 gives 4464, and Frame_Index is NrPdo
    // minus one. Each PosComp nibble is expected as that nibble plus eight times the frame index,
    // and a zero nibble stays 0. On frame 2, 0x21 gives 18 and 17 and 0x20 gives 18 and 0. Junk
    // gives 0 and 0 but keeps the row.
    const Expected receive[] = { { 100, 2, 18, 17 }, { 4464, 2, 18, 0 }, { 16, 0, 0, 3 }, { 5, 1, 0, 0 } };
    ASSERT_EQ(m.ParGen.RInfo_Count, std::size(receive));
    for (size_t i = 0; i < std::size(receive); ++i) {
        const TInfoCob_Rec &r = m.RInfo_Table[i];
        EXPECT_EQ(r.Mod_Index, receive[i].mod) << i;
        EXPECT_EQ(r.Frame_Index, receive[i].frame) << i;
        EXPECT_EQ(r.Hi_Pos, receive[i].hi) << i;
        EXPECT_EQ(r.Lo_Pos, receive[i].lo) << i;
    }
    // The slot after the last kept row stays zero.
    EXPECT_EQ(m.RInfo_Table[std::size(receive)].Mod_Index, 0);

    // Send_on_Write 1 adds 0x8000 to Frame_Index; 0, 2 and a missing attribute do not. On frame 1,
    // 0x88 gives 8 + 8 = 16 twice, and PosComp 1 gives 0 and 1 + 8 = 9.
    const Expected transmit[] = { { 1, 0x8000, 1, 2 }, { 2, 1, 16, 16 }, { 3, 1, 0, 9 }, { 4, 1, 0, 9 } };
    ASSERT_EQ(m.ParGen.TInfo_Count, std::size(transmit));
    for (size_t i = 0; i < std::size(transmit); ++i) {
        const TInfoCob_Rec &r = m.TInfo_Table[i];
        EXPECT_EQ(r.Mod_Index, transmit[i].mod) << i;
        EXPECT_EQ(r.Frame_Index, transmit[i].frame) << i;
        EXPECT_EQ(r.Hi_Pos, transmit[i].hi) << i;
        EXPECT_EQ(r.Lo_Pos, transmit[i].lo) << i;
    }
}

TEST(ImageLoader, MappingIsNotReadWithoutFrames)
{
    ConfigFolder folder;
    // An empty receive list keeps RInfoCob.xml from counting. With TCobDef.xml absent, the
    // malformed TInfoCob.xml causes no error.
    folder.receiveFrames("");
    folder.receiveMapping(R"(<row Index="1" NrPdo="1" PosComp="18"/>)");
    folder.write(QStringLiteral("TInfoCob.xml"), "<TInfoCob><row"); // not even read
    const ImageModel m = loaded(folder);
    EXPECT_EQ(m.ParGen.RInfo_Count, 0u);
    EXPECT_EQ(m.ParGen.TInfo_Count, 0u);
    EXPECT_EQ(m.RInfo_Table[0].Mod_Index, 0);
}

TEST(ImageLoader, ErrorsNameTheFileTheRowAndTheValue)
{
    struct Case {
        const char *file;
        QByteArray content;
        QStringList expected;
    };
    // Both frame files get one valid row first, since the previous test shows mappings count only
    // when frames exist. Each case then overwrites the file it tests.
    const QByteArray frame = R"(<COBID><row CobID="1" Dimensin="8"/></COBID>)";
    const Case cases[] = {
        { "RCobDef.xml", R"(<COBID><row CobID="1" Dimensin="8"/><row Dimensin="8"/></COBID>)",
            { "RCobDef.xml", "row 2", "\"CobID\" is missing" } },
        { "RCobDef.xml", R"(<COBID><row CobID="1" Dimensin="eight"/></COBID>)",
            { "RCobDef.xml", "row 1", "\"Dimensin\" is not an integer", "eight" } },
        { "TCobDef.xml", R"(<COBID><row CobID="0x1G" Dimensin="8"/></COBID>)",
            { "TCobDef.xml", "row 1", "\"CobID\" is not an integer" } },
        // Every child node of the root is a row, a comment too.
        { "TCobDef.xml", R"(<COBID><row CobID="1" Dimensin="8"/><!-- note --></COBID>)",
            { "TCobDef.xml", "row 2", "\"CobID\" is missing" } },
        { "RInfoCob.xml", R"(<RInfoCob><row Index="1" PosComp="18"/></RInfoCob>)",
            { "RInfoCob.xml", "row 1", "\"NrPdo\" is missing" } },
        { "RInfoCob.xml", R"(<RInfoCob><row Index="1" NrPdo="1"/></RInfoCob>)",
            { "RInfoCob.xml", "row 1", "\"PosComp\" is missing" } },
        { "TInfoCob.xml", R"(<TInfoCob><row Index="" NrPdo="1" PosComp="1"/></TInfoCob>)",
            { "TInfoCob.xml", "row 1", "\"Index\" is not an integer" } },
        { "ParGen.xml", "<Par_Gen><CANType>1</CANType>", { "ParGen.xml", "line 1" } },
    };
    for (const Case &c : cases) {
        ConfigFolder folder;
        folder.write(QStringLiteral("RCobDef.xml"), frame);
        folder.write(QStringLiteral("TCobDef.xml"), frame);
        folder.write(QString::fromLatin1(c.file), c.content);
        const QString message = loadError(folder);
        for (const QString &part : c.expected)
            EXPECT_TRUE(message.contains(part)) << c.file << ": " << message.toStdString();
    }
}

TEST(ImageLoader, InputBeyondTheTablesStopsTheLoad)
{
    const auto frame
        = [](int i) { return QByteArray("<row CobID=\"") + QByteArray::number(i) + "\" Dimensin=\"8\"/>"; };
    const auto frameWithDefaults = [](int i) {
        return QByteArray("<row CobID=\"") + QByteArray::number(i) + "\" Dimensin=\"8\" DefaultValues=\"1,2\"/>";
    };
    {
        ConfigFolder folder;
        // Exactly CobCapacity rows load. One more fails, and the message names row 321 and the
        // limit 320.
        folder.receiveFrames(manyRows(ImageModel::CobCapacity, frame));
        EXPECT_EQ(loadError(folder), QString());
        folder.receiveFrames(manyRows(ImageModel::CobCapacity + 1, frame));
        const QString message = loadError(folder);
        EXPECT_TRUE(message.contains("RCobDef.xml") && message.contains("row 321") && message.contains("320"))
            << message.toStdString();
    }
    {
        ConfigFolder folder;
        // Frames past the default table are fine as long as they carry no default data.
        folder.transmitFrames(manyRows(256, frameWithDefaults) + manyRows(10, frame));
        EXPECT_EQ(loadError(folder), QString());
        // Row 257 carries no defaults and passes. Row 258 carries defaults beyond the 256 default
        // records and fails.
        folder.transmitFrames(manyRows(256, frameWithDefaults) + frame(1) + frameWithDefaults(2));
        const QString message = loadError(folder);
        EXPECT_TRUE(message.contains("TCobDef.xml") && message.contains("row 258") && message.contains("256"))
            << message.toStdString();
    }
    {
        ConfigFolder folder;
        folder.transmitFrames(frame(1));
        const auto mapping = [](int i) {
            return QByteArray("<row Index=\"") + QByteArray::number(i) + "\" NrPdo=\"1\" PosComp=\"1\"/>";
        };
        // Skipped rows take no record, so they do not count against the limit.
        folder.transmitMapping(
            manyRows(ImageModel::InfoCapacity, mapping) + R"(<row Index="1" NrPdo="2" PosComp="1"/>)");
        EXPECT_EQ(loadError(folder), QString());
        // One row past InfoCapacity fails, naming row 3585 and the limit 3584.
        folder.transmitMapping(manyRows(ImageModel::InfoCapacity + 1, mapping));
        const QString message = loadError(folder);
        EXPECT_TRUE(message.contains("TInfoCob.xml") && message.contains("row 3585") && message.contains("3584"))
            << message.toStdString();
    }
}

TEST(ImageLoader, EveryPassStartsFromTheResetRecords)
{
    ConfigFolder folder;
    folder.parGen("<Serial>0</Serial>");
    folder.receiveFrames(R"(<row CobID="1" Dimensin="8" DefaultValues="9"/><row CobID="2" Dimensin="8"/>)");
    ImageModel model;
    const ConfigurationSnapshot first = folder.snapshot();
    // The first pass sets the RS232 flag, two frames and default byte 9 in row 0.
    ImageLoader(first).loadPass(model);
    ASSERT_EQ(model.ParGen.RCob_Count, 2u);

    folder.parGen("<Serial>1</Serial>");
    folder.receiveFrames(R"(<row CobID="3" Dimensin="1"/>)");
    const ConfigurationSnapshot second = folder.snapshot();
    // The second pass into the same model must clear all of it: the flag, the second frame and the
    // default byte.
    ImageLoader(second).loadPass(model);
    EXPECT_EQ(model.ParGen.Ser_Flags, 0);
    EXPECT_EQ(model.ParGen.RCob_Count, 1u);
    EXPECT_EQ(model.RCob_Table[0].Cob_ID, 3u);
    EXPECT_EQ(model.RCob_Table[1].Cob_ID, 0u);
    EXPECT_EQ(model.RDefault_Table[0][0], 0);
}

} // namespace
