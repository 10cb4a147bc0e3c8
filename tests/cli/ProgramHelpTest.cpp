/*
 * Checks meldwerk-cli at program level: --version, --help and -h, the help of each command listed
 * under Commands:, and the wording of usage errors. The command names are read from the help text,
 * so each checked name comes from the program itself.
 */
#include "AppVersion.h"
#include "support/CliRunner.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using mw::test::CliRun;
using mw::test::runCli;

// The command names as "meldwerk-cli --help" lists them under "Commands:".
QStringList listedCommands(const QString &help)
{
    QStringList names;
    // Returns an empty list when the help has no Commands: heading.
    const qsizetype start = help.indexOf(QLatin1String("\nCommands:\n"));
    if (start < 0)
        return names;
    // A row is two spaces, a lower-case name of letters, digits and hyphens, at least two spaces,
    // then description text; more deeply indented lines do not match.
    static const QRegularExpression row(QStringLiteral("^  ([a-z][a-z0-9-]*)  +\\S"));
    for (const QString &line : help.mid(start).split(u'\n')) {
        const QRegularExpressionMatch match = row.match(line);
        if (match.hasMatch())
            names << match.captured(1);
    }
    return names;
}

TEST(ProgramHelp, VersionIsTheBuildsVersion)
{
    const CliRun run = runCli({ "--version" });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.outText(), "meldwerk-cli " + mw::appVersion() + "\n");
    // The version must be three dot-separated numbers, such as 1.4.0.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(mw::appVersion()).hasMatch())
        << mw::appVersion().toStdString();
    EXPECT_EQ(run.errText(), QString());
}

// Every command in the list has its own help and words usage errors alike,
// so a command added to the table is checked here without a new test.
TEST(ProgramHelp, EveryListedCommandHasHelpAndUsageErrors)
{
    const CliRun help = runCli({ "--help" });
    ASSERT_EQ(help.exitCode, 0);
    EXPECT_EQ(runCli({ "-h" }).outText(), help.outText());
    const QStringList names = listedCommands(help.outText());
    ASSERT_TRUE(names.contains("build") && names.contains("strings")) << help.outText().toStdString();

    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const CliRun own = runCli({ name, "--help" });
        EXPECT_EQ(own.exitCode, 0);
        EXPECT_EQ(own.errText(), QString());
        const QString usageLine = own.outText().section(u'\n', 0, 0);
        EXPECT_TRUE(usageLine.startsWith("usage: meldwerk-cli " + name)) << own.outText().toStdString();
        // The program's usage lists the same line, aligned under the first.
        EXPECT_TRUE(help.outText().startsWith(usageLine + "\n")
            || help.outText().contains("\n       " + usageLine.mid(7) + "\n"))
            << help.outText().toStdString();
        EXPECT_TRUE(own.outText().contains("\nOptions:\n") && own.outText().contains("-h, --help"))
            << own.outText().toStdString();

        const CliRun wrong = runCli({ name, "--no-such-option" });
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_EQ(wrong.outText(), QString());
        // An unknown option gives exit code 2, the error line and the command's usage line, and
        // nothing on the standard output.
        EXPECT_EQ(
            wrong.errText(), "meldwerk-cli " + name + ": unknown option \"--no-such-option\"\n" + usageLine + "\n");
    }
}

TEST(ProgramHelp, ProgramUsageErrorsExitWithTwoAndAHint)
{
    const struct {
        QStringList args;
        const char *problem;
    } cases[] = {
        { {}, "no command given" },
        { { "bogus" }, "unknown command \"bogus\"" },
        { { "--bogus" }, "unknown option \"--bogus\"" },
        { { "-x", "build" }, "unknown option \"-x\"" },
    };
    // An unknown option before the command is reported even when a valid command follows, as with
    // -x build.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.outText(), QString());
        EXPECT_EQ(run.errText(),
            QStringLiteral("meldwerk-cli: %1\nTry \"meldwerk-cli --help\" for the list of commands.\n")
                .arg(QLatin1String(c.problem)));
    }
}

} // namespace
