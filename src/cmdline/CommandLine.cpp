/*
 * Wraps QCommandLineParser for one command. It records each declared option and positional
 * argument so that it can print its own help and clearer error messages. There are two styles.
 * Style::Qt uses the parser's help text and error text. Style::Command builds the help from the
 * recorded declarations and prints a usage line after every usage error. Options and positionals
 * must be added before parse, and the value helpers are used after it. Usage errors return
 * ExitUsage and failures return ExitFailure.
 */
#include "CommandLine.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace mw {

namespace {

QString sentence(const QString &summary)
{
    // The first letter is capitalised and a full stop is added; "show this help" becomes "Show
    // this help.", and an empty summary gives ".".
    QString text = summary;
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text + u'.';
}

// "--out" or "-o", as typed.
QString typedName(const QString &name)
{
    // A one-letter name gets one dash and any longer name gets two: "o" becomes "-o" and "output"
    // becomes "--output".
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The help option: ours, or Qt's with its --help-all.
QCommandLineOption helpOption(QCommandLineParser &parser, CommandLine::Style style)
{
    // Qt's addHelpOption adds -h, --help and --help-all and returns the option; in the other style
    // only -h and --help are added.
    if (style == CommandLine::Style::Qt)
        return parser.addHelpOption();
    QCommandLineOption help(
        QStringList { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("show this help"));
    parser.addOption(help);
    return help;
}

} // namespace

QString optionSpelling(const QCommandLineOption &option)
{
    // Every name of the option is listed, followed by the value name; for example "-o, --output
    // FILE".
    QStringList names;
    for (const QString &name : option.names())
        names << typedName(name);
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        text += u' ' + option.valueName();
    return text;
}

void appendColumns(QString &text, const QList<QPair<QString, QString>> &rows)
{
    // The first column is padded to the widest entry plus two spaces, after a two-space indent.
    // With "CONFIG_DIR" as the widest entry, every description starts at column 14.
    qsizetype width = 0;
    for (const auto &row : rows)
        width = std::max(width, row.first.size());
    for (const auto &row : rows)
        text += QStringLiteral("  ") + row.first.leftJustified(width + 2) + row.second + u'\n';
}

CommandLine::CommandLine(Usage usage, const QStringList &args, QTextStream &out, QTextStream &err)
    : out(out)
    , err(err)
    , m_usage(std::move(usage))
    , m_args(args)
    , m_help(helpOption(m_parser, m_usage.style))
{
    if (m_usage.style == Style::Qt)
        m_parser.setApplicationDescription(m_usage.summary);
}

void CommandLine::addOption(const QCommandLineOption &option, const QString &missingValue)
{
    m_parser.addOption(option);
    // The option is kept together with its missing-value message, which parseError and helpText
    // use.
    m_options.append({ option, missingValue });
}

void CommandLine::addPositional(const QString &name, const QString &description)
{
    m_parser.addPositionalArgument(name, description);
    m_positionals.append({ name, description });
}

int CommandLine::count(const QCommandLineOption &option) const
{
    // optionNames lists each occurrence as typed, so "--language a --language b" counts 2 under
    // any of the option's names.
    const QStringList given = m_parser.optionNames();
    return int(
        std::count_if(given.begin(), given.end(), [&](const QString &name) { return option.names().contains(name); }));
}

std::optional<int> CommandLine::parse()
{
    // QCommandLineParser takes the first element as the program name, so the command name is
    // placed in front of the arguments.
    if (!m_parser.parse(QStringList { m_usage.name } + m_args))
        return parseError();
    // Help wins over every other check; the caller gets ExitOk and stops.
    if (m_parser.isSet(m_help)) {
        out << helpText();
        return ExitOk;
    }
    return std::nullopt;
}

int CommandLine::parseError()
{
    if (m_usage.style == Style::Qt)
        return usageError(m_parser.errorText());
    // The first unknown option is reported, spelt with its dashes.
    const QStringList unknown = m_parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return usageError(QStringLiteral("unknown option \"%1\"").arg(typedName(unknown.first())));
    // Otherwise a value option ended the command line.
    const QString last = m_args.isEmpty() ? QString() : m_args.last();
    // If the last argument is a value option's name, its own missing-value message is used, or "X
    // needs a value" when it has none. For example, a command line ending in "--can" gives "--can
    // needs PLUGIN:INTERFACE".
    for (const DeclaredOption &declared : m_options) {
        if (declared.option.valueName().isEmpty())
            continue;
        for (const QString &name : declared.option.names()) {
            if (last == typedName(name)) {
                return usageError(declared.missingValue.isEmpty()
                        ? QStringLiteral("%1 needs a value").arg(typedName(name))
                        : declared.missingValue);
            }
        }
    }
    return usageError(m_parser.errorText());
}

std::optional<int> CommandLine::configFolder(QString &folder)
{
    if (const auto exit = folderArgument(folder))
        return exit;
    // A missing or extra argument is a usage error; a folder that does not exist is a failure.
    return existingFolder(folder);
}

std::optional<int> CommandLine::arguments(int n, const QString &missing, QStringList &given)
{
    given = positional();
    // With n = 1 and arguments "a b", "b" is named as unexpected. An empty string counts as a
    // missing argument.
    if (given.size() > n)
        return unexpectedArgument(given[n]);
    if (given.size() < n || std::any_of(given.begin(), given.end(), [](const QString &a) { return a.isEmpty(); }))
        return usageError(missing);
    return std::nullopt;
}

std::optional<int> CommandLine::folderArgument(QString &folder)
{
    QStringList given;
    if (const auto exit = arguments(1, QStringLiteral("no configuration folder given"), given))
        return exit;
    // Folders are held without a trailing separator.
    folder = QDir::cleanPath(given[0]);
    return std::nullopt;
}

std::optional<int> CommandLine::existingFolder(const QString &folder)
{
    // Reported with native separators and as a failure, not a usage error.
    if (!QFileInfo(folder).isDir()) {
        return failure(
            QStringLiteral("the configuration folder \"%1\" does not exist").arg(QDir::toNativeSeparators(folder)));
    }
    return std::nullopt;
}

std::optional<int> CommandLine::wholeNumber(
    const QCommandLineOption &option, const QString &unit, int min, int max, int &value)
{
    const QString text = m_parser.value(option);
    bool ok = false;
    // value is written even when the text is rejected. Text such as "10ms" fails toInt. The
    // message names the option's last, usually long, name.
    value = text.toInt(&ok);
    if (ok && value >= min && value <= max)
        return std::nullopt;
    const QString range
        = max == std::numeric_limits<int>::max() ? QString::number(min) : QStringLiteral("%1 to %2").arg(min).arg(max);
    return usageError(QStringLiteral("%1 must be a number of %2 from %3, not \"%4\"")
                          .arg(typedName(option.names().last()), unit, range, text));
}

std::optional<int> CommandLine::positiveNumber(
    const QCommandLineOption &option, const QString &what, double max, double &value)
{
    bool ok = false;
    value = m_parser.value(option).toDouble(&ok);
    // The value must be strictly greater than 0, so "0" is rejected just like text that is not a
    // number.
    if (ok && value > 0 && value <= max)
        return std::nullopt;
    return badValue(option, what);
}

int CommandLine::usageError(const QString &problem)
{
    err << m_usage.name << ": " << problem << '\n';
    // Only the Command style adds the usage line; the Qt style shows the problem alone.
    if (m_usage.style == Style::Command)
        err << usageLine() << '\n';
    err.flush();
    return ExitUsage;
}

int CommandLine::badValue(const QCommandLineOption &option, const QString &what)
{
    return usageError(
        QStringLiteral("%1 needs %2, not \"%3\"").arg(typedName(option.names().last()), what, m_parser.value(option)));
}

int CommandLine::eitherOr(const QString &one, const QString &other)
{
    return usageError(QStringLiteral("give either %1 or %2").arg(one, other));
}

int CommandLine::unexpectedArgument(const QString &argument)
{
    return usageError(QStringLiteral("unexpected argument \"%1\"").arg(argument));
}

int CommandLine::failure(const QString &problem)
{
    err << m_usage.name << ": " << problem << '\n';
    err.flush();
    return ExitFailure;
}

QString CommandLine::usageLine() const
{
    // trimmed removes the trailing space left when the synopsis is empty, giving "usage: NAME".
    return (QStringLiteral("usage: ") + m_usage.name + u' ' + m_usage.synopsis).trimmed();
}

QString CommandLine::helpText() const
{
    if (m_usage.style == Style::Qt)
        return m_parser.helpText();
    // The second line is indented by seven spaces, the length of "usage: ", so "NAME --help" lines
    // up under the first line's name.
    QString text = usageLine() + u'\n' + QStringLiteral("       ") + m_usage.name + QStringLiteral(" --help\n\n")
        + sentence(m_usage.summary) + u'\n';
    // The Arguments section appears only when positionals were declared. The Options section
    // always appears and ends with the help option.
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

} // namespace mw
