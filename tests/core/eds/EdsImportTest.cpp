/*
 * Tests importing an EDS device description into the receive and transmit frame tables: frames
 * added for the chosen nodes, registers placed on them with consecutive indexes, an NMT start
 * frame, and a summary of what was added, skipped and noted. EdsImportTables opens both tables
 * from a folder the way the dialogs do and runs importEds on them. Helper functions turn grid
 * rows, pending registers and phrases into strings, so each expectation is a plain list. The cases
 * cover one node with a taken register, several nodes, what a table refuses, shortened mnemonics
 * and a file whose error leaves both tables unchanged.
 */
#include "eds/EdsImport.h"

#include "AppError.h"
#include "frames/FrameDbcImport.h"
#include "frames/FrameTable.h"
#include "support/ConfigFolder.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace mw {
namespace {

// ParGen.xml content that selects the device with an Ethernet port.
const QByteArray EdsImportEthernet = "<Select_Device>DEVICE WITH ETHERNET PORT</Select_Device>";

EdsFile edsImportDrive()
{
    return readEdsFile(test::fixturesDir() + QStringLiteral("/eds/drive.eds"));
}

// Both tables of a configuration folder, opened as the dialogs open them.
struct EdsImportTables {
    // folder is held by reference and must outlive the tables; both tables read the same
    // ParGen.xml.
    explicit EdsImportTables(const test::ConfigFolder &folder, FrameVariant variant)
        : folder(folder)
        , receive(FrameLayout::of(Direction::Receive, variant))
        , transmit(FrameLayout::of(Direction::Transmit, variant))
    {
        receive.open(parGen(), folder.filePath(QStringLiteral("RCobDef.xml")));
        transmit.open(parGen(), folder.filePath(QStringLiteral("TCobDef.xml")));
    }
    QString parGen() const { return folder.filePath(QStringLiteral("ParGen.xml")); }
    // Each table goes in with its mapping file; the tests then read the results from the tables
    // themselves, rows in the grid and registers as pending.
    EdsImportResult run(const EdsFile &file, const EdsImportOptions &options)
    {
        return importEds(file, options, { &receive, folder.filePath(QStringLiteral("RInfoCob.xml")) },
            { &transmit, folder.filePath(QStringLiteral("TInfoCob.xml")) }, parGen());
    }

