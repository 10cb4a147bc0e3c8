/*
 * Checks how loadMapping turns a device file, a frame table and a register mapping file into a
 * LoadedMapping, and how a frame list is written back as a mapping file. The fixture maps a
 * direction to the three file paths in a fresh temporary folder, so each test writes only the
 * files it needs, loads, and inspects the device, the frames and the registers hung on each frame.
 * Failing loads are read through test::errorMessage, which yields the message of the error raised,
 * or an empty text when the load succeeds. Saving is checked both as text through mappingFileData
 * and on disk through saveMappingFile.
 */
#include "mapping/MappingFile.h"
#include "frames/MappingSources.h"

#include "AppError.h"
#include "support/ErrorSaid.h"
#include "support/TempDir.h"

#include "core/mapping/MappingTestSupport.h"

#include <gtest/gtest.h>

using namespace mw;
using mw::test::TempDir;

namespace {

// The device name is padded with blanks and in lower case, yet the first test expects it to read
// as the Ethernet device.
const QByteArray EthernetParGen = "<Par_Gen><Select_Device> device with ethernet port </Select_Device>"
                                  "<CANType>1</CANType></Par_Gen>";
// On this device the file's CobType is not used: CANType 1 makes every frame 29-bit, as the second
// load of the first test expects.
const QByteArray SerialParGen29 = "<Par_Gen><Select_Device>Device Without Ethernet Port</Select_Device>"
                                  "<CANType>1</CANType></Par_Gen>";

// Frame 0 is 29-bit with 4 bytes, frame 1 has the unreadable Dimensin "x" that loads as 8, and
// frame 2 has 2 bytes.
const QByteArray ThreeFrames = R"x(<COBID><row CobID="0x181" CobType="2.0B (29 bits)" Dimensin="4" Mnemonic="a"/>)x"
                               R"x(<row CobID="0x281" CobType="2.0A (11 bits)" Dimensin="x"/>)x"
                               R"x(<row CobID="0x381" CobType="2.0A (11 bits)" Dimensin="2"/></COBID>)x";

class MappingLoadTest : public ::testing::Test {
protected:
    // The device file is shared by both directions, while the frame table and the mapping file
    // take the R prefix for Receive and the T prefix for Transmit; the paths go in the order
    // device, frames, mapping.
    MappingPaths paths(Direction side) const
    {
        const bool receive = side == Direction::Receive;
        return { dir.filePath("ParGen.xml"), dir.filePath(receive ? "RCobDef.xml" : "TCobDef.xml"),
            dir.filePath(receive ? "RInfoCob.xml" : "TInfoCob.xml") };
    }

    // Receive is the default because most tests write only the R files.
    LoadedMapping load(Direction side = Direction::Receive) const { return loadMapping(side, paths(side)); }

    // The lambda discards the loaded mapping, since only the message of a thrown error matters
    // here; an empty text means the load went through.
    QString loadError(Direction side = Direction::Receive) const
    {
        return test::errorMessage([&] { load(side); });
    }

