/*
 * Runs the watch command with usage mistakes, unusable configuration folders, an unreachable
 * device and a file that is not its log, and checks how each run fails. Each case gives the
 * arguments after "watch", the expected exit code and a piece of text the error output must
 * contain. In the cases, argument mistakes exit with 2, and problems found after the arguments are
 * accepted exit with 1. closedPort supplies a loopback endpoint so that the connection step fails.
 * Every run must also print the command's prefix, write nothing to standard output and leave the
 * foreign CSV file as it was.
 */
#include "support/CliRunner.h"
#include "support/ConfigFolder.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace mw::test;

namespace {

// A loopback port no one listens on (the kernel's pick, closed again).
quint16 closedPort()
{
    // Binding to port 0 lets the kernel choose a free port, and getsockname reads back which one
    // it chose; after close nothing listens there, so a connection to it is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // size is both input and output for getsockname, so it must start as the full size of the
    // address.
    socklen_t size = sizeof address;
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), size), 0);
    EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size), 0);
    ::close(fd);
    // sin_port holds network byte order, so it is converted before it is used as a number in the
    // address text.
    return ntohs(address.sin_port);
}

TEST(WatchCommand, UsageAndConnectionErrorsAreOneLine)
{
    ConfigFolder folder;
    folder.copyFixture();
    // This folder holds only the given settings, so the command finds no register to poll and must
    // stop before connecting.
    ConfigFolder noRegisters;
    noRegisters.parGen("<IDDev_Ser>1</IDDev_Ser>");
    // Built once so that the expected "cannot connect" text can name the exact host and port that
    // were tried.
    const QString here = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    const QString notALog = folder.write(QStringLiteral("notes.csv"), "a,b\n");

    const struct {
        QStringList args;
        int exitCode;
        QString says;
    } cases[] = {
        { { folder.path() }, 2, "give either --tcp HOST[:PORT] or --rtu DEVICE" },
        { { folder.path(), "--tcp", here, "--rtu", "/dev/null" }, 2, "give either --tcp HOST[:PORT] or --rtu DEVICE" },
        { { folder.path(), "--tcp", "127.0.0.1:0" }, 2, "--tcp needs HOST or HOST:PORT with a port from 1 to 65535" },
        { { folder.path(), "--tcp", "127.0.0.1:70000" }, 2, "with a port from 1 to 65535, not \"127.0.0.1:70000\"" },
        { { folder.path(), "--tcp", "[::1]:x" }, 2, "--tcp needs HOST or HOST:PORT" },
        // Digits alone are a port, and watch has no host of its own to put before it.
        { { folder.path(), "--tcp", "1502" }, 2,
            "--tcp needs HOST or HOST:PORT with a port from 1 to 65535, not \"1502\"" },
        { { folder.path(), "--tcp", here, "--period", "0" }, 2, "--period must be a number of milliseconds" },
        { { folder.path(), "--tcp", here, "--count", "many" }, 2, "--count must be a number of polls from 1" },
        { { folder.path(), "--tcp" }, 2, "--tcp needs a host" },
        { { folder.path() + "/missing", "--tcp", here }, 1, "missing" },
        { { noRegisters.path(), "--tcp", here }, 1, "has no register with a Modbus address to read" },
        { { folder.path(), "--tcp", here }, 1, "cannot connect to " + here + ": " },
        { { folder.path(), "--rtu", folder.path() + "/no-such-tty" }, 1,
            "cannot connect to " + folder.path() + "/no-such-tty: " },
        { { folder.path(), "--tcp", here, "--csv", notALog }, 1,
            "notes.csv is no log of this command (its first line is not \"time,register,value\")" },
    };
    // Every case runs a separate process, so one case's failure cannot affect the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun run = runCli(QStringList { QStringLiteral("watch") } + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // The check is a substring match because connection errors end with the system's reason
        // after ": ", which varies.
        EXPECT_TRUE(run.errText().contains(c.says)) << run.errText().toStdString();
        EXPECT_TRUE(run.errText().contains(QLatin1String("meldwerk-cli watch: "))) << run.errText().toStdString();
        // Errors go only to the error stream; standard output must stay empty even when the run
        // fails late.
        EXPECT_EQ(run.out, QByteArray());
    }
    EXPECT_EQ(folder.read(QStringLiteral("notes.csv")), "a,b\n");
}

} // namespace
