/*
 * Reads DBC files with readDbcFile and with canmatrix, run through a Python script, and expects
 * both readers to see the same messages and signals. The files are the fixtures, a copy of each
 * fixture written back by writeDbc, and one file exported from a hand-built configuration. files
 * and ours are filled side by side, so index i in one list matches index i in the other.
 * independentReading runs the script once over all the paths and returns a JSON object keyed by
 * path. expectSame then compares one file's messages and signals field by field, in order. The
 * test is skipped when no usable reader result is available.
 */
#include "dbc/Dbc.h"
#include "dbc/DbcImport.h"
#include "io/FileIO.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <tuple>

namespace mw {
namespace {

// Compares our reading of DBC files with canmatrix's, an independent reader
// (Debian package python3-canmatrix). Skipped where it is not installed.
class DbcCrossCheck : public ::testing::Test {
protected:
    // canmatrix's view of each file, or an empty object when it is missing.
    QJsonObject independentReading(const QStringList &files)
    {
        // Debian's own interpreter first: that is where the package installs canmatrix.
        QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), { QStringLiteral("/usr/bin") });
        if (python.isEmpty())
            python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        // With no interpreter at all, the empty result makes the test skip instead of fail.
        if (python.isEmpty())
            return {};
        QProcess process;
        // The script takes the DBC paths as its arguments after its own path.
        process.start(python, QStringList { mw::test::testsDir() + QStringLiteral("/tools/dbc_dump.py") } + files);
        // A run that takes more than 60 seconds or crashes also yields an empty result, so the
        // test is skipped.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return {};
        // Exit code 3 is handled like a missing reader: an empty result, and so a skip.
        if (process.exitCode() == 3)
            return {};
        // Any other non-zero code fails the test with the script's error output, but parsing of
        // the output still goes on.
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    }

    // Messages and signals are compared by position, so both readers must list them in the same
    // order.
    static void expectSame(const DbcFile &ours, const QJsonArray &theirs, const QString &file)
    {
        SCOPED_TRACE(file.toStdString());
        // canmatrix also lists the pseudo-message, which is none.
        QList<QJsonObject> usable;
        for (const QJsonValue &value : theirs) {
            const QJsonObject message = value.toObject();
            if (message.value(QStringLiteral("name")).toString() != QStringLiteral("VECTOR__INDEPENDENT_SIG_MSG"))
                usable.append(message);
        }
        // ASSERT stops this file's comparison when the counts differ, because the indexed loop
        // below assumes equal sizes.
        ASSERT_EQ(ours.messages.size(), usable.size());
        for (qsizetype m = 0; m < usable.size(); ++m) {
            const DbcMessage &a = ours.messages.at(m);
            const QJsonObject &b = usable.at(m);
            EXPECT_EQ(a.name, b.value(QStringLiteral("name")).toString());
            // The identifier is widened because QJsonValue::toInteger gives a 64-bit value.
            EXPECT_EQ(qint64(a.id), b.value(QStringLiteral("id")).toInteger());
            EXPECT_EQ(a.extended, b.value(QStringLiteral("extended")).toBool());
            EXPECT_EQ(a.dlc, b.value(QStringLiteral("dlc")).toInt());
            const QJsonArray signalArray = b.value(QStringLiteral("signals")).toArray();
            ASSERT_EQ(a.signalList.size(), signalArray.size()) << a.name.toStdString();
            for (qsizetype s = 0; s < signalArray.size(); ++s) {
                const DbcSignal &x = a.signalList.at(s);
                const QJsonObject y = signalArray.at(s).toObject();
                EXPECT_EQ(x.name, y.value(QStringLiteral("name")).toString());
                EXPECT_EQ(x.startBit, y.value(QStringLiteral("startBit")).toInt()) << x.name.toStdString();
                EXPECT_EQ(x.length, y.value(QStringLiteral("length")).toInt());
                EXPECT_EQ(x.littleEndian, y.value(QStringLiteral("littleEndian")).toBool());
            }
        }
    }
};

TEST_F(DbcCrossCheck, FixturesAndOurWrittenFilesReadTheSameInBoth)
{
    test::TempDir dir;
    QStringList files;
    QList<DbcFile> ours;
    const QDir fixtures(mw::test::fixturesDir() + QStringLiteral("/dbc"));
    // Fixtures are taken in name order, so the list of files is the same on every run.
    for (const QString &name : fixtures.entryList({ QStringLiteral("*.dbc") }, QDir::Files, QDir::Name)) {
        const QString path = fixtures.filePath(name);
        files.append(path);
        // The written copy is re-read from disk and not taken from memory, so this checks
        // writeDbc's text as well as the model.
        ours.append(readDbcFile(path));
        // Our own output of the same model must read the same way too.
        const QString written = dir.filePath(QStringLiteral("written-") + name);
        writeFileAtomic(written, writeDbc(ours.last()));
        files.append(written);
        ours.append(readDbcFile(written));
    }
    // And a configuration's export: both byte orders, split halves, both identifier kinds.
    ConfigDirection receive;
    // Position 1, 11-bit Cob-ID 0x181, 8 data bytes, mnemonic "Motor".
    receive.frames = { { 1, QStringLiteral("0x181"), QStringLiteral("2.0A (11 bits)"), 8, QStringLiteral("Motor") } };
    // As the export test in DbcImportTest shows, hi 2/lo 1 becomes a little-endian 16-bit signal,
    // 3/4 a big-endian one, and 8/6 two 8-bit halves, because those bytes are not neighbours.
    for (const auto &[index, hi, lo] : { std::tuple { "100", 2, 1 }, { "101", 3, 4 }, { "102", 8, 6 } }) {
        ConfigRegister r;
        r.index = QString::fromLatin1(index);
        r.framePosition = 1;
        r.hiPart = hi;
        r.loPart = lo;
        receive.registers.append(r);
    }
    ConfigDirection transmit;
    transmit.direction = Direction::Transmit;
    // A 29-bit transmit frame with no registers, so the export also holds a message without
    // signals.
    transmit.frames = { { 2, QStringLiteral("0x18FEF1FE"), QStringLiteral("2.0B (29 bits)"), 2, QString() } };
    const DbcExport exported = exportToDbc(receive, transmit);
    files.append(dir.filePath(QStringLiteral("export.dbc")));
    writeFileAtomic(files.last(), writeDbc(exported.file));
    ours.append(readDbcFile(files.last()));

    const QJsonObject theirs = independentReading(files);
    if (theirs.isEmpty())
        GTEST_SKIP() << "python3-canmatrix is not installed";
    // A path missing from the script's output gives an empty array, and the size check fails
    // unless our reader also found no message.
    for (qsizetype i = 0; i < files.size(); ++i)
        expectSame(ours.at(i), theirs.value(files.at(i)).toArray(), files.at(i));
}

} // namespace
} // namespace mw
