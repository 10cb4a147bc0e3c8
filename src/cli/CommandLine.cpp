/*
 * Gives each command its option parsing, messages and help, on top of QCommandLineParser.
 * CommandLine keeps its own list of declared options and positionals beside the parser, because
 * the help text and the missing-value messages are built from them. A command declares its
 * arguments, then calls parse. A returned value is the exit code to return at once; nullopt means
 * continue.
 */
#include "Command.h"

#include <algorithm>

namespace mw::cli {

namespace {

QString programName(const Command &command)
{
    return QStringLiteral("meldwerk-cli ") + QLatin1String(command.name);
}

// "-h, --help" or "--out DIR", as typed on the command line.
QString optionSpelling(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        text += u' ' + option.valueName();
    return text;
}

// Two columns: the left one as wide as its widest entry.
void appendColumns(QString &text, const QList<QPair<QString, QString>> &rows)
{
    // With "-h, --help" (10 characters) and "--out DIR" (9), width is 10, and each left entry is
    // padded to 12 after a two-space indent.
    qsizetype width = 0;
    for (const auto &row : rows)
        width = std::max(width, row.first.size());
    for (const auto &row : rows)
        text += QStringLiteral("  ") + row.first.leftJustified(width + 2) + row.second + u'\n';
}

QString sentence(const char *summary)
{
    QString text = QString::fromUtf8(summary);
    // An empty summary yields just "."; "build the images" becomes "Build the images.".
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text + u'.';
}

} // namespace

CommandLine::CommandLine(const Command &command, const QStringList &args, QTextStream &out, QTextStream &err)
    : out(out)
    , err(err)
    , m_command(command)
    , m_args(args)
    , m_help(QStringList { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("show this help"))
{
    // The help option is always declared, although helpText lists it after the command's own
    // options.
    m_parser.addOption(m_help);
}

void CommandLine::addOption(const QCommandLineOption &option, const QString &missingValue)
{
    m_parser.addOption(option);
    m_options.append({ option, missingValue });
}

void CommandLine::addPositional(const QString &name, const QString &description)
{
    m_parser.addPositionalArgument(name, description);
    m_positionals.append({ name, description });
}

int CommandLine::count(const QCommandLineOption &option) const
{
    const QStringList given = m_parser.optionNames();
    // optionNames has one entry per occurrence, so "-v --verbose" counts 2 for an option named v
    // and verbose.
    return int(
        std::count_if(given.begin(), given.end(), [&](const QString &name) { return option.names().contains(name); }));
}

std::optional<int> CommandLine::parse()
{
    // QCommandLineParser treats the first element as the program name, so one is prepended.
    if (!m_parser.parse(QStringList { programName(m_command) } + m_args)) {
        const QStringList unknown = m_parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString &name = unknown.first();
            const QString typed = (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            // Only the first unknown option is reported.
            return usageError(QStringLiteral("unknown option \"%1\"").arg(typed));
        }
        // Otherwise a value option ended the command line.
        const QString last = m_args.isEmpty() ? QString() : m_args.last();
        // A declared value option that is the very last argument had no value. "build DIR --out"
        // gets that option's own missingValue, or "--out needs a value" when none was given.
        for (const DeclaredOption &declared : m_options) {
            if (declared.option.valueName().isEmpty())
                continue;
            for (const QString &name : declared.option.names()) {
                const QString typed = (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
                if (last == typed) {
                    return usageError(declared.missingValue.isEmpty() ? QStringLiteral("%1 needs a value").arg(typed)
                                                                      : declared.missingValue);
                }
            }
        }
        return usageError(m_parser.errorText());
    }
    // Help is checked only after a successful parse, so "--help --bogus" reports the unknown
    // option instead.
    if (m_parser.isSet(m_help)) {
        out << helpText();
        return ExitOk;
    }
    return std::nullopt;
}

int CommandLine::usageError(const QString &problem)
{
    err << programName(m_command) << ": " << problem << '\n' << usageLine() << '\n';
    return ExitUsage;
}

int CommandLine::failure(const QString &problem)
{
    err << programName(m_command) << ": " << problem << '\n';
    return ExitFailure;
}

QString CommandLine::usageLine() const
{
    // trimmed drops the trailing space that an empty synopsis would leave.
    return (QStringLiteral("usage: ") + programName(m_command) + u' ' + QLatin1String(m_command.synopsis)).trimmed();
}

QString CommandLine::helpText() const
{
    // The second line is indented seven spaces, so it sits under the text that follows "usage: ".
    QString text = usageLine() + u'\n' + QStringLiteral("       ") + programName(m_command)
        + QStringLiteral(" --help\n\n") + sentence(m_command.summary) + u'\n';
    if (!m_positionals.isEmpty()) {
        text += QStringLiteral("\nArguments:\n");
        QList<QPair<QString, QString>> rows;
        for (const DeclaredPositional &positional : m_positionals)
            rows.append({ positional.name, positional.description });
        appendColumns(text, rows);
    }
    text += QStringLiteral("\nOptions:\n");
    QList<QPair<QString, QString>> rows;
    for (const DeclaredOption &declared : m_options)
        rows.append({ optionSpelling(declared.option), declared.option.description() });
    rows.append({ optionSpelling(m_help), m_help.description() });
    appendColumns(text, rows);
    return text;
}

QString programHelpText()
{
    QString text;
    QString lead = QStringLiteral("usage: ");
    for (const Command &command : commands()) {
        QString line = lead + programName(command) + u' ' + QLatin1String(command.synopsis);
        // Only trailing spaces are chopped; trimmed would also strip the indent of the later
        // lines.
        while (line.endsWith(u' '))
            line.chop(1);
        text += line + u'\n';
        // Only the first line starts with "usage: ". If commands() is empty, the two closing lines
        // keep that lead.
        lead = QStringLiteral("       ");
    }
    text += lead + QStringLiteral("meldwerk-cli COMMAND --help\n");
    text += lead + QStringLiteral("meldwerk-cli --help | --version\n\nCommands:\n");
    QList<QPair<QString, QString>> rows;
    for (const Command &command : commands())
        rows.append({ QLatin1String(command.name), QString::fromUtf8(command.summary) });
    appendColumns(text, rows);
    return text;
}

} // namespace mw::cli
