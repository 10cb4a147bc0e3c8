// The exported Node-RED flow run by Node-RED itself (with the
// node-red-contrib-modbus palette from the npm folder the set-up fills)
// against meldwerk-sim: the values the flow names equal what mbpoll reads,
// and a value sent to a write node reaches the simulator's transmit frame.
// Everything runs on 127.0.0.1; every process is ended by its id.
#include "support/CliRunner.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace mw::test;

namespace {

// The last object the flow wrote to its file, one JSON text a line.
QJsonObject nodeRedTestLastValues(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    return QJsonDocument::fromJson(lines.back()).object();
}

TEST(NodeRedExport, TheFlowReadsWhatMbpollReadsAndWritesTheTransmitFrame)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString nodeRed = npmPackageDir(QStringLiteral("node-red"));
    if (node.isEmpty() || nodeRed.isEmpty() || npmPackageDir(QStringLiteral("node-red-contrib-modbus")).isEmpty())
        GTEST_SKIP() << "node, node-red or node-red-contrib-modbus is not installed (scripts/setup.sh test installs "
                        "them)";

    const ConfigFolder folder = basicConfiguration();
    const quint16 port = freePort();
    const quint16 busPort = freePort();
    auto sim = startSim(simProgram(),
        { folder.path(), QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--can"),
            QStringLiteral("virtualcan:") + virtualBus(busPort) });
    ASSERT_TRUE(sim->waitForOutput(QStringLiteral("CAN: virtualcan:"))) << sim->err().toStdString();

    TempDir userDir;
    const QString flowFile = userDir.path() + QStringLiteral("/flows.json");
    const CliRun exported = runCli({ QStringLiteral("export"), folder.path(), QStringLiteral("--format"),
        QStringLiteral("nodered"), QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(port),
        QStringLiteral("--join-32"), QStringLiteral("-o"), flowFile });
    ASSERT_EQ(exported.exitCode, 0) << exported.errText().toStdString();

    // What the test adds to the flow: a file node that keeps what the naming
    // function sends, and an inject node that sends 0x12345678 once to the
    // joined transmit pair 200-201.
    QFile in(flowFile);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QJsonArray flow = QJsonDocument::fromJson(in.readAll()).array();
    in.close();
    const QString valuesFile = userDir.path() + QStringLiteral("/values.jsonl");
    QString tab;
    QString split;
    for (qsizetype i = 0; i < flow.size(); ++i) {
        QJsonObject n = flow.at(i).toObject();
        if (n.value(u"type").toString() == u"tab")
            tab = n.value(u"id").toString();
        if (n.value(u"type").toString() == u"function" && n.value(u"name").toString().startsWith(u"split "))
            split = n.value(u"id").toString();
        if (n.value(u"type").toString() == u"function" && n.value(u"name").toString() == u"name the values") {
            QJsonArray wires = n.value(u"wires").toArray();
            QJsonArray first = wires.at(0).toArray();
            first.append(QStringLiteral("test-values-file"));
            wires[0] = first;
            n[QStringLiteral("wires")] = wires;
            flow[i] = n;
        }
    }
    ASSERT_FALSE(split.isEmpty());
    QJsonArray injectWires;
    injectWires.append(QJsonArray { split });
    flow.append(QJsonObject { { "id", "test-values-file" }, { "type", "file" }, { "z", tab },
        { "filename", valuesFile }, { "filenameType", "str" }, { "appendNewline", true }, { "createDir", false },
        { "overwriteFile", "false" }, { "encoding", "none" }, { "wires", QJsonArray() } });
    flow.append(QJsonObject { { "id", "test-inject" }, { "type", "inject" }, { "z", tab },
        { "props", QJsonArray { QJsonObject { { "p", "payload" } } } }, { "repeat", "" }, { "once", true },
        { "onceDelay", "0.5" }, { "payload", "305419896" }, { "payloadType", "num" }, { "wires", injectWires } });
    QFile out(flowFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(flow).toJson());
    out.close();
    QFile settings(userDir.path() + QStringLiteral("/settings.js"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(QStringLiteral("module.exports = { uiHost: \"127.0.0.1\", uiPort: %1, flowFile: \"flows.json\", "
                                  "httpAdminRoot: false, httpNodeRoot: false, credentialSecret: false, "
                                  "logging: { console: { level: \"warn\" } } };\n")
                       .arg(freePort())
                       .toUtf8());
    settings.close();

    Process listener(QStringLiteral("/usr/lib/qt6/bin/canbusutil"),
        { QStringLiteral("-l"), QStringLiteral("virtualcan"), virtualBus(busPort) });
    QThread::msleep(500); // canbusutil has no ready message; give it time to join the bus
    Process red(node,
        { nodeRed + QStringLiteral("/red.js"), QStringLiteral("--userDir"), userDir.path(),
            QStringLiteral("--settings"), userDir.path() + QStringLiteral("/settings.js") });

    // 200 feeds bytes 1 and 2 of the transmit frame 0x201, 201 bytes 3 and 4;
    // 200 sends the frame on a write.
    EXPECT_TRUE(listener.waitForOutput(QStringLiteral("12 34 56 78"), 30000))
        << listener.out().toStdString() << red.out().toStdString() << red.err().toStdString();

    const QList<int> receive = mbpollHoldingRegisters(port, 100, 3);
    const QList<int> transmit = mbpollHoldingRegisters(port, 200, 2);
    ASSERT_EQ(receive.size(), 3);
    ASSERT_EQ(transmit, (QList<int> { 0x1234, 0x5678 }));
    const QJsonObject expected {
        { "Drive status bytes 1-2", receive.at(0) },
        { "Drive status bytes 3-4", receive.at(1) },
        { "Drive status bytes 1-4", qint64(receive.at(0)) * 65536 + receive.at(1) },
        { "Polled counters byte 3", receive.at(2) },
        { "Set points bytes 1-2", transmit.at(0) },
        { "Set points bytes 3-4", transmit.at(1) },
        { "Set points bytes 1-4", qint64(transmit.at(0)) * 65536 + transmit.at(1) },
    };
    QJsonObject named;
    waitFor(
        [&] {
            named = nodeRedTestLastValues(valuesFile);
            return named == expected;
        },
        20000);
    EXPECT_EQ(QJsonDocument(named).toJson().toStdString(), QJsonDocument(expected).toJson().toStdString())
        << red.out().toStdString() << red.err().toStdString();
}

} // namespace
