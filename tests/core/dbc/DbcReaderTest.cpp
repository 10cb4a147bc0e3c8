#include "AppError.h"
#include "dbc/Dbc.h"

#include <QFile>
#include <gtest/gtest.h>

namespace mw {
namespace {

QString fixture(const char *name)
{
    return QStringLiteral(MELDWERK_FIXTURES_DIR "/dbc/") + QLatin1String(name);
}

TEST(DbcReader, ReadsMessagesSignalsCommentsAndValueTables)
{
    const DbcFile file = readDbcFile(fixture("network.dbc"));
    EXPECT_EQ(file.nodes, (QStringList { "Engine", "Gateway", "Dash" }));
    EXPECT_EQ(file.comment, QStringLiteral("Test network\nwith a comment over two lines"));
    ASSERT_EQ(file.messages.size(), 3);

    const DbcMessage &engine = file.messages.at(0);
    EXPECT_EQ(engine.id, 385u);
    EXPECT_FALSE(engine.extended);
    EXPECT_EQ(engine.name, QStringLiteral("EngineStatus"));
    EXPECT_EQ(engine.dlc, 8);
    EXPECT_EQ(engine.sender, QStringLiteral("Engine"));
    EXPECT_EQ(engine.comment, QStringLiteral("Sent every 10 ms by the \"engine\""));
    ASSERT_EQ(engine.signalList.size(), 3);
    const DbcSignal &speed = engine.signalList.at(0);
    EXPECT_EQ(speed.startBit, 0);
    EXPECT_EQ(speed.length, 16);
    EXPECT_TRUE(speed.littleEndian);
    EXPECT_FALSE(speed.isSigned);
    EXPECT_DOUBLE_EQ(speed.factor, 0.25);
    EXPECT_DOUBLE_EQ(speed.maximum, 16383.75);
    EXPECT_EQ(speed.unit, QStringLiteral("rpm"));
    EXPECT_EQ(speed.receivers, (QStringList { "Gateway", "Dash" }));
    EXPECT_EQ(speed.comment, QStringLiteral("Crankshaft speed"));
    const DbcSignal &coolant = engine.signalList.at(1);
    EXPECT_TRUE(coolant.isSigned);
    EXPECT_DOUBLE_EQ(coolant.offset, -40);
    EXPECT_DOUBLE_EQ(coolant.minimum, -40);
    EXPECT_EQ(engine.signalList.at(2).valueTable, QStringLiteral("0 \"None\" 1 \"Warning; check\" 2 \"Fault\""));

    const DbcMessage &battery = file.messages.at(1);
    EXPECT_TRUE(battery.extended);
    EXPECT_EQ(battery.id, 0x18FEF1FEu);
    EXPECT_EQ(battery.fileId(), 2566844926u);
    EXPECT_FALSE(battery.signalList.at(0).littleEndian);
    EXPECT_EQ(battery.signalList.at(0).startBit, 7);
    EXPECT_EQ(battery.signalList.at(0).comment, QStringLiteral("Pack voltage,\nmeasured at the terminals"));

    const DbcMessage &diagnostics = file.messages.at(2);
    ASSERT_EQ(diagnostics.signalList.size(), 3);
    EXPECT_EQ(diagnostics.signalList.at(0).multiplex, DbcSignal::Multiplex::Multiplexor);
    EXPECT_EQ(diagnostics.signalList.at(2).multiplex, DbcSignal::Multiplex::Multiplexed);
    EXPECT_EQ(diagnostics.signalList.at(2).multiplexValue, 1);

    // The CAN FD frame is refused with its reason; the pseudo-message is not a message.
    ASSERT_EQ(file.refused.size(), 1);
    EXPECT_EQ(file.refused.at(0).name, QStringLiteral("FdFrame"));
    EXPECT_EQ(file.refused.at(0).line, 35);
    EXPECT_TRUE(file.refused.at(0).reason.contains(QStringLiteral("12 bytes")));
}

TEST(DbcReader, DecodesWindows1252WithCrLfAndUtf8WithBom)
{
    const DbcFile legacy = readDbcFile(fixture("windows1252-crlf.dbc"));
    ASSERT_EQ(legacy.messages.size(), 1);
    EXPECT_EQ(legacy.messages.at(0).signalList.at(0).unit, QStringLiteral("\u00B0C"));
    EXPECT_EQ(legacy.messages.at(0).comment, QStringLiteral("Gr\u00FC\u00DFe aus M\u00FCnchen"));
    EXPECT_EQ(legacy.messages.at(0).signalList.at(1).name, QStringLiteral("Drehzahl"));

    QFile source(fixture("windows1252-crlf.dbc"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString text = decodeDbcText(source.readAll());
    const QByteArray utf8WithBom = "\xEF\xBB\xBF" + text.toUtf8();
    EXPECT_EQ(decodeDbcText(utf8WithBom), text);
    EXPECT_EQ(parseDbc(decodeDbcText(utf8WithBom), QStringLiteral("x.dbc")).messages.at(0).comment,
        legacy.messages.at(0).comment);
}

TEST(DbcReader, MalformedInputNamesFileLineAndWhatWasExpected)
{
    const QByteArray head = "VERSION \"\"\nBU_: A\n";
    struct Case {
        QByteArray body;
        int line;
        const char *expected;
    };
    const Case cases[] = {
        { "BO_ x Name: 8 A\n", 3, "a message identifier" },
        { "BO_ 100 Name 8 A\n", 3, "\":\"" },
        { "BO_ 4294967296 Name: 8 A\n", 3, "a message identifier" },
        { "BO_ 100 Name: 8 A\n SG_ S : 0|8@2+ (1,0) [0|1] \"\" A\n", 4, "byte order" },
        { "BO_ 100 Name: 8 A\n SG_ S : 0|8@1+ (1,0 [0|1] \"\" A\n", 4, "\")\"" },
        { "BO_ 100 Name: 8 A\n SG_ S : 0|8@1+ (1e,0) [0|1] \"\" A\n", 4, "the factor" },
        { "BO_ 100 Name: 8 A\n SG_ S : 0|8@1+ (1,0) [0|1] \"unit A\n", 4, "closing quote" },
        { "BO_ 100 Name: 8 A\n SG_ S X : 0|8@1+ (1,0) [0|1] \"\" A\n", 4, "multiplexer" },
        { " SG_ S : 0|8@1+ (1,0) [0|1] \"\" A\n", 3, "a BO_ message" },
        { "CM_ BO_ 100 \"never closed;\n", 3, "closing quote" },
        { "BA_DEF_ BO_ \"x\" INT 0 1\n", 4, "\";\"" },
        { "GARBAGE here\n", 3, "a DBC keyword" },
        { "\x01\x02\x03", 3, "a DBC keyword" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        try {
            parseDbc(QString::fromUtf8(head + c.body), QStringLiteral("bus.dbc"));
            ADD_FAILURE() << "accepted";
        } catch (const AppError &error) {
            EXPECT_EQ(error.location().file, QStringLiteral("bus.dbc"));
            EXPECT_EQ(error.location().line, c.line);
            EXPECT_TRUE(error.text().contains(QLatin1String(c.expected))) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QStringLiteral("bus.dbc"))) << error.message().toStdString();
        }
    }
}

TEST(DbcReader, RefusesIdentifiersThatDoNotFit)
{
    const DbcFile file = parseDbc(
        QStringLiteral("BO_ 2048 Wide: 8 A\nBO_ 4294967295 Huge: 8 A\nBO_ 0 Zero: 0 A\n"), QStringLiteral("x.dbc"));
    ASSERT_EQ(file.messages.size(), 1);
    EXPECT_EQ(file.messages.at(0).name, QStringLiteral("Zero"));
    ASSERT_EQ(file.refused.size(), 2);
    EXPECT_TRUE(file.refused.at(0).reason.contains(QStringLiteral("11 bits")));
    EXPECT_TRUE(file.refused.at(1).reason.contains(QStringLiteral("29 bits")));
}

TEST(DbcWriter, WrittenFileReadsBackToTheSameModel)
{
    const DbcFile original = readDbcFile(fixture("network.dbc"));
    const QByteArray written = writeDbc(original);
    const DbcFile again = parseDbc(QString::fromUtf8(written), QStringLiteral("again.dbc"));
    EXPECT_EQ(again.comment, original.comment);
    EXPECT_EQ(again.nodes, original.nodes);
    ASSERT_EQ(again.messages.size(), original.messages.size());
    for (qsizetype m = 0; m < original.messages.size(); ++m) {
        const DbcMessage &a = original.messages.at(m);
        const DbcMessage &b = again.messages.at(m);
        EXPECT_EQ(b.fileId(), a.fileId());
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.dlc, a.dlc);
        EXPECT_EQ(b.sender, a.sender);
        EXPECT_EQ(b.comment, a.comment);
        ASSERT_EQ(b.signalList.size(), a.signalList.size());
        for (qsizetype s = 0; s < a.signalList.size(); ++s) {
            const DbcSignal &x = a.signalList.at(s);
            const DbcSignal &y = b.signalList.at(s);
            EXPECT_EQ(y.name, x.name);
            EXPECT_EQ(y.startBit, x.startBit);
            EXPECT_EQ(y.length, x.length);
            EXPECT_EQ(y.littleEndian, x.littleEndian);
            EXPECT_EQ(y.isSigned, x.isSigned);
            EXPECT_DOUBLE_EQ(y.factor, x.factor);
            EXPECT_DOUBLE_EQ(y.offset, x.offset);
            EXPECT_DOUBLE_EQ(y.minimum, x.minimum);
            EXPECT_DOUBLE_EQ(y.maximum, x.maximum);
            EXPECT_EQ(y.unit, x.unit);
            EXPECT_EQ(y.multiplex, x.multiplex);
            EXPECT_EQ(y.multiplexValue, x.multiplexValue);
            EXPECT_EQ(y.comment, x.comment);
            EXPECT_EQ(y.valueTable, x.valueTable);
            // An empty receiver list is written as the "no node" placeholder.
            EXPECT_EQ(y.receivers, x.receivers);
        }
    }
}

TEST(DbcWriter, NamesThatAreNotIdentifiersAreMadeInto)
{
    EXPECT_TRUE(isDbcIdentifier(QStringLiteral("REG_100")));
    EXPECT_FALSE(isDbcIdentifier(QStringLiteral("100")));
    EXPECT_EQ(toDbcIdentifier(QStringLiteral("Motor 1/Temp")), QStringLiteral("Motor_1_Temp"));
    EXPECT_EQ(toDbcIdentifier(QStringLiteral("0x181")), QStringLiteral("_0x181"));
    EXPECT_EQ(toDbcIdentifier(QString()), QStringLiteral("_"));
}

} // namespace
} // namespace mw
