/*
 * Tests of buildRegisterMap and its CSV, JSON and HTML reports on hand-built configuration tables.
 * A helper makes mapping rows, and smallConfiguration packs the awkward cases into one receive and
 * one transmit table: a register with no high half, a byte past the frame's length, an unmapped
 * frame, a byte filled twice and one index on both sides. Each test runs crossCheck on the tables,
 * hands its findings to buildRegisterMap, and then checks the register order, the per-frame byte
 * grid, the findings and what each report carries.
 */
#include "report/RegisterMap.h"
#include "check/CrossCheck.h"
#include "report/RegisterMapReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace mw {
namespace {

// Builds one mapping row: `frame` is the frame position, `hi` and `lo` are the 1-based bytes of
// the two halves, with 0 for no byte, and `row` becomes the file row that findings report, as the
// error at row 5 below shows.
ConfigRegister reg(const char *index, int frame, int hi, int lo, int row, int send = 0)
{
    ConfigRegister r;
    r.index = QString::fromLatin1(index);
    r.framePosition = frame;
    r.hiPart = hi;
    r.loPart = lo;
    r.fileRow = row;
    r.sendOnWrite = send;
    return r;
}

// Receive: frame 1 (4 bytes) with a 16-bit register, a register with a None
// half and one above the frame's length; frame 2 unmapped. Transmit: one
// frame whose byte 2 is filled by two registers; register 100 exists on both
// sides.
ConfigurationTables smallConfiguration()
{
    ConfigurationTables t;
    t.name = QStringLiteral("Plant <A>");
    t.communication = { { QStringLiteral("CAN baud rate"), QStringLiteral("250 kbit/s") } };
    t.receive.frameFile = QStringLiteral("/c/RCobDef.xml");
    t.receive.mappingFile = QStringLiteral("/c/RInfoCob.xml");
    // Each frame is position, Cob-ID text, type, length in bytes and mnemonic; the lengths set the
    // grid sizes checked below (4 and 8).
    t.receive.frames = { { 1, QStringLiteral("0x181"), QStringLiteral("2.0A (11 bits)"), 4, QStringLiteral("Motor") },
        { 2, QStringLiteral("0x182"), QStringLiteral("2.0A (11 bits)"), 8, QString() } };
    // Register 7 has only a low half; register 300 puts its high half on byte 5 of a 4-byte frame,
    // which yields a finding and no cell.
    t.receive.registers = { reg("100", 1, 1, 2, 1), reg("7", 1, 0, 3, 2), reg("300", 1, 5, 0, 3) };
    t.transmit.direction = Direction::Transmit;
    t.transmit.frameFile = QStringLiteral("/c/TCobDef.xml");
    t.transmit.mappingFile = QStringLiteral("/c/TInfoCob.xml");
    t.transmit.frames = { { 1, QStringLiteral("0x201"), QStringLiteral("2.0A (11 bits)"), 2, QString() } };
    // Both transmit registers put their low half on byte 2, making the conflict; the last argument
    // 1 on register 100 is what shows as "Yes" in the CSV.
    t.transmit.registers = { reg("100", 1, 1, 2, 1, 1), reg("101", 1, 0, 2, 2) };
    return t;
}

TEST(RegisterMap, RegistersSortedByIndexAndBytesWithTheirHalves)
{
    const ConfigurationTables tables = smallConfiguration();
    const RegisterMap map = buildRegisterMap(tables, crossCheck(tables));

    QStringList order;
    for (const MapRegister &r : map.registers)
        order.append(r.key());
    // Indexes sort by number rather than as text, so 7 comes before 100, and receive comes before
    // transmit when the index is equal.
    EXPECT_EQ(order, (QStringList { "receive 7", "receive 100", "transmit 100", "transmit 101", "receive 300" }));

    // Register 100 on both sides: shown twice, flagged on neither.
    EXPECT_TRUE(map.registers.at(1).findings.isEmpty());
    EXPECT_TRUE(map.registers.at(2).findings.isEmpty());
    // Byte 5 of a 4-byte frame is flagged on its register and has no cell.
    ASSERT_EQ(map.registers.at(4).findings.size(), 1);
    // Position 4 is register 300, last by index.
    EXPECT_TRUE(map.registers.at(4).findings.at(0).text().contains(QStringLiteral("byte 5")));

    ASSERT_EQ(map.frames.size(), 3);
    const MapFrame &motor = map.frames.at(0);
    ASSERT_EQ(motor.bytes.size(), 4);
    // `byte` is 1-based like the frame's bytes; each use of that byte is turned into text such as
    // "100 H" and the texts are joined with commas.
    const auto cell = [&](const MapFrame &f, int byte) {
        QStringList texts;
        for (const ByteUse &use : f.bytes.at(byte - 1))
            texts.append(byteUseText(map, use));
        return texts.join(u',');
    };
    EXPECT_EQ(cell(motor, 1), QStringLiteral("100 H"));
    EXPECT_EQ(cell(motor, 2), QStringLiteral("100 L"));
    EXPECT_EQ(cell(motor, 3), QStringLiteral("7 L"));
    EXPECT_EQ(cell(motor, 4), QString());
    // The unmapped frame: every byte empty, and the check says so.
    const MapFrame &unmapped = map.frames.at(1);
    EXPECT_EQ(unmapped.bytes.size(), 8);
    EXPECT_TRUE(std::all_of(unmapped.bytes.begin(), unmapped.bytes.end(), [](const auto &b) { return b.isEmpty(); }));
    ASSERT_EQ(unmapped.findings.size(), 1);
    // The transmit byte filled twice is a conflict, and the second register carries the finding.
    const MapFrame &tx = map.frames.at(2);
    // conflict takes the same 1-based byte number as `cell`.
    EXPECT_TRUE(tx.conflict(2));
    EXPECT_FALSE(tx.conflict(1));
    EXPECT_EQ(cell(tx, 2), QStringLiteral("100 L,101 L"));
    // Position 3 is transmit 101, the second register on byte 2.
    EXPECT_EQ(map.registers.at(3).findings.size(), 1);
    // Colours are stable and distinguish the two registers of one byte.
    EXPECT_EQ(registerColour(map.registers.at(2)), registerColour(map.registers.at(2)));
    EXPECT_NE(registerColour(map.registers.at(2)), registerColour(map.registers.at(3)));
}

TEST(RegisterMap, ReportsCarryTheSameContent)
{
    const ConfigurationTables tables = smallConfiguration();
    const RegisterMap map = buildRegisterMap(tables, crossCheck(tables));

    const QByteArray csv = registerMapCsv(map);
    // The CSV starts with the UTF-8 byte order mark, which mid(3) strips before the text is split
    // on CRLF.
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // A header line plus one line per register, five in all.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.at(0),
        QStringLiteral("Direction;Index;Frame;Cob-ID;Type;Mnemonic;High byte;Low byte;Send on write;Findings"));
    EXPECT_EQ(lines.at(2), QStringLiteral("receive;100;1;0x181;2.0A (11 bits);Motor;Byte 1;Byte 2;;"));
    EXPECT_EQ(lines.at(3), QStringLiteral("transmit;100;1;0x201;2.0A (11 bits);;Byte 1;Byte 2;Yes;"));