    // gtest builds a new fixture for every test, so each test starts with an empty folder, and a
    // file it does not write is simply absent.
    TempDir dir;
};

TEST_F(MappingLoadTest, FramesTakeTheirTypeFromTheFileOnlyOnTheEthernetDevice)
{
    dir.write("RCobDef.xml", ThreeFrames);
    dir.write("ParGen.xml", EthernetParGen);
    LoadedMapping loaded = load();
    EXPECT_TRUE(loaded.device.ethernetPort);
    ASSERT_EQ(loaded.frames.size(), 3u);
    EXPECT_EQ(loaded.frames[0].Cob_ID, "0x181");
    EXPECT_EQ(loaded.frames[0].CobType, "2.0B (29 bits)");
    EXPECT_EQ(loaded.frames[1].CobType, "2.0A (11 bits)");
    EXPECT_EQ(loaded.frames[0].Num_Byte, 4);
    EXPECT_EQ(loaded.frames[1].Num_Byte, 8); // "x" reads as the default

    // Same frame table, other device: the first run gave frame 1 its own 11-bit type, and this run
    // must give it 29-bit.
    dir.write("ParGen.xml", SerialParGen29);
    loaded = load();
    EXPECT_FALSE(loaded.device.ethernetPort);
    for (const TCAN_Frame &f : loaded.frames)
        EXPECT_EQ(f.CobType, "2.0B (29 bits)");
    // Without ParGen.xml: the device without Ethernet port, CAN type 0.
    QFile::remove(dir.filePath("ParGen.xml"));
    // Frame 0 says 29-bit in the file but comes out 11-bit, because CAN type 0 decides the type
    // for every frame.
    EXPECT_EQ(load().frames[0].CobType, "2.0A (11 bits)");
    // On that device CobType is not needed.
    dir.write("RCobDef.xml", R"(<COBID><row CobID="1" Dimensin="8"/></COBID>)");
    // The row has no CobType at all and still loads, while the same table fails on the Ethernet
    // device in the broken-files test.
    EXPECT_EQ(load().frames.size(), 1u);
}

TEST_F(MappingLoadTest, RegistersLoadOntoTheirFramesAndRowsOfNoFrameAreDropped)
{
    dir.write("RCobDef.xml", ThreeFrames);
    // NrPdo is the 1-based frame number, so rows with 1 and 3 land on frames 0 and 2. NrPdo 0,
    // NrPdo 4 (beyond the three frames) and the unreadable "abc" belong to no frame and are
    // dropped. The blank-padded Index is kept as written, and the junk PosComp reads as 0.
    dir.write("RInfoCob.xml",
        R"(<RInfoCob><row Index="100" NrPdo="1" PosComp="35"/><row Index="101" NrPdo="0"/>)"
        R"(<row Index="102" NrPdo="3" PosComp="0"/><row Index="103" NrPdo="4"/><row NrPdo="abc"/>)"
        R"(<row Index=" 0x68 " NrPdo="3" PosComp="junk"/></RInfoCob><!--SW_VERSION = 2.001-->)");
    const LoadedMapping loaded = load();
    ASSERT_EQ(loaded.frames[0].Lista_Mod_Reg.size(), 1u);
    // PosComp 35 splits into high part 2 and low part 3, and the save below writes that pair back
    // as 35.
    EXPECT_EQ(loaded.frames[0].Lista_Mod_Reg[0], (TMod_Reg { "100", 2, 3, 0 }));
    // Frame 1, which would be NrPdo 2, got no row.
    EXPECT_TRUE(loaded.frames[1].Lista_Mod_Reg.empty());
    ASSERT_EQ(loaded.frames[2].Lista_Mod_Reg.size(), 2u);
    EXPECT_EQ(loaded.frames[2].Lista_Mod_Reg[0], (TMod_Reg { "102", 0, 0, 0 }));
    // Rows keep the file's order within a frame. On the save below the junk PosComp comes back as
    // 0, and the version comment follows the root element as it did in the input.
    EXPECT_EQ(loaded.frames[2].Lista_Mod_Reg[1], (TMod_Reg { " 0x68 ", 0, 0, 0 }));
    // The dropped rows are gone after the next save.
    EXPECT_EQ(mappingFileData(loaded.frames, Direction::Receive),
        R"(<RInfoCob><row Index="100" NrPdo="1" PosComp="35"/><row Index="102" NrPdo="3" PosComp="0"/>)"
        R"(<row Index=" 0x68 " NrPdo="3" PosComp="0"/></RInfoCob><!--SW_VERSION = 2.001-->)");
}

TEST_F(MappingLoadTest, NoFramesNoRegisters)
{
    // With no RCobDef.xml there are no frames, so the register row has nowhere to go.
    dir.write("RInfoCob.xml", R"(<RInfoCob><row Index="100" NrPdo="1" PosComp="18"/></RInfoCob>)");
    EXPECT_TRUE(load().frames.empty());
    dir.write("RCobDef.xml", "<COBID/>");
    // Not even read: a broken mapping file does not matter without frames.
    dir.write("RInfoCob.xml", "<RInfoCob>");
    EXPECT_TRUE(load().frames.empty());
}

TEST_F(MappingLoadTest, TransmitSendFlagDefaultsToZeroAndOnlyOneSends)
{
    dir.write("TCobDef.xml", ThreeFrames);
    // Send_on_Write is absent, 1, 2 and empty in the four rows, all of them on frame 0.
    dir.write("TInfoCob.xml",
        R"(<TInfoCob><row Index="1" NrPdo="1" PosComp="18"/><row Index="2" NrPdo="1" PosComp="18" Send_on_Write="1"/>)"
        R"(<row Index="3" NrPdo="1" PosComp="18" Send_on_Write="2"/><row Index="4" NrPdo="1" PosComp="18" Send_on_Write=""/></TInfoCob>)");
    const LoadedMapping loaded = load(Direction::Transmit);
    const std::vector<TMod_Reg> &regs = loaded.frames[0].Lista_Mod_Reg;
    ASSERT_EQ(regs.size(), 4u);
    EXPECT_EQ(regs[0].Write, 0);
    EXPECT_EQ(regs[1].Write, 1);
    EXPECT_EQ(regs[2].Write, 0); // the device acts on 1 only
    EXPECT_EQ(regs[3].Write, 0);
    // The raw value is there for the image builder.
    pugi::xml_document doc;
    doc.load_string(R"(<TInfoCob><row Index="3" NrPdo="1" PosComp="18" Send_on_Write="2"/></TInfoCob>)");
    // readMappingRows keeps the attribute as read, so the 2 that loads as Write 0 above is still 2
    // here.
    EXPECT_EQ(readMappingRows(doc, "TInfoCob.xml", 1).at(0).sendOnWrite, 2);
}

TEST_F(MappingLoadTest, BrokenFilesFailTheOpeningNamingTheFile)
{
    struct Case {
        const char *file;
        QByteArray data;
        const char *expected;
    };
    // Each case names the file it overwrites, that file's content and a part of the expected
    // message. Missing attributes give a 1-based row number, parse failures give a line, and a
    // declaration or a comment before the root element is refused.
    const Case cases[] = {
        { "RCobDef.xml", R"(<COBID><row CobID="1"/></COBID>)",
            R"(RCobDef.xml", row 1: the attribute "Dimensin" is missing)" },
        { "RCobDef.xml", R"(<COBID><row CobID="1" Dimensin="8"/><row Dimensin="8"/></COBID>)",
            R"(RCobDef.xml", row 2: the attribute "CobID" is missing)" },
        { "RCobDef.xml", "<COBID><row", R"(RCobDef.xml" at line 1)" },
        { "RCobDef.xml", "<!--x--><COBID/>",
            R"(RCobDef.xml": the first node of the document is not the root element)" },
        { "RInfoCob.xml", R"(<RInfoCob><row Index="1" PosComp="0"/></RInfoCob>)",
            R"(RInfoCob.xml", row 1: the attribute "NrPdo" is missing)" },
        { "RInfoCob.xml", R"(<RInfoCob><row NrPdo="1" PosComp="0"/></RInfoCob>)",
            R"(RInfoCob.xml", row 1: the attribute "Index" is missing)" },
        { "RInfoCob.xml", R"(<RInfoCob><row Index="1" NrPdo="1"/></RInfoCob>)",
            R"(RInfoCob.xml", row 1: the attribute "PosComp" is missing)" },
        { "RInfoCob.xml", "<?xml version=\"1.0\"?><RInfoCob/>",
            R"(RInfoCob.xml": the first node of the document is not the root element)" },
        { "ParGen.xml", "<Par_Gen>", R"(ParGen.xml" at line 1)" },
    };
    for (const Case &c : cases) {
        // Every case starts from a valid one-frame table, an empty mapping and no device file, so
        // only the overwritten file can cause the error.
        dir.write("RCobDef.xml", R"(<COBID><row CobID="1" Dimensin="8"/></COBID>)");
        dir.write("RInfoCob.xml", "<RInfoCob/>");
        QFile::remove(dir.filePath("ParGen.xml"));
        dir.write(QString::fromLatin1(c.file), c.data);
        const QString error = loadError();
        // The closing quote in each expected part shows that the file name stands in quotes.
        EXPECT_TRUE(error.startsWith("Error in the file ")) << c.file << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << error.toStdString();
    }
    // A row of no frame is skipped before its other attributes are needed.
    QFile::remove(dir.filePath("ParGen.xml"));
    // NrPdo 5 is beyond the single frame, so the row is dropped before its missing Index and
    // PosComp are looked for.
    dir.write("RInfoCob.xml", R"(<RInfoCob><row NrPdo="5"/></RInfoCob>)");
    EXPECT_EQ(loadError(), "");
    // On the Ethernet device the frame's CobType is required.
    dir.write("ParGen.xml", EthernetParGen);
    // The frame table left by the loop still lacks CobType, which the Ethernet device needs.
    EXPECT_TRUE(loadError().contains(R"(row 1: the attribute "CobType" is missing)")) << loadError().toStdString();
}

TEST_F(MappingLoadTest, SaveReplacesTheFileAndAFailedSaveNamesIt)
{
    // Two default frames are made, and only frame 1 gets a register, so frame 0 writes no row.
    std::vector<TCAN_Frame> frames(2);
    frames[1].Lista_Mod_Reg.push_back({ "7&8", 1, 8, 1 });
    const QString path = dir.filePath("TInfoCob.xml");
    // NrPdo 2 is the 1-based frame number, and high part 1 with low part 8 comes out as PosComp
    // 24. Write 1 appears as Send_on_Write because the direction is Transmit, the ampersand is
    // escaped, and the version comment follows the root element.
    saveMappingFile(path, frames, Direction::Transmit);
    EXPECT_EQ(dir.read("TInfoCob.xml"),
        R"(<TInfoCob><row Index="7&amp;8" NrPdo="2" PosComp="24" Send_on_Write="1"/></TInfoCob><!--SW_VERSION = 2.001-->)");
    // The folder does not exist, so the write fails and the error must carry the file name.
    const QString missing = dir.filePath("no/such/folder/TInfoCob.xml");
    try {
        saveMappingFile(missing, frames, Direction::Transmit);
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains("TInfoCob.xml")) << e.message().toStdString();
    }
}

} // namespace
