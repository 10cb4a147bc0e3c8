/*
 * Checks the CSV, JSON and Node-RED exports that readRegisterExport builds from a copy of the
 * fixture configuration with an awkward mnemonic. The CSV is compared row for row with the
 * register map report. The JSON is checked for its connection, registers, joined 32-bit values and
 * read blocks, and the Node-RED flow for its nodes and wiring. ExportOptions chooses whether
 * register pairs are joined into 32-bit values and which connection is described.
 */
#include "exports/ExportFormats.h"
#include "report/RegisterMapReport.h"
#include "support/ConfigFolder.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

namespace mw {
namespace {

// The basic configuration with a mnemonic that needs quotes in a CSV file and
// a letter outside ASCII: receive 100 (bytes 1-2) and 101 (bytes 3-4) of
// frame 1, 102 (byte 3) of frame 2; transmit 200 (bytes 1-2) and 201 (3-4).
test::ConfigFolder exportFormatsFolder()
{
    test::ConfigFolder folder;
    // copyFixture fills the folder with the basic configuration before its RCobDef.xml is edited.
    folder.copyFixture();
    QByteArray frames = folder.read(QStringLiteral("RCobDef.xml"));
    // The &quot; sequences are XML escapes, so the mnemonic reads Drive "A", Süd: a comma and
    // quotes to force CSV quoting, plus a UTF-8 letter outside ASCII.
    frames.replace("Mnemonic=\"Drive status\"",
        "Mnemonic=\"Drive &quot;A&quot;, S\xC3\xBC"
        "d\"");
    folder.write(QStringLiteral("RCobDef.xml"), frames);
    return folder;
}

// RFC 4180 fields of one record (no line ends inside fields here).
QStringList exportFormatsCsvFields(const QString &line)
{
    // A quote toggles quoted mode wherever it appears, even in the middle of a field.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote stands for one quote and the second is skipped; a
            // single quote closes the quoting.
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is appended even when empty, so "a," gives two fields.
    fields.append(field);
    return fields;
}

TEST(ExportFormats, CsvIsRfc4180WithTheRowsOfTheRegisterMapReport)
{
    const test::ConfigFolder folder = exportFormatsFolder();
    ExportOptions options;
    options.join32 = true;
    const QByteArray csv = exportCsv(readRegisterExport(folder.path(), options));
    // There is no UTF-8 byte order mark at the start, and every record, the last included, ends in
    // CRLF; chopped(2) then keeps split from producing an empty final line.
    ASSERT_FALSE(csv.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(csv.endsWith("\r\n"));
    const QStringList lines = QString::fromUtf8(csv).chopped(2).split(QStringLiteral("\r\n"));
    const QStringList header = exportFormatsCsvFields(lines.front());
    EXPECT_EQ(header.front(), QStringLiteral("Name"));
    // A name with a comma and quotes is quoted, its quotes doubled, as typed.
    EXPECT_TRUE(lines.at(1).startsWith(QString::fromUtf8("\"Drive \"\"A\"\", S\xC3\xBC"
                                                         "d bytes 1-2\",receive,100,100,40101,3,,1,uint32,high,")))
        << lines.at(1).toStdString();

    // The report's registers, row for row: direction and index.
    const QStringList report
        = QString::fromUtf8(registerMapCsv(readRegisterMap(folder.path(), MapFindings::With)).mid(3))
              .chopped(2)
              .split(QStringLiteral("\r\n"));
    // The report text has its first three bytes and final CRLF dropped and is split on semicolons
    // without quoting; header plus register rows must match its line count.
    ASSERT_EQ(lines.size(), report.size());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList ours = exportFormatsCsvFields(lines.at(i));
        ASSERT_EQ(ours.size(), header.size()) << lines.at(i).toStdString();
        const QStringList theirs = report.at(i).split(u';');
        EXPECT_EQ(ours.at(header.indexOf(QStringLiteral("Direction"))), theirs.at(0));
        EXPECT_EQ(ours.at(header.indexOf(QStringLiteral("Index"))), theirs.at(1));
    }
    // The joined pair names its value and word order on both rows.
    const QStringList second = exportFormatsCsvFields(lines.at(2));
    // Row 2 is register 101, the low word of the 100/101 pair. Columns are looked up by header
    // name, so their order may change.
    EXPECT_EQ(second.at(header.indexOf(QStringLiteral("Word"))), QStringLiteral("low"));
    // The joined name spans bytes 1-4, made from bytes 1-2 and 3-4 of its halves.
    EXPECT_EQ(second.at(header.indexOf(QStringLiteral("32-bit value"))),
        QString::fromUtf8("Drive \"A\", S\xC3\xBC"
                          "d bytes 1-4"));
    EXPECT_EQ(second.at(header.indexOf(QStringLiteral("Word order"))), QStringLiteral("high word first"));
}

TEST(ExportFormats, JsonIsTheModel)
{
    const test::ConfigFolder folder = exportFormatsFolder();
    ExportOptions options;
    options.join32 = true;
    // A TCP connection is chosen in the options; the unit id checked below is not set there.
    options.tcp = HostPort { QStringLiteral("127.0.0.1"), 1502 };
    const QJsonObject root = QJsonDocument::fromJson(exportJson(readRegisterExport(folder.path(), options))).object();
    // configuration is the last path component of the folder.
    EXPECT_EQ(root.value(u"configuration").toString(), QFileInfo(folder.path()).fileName());
    const QJsonObject connection = root.value(u"connection").toObject();
    EXPECT_EQ(connection.value(u"kind").toString(), QStringLiteral("tcp"));
    EXPECT_EQ(connection.value(u"host").toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(connection.value(u"port").toInt(), 1502);
    EXPECT_EQ(connection.value(u"unitId").toInt(), 7);

    const QJsonArray registers = root.value(u"registers").toArray();
    // Five registers in address order: receive 100, 101 and 102, then transmit 200 and 201.
    ASSERT_EQ(registers.size(), 5);
    const QJsonObject r101 = registers.at(1).toObject();
    EXPECT_EQ(r101.value(u"address").toInt(), 101);
    // The number is 40001 plus the address, so 40001 + 101 = 40102; a receive register has a read
    // function and no write function.
    EXPECT_EQ(r101.value(u"number").toInt(), 40102);
    EXPECT_EQ(r101.value(u"readFunction").toInt(), 3);
    EXPECT_TRUE(r101.value(u"writeFunction").isNull());
    EXPECT_EQ(r101.value(u"type").toString(), QStringLiteral("uint32"));
    EXPECT_EQ(r101.value(u"word").toString(), QStringLiteral("low"));
    const QJsonObject r102 = registers.at(2).toObject();
    EXPECT_EQ(r102.value(u"type").toString(), QStringLiteral("uint16"));
    // 102 has no partner, so it stays uint16 with no 32-bit value.
    EXPECT_TRUE(r102.value(u"value32").isNull());
    const QJsonObject r200 = registers.at(3).toObject();
    // Transmit registers are written with function 16.
    EXPECT_EQ(r200.value(u"writeFunction").toInt(), 16);

    const QJsonArray values = root.value(u"values32").toArray();
    // There are two joined values, 100/101 and 200/201, each naming its high and low word as
    // strings.
    ASSERT_EQ(values.size(), 2);
    const QJsonObject drive = values.at(0).toObject();
    EXPECT_EQ(drive.value(u"highWord").toString(), QStringLiteral("100"));
    EXPECT_EQ(drive.value(u"lowWord").toString(), QStringLiteral("101"));
    EXPECT_EQ(drive.value(u"bytes").toArray(), (QJsonArray { 1, 2, 3, 4 }));
    EXPECT_EQ(drive.value(u"byteOrder").toString(), QStringLiteral("big-endian"));

    const QJsonArray blocks = root.value(u"blocks").toArray();
    ASSERT_EQ(blocks.size(), 2);
    // Consecutive addresses form one read block: 100 to 102 gives count 3 at number 40101, and 200
    // to 201 gives count 2 at 40201.
    EXPECT_EQ(blocks.at(0).toObject(),
        (QJsonObject { { "function", 3 }, { "start", 100 }, { "count", 3 }, { "number", 40101 } }));
    EXPECT_EQ(blocks.at(1).toObject(),
        (QJsonObject { { "function", 3 }, { "start", 200 }, { "count", 2 }, { "number", 40201 } }));
}

TEST(ExportFormats, NodeRedFlowHasOneClientAReadPerBlockAndAWritePerTransmitValue)
{
    const test::ConfigFolder folder = exportFormatsFolder();
    // Turning on input functions makes the receive block read as InputRegister, while the transmit
    // block stays HoldingRegister.
    folder.write(QStringLiteral("ParGen.xml"),
        folder.read(QStringLiteral("ParGen.xml"))
            .replace("<Read_With_Input_Functions>0", "<Read_With_Input_Functions>1"));
    struct Case {
        bool join32;
        QStringList writes; // dataType adr quantity
    };
    // Without joining, each transmit register gets its own single write; joined, 200 and 201 go
    // out in one MHoldingRegisters write of 2.
    const Case cases[] = {
        { false, { "HoldingRegister 200 1", "HoldingRegister 201 1" } },
        { true, { "MHoldingRegisters 200 2" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.join32 ? "joined" : "plain");
        ExportOptions options;
        options.join32 = c.join32;
        // A serial device in the options makes the client "simpleser"; the baud rate, parity and
        // unit id checked below are not set in these options.
        options.rtuDevice = QStringLiteral("/dev/ttyS0");
        const QJsonArray flow
            = QJsonDocument::fromJson(exportNodeRed(readRegisterExport(folder.path(), options))).array();
        // Nodes are grouped by type so that each kind can be counted.
        QHash<QString, QList<QJsonObject>> byType;
        for (const QJsonValue &node : flow)
            byType[node.toObject().value(u"type").toString()].append(node.toObject());
        ASSERT_EQ(byType.value(QStringLiteral("tab")).size(), 1);
        const QString tab = byType.value(QStringLiteral("tab")).front().value(u"id").toString();
        ASSERT_EQ(byType.value(QStringLiteral("modbus-client")).size(), 1);
        const QJsonObject client = byType.value(QStringLiteral("modbus-client")).front();
        EXPECT_EQ(client.value(u"clienttype").toString(), QStringLiteral("simpleser"));
        EXPECT_EQ(client.value(u"serialPort").toString(), QStringLiteral("/dev/ttyS0"));
        EXPECT_EQ(client.value(u"serialBaudrate").toString(), QStringLiteral("19200"));
        EXPECT_EQ(client.value(u"serialParity").toString(), QStringLiteral("even"));
        EXPECT_EQ(client.value(u"unit_id").toString(), QStringLiteral("7"));

        QStringList reads;
        for (const QJsonObject &read : byType.value(QStringLiteral("modbus-read"))) {
            reads.append(read.value(u"dataType").toString() + u' ' + read.value(u"adr").toString() + u' '
                + read.value(u"quantity").toString());
            // Every read points at the one client through server and sits on the one tab through
            // z.
            EXPECT_EQ(read.value(u"server").toString(), client.value(u"id").toString());
            EXPECT_EQ(read.value(u"z").toString(), tab);
        }
        EXPECT_EQ(reads, (QStringList { "InputRegister 100 3", "HoldingRegister 200 2" }));
        QStringList writes;
        for (const QJsonObject &write : byType.value(QStringLiteral("modbus-write")))
            writes.append(write.value(u"dataType").toString() + u' ' + write.value(u"adr").toString() + u' '
                + write.value(u"quantity").toString());
        EXPECT_EQ(writes, c.writes);
        // The naming function plus one that splits each joined transmit value.
        EXPECT_EQ(byType.value(QStringLiteral("function")).size(), c.join32 ? 2 : 1);
        // Every wire ends at a node of the flow.
        QSet<QString> ids;
        for (const QJsonValue &node : flow)
            ids.insert(node.toObject().value(u"id").toString());
        // Equal sizes mean no two nodes share an id.
        EXPECT_EQ(ids.size(), flow.size());
        for (const QJsonValue &node : flow) {
            // wires holds one array per output, each listing target node ids.
            for (const QJsonValue &output : node.toObject().value(u"wires").toArray()) {
                for (const QJsonValue &target : output.toArray())
                    EXPECT_TRUE(ids.contains(target.toString())) << target.toString().toStdString();
            }
        }
    }
}

} // namespace
} // namespace mw