    const QJsonObject json = QJsonDocument::fromJson(registerMapJson(map)).object();
    EXPECT_EQ(json.value(QStringLiteral("configuration")).toString(), QStringLiteral("Plant <A>"));
    const QJsonArray registers = json.value(QStringLiteral("registers")).toArray();
    ASSERT_EQ(registers.size(), 5);
    EXPECT_EQ(registers.at(4).toObject().value(QStringLiteral("findings")).toArray().size(), 1);
    const QJsonArray txBytes
        = json.value(QStringLiteral("frames")).toArray().at(2).toObject().value(QStringLiteral("bytes")).toArray();
    // Index 1 is byte 2 of the transmit frame, holding both registers.
    EXPECT_EQ(txBytes.at(1).toArray().size(), 2);

    const QString html = QString::fromUtf8(registerMapHtml(map));
    // The configuration name "Plant <A>" has to come out HTML-escaped.
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>Register map: Plant &lt;A&gt;</h1>")));
    EXPECT_TRUE(html.contains(QStringLiteral("250 kbit/s")));
    EXPECT_TRUE(html.contains(QStringLiteral("class=\"conflict\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("@media print")));
    // The page must carry no scripts and load no outside resources.
    EXPECT_FALSE(html.contains(QStringLiteral("<script")));
    EXPECT_FALSE(html.contains(QStringLiteral("src=")));
}

// Indexes and identifiers as people write them into the files: the map shows
// the number the device uses, whatever the notation.
TEST(RegisterMap, NumbersShownAsTheDeviceUsesThem)
{
    ConfigurationTables t;
    t.receive.frameFile = QStringLiteral("/c/RCobDef.xml");
    t.receive.mappingFile = QStringLiteral("/c/RInfoCob.xml");
    const QString type11 = QStringLiteral("2.0A (11 bits)");
    const QString type29 = QStringLiteral("2.0B (29 bits)");
    // Cob-IDs written with "x", "X", "$" or no prefix, plus one that is not a number: 385 decimal
    // is shown as 0x181, and 29-bit identifiers are padded to eight hex digits.
    t.receive.frames = { { 1, QStringLiteral("  x3B8C"), type29, 2, QString() },
        { 2, QStringLiteral(" Xff9ee40"), type29, 2, QString() }, { 3, QStringLiteral("$1a1"), type11, 2, QString() },
        { 4, QStringLiteral("385"), type11, 2, QString() }, { 5, QStringLiteral("engine"), type11, 2, QString() } };
    // Indexes likewise: "+$20a0" is 0x20A0 = 8352, " x10" is 16 and "0X1f" is 31.
    t.receive.registers = { reg("+$20a0", 1, 1, 2, 1), reg(" x10", 2, 1, 2, 2), reg("0X1f", 3, 1, 2, 3),
        reg("300", 4, 1, 2, 4), reg("abc", 5, 1, 2, 5) };
    t.transmit.direction = Direction::Transmit;
    const RegisterMap map = buildRegisterMap(t, crossCheck(t));

    // Listed in the map's order, sorted by number (16, 31, 300, 8352), with the unparsable "abc"
    // last.
    const struct {
        QString index, cobId, indexText;
    } expected[] = {
        { "16", "0x0FF9EE40", " x10" }, { "31", "0x1A1", "0X1f" }, { "300", "0x181", "300" },
        { "8352", "0x00003B8C", "+$20a0" }, { "abc", "engine", "abc" }, // not a number: as written, last
    };
    ASSERT_EQ(map.registers.size(), std::size(expected));
    const QJsonArray json = QJsonDocument::fromJson(registerMapJson(map)).object().value("registers").toArray();
    const QStringList csv
        = QString::fromUtf8(registerMapCsv(map).mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QString html = QString::fromUtf8(registerMapHtml(map));
    for (int i = 0; i < int(std::size(expected)); ++i) {
        const auto &e = expected[i];
        // Names the failing case by the index as it was written.
        SCOPED_TRACE(e.indexText.toStdString());
        const MapRegister &r = map.registers.at(i);
        EXPECT_EQ(r.indexShown(), e.index);
        EXPECT_EQ(cobIdShown(r.frame), e.cobId);
        // csv.at(i + 1) skips the header line.
        EXPECT_TRUE(csv.at(i + 1).startsWith(
            QStringLiteral("receive;%1;%2;%3;").arg(e.index).arg(r.framePosition).arg(e.cobId)))
            << csv.at(i + 1).toStdString();
        const QJsonObject object = json.at(i).toObject();
        EXPECT_EQ(object.value("index").toString(), e.index);
        EXPECT_EQ(object.value("indexText").toString(), e.indexText);
        EXPECT_EQ(object.value("frame").toObject().value("cobId").toString(), e.cobId);
        // The register table row: index, then frame position, then Cob-ID.
        EXPECT_TRUE(html.contains(QStringLiteral("</span>%1</td><td class=\"n\">%2</td><td>%3</td>")
                                      .arg(e.index)
                                      .arg(r.framePosition)
                                      .arg(e.cobId)));
        // The same frame number and Cob-ID must also lead a row of the frame grid.
        EXPECT_TRUE(html.contains(QStringLiteral("<tr><td class=\"n\">%1</td><td>%2</td>")
                                      .arg(r.framePosition)
                                      .arg(e.cobId))); // the frame grid
    }
    // indexValue holds the parsed number, or JSON null when the index is not a number.
    EXPECT_EQ(json.at(3).toObject().value("indexValue").toInt(), 8352);
    EXPECT_TRUE(json.at(4).toObject().value("indexValue").isNull());
    // The grid names the register halves by number as well.
    EXPECT_EQ(byteUseText(map, map.frames.at(0).bytes.at(0).at(0)), QStringLiteral("8352 H"));

    // The row whose index is no number is the build's error, and only it.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(map.registers.at(i).findings.isEmpty()) << i;
    // Only "abc" fails to parse, and its finding points at fileRow 5 from the helper.
    ASSERT_EQ(map.registers.at(4).findings.size(), 1);
    const Finding &f = map.registers.at(4).findings.at(0);
    EXPECT_TRUE(f.isError());
    EXPECT_EQ(f.location.row, 5);
    EXPECT_EQ(f.text(), QStringLiteral("the attribute \"Index\" is not an integer: \"abc\""));
    EXPECT_TRUE(csv.at(5).contains(QStringLiteral("is not an integer")));
    // When the build's own error is there already, it is not said twice.
    Findings withBuildError = crossCheck(t);
    // Passing the build's own error in with the findings must not make it appear twice.
    withBuildError.append(f);
    EXPECT_EQ(buildRegisterMap(t, withBuildError).registers.at(4).findings.size(), 1);
}

} // namespace
} // namespace mw
