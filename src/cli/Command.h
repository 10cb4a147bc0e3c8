#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QStringList>
#include <QTextStream>
#include <optional>
#include <span>

namespace mw::cli {

// Exit codes shared by every command.
constexpr int ExitOk = 0;
constexpr int ExitFailure = 1; // the command ran and failed (unreadable file, build error)
constexpr int ExitUsage = 2; // the command line itself is wrong

class CommandLine;

// One command of meldwerk-cli. The usage lines, "meldwerk-cli --help" and
// "meldwerk-cli NAME --help" are all made from these fields, so a new command
// is one entry in CommandTable.cpp plus its run function in its own file.
struct Command {
    const char *name; // "build"
    const char *synopsis; // what follows the name in the usage line: "CONFIG_DIR [--out DIR]"
    const char *summary; // one line for the command list and the command's help
    int (*run)(CommandLine &cli);
};

// Every command, in the order "meldwerk-cli --help" lists them.
std::span<const Command> commands();
const Command *findCommand(const QString &name);

// A command's view of its own arguments (without the program and command
// names): the run function declares its options and positional arguments,
// calls parse(), and writes through out and err. parse() answers --help and
// every malformed command line itself, so all commands word them alike.
class CommandLine {
public:
    CommandLine(const Command &command, const QStringList &args, QTextStream &out, QTextStream &err);

    // `missingValue` is the usage error shown when a value option ends the
    // command line ("--out needs a folder").
    void addOption(const QCommandLineOption &option, const QString &missingValue = QString());
    void addPositional(const QString &name, const QString &description);

    // nullopt when the command goes on; otherwise the exit code to return at
    // once: ExitOk after printing the help, ExitUsage after a usage error.
    std::optional<int> parse();

    const QCommandLineParser &parser() const { return m_parser; }
    QStringList positional() const { return m_parser.positionalArguments(); }
    // How many times the option was given.
    int count(const QCommandLineOption &option) const;

    // "meldwerk-cli NAME: problem" and the usage line on err; returns ExitUsage.
    int usageError(const QString &problem);
    // "meldwerk-cli NAME: problem" on err; returns ExitFailure.
    int failure(const QString &problem);

    QString usageLine() const;
    QString helpText() const;

    QTextStream &out;
    QTextStream &err;

private:
    struct DeclaredOption {
        QCommandLineOption option;
        QString missingValue;
    };
    struct DeclaredPositional {
        QString name;
        QString description;
    };

    const Command &m_command;
    QStringList m_args;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QList<DeclaredOption> m_options;
    QList<DeclaredPositional> m_positionals;
};

// "usage: meldwerk-cli ..." for every command, and the command list.
QString programHelpText();

} // namespace mw::cli
