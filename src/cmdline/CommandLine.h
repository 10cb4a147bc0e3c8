#pragma once

#include "ExitCodes.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace mw {

// A program's or a command's view of its own arguments (without the program
// and command names): it declares its options and positional arguments,
// calls parse(), reads them through the helpers below, and writes through
// out and err. parse() answers --help and every malformed command line
// itself, and each kind of usage error has its one wording here, so that
// every command words them alike.
//
// The helpers that read a value return nullopt when the command goes on, or
// the exit code to return at once, after the message:
//     if (const auto exit = cli.configFolder(folder))
//         return *exit;
class CommandLine {
public:
    // How --help and a malformed command line are answered. meldwerk-cli's
    // commands have their own help and add the usage line to a usage error;
    // meldwerk-sim has always answered with Qt's help text and Qt's words
    // for a malformed command line ("Unknown option 'x'."), and keeps them.
    enum class Style { Command, Qt };

    struct Usage {
        QString name; // "meldwerk-cli build", "meldwerk-sim": how every message starts
        QString synopsis; // what follows the name in the usage line: "CONFIG_DIR [--out DIR]"
        QString summary; // one line for the help
        Style style = Style::Command;
    };

    CommandLine(Usage usage, const QStringList &args, QTextStream &out, QTextStream &err);

    // `missingValue` is the usage error shown when a value option ends the
    // command line ("--out needs a folder").
    void addOption(const QCommandLineOption &option, const QString &missingValue = QString());
    void addPositional(const QString &name, const QString &description);

    // nullopt when the command goes on; otherwise ExitOk after printing the
    // help, or ExitUsage after a usage error.
    std::optional<int> parse();

    const QCommandLineParser &parser() const { return m_parser; }
    bool isSet(const QCommandLineOption &option) const { return m_parser.isSet(option); }
    QString value(const QCommandLineOption &option) const { return m_parser.value(option); }
    QStringList positional() const { return m_parser.positionalArguments(); }
    // How many times the option was given.
    int count(const QCommandLineOption &option) const;

    // Exactly `n` positional arguments, none of them empty: "unexpected
    // argument" for one more, the usage error `missing` for fewer.
    std::optional<int> arguments(int n, const QString &missing, QStringList &given);
    // The one positional argument, a configuration folder, cleaned: usage
    // errors for none or more, a failure when it is not a folder.
    std::optional<int> configFolder(QString &folder);
    // The same in two steps, for a command that checks more in between.
    std::optional<int> folderArgument(QString &folder);
    std::optional<int> existingFolder(const QString &folder);

    // The option's value as a whole number from `min` to `max` ("--period
    // must be a number of milliseconds from 1 to 3600000, not \"x\""; no
    // upper end is named when `max` is the largest int).
    std::optional<int> wholeNumber(const QCommandLineOption &option, const QString &unit, int min, int max, int &value);
    // The option's value as a number above 0 and at most `max` ("--speed
    // needs a positive number, not \"x\"").
    std::optional<int> positiveNumber(const QCommandLineOption &option, const QString &what, double max, double &value);

    // "NAME: problem" on err, and the usage line for a command; ExitUsage.
    int usageError(const QString &problem);
    // "--tcp needs HOST or HOST:PORT, not \"x\"": the option's value is not
    // what it takes; ExitUsage.
    int badValue(const QCommandLineOption &option, const QString &what);
    // "give either --receive or --transmit"; ExitUsage.
    int eitherOr(const QString &one, const QString &other);
    // "unexpected argument \"x\""; ExitUsage.
    int unexpectedArgument(const QString &argument);
    // "NAME: problem" on err; ExitFailure.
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

    // The usage error for a command line QCommandLineParser refused.
    int parseError();

    Usage m_usage;
    QStringList m_args;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QList<DeclaredOption> m_options;
    QList<DeclaredPositional> m_positionals;
};

// "-h, --help" or "--out DIR", as typed on the command line.
QString optionSpelling(const QCommandLineOption &option);
// Two columns, the left one as wide as its widest entry, each row indented.
void appendColumns(QString &text, const QList<QPair<QString, QString>> &rows);

} // namespace mw
