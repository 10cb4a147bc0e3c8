/*
 * Implements the check command. It runs checkConfiguration on the folder and prints the findings,
 * either as an indented JSON array or as one line per finding followed by a count line. The exit
 * code is 1 when any finding is an error, in either output form; warnings alone give 0.
 */
#include "Command.h"

#include "check/ConfigurationCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace mw::cli {

namespace {

QString severityName(const Finding &finding)
{
    // Every finding that is not an error is reported as a warning.
    return finding.isError() ? QStringLiteral("error") : QStringLiteral("warning");
}

QString countLine(const ConfigurationCheck &check)
{
    const int errors = check.count(Finding::Severity::Error);
    const int warnings = check.count(Finding::Severity::Warning);
    // The word is singular only for a count of exactly one: 1 error and 0 warnings read "1 error,
    // 0 warnings".
    return QStringLiteral("%1 error%2, %3 warning%4")
        .arg(errors)
        .arg(errors == 1 ? QString() : QStringLiteral("s"))
        .arg(warnings)
        .arg(warnings == 1 ? QString() : QStringLiteral("s"));
}

QJsonArray findingsToJson(const Findings &findings)
{
    QJsonArray array;
    for (const Finding &f : findings) {
        QJsonObject object;
        object.insert(QStringLiteral("file"), f.fileName());
        object.insert(QStringLiteral("row"), f.location.row);
        // Keys without a value are left out: field appears only when non-empty, and line and
        // column only when line is positive, so a reader of the JSON must treat them as optional.
        if (!f.location.field.isEmpty())
            object.insert(QStringLiteral("field"), f.location.field);
        if (f.location.line > 0) {
            object.insert(QStringLiteral("line"), f.location.line);
            object.insert(QStringLiteral("column"), f.location.column);
        }
        object.insert(QStringLiteral("severity"), severityName(f));
        object.insert(QStringLiteral("message"), f.text());
        array.append(object);
    }
    return array;
}

} // namespace

int runCheck(CommandLine &cli)
{
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("print the findings as a JSON array"));
    cli.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("the configuration folder (PROJECTS/NAME)"));
    cli.addOption(json);
    if (const auto exit = cli.parse())
        return *exit;
    QString folder;
    if (const auto exit = cli.configFolder(folder))
        return *exit;

    const ConfigurationCheck check = checkConfiguration(folder);
    if (cli.parser().isSet(json)) {
        cli.out << QJsonDocument(findingsToJson(check.findings)).toJson(QJsonDocument::Indented);
    } else {
        for (const Finding &f : check.findings)
            cli.out << f.line() << '\n';
        cli.out << countLine(check) << '\n';
    }
    return check.hasErrors() ? ExitFailure : ExitOk;
}

} // namespace mw::cli
