/*
 * Tests the DBC reader and writer. readDbcFile loads a fixture, decodeDbcText turns raw bytes into
 * text, and parseDbc builds a DbcFile of nodes, messages and signals. writeDbc turns such a model
 * back into bytes. Some malformed input must throw an AppError that names the file, the line and
 * what was expected. Other statements that cannot be read only add a Phrase to file.unread, and a
 * signal no CAN message can hold only sets its message's refusal. A written model must parse back
 * to the same values and names.
 */
#include "AppError.h"
#include "dbc/Dbc.h"
#include "dbc/DbcNames.h"
#include "support/TestPaths.h"

#include <QFile>
#include <gtest/gtest.h>
#include <limits>

namespace mw {
namespace {

// Builds the path of a file in the dbc subfolder of the shared fixtures directory; the name is
// taken as Latin-1, so fixture names are plain ASCII.
QString fixture(const char *name)
{
    return mw::test::fixturesDir() + QStringLiteral("/dbc/") + QLatin1String(name);
}

// network.dbc holds three classic frames, one multiplexed message and one CAN FD frame; the reader
// keeps the FD frame as a fourth, refused message.
TEST(DbcReader, ReadsMessagesSignalsCommentsAndValueTables)
{
    const DbcFile file = readDbcFile(fixture("network.dbc"));
    EXPECT_EQ(file.nodes, (QStringList { "Engine", "Gateway", "Dash" }));
    EXPECT_EQ(file.comment, QStringLiteral("Test network\nwith a comment over two lines"));
    // Asserted rather than expected, so the at(0) to at(3) calls below never run past the end of
    // the list.
    ASSERT_EQ(file.messages.size(), 4);

    const DbcMessage &engine = file.messages.at(0);
    EXPECT_EQ(engine.id, 385u);
    EXPECT_FALSE(engine.extended);
    EXPECT_EQ(engine.name, QStringLiteral("EngineStatus"));
    EXPECT_EQ(engine.dlc, 8);
    EXPECT_EQ(engine.sender, QStringLiteral("Engine"));
    // The comment keeps the quotes that were escaped inside the quoted text of the file.
    EXPECT_EQ(engine.comment, QStringLiteral("Sent every 10 ms by the \"engine\""));
    ASSERT_EQ(engine.signalList.size(), 3);
    const DbcSignal &speed = engine.signalList.at(0);
    EXPECT_EQ(speed.startBit, 0);
    EXPECT_EQ(speed.length, 16);
    EXPECT_TRUE(speed.littleEndian);
    EXPECT_FALSE(speed.isSigned);
    EXPECT_DOUBLE_EQ(speed.factor, 0.25);
    // 16383.75 is 65535 × 0.25: the largest 16-bit unsigned raw value scaled by the factor.
    EXPECT_DOUBLE_EQ(speed.maximum, 16383.75);
    EXPECT_EQ(speed.unit, QStringLiteral("rpm"));
    EXPECT_EQ(speed.receivers, (QStringList { "Gateway", "Dash" }));
    EXPECT_EQ(speed.comment, QStringLiteral("Crankshaft speed"));
    const DbcSignal &coolant = engine.signalList.at(1);
    EXPECT_TRUE(coolant.isSigned);
    EXPECT_DOUBLE_EQ(coolant.offset, -40);
    EXPECT_DOUBLE_EQ(coolant.minimum, -40);
    // A value table stays one raw text of number and quoted-label pairs; a ";" inside a label
    // belongs to the label and does not end the statement.
    EXPECT_EQ(engine.signalList.at(2).valueTable, QStringLiteral("0 \"None\" 1 \"Warning; check\" 2 \"Fault\""));

    const DbcMessage &battery = file.messages.at(1);
    EXPECT_TRUE(battery.extended);
    EXPECT_EQ(battery.id, 0x18FEF1FEu);
    // fileId is the identifier with bit 31 set for an extended frame: 0x18FEF1FE | 0x80000000 =
    // 0x98FEF1FE = 2566844926.
    EXPECT_EQ(battery.fileId(), 2566844926u);
    EXPECT_FALSE(battery.signalList.at(0).littleEndian);
    // A big-endian signal (byte order 0 in the file) is counted from its most significant bit,
    // here bit 7 of the first byte.
    EXPECT_EQ(battery.signalList.at(0).startBit, 7);
    EXPECT_EQ(battery.signalList.at(0).comment, QStringLiteral("Pack voltage,\nmeasured at the terminals"));

    const DbcMessage &diagnostics = file.messages.at(2);
    ASSERT_EQ(diagnostics.signalList.size(), 3);
    EXPECT_EQ(diagnostics.signalList.at(0).multiplex, DbcSignal::Multiplex::Multiplexor);
    EXPECT_EQ(diagnostics.signalList.at(2).multiplex, DbcSignal::Multiplex::Multiplexed);
    // multiplexValue is the value of the multiplexor for which this multiplexed signal is present.
    EXPECT_EQ(diagnostics.signalList.at(2).multiplexValue, 1);

    // The CAN FD frame is refused with its reason; the pseudo-message is not a message.
    EXPECT_TRUE(engine.usable());
    const DbcMessage &fd = file.messages.at(3);
    EXPECT_EQ(fd.name, QStringLiteral("FdFrame"));
    // line is the file line of the frame's BO_ statement, so the refusal can be traced back to the
    // file.
    EXPECT_EQ(fd.line, 35);
    EXPECT_EQ(fd.refusal.english(), QStringLiteral("its length of 12 bytes is above 8 (a CAN FD frame)"));
}

TEST(DbcReader, DecodesWindows1252WithCrLfAndUtf8WithBom)
{
    // The legacy fixture is Windows-1252 with CRLF line ends; the degree sign and the umlauts must
    // come out as the same Unicode characters as from UTF-8.
    const DbcFile legacy = readDbcFile(fixture("windows1252-crlf.dbc"));
    ASSERT_EQ(legacy.messages.size(), 1);
    EXPECT_EQ(legacy.messages.at(0).signalList.at(0).unit, QStringLiteral("\u00B0C"));
    EXPECT_EQ(legacy.messages.at(0).comment, QStringLiteral("Gr\u00FC\u00DFe aus M\u00FCnchen"));
    EXPECT_EQ(legacy.messages.at(0).signalList.at(1).name, QStringLiteral("Drehzahl"));

    QFile source(fixture("windows1252-crlf.dbc"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString text = decodeDbcText(source.readAll());
    // EF BB BF is the UTF-8 byte order mark. The same text re-encoded as UTF-8 behind it must
    // decode to exactly the same string, so the mark is dropped and not read as text.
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
        { "BO_ 100 Name: 8 A\nGARBAGE here\n", 4, "a DBC keyword" },
        { "\x01\x02\x03", 3, "a DBC keyword" },
        // A statement without its ";" does not swallow the next one.
        { "BA_DEF_ BO_ \"x\" INT 0 1\nBA_ \"x\" BO_ 100 1;\n", 4,
            "\";\" at the end of the statement that starts on line 3" },
        // A value table without its ";" costs only itself (see below), but a
        // message after it that cannot be read still stops the reading.
        { "VAL_ 100 S 0 \"a\"\nBO_ x Name: 8 A\n", 4, "a message identifier" },
        { "CM_ BO_ 100 \"x\"\nBO_ 100 Name: 8 A\n", 3, "\";\"" },
        // A comment without its object, a multiplexer "m" without its number.
        { "CM_ BO_ \"no message\";\n", 3, "a message identifier" },
        { "CM_ SG_ 100 \"no signal\";\n", 3, "a signal name" },
        { "BO_ 100 Name: 8 A\n SG_ S m : 0|8@1+ (1,0) [0|1] \"\" A\n", 4, "multiplexer" },
        { "BU_: A, B\n", 3, "a node name" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        try {
            // Head and body are joined as bytes and decoded as UTF-8, so control bytes such as 01
            // 02 03 reach the parser as they are.
            parseDbc(QString::fromUtf8(head + c.body), QStringLiteral("bus.dbc"));
            ADD_FAILURE() << "accepted";
        } catch (const AppError &error) {
            EXPECT_EQ(error.location().file, QStringLiteral("bus.dbc"));
            EXPECT_EQ(error.location().line, c.line);
            // text() carries the expectation alone, while message() must also name the file, so
            // both are checked.
            EXPECT_TRUE(error.text().contains(QLatin1String(c.expected))) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QStringLiteral("bus.dbc"))) << error.message().toStdString();
        }
    }
}

// A statement the import takes nothing from costs only itself when it cannot
// be read, and a signal that fits in no CAN message only its message, as
// other readers have it; the loss is named with its line.
TEST(DbcReader, AStatementOrMessageThatCannotBeReadCostsOnlyItself)
{
    const QByteArray messages = "BO_ 256 A: 8 N\n SG_ S : 0|8@1+ (1,0) [0|1] \"\" N\n";
    struct Case {
        const char *what;
        QByteArray text;
        QStringList messages; // name: signals, refusal
        QStringList unread;
    };
    // Each case gives the expected text of every message and of every unread statement. A value
    // table whose ";" is missing loses only itself, and what follows it is still read: the comment
    // "read" and message B in the first case. In the last two cases messages C and A are unharmed,
    // and nothing lands in unread.
    const Case cases[] = {
        { "a value table without its \";\" before the next statement",
            messages + "VAL_ 256 S 0 \"a\"\nCM_ SG_ 256 S \"read\";\nBO_ 512 B: 8 N\n", { "A: S (read), ", "B:, " },
            { "VAL_ statement (line 3), not read: expected \";\" at the end of the statement that starts on line 3, "
              "found \"CM_ SG_ 256 S \"read\"\"" } },
        { "a value table without its \";\" before a message",
            "VAL_ 256 S 0 \"a\"\n" + messages + "VAL_ 256 S 1 \"b\" ;\n", { "A: S 1 \"b\", " },
            { "VAL_ statement (line 1), not read: expected \";\" at the end of the statement that starts on line 1, "
              "found \"VAL_ 256 S 1 \"b\" ;\"" } },
        { "a value table without its \";\" at the end", messages + "VAL_ 256 S 0 \"a\"\n", { "A: S, " },
            { "VAL_ statement (line 3), not read: expected \";\" at the end of the statement, found the end of the "
              "file" } },
        { "a value text without its closing quote", messages + "VAL_ 256 S 0 \"a ;\nBO_ 512 B: 8 N\n",
            { "A: S, ", "B:, " },
            { "VAL_ statement (line 3), not read: expected the closing quote of the text that starts on line 3, "
              "found the end of the file" } },
        { "a version without quotes, a namespace list without its \":\" and a broken section that is skipped "
          "anyway",
            "VERSION 1.0\nNS_\n\tCM_\n\tVAL_\nBU_: N\n" + messages + "SIG_GROUP_ 256 G 1 : S\nBO_TX_BU_ 256 : N;\n",
            { "A: S, " },
            { "VERSION statement (line 1), not read: expected the version text in quotes, found \"1.0\"",
                "NS_ statement (line 2), not read: expected \":\", found \"\"",
                "SIG_GROUP_ statement (line 8), not read: expected \";\" at the end of the statement that starts on "
                "line 8, found \"BO_TX_BU_ 256 : N;\"" } },
        { "a signal of 13824 bits in an 8-byte message",
            messages
                + "BO_ 512 Dump: 8 N\n SG_ Head : 0|8@1+ (1,0) [0|1] \"\" N\n"
                  " SG_ Block : 8|13824@1+ (1,0) [0|1] \"\" N\nBO_ 768 C: 8 N\n",
            { "A: S, ",
                "Dump: Head Block, its signal Block (line 5) is 13824 bits long from bit 8, which no CAN message "
                "holds",
                "C:, " },
            {} },
        { "a signal that starts beyond any message",
            messages + "BO_ 512 Far: 8 N\n SG_ X : 4096|8@1+ (1,0) [0|1] \"\" N\n",
            { "A: S, ", "Far: X, its signal X (line 4) is 8 bits long from bit 4096, which no CAN message holds" },
            {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DbcFile file;
        try {
            // None of these inputs may throw; a throw fails the case and skips its checks.
            file = parseDbc(QString::fromUtf8(c.text), QStringLiteral("x.dbc"));
        } catch (const AppError &error) {
            ADD_FAILURE() << error.message().toStdString();
            continue;
        }
        QStringList messages;
        for (const DbcMessage &m : file.messages) {
            QStringList signalTexts;
            for (const DbcSignal &s : m.signalList) {
                // A signal reads as its name, its comment in parentheses and its value table after
                // a space; empty parts are left out.
                QString text = s.name;
                if (!s.comment.isEmpty())
                    text += QStringLiteral(" (%1)").arg(s.comment);
                if (!s.valueTable.isEmpty())
                    text += u' ' + s.valueTable;
                signalTexts << text;
            }
            // Each message becomes "name: signals, refusal". A message without a refusal ends in
            // ", ", e.g. "B:, " for a message with neither signals nor refusal.
            messages << QStringLiteral("%1:%2, %3")
                            .arg(m.name, signalTexts.isEmpty() ? QString() : u' ' + signalTexts.join(u' '),
                                m.refusal.english());
        }
        EXPECT_EQ(messages.join(u'\n').toStdString(), c.messages.join(u'\n').toStdString());
        QStringList unread;
        for (const Phrase &phrase : file.unread)
            unread << phrase.english();
        EXPECT_EQ(unread.join(u'\n').toStdString(), c.unread.join(u'\n').toStdString());
    }
}

TEST(DbcReader, RefusesIdentifiersThatDoNotFitAndNamesThemAsTheFileGivesThem)
{
    // 2048 = 0x800 needs 12 bits, one more than a standard identifier has. 4294967295 = 0xFFFFFFFF
    // still leaves 0x7FFFFFFF once bit 31 is cleared, more than 29 bits hold. 2147483904 =
    // 0x80000100 is the 29-bit identifier 0x100, and 0 with a length of 0 bytes is accepted.
    const DbcFile file = parseDbc(QStringLiteral("BO_ 2048 Wide: 8 A\nBO_ 4294967295 Huge: 8 A\nBO_ 0 Zero: 0 A\n"
                                                 "BO_ 2147483904 Ext: 8 A\nBO_ 2566844926 Pack: 8 A\n"),
        QStringLiteral("x.dbc"));
    QStringList seen;
    for (const DbcMessage &m : file.messages)
        seen << QStringLiteral("%1 %2: %3").arg(m.idText(), m.name, m.refusal.english());
    EXPECT_EQ(seen,
        (QStringList { "0x800 Wide: without bit 31 (the 29-bit flag) it is an 11-bit identifier, and 0x800 does not "
                       "fit in 11 bits",
            "0xFFFFFFFF Huge: with bit 31 (the 29-bit flag) taken away, 0x7FFFFFFF still does not fit in 29 bits",
            "0x0 Zero: ", "0x00000100 Ext: ", "0x18FEF1FE Pack: " }));
}

// Syntax that other readers take and files from other tools carry.
TEST(DbcReader, ReadsWhatOtherReadersTake)
{
    struct Case {
        const char *what;
        QByteArray text;
        QStringList messages; // name: signals
        QStringList nodes;
    };
    // In each case the node list and the message and signal names must come out as listed: node
    // lists spread over lines, NS_ entries without indentation, non-ASCII letters, leading digits
    // and // comment lines. Numbers a double cannot hold must not stop the reading.
    const Case cases[] = {
        { "a node list over several lines", "BU_: A B\n C\nD\n\nBO_ 1 X: 8 D\n", { "X:" }, { "A", "B", "C", "D" } },
        { "namespace entries without indentation", "NS_ :\nNS_DESC_\nCM_\nBA_DEF_\n\nBS_:\nBU_: A\nBO_ 1 X: 8 A\n",
            { "X:" }, { "A" } },
        { "names with letters outside ASCII",
            "BU_: Motorsteuerger\xC3\xA4t\nBO_ 1 Motor_Gr\xC3\xB6\xC3\x9F"
            "e: 8 A\n"
            " SG_ \xC3\x96ltemperatur : 0|8@1+ (1,0) [0|1] \"\" A\n",
            { "Motor_Gr\u00F6\u00DFe: \u00D6ltemperatur" }, { "Motorsteuerger\u00E4t" } },
        { "names that start with a digit",
            "BU_: 1Sensor\nBO_ 1 2Frame: 8 1Sensor\n SG_ 3rd : 0|8@1+ (1,0) [0|1] \"\" 1Sensor\n"
            "CM_ SG_ 1 3rd \"c\";\nVAL_ 1 3rd 0 \"off\" ;\n",
            { "2Frame: 3rd" }, { "1Sensor" } },
        { "comment lines",
            "// head\nBU_: A\n  // indented\nBO_ 1 X: 8 A\n// between signals\n SG_ S : 0|8@1+ (1,0) [0|1] \"\" A\n"
            " SG_ T : 8|8@1+ (1,0) [0|1] \"\" A\n",
            { "X: S T" }, { "A" } },
        { "numbers beyond the range of a double",
            "BO_ 1 X: 8 A\n SG_ S : 0|8@1+ (1e-400,0) [-1.8E+309|1E400] \"\" A\n"
            "BA_DEF_ SG_ \"Huge\" FLOAT -1.8E+309 1.8E+309;\nBA_DEF_DEF_ \"Huge\" 1E+999;\n",
            { "X: S" }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DbcFile file;
        try {
            file = parseDbc(QString::fromUtf8(c.text), QStringLiteral("x.dbc"));
        } catch (const AppError &error) {
            ADD_FAILURE() << error.message().toStdString();
            continue;
        }
        QStringList messages;
        for (const DbcMessage &m : file.messages) {
            QStringList names;
            for (const DbcSignal &s : m.signalList)
                names << s.name;
            messages << (m.name + u':' + (names.isEmpty() ? QString() : u' ' + names.join(u' ')));
        }
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(file.nodes, c.nodes);
    }
    // Out-of-range numbers are clamped, not turned into errors: 1e-400 underflows to 0, and
    // -1.8E+309 and 1E400 become the largest finite doubles, not infinities.
    const DbcFile huge = parseDbc(
        QStringLiteral("BO_ 1 X: 8 A\n SG_ S : 0|8@1+ (1e-400,0) [-1.8E+309|1E400] \"\" A\n"), QStringLiteral("x.dbc"));
    const DbcSignal &s = huge.messages.at(0).signalList.at(0);
    EXPECT_EQ(s.factor, 0);
    EXPECT_EQ(s.minimum, -std::numeric_limits<double>::max());
    EXPECT_EQ(s.maximum, std::numeric_limits<double>::max());
}

TEST(DbcReader, FilesWrittenByCanmatrixInUtf8AndWindows1252)
{
    // The same network written by another tool in UTF-8 and in Windows-1252 must read the same,
    // whichever encoding the file uses.
    for (const char *name : { "canmatrix-utf8.dbc", "canmatrix-windows1252.dbc" }) {
        SCOPED_TRACE(name);
        const DbcFile file = readDbcFile(fixture(name));
        EXPECT_EQ(file.nodes, QStringList { QStringLiteral("Motorsteuerger\u00E4t") });
        QStringList seen;
        for (const DbcMessage &m : file.messages)
            seen << QStringLiteral("%1 %2 %3").arg(m.idText(), m.name, m.refusal.english()).trimmed();
        // A frame of 8 bytes is CAN FD only by its attribute.
        EXPECT_EQ(seen,
            (QStringList { "0x181 Motor_Gr\u00F6\u00DFe",
                "0x18FF0001 KurzFD a CAN FD frame (VFrameFormat ExtendedCAN_FD), which a classic CAN converter cannot "
                "exchange",
                "0x300 Diagnose", "0x18FEF1FE Batterie" }));
        EXPECT_EQ(file.messages.at(0).signalList.at(1).unit, QStringLiteral("\u00B0C"));
    }
}

TEST(DbcReader, FrameFormatByNumberTextOrDefault)
{
    // The order of the ENUM values gives their numbers: StandardCAN 0, ExtendedCAN 1,
    // StandardCAN_FD 2, ExtendedCAN_FD 3.
    const QString definition = QStringLiteral(
        "BA_DEF_ BO_ \"VFrameFormat\" ENUM \"StandardCAN\",\"ExtendedCAN\",\"StandardCAN_FD\",\"ExtendedCAN_FD\";\n");
    struct Case {
        QString attributes;
        QStringList fd; // the messages refused as CAN FD
    };
    // In turn: no attribute, so no FD frame; A set to 2 by number; B set by text; a default of
    // StandardCAN_FD reaching only B because A is set to 0; and values 1 and 3 that mark nothing,
    // because "Other" is not VFrameFormat.
    const Case cases[] = {
        { QString(), {} },
        { QStringLiteral("BA_ \"VFrameFormat\" BO_ 1 2;\n"), { "A" } },
        { QStringLiteral("BA_ \"VFrameFormat\" BO_ 2147483904 \"ExtendedCAN_FD\";\n"), { "B" } },
        { QStringLiteral("BA_DEF_DEF_ \"VFrameFormat\" \"StandardCAN_FD\";\nBA_ \"VFrameFormat\" BO_ 1 0;\n"),
            { "B" } },
        { QStringLiteral("BA_ \"VFrameFormat\" BO_ 1 1;\nBA_ \"Other\" BO_ 2147483904 3;\n"), {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attributes.toStdString());
        const DbcFile file
            = parseDbc(QStringLiteral("BO_ 1 A: 8 N\nBO_ 2147483904 B: 8 N\n") + definition + c.attributes,
                QStringLiteral("x.dbc"));
        QStringList fd;
        for (const DbcMessage &m : file.messages) {
            if (!m.usable())
                fd << m.name;
        }
        EXPECT_EQ(fd, c.fd);
    }
}

TEST(DbcWriter, WrittenFileReadsBackToTheSameModel)
{
    DbcFile original = readDbcFile(fixture("network.dbc"));
    // The writer's output is decoded as UTF-8 here, so any non-ASCII text in the fixture must
    // survive that encoding.
    const QByteArray written = writeDbc(original);
    const DbcFile again = parseDbc(QString::fromUtf8(written), QStringLiteral("again.dbc"));
    EXPECT_EQ(again.comment, original.comment);
    EXPECT_EQ(again.nodes, original.nodes);
    // The refused CAN FD frame is not written.
    ASSERT_FALSE(original.messages.last().usable());
    // The last message is the refused FD frame; the writer leaves it out, so it is dropped from
    // the original before the counts are compared.
    original.messages.removeLast();
    ASSERT_EQ(again.messages.size(), original.messages.size());
    for (qsizetype m = 0; m < original.messages.size(); ++m) {
        const DbcMessage &a = original.messages.at(m);
        const DbcMessage &b = again.messages.at(m);
        // Comparing fileId also checks that the extended flag survives the round trip.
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
    // Each character that may not appear in an identifier becomes "_", a leading digit gets "_"
    // put in front, and an empty name becomes "_" alone.
    EXPECT_EQ(toDbcIdentifier(QStringLiteral("Motor 1/Temp")), QStringLiteral("Motor_1_Temp"));
    EXPECT_EQ(toDbcIdentifier(QStringLiteral("0x181")), QStringLiteral("_0x181"));
    EXPECT_EQ(toDbcIdentifier(QString()), QStringLiteral("_"));
}

// A node whose identifier would be a keyword ends the node list when read
// back; the writer lists it with "_" added, and the sender and receivers name
// it the same way.
TEST(DbcWriter, NodeNamesNeverBecomeKeywords)
{
    DbcFile file;
    // "ÿ" is not an identifier letter, so "CMÿ" first becomes "CM_", which is a keyword and gets a
    // further "_". "BA_DEF_" is a keyword as it stands, while "Motor" needs no change.
    file.nodes = { QStringLiteral("CM\u00ff"), QStringLiteral("BA_DEF_"), QStringLiteral("Motor") };
    DbcMessage message;
    message.id = 0x181;
    message.dlc = 8;
    message.name = QStringLiteral("Status");
    message.sender = QStringLiteral("CM\u00ff");
    DbcSignal signal;
    signal.name = QStringLiteral("Speed");
    signal.length = 16;
    signal.receivers = { QStringLiteral("BA_DEF_") };
    message.signalList.append(signal);
    file.messages.append(message);

    const QByteArray written = writeDbc(file);
    DbcFile back;
    // The written text is printed on failure, so the line that broke the node list shows.
    ASSERT_NO_THROW(back = parseDbc(decodeDbcText(written), QStringLiteral("x.dbc"))) << written.constData();
    EXPECT_EQ(
        back.nodes, (QStringList { QStringLiteral("CM__"), QStringLiteral("BA_DEF__"), QStringLiteral("Motor") }));
    ASSERT_EQ(back.messages.size(), 1);
    EXPECT_EQ(back.messages[0].sender, QStringLiteral("CM__"));
    ASSERT_EQ(back.messages[0].signalList.size(), 1);
    EXPECT_EQ(back.messages[0].signalList[0].receivers, QStringList { QStringLiteral("BA_DEF__") });
    // Writing the read-back model gives the same bytes, so a renamed node stays stable over
    // further round trips.
    EXPECT_EQ(writeDbc(back), written);
}

} // namespace
} // namespace mw