    const test::ConfigFolder &folder;
    FrameTable receive;
    FrameTable transmit;
};

// Each frame row as "cob type dimension [defaults on-change on-timer timer] mnemonic",
// the columns the table has.
QStringList edsImportRows(const FrameTable &table)
{
    QStringList rows;
    const FrameLayout &layout = table.layout();
    for (const TableFrame &frame : tableFrames(table)) {
        QStringList cells;
        for (FrameField field : { FrameField::CobId, FrameField::Type, FrameField::Dimension, FrameField::DefaultValues,
                 FrameField::OnChange, FrameField::OnTimer, FrameField::Timer, FrameField::Mnemonic }) {
            // Columns missing from the layout report -1 and are left out, so a basic table's row
            // is shorter, e.g. "0x185|6|…".
            if (layout.column(field) >= 0)
                cells << table.grid().cell(frame.position, layout.column(field));
        }
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList edsImportRegisters(const FrameTable &table)
{
    QStringList lines;
    // Lines read "index on row: high/low", e.g. "104 on 3: 0/1" is register 104 on row 3 with no
    // high byte and low byte 1.
    for (const FrameTable::PlacedRegister &r : table.pendingRegisters())
        lines << QStringLiteral("%1 on %2: %3/%4").arg(r.index).arg(r.row).arg(r.hiPart).arg(r.loPart);
    return lines;
}

QStringList edsImportEnglish(const QList<Phrase> &lines)
{
    QStringList texts;
    for (const Phrase &line : lines)
        texts << line.english();
    return texts;
}

TEST(EdsImport, DriveForNode5WithRegistersAndNmtStart)
{
    test::ConfigFolder folder;
    folder.parGen(EdsImportEthernet);
    // Register 101 is taken: the 32-bit position needs two free indexes in a row.
    folder.receiveFrames(R"x(<row CobID="0x100" CobType="2.0A (11 bits)" Dimensin="2" Mnemonic="Other"/>)x");
    folder.receiveMapping(R"x(<row Index="101" NrPdo="1" PosComp="18"/>)x");
    EdsImportTables tables(folder, FrameVariant::Extended);
    // Node 5, every PDO, registers from 100 and an NMT start every 200 ms, as the summary below
    // states.
    const EdsImportResult result = tables.run(edsImportDrive(), { { 5 }, {}, 100, 200 });

    // New frames are appended after the existing "Other" row, so they take rows 2 to 5.
    EXPECT_EQ(edsImportRows(tables.receive),
        (QStringList { "0x100|2.0A (11 bits)|2||Other", "0x185|2.0A (11 bits)|6||Servo 3000 #A; revé N5 TPDO1",
            "0x480|2.0A (11 bits)|4||Servo 3000 #A; revé N5 TPDO4",
            "0x1C5|2.0A (11 bits)|6||Servo 3000 #A; revé N5 TPDO5",
            "0x3D0|2.0A (11 bits)|2||Servo 3000 #A; revé N5 TPDO13" }));
    // The NMT start row comes first with defaults "1,5" for node 5; with several nodes the
    // defaults end in 0 and the name says "all".
    EXPECT_EQ(edsImportRows(tables.transmit),
        (QStringList { "0x000|2.0A (11 bits)|2|1,5|N|Y|200|NMT start N5",
            "0x205|2.0A (11 bits)|7|15,0,1,24,252,255,255|Y|Y|500|Servo 3000 #A; revé N5 RPDO1",
            "0x305|2.0A (11 bits)|4|0,1,0,0|Y|N|0|Servo 3000 #A; revé N5 RPDO2" }));
    EXPECT_EQ(edsImportRegisters(tables.receive),
        (QStringList { "100 on 2: 2/1", "102 on 2: 4/3", "103 on 2: 6/5", "104 on 3: 0/1", "105 on 3: 0/3",
            "106 on 3: 0/4", "107 on 4: 3/2", "108 on 5: 2/1" }));
    EXPECT_EQ(edsImportRegisters(tables.transmit),
        (QStringList {
            "109 on 2: 2/1", "110 on 2: 0/3", "111 on 2: 5/4", "112 on 2: 7/6", "113 on 3: 2/1", "114 on 3: 4/3" }));

    // Order of the summary: frames, registers, the note on word order, then skipped items, notes
    // and the count.
    const QStringList summary = edsImportEnglish(result.summary());
    const QStringList expected {
        "transmit frame 1: 0x000 2.0A (11 bits), 2 byte(s), NMT start N5",
        "  NMT start \"1,5\" every 200 ms: a CANopen device sends its PDOs only when Operational, and the converter "
        "is the NMT master that switches it on",
        "receive frame 2: 0x185 2.0A (11 bits), 6 byte(s), Servo 3000 #A; revé N5 TPDO1",
        "receive frame 3: 0x480 2.0A (11 bits), 4 byte(s), Servo 3000 #A; revé N5 TPDO4",
        "receive frame 4: 0x1C5 2.0A (11 bits), 6 byte(s), Servo 3000 #A; revé N5 TPDO5",
        "receive frame 5: 0x3D0 2.0A (11 bits), 2 byte(s), Servo 3000 #A; revé N5 TPDO13",
        "transmit frame 2: 0x205 2.0A (11 bits), 7 byte(s), Servo 3000 #A; revé N5 RPDO1",
        "transmit frame 3: 0x305 2.0A (11 bits), 4 byte(s), Servo 3000 #A; revé N5 RPDO2",
        "register 100 on receive frame 2 (high byte 2, low byte 1): TPDO1 of node 5, 0x6041sub0 Statusword",
        "register 102 on receive frame 2 (high byte 4, low byte 3): TPDO1 of node 5, 0x6064sub0 Position actual "
        "value, low word",
        "register 103 on receive frame 2 (high byte 6, low byte 5): TPDO1 of node 5, 0x6064sub0 Position actual "
        "value, high word",
        "register 104 on receive frame 3 (byte 1): TPDO4 of node 5, 0x6061sub0 Modes of operation display",
        "register 105 on receive frame 3 (byte 3): TPDO4 of node 5, 0x2001sub0 Brake released",
        "register 106 on receive frame 3 (byte 4): TPDO4 of node 5, 0x2002sub0 Error code",
        "register 107 on receive frame 4 (high byte 3, low byte 2): TPDO5 of node 5, 0x2004sub0 Temperature (°C)",
        "register 108 on receive frame 5 (high byte 2, low byte 1): TPDO13 of node 5, 0x6041sub0 Statusword",
        "register 109 on transmit frame 2 (high byte 2, low byte 1): RPDO1 of node 5, 0x6040sub0 Controlword",
        "register 110 on transmit frame 2 (byte 3): RPDO1 of node 5, 0x6060sub0 Modes of operation",
        "register 111 on transmit frame 2 (high byte 5, low byte 4): RPDO1 of node 5, 0x607Asub0 Target position, "
        "low word",
        "register 112 on transmit frame 2 (high byte 7, low byte 6): RPDO1 of node 5, 0x607Asub0 Target position, "
        "high word",
        "register 113 on transmit frame 3 (high byte 2, low byte 1): RPDO2 of node 5, 0x60FFsub0 Target velocity, "
        "low word",
        "register 114 on transmit frame 3 (high byte 4, low byte 3): RPDO2 of node 5, 0x60FFsub0 Target velocity, "
        "high word",
        "CANopen is little-endian: of the registers of one 32- or 64-bit object, the lowest index holds the low word",
        "skipped: TPDO2 of node 5: transmission type 1 is synchronous and needs a SYNC frame (0x080 without data "
        "bytes), which the converter cannot send (a frame has 1 to 8 data bytes)",
        "skipped: TPDO3: not used (COB-ID 0x80000380 has bit 31 set) (node 5)",
        "skipped: TPDO5 of node 5, 0x2003sub1 Input #1; enable: one bit wide, not mapped to a register",
        "skipped: TPDO5 of node 5, 0x2003sub2 Input #2: one bit wide, not mapped to a register",
        "skipped: TPDO5 of node 5, 0x2005sub0 Nibble: 4 bits long (8, 16, 32 and 64 are mapped)",
        "skipped: TPDO5 of node 5, 0x2006sub0 Odd word: starts at bit 28, not on a byte, and is not mapped to a "
        "register",
        "skipped: TPDO6: not used (COB-ID 0x80000580 has bit 31 set) (node 5)",
        "skipped: TPDO7: not used (COB-ID 0x80000680 has bit 31 set) (node 5)",
        "skipped: TPDO8: not used (COB-ID 0x80000780 has bit 31 set) (node 5)",
        "skipped: TPDO9 of node 5 0x18000005: a 29-bit identifier, and this configuration uses 11-bit identifiers",
        "skipped: TPDO10: 80 bits are mapped, more than the 64 of a CAN frame (node 5)",
        "skipped: TPDO11: a multiplexed PDO (sub-index 0 of its mapping is 0xFE or 0xFF) (node 5)",
        "skipped: TPDO12: its mapping is empty, so it has no frame (node 5)",
        "note: TPDO4: 0x2001sub0 Brake released is mapped with 8 bits, though BOOLEAN has 1; taken as mapped (node 5)",
        "note: TPDO5: 0x2005sub0 Nibble is mapped with 4 bits, though UNSIGNED8 has 8; taken as mapped (node 5)",
        "note: TPDO12: mapping entries 1 stand past the count of 0 and are ignored (node 5)",
        "note: TPDO13: mapping entries 2 stand past the count of 1 and are ignored (node 5)",
        "4 receive frame(s), 3 transmit frame(s) and 14 register(s) added",
    };
    EXPECT_EQ(summary, expected);
    // The tables' own check accepts what was added.
    EXPECT_TRUE(tables.receive.check().ok);
    EXPECT_TRUE(tables.transmit.check().ok);
}

TEST(EdsImport, SeveralNodesGetRowsAndRegistersEach)
{
    test::ConfigFolder folder;
    // CANType 1 makes a 29-bit configuration, so TPDO9 with 0x18000002 is taken here, while node 5
    // in the first test skips it.
    folder.parGen(EdsImportEthernet + "<CANType>1</CANType>");
    EdsImportTables tables(folder, FrameVariant::Extended);
    const EdsImportResult result
        = tables.run(edsImportDrive(), { { 2, 3 }, { { true, 1 }, { true, 9 }, { false, 2 } }, 0, 1000 });
    EXPECT_EQ(edsImportRows(tables.receive),
        (QStringList { "0x182|2.0A (11 bits)|6||Servo 3000 #A; revé N2 TPDO1",
            "0x18000002|2.0B (29 bits)|8||Servo 3000 #A; revé N2 TPDO9",
            "0x183|2.0A (11 bits)|6||Servo 3000 #A; revé N3 TPDO1",
            "0x18000003|2.0B (29 bits)|8||Servo 3000 #A; revé N3 TPDO9" }));
    EXPECT_EQ(edsImportRows(tables.transmit),
        (QStringList { "0x000|2.0A (11 bits)|2|1,0|N|Y|1000|NMT start all",
            "0x302|2.0A (11 bits)|4|0,1,0,0|Y|N|0|Servo 3000 #A; revé N2 RPDO2",
            "0x303|2.0A (11 bits)|4|0,1,0,0|Y|N|0|Servo 3000 #A; revé N3 RPDO2" }));
    // Numbered on from node to node; a 64-bit object takes four registers.
    EXPECT_EQ(edsImportRegisters(tables.receive),
        (QStringList { "0 on 1: 2/1", "1 on 1: 4/3", "2 on 1: 6/5", "3 on 2: 2/1", "4 on 2: 4/3", "5 on 2: 6/5",
            "6 on 2: 8/7", "9 on 3: 2/1", "10 on 3: 4/3", "11 on 3: 6/5", "12 on 4: 2/1", "13 on 4: 4/3",
            "14 on 4: 6/5", "15 on 4: 8/7" }));
    // Each node's receive registers come first and its transmit registers follow: node 2 takes 0–6
    // and 7–8, node 3 takes 9–15 and 16–17.
    EXPECT_EQ(edsImportRegisters(tables.transmit),
        (QStringList { "7 on 2: 2/1", "8 on 2: 4/3", "16 on 3: 2/1", "17 on 3: 4/3" }));
    EXPECT_TRUE(result.skipped.isEmpty()) << edsImportEnglish(result.skipped).join(u'\n').toStdString();
}

TEST(EdsImport, WhatATableRefuses)
{
    struct Case {
        const char *name;
        QByteArray parGen;
        FrameVariant variant;
        QByteArray receiveRows;
        QByteArray transmitRows;
        QStringList receive;
        QStringList transmit;
        QStringList said;
    };
    // 389 is 0x185, node 5's TPDO1, and 0x0 is the NMT start identifier, so both imports collide
    // with rows already there.
    const Case cases[] = {
        { "the identifier is already in the table: said, and nothing is mapped onto that frame", EdsImportEthernet,
            FrameVariant::Extended, R"x(<row CobID="389" CobType="2.0A (11 bits)" Dimensin="1" Mnemonic="Mine"/>)x",
            R"x(<row CobID="0x0" CobType="2.0A (11 bits)" Dimensin="2" Mnemonic="Start"/>)x",
            { "389|2.0A (11 bits)|1||Mine" }, { "0x0|2.0A (11 bits)|2||N|N|0|Start" },
            { "skipped: NMT start: identifier 0x000 is already in the table (frame 1)",
                "skipped: TPDO1 of node 5 0x185: the identifier is already in the table (frame 1); nothing is "
                "mapped onto that frame" } },
        { "a basic table has no On Timer: no NMT start", "", FrameVariant::Basic, "", "",
            { "0x185|6|Servo 3000 #A; revé N5 TPDO1" }, {},
            { "skipped: NMT start: this transmit table has no On Timer and Default Values (only the device with an "
              "Ethernet port sends frames by itself)" } },
        { "a basic table of a 29-bit configuration takes no 11-bit PDO and no NMT start", "<CANType>1</CANType>",
            FrameVariant::Basic, "", "", {}, {},
            { "skipped: TPDO1 of node 5 0x185: an 11-bit identifier, and this table gives every frame a 29-bit "
              "identifier" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ConfigFolder folder;
        folder.parGen(c.parGen);
        if (!c.receiveRows.isEmpty())
            folder.receiveFrames(c.receiveRows);
        if (!c.transmitRows.isEmpty())
            folder.transmitFrames(c.transmitRows);
        EdsImportTables tables(folder, c.variant);
        // Only TPDO1 is selected, with registers from 100 and an NMT start every 100 ms.
        const EdsImportResult result = tables.run(edsImportDrive(), { { 5 }, { { true, 1 } }, 100, 100 });
        EXPECT_EQ(edsImportRows(tables.receive), c.receive);
        EXPECT_EQ(edsImportRows(tables.transmit), c.transmit);
        // Registers may be pending only when the receive table got rows.
        EXPECT_TRUE(tables.receive.pendingRegisters().isEmpty() || !c.receive.isEmpty());
        const QStringList summary = edsImportEnglish(result.summary());
        // Each expected line must appear; the summary may hold more.
        for (const QString &line : c.said)
            EXPECT_TRUE(summary.contains(line)) << summary.join(u'\n').toStdString();
        if (QLatin1String(c.name).startsWith(QLatin1String("the identifier")))
            EXPECT_TRUE(tables.receive.pendingRegisters().isEmpty());
    }
}

TEST(EdsImport, MnemonicsAreShortenedAndUnique)
{
    test::ConfigFolder folder;
    folder.parGen(EdsImportEthernet);
    // The existing mnemonic is the same length as the new one; the new row ends in "_2" and its
    // product name is cut two characters shorter to stay within the limit.
    folder.receiveFrames(
        R"x(<row CobID="0x100" CobType="2.0A (11 bits)" Dimensin="2" Mnemonic="Long Device Name Of Man N5 TPDO1"/>)x");
    EdsImportTables tables(folder, FrameVariant::Extended);
    // One TPDO at $NODEID+0x180 whose single mapping entry gives the one-byte frame seen below.
    const EdsFile file = parseEds(QStringLiteral("[DeviceInfo]\nProductName=Long Device Name Of Many Words Indeed\n"
                                                 "[1800sub1]\nDefaultValue=$NODEID+0x180\n"
                                                 "[1A00sub0]\nDefaultValue=1\n[1A00sub1]\nDefaultValue=0x20000008\n"),
        QStringLiteral("long.eds"));
    tables.run(file, { { 5 }, {}, -1, -1 });
    const QStringList rows = edsImportRows(tables.receive);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1], QStringLiteral("0x185|2.0A (11 bits)|1||Long Device Name Of M N5 TPDO1_2"));
    // Section 4 of the row is the mnemonic column.
    EXPECT_LE(rows[1].section(u'|', 4).size(), EdsMnemonicLength);
}

TEST(EdsImport, AFileThatLacksANeededValueChangesNothing)
{
    test::ConfigFolder folder;
    folder.parGen(EdsImportEthernet);
    EdsImportTables tables(folder, FrameVariant::Extended);
    // Sub-index 0 announces two mapping entries but only entry 1 is given.
    const EdsFile file = parseEds(QStringLiteral("[1800sub1]\nDefaultValue=$NODEID+0x180\n"
                                                 "[1A00sub0]\nDefaultValue=2\n[1A00sub1]\nDefaultValue=0x20000008\n"
                                                 "[1400sub1]\nDefaultValue=$NODEID+0x200\n"),
        QStringLiteral("bad.eds"));
    EXPECT_THROW(tables.run(file, { { 5 }, {}, 0, 100 }), AppError);
    // The error leaves both tables empty, including the transmit side of the RPDO that the file
    // also describes.
    EXPECT_TRUE(edsImportRows(tables.receive).isEmpty());
    EXPECT_TRUE(edsImportRows(tables.transmit).isEmpty());
}

} // namespace
} // namespace mw
