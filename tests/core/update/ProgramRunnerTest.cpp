/*
 * Tests ProcessRunner on non-Windows hosts, running standard tools found on the PATH.
 * Start_Program takes a program, its arguments, a flag, an output callback and a time bound, and
 * returns a ProgramRun. That result holds an outcome (Ended, NotStarted or StillRunning), the exit
 * code, the elapsed milliseconds and a problem text. startDetached starts a program in a given
 * folder without waiting and reports a failure through a Phrase.
 */
#include "update/ProgramRunner.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <csignal>
#endif

using namespace mw;
using mw::test::TempDir;
using namespace std::chrono_literals;

namespace {

// findExecutable gives an empty string when the tool is not on the PATH. Start_Program then gets
// an empty program, which the missing-program test expects to end as NotStarted.
QString tool(const char *name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    return path;
}

#ifndef Q_OS_WIN

// sleep 0.5 must take at least 480 ms, leaving 20 ms for timer rounding. It must return well
// before the 5 s bound, and over half a second it must call the callback more than ten times.
TEST(ProgramRunner, WaitsForTheEndAndPollsWhileItRuns)
{
    ProcessRunner runner;
    int polls = 0;
    const ProgramRun run = runner.Start_Program(
        tool("sleep"), { QStringLiteral("0.5") }, true, [&](qint64, const QByteArray &) { ++polls; }, 5s);
    EXPECT_EQ(run.outcome, ProgramRun::Outcome::Ended);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_GE(run.elapsedMs, 480);
    EXPECT_LT(run.elapsedMs, 1500) << "returns soon after the end, long before the bound";
    // About one poll every 10 ms.
    EXPECT_GT(polls, 10);
}

TEST(ProgramRunner, MissingProgramReturnsAtOnce)
{
    TempDir dir;
    ProcessRunner runner;
    // A file that does not exist, an empty path and a folder must each be refused at once, within
    // 50 ms, with a problem text.
    for (const QString &program : { dir.filePath(QStringLiteral("Lanprog")), QString(), dir.path() }) {
        const ProgramRun run = runner.Start_Program(program, {}, false, {}, 5s);
        EXPECT_EQ(run.outcome, ProgramRun::Outcome::NotStarted) << program.toStdString();
        EXPECT_LT(run.elapsedMs, 50);
        EXPECT_FALSE(run.problem.isEmpty());
    }
    // Present but not executable.
    const QString text = dir.write(QStringLiteral("notes.txt"), "text");
    EXPECT_EQ(runner.Start_Program(text, {}, false, {}, 5s).outcome, ProgramRun::Outcome::NotStarted);
}

TEST(ProgramRunner, ProgramOutlivingTheBoundIsLeftRunning)
{
    TempDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    ProcessRunner runner;
    // The program writes its own process id, then keeps running.
    const ProgramRun run = runner.Start_Program(tool("sh"),
        { QStringLiteral("-c"), QStringLiteral("echo $$ > \"$0\"; exec sleep 30"), pidFile }, true, {}, 200ms);
    // exec replaces the shell with sleep under the same process id, so the id in the file is the
    // process that outlives the 200 ms bound.
    EXPECT_EQ(run.outcome, ProgramRun::Outcome::StillRunning);
    EXPECT_GE(run.elapsedMs, 200);
    EXPECT_LT(run.elapsedMs, 1000);

    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(file.readAll().trimmed().toInt());
    ASSERT_GT(pid, 0);
    // Signal 0 sends nothing and only checks that the process still exists.
    EXPECT_EQ(kill(pid, 0), 0) << "still running after the call returned";
    // Stops the sleep so it does not go on for its full 30 s after the test.
    kill(pid, SIGTERM);
}

TEST(ProgramRunner, ArgumentsReachTheProgramAsTheyAreAndOutputIsShown)
{
    ProcessRunner runner;
    QByteArray output;
    // The arguments hold a blank, quotes, a dollar sign, a semicolon and backticks; echo printing
    // them verbatim shows that no shell read them.
    const ProgramRun run = runner.Start_Program(
        tool("echo"), { QStringLiteral("a b"), QStringLiteral("\"quoted\""), QStringLiteral("$HOME;`x`") }, false,
        [&](qint64, const QByteArray &fresh) { output += fresh; }, 5s);
    EXPECT_EQ(run.outcome, ProgramRun::Outcome::Ended);
    EXPECT_EQ(output, QByteArray("a b \"quoted\" $HOME;`x`\n"));

    // A non-zero exit still counts as Ended; only the exit code, 1 here, tells the failure.
    const ProgramRun failed = runner.Start_Program(tool("false"), {}, true, {}, 5s);
    EXPECT_EQ(failed.outcome, ProgramRun::Outcome::Ended);
    EXPECT_EQ(failed.exitCode, 1);
}

TEST(ProgramRunner, DetachedStartReturnsAtOnceInTheGivenFolder)
{
    TempDir dir;
    ProcessRunner runner;
    Phrase problem;
    // The script waits 0.2 s before writing, so a missing out.txt right after the call shows
    // startDetached did not wait for it.
    ASSERT_TRUE(runner.startDetached(
        tool("sh"), { QStringLiteral("-c"), QStringLiteral("sleep 0.2; pwd > out.txt") }, dir.path(), &problem))
        << problem.english().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.txt")))) << "did not wait";
    // Polls for up to 300 × 10 ms = 3 s, then waits 20 ms more so the write can finish before the
    // file is read.
    for (int i = 0; i < 300 && !QFile::exists(dir.filePath(QStringLiteral("out.txt"))); ++i)
        QThread::msleep(10);
    QThread::msleep(20);
    // Compared with the canonical path, because pwd prints the resolved folder and the temporary
    // path may pass through a link.
    EXPECT_EQ(dir.read(QStringLiteral("out.txt")).trimmed(), QFile::encodeName(QDir(dir.path()).canonicalPath()));

    // A program that does not exist makes startDetached return false, with a problem text that
    // names the program.
    EXPECT_FALSE(runner.startDetached(dir.filePath(QStringLiteral("Serprog")), {}, dir.path(), &problem));
    EXPECT_TRUE(problem.english().contains(QStringLiteral("Serprog"))) << problem.english().toStdString();
}

#endif

} // namespace
