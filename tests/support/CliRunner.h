#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "support/TestPaths.h"

namespace mw::test {

// What one run of meldwerk-cli gave.
struct CliRun {
    int exitCode = -1; // -1 when it crashed or did not finish
    QByteArray out;
    QByteArray err;
    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};

// Runs the real meldwerk-cli with `args` (the command first). The build stamp
// never comes from the test's own environment: SOURCE_DATE_EPOCH is set only
// when `environment` gives it.
inline CliRun runCli(const QStringList &args, const QMap<QString, QString> &environment = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("SOURCE_DATE_EPOCH"));
    for (auto it = environment.begin(); it != environment.end(); ++it)
        env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    process.start(mw::test::cliProgram(), args);
    CliRun run;
    const bool finished = process.waitForFinished(60000);
    EXPECT_TRUE(finished) << "meldwerk-cli " << args.join(u' ').toStdString();
    if (finished && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace mw::test
