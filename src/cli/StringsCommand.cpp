/*
 * Implements the strings command. It prints each text of the string table as an index, a tab and a
 * quoted, JSON-escaped string, optionally overlaid with a language file. With --template it
 * instead sends the English language file to standard output unchanged. The arguments are checked
 * before anything is written: each option may be given only once, no positional argument is
 * allowed, and the two options exclude each other.
 */
#include "Command.h"

#include "AppError.h"
#include "localization/LanguageFile.h"
#include "localization/StringTable.h"
#include "text/JsonWriter.h"

#include <cstdio>
#include <stdexcept>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace mw::cli {

namespace {

// The template goes out byte for byte (byte-order mark, CR LF): past the text
// stream, which would re-encode it.
bool writeRawToStdout(QTextStream &out, const QByteArray &bytes)
{
    // Both the text stream and C stdio are flushed first, so earlier output keeps its place before
    // the raw bytes.
    out.flush();
    std::fflush(stdout);
#ifdef Q_OS_WIN
    // Binary mode stops the Windows runtime from turning each LF into CR LF, which would change
    // the template's own line ends.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // The result is true only when every byte was written and the final flush succeeded.
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
    return std::fflush(stdout) == 0 && written;
}

} // namespace

int runStrings(CommandLine &cli)
{
    const QCommandLineOption languageOption(QStringLiteral("language"),
        QStringLiteral("overlay the English texts with a language file"), QStringLiteral("FILE"));
    const QCommandLineOption templateOption(QStringLiteral("template"),
        QStringLiteral("write the English language file, byte for byte, to translate from"));
    cli.addOption(languageOption, QStringLiteral("--language needs a FILE"));
    cli.addOption(templateOption);
    if (const auto exit = cli.parse())
        return *exit;

    const bool haveLanguage = cli.parser().isSet(languageOption);
    const bool haveTemplate = cli.parser().isSet(templateOption);
    const QString languageFile = cli.parser().value(languageOption);
    // count sees every occurrence under either name. A second --language is refused rather than
    // letting one value silently win.
    if (cli.count(languageOption) > 1)
        return cli.usageError(QStringLiteral("--language given twice"));
    // "--language --template" means a forgotten FILE, not a file named "--template".
    if (haveLanguage && languageFile.startsWith(QLatin1String("--")))
        return cli.usageError(QStringLiteral("--language needs a FILE"));
    if (cli.count(templateOption) > 1)
        return cli.usageError(QStringLiteral("--template given twice"));
    // No positional argument is declared, so any positional argument is an error; the first one is
    // named.
    if (!cli.positional().isEmpty())
        return cli.usageError(QStringLiteral("unexpected argument \"%1\"").arg(cli.positional().first()));
    if (haveLanguage && haveTemplate)
        return cli.usageError(QStringLiteral("--language and --template exclude each other"));

    if (haveTemplate) {
        if (!writeRawToStdout(cli.out, languageFileTemplate()))
            return cli.failure(QStringLiteral("cannot write the template to standard output"));
        return ExitOk;
    }

    StringTable table;
    // The default English texts are loaded first, and the language file only overlays them.
    table.Load_Default_Texts();
    if (haveLanguage) {
        try {
            table.Read_Language_File(languageFile);
        } catch (const AppError &e) {
            return cli.failure(e.message());
        }
    }
    // One line per text, for example: 3, a tab, then "text" with quotes, control characters and
    // backslashes escaped as in JSON.
    for (int n = 0; n < table.count(); ++n)
        cli.out << n << "\t\"" << QString::fromUtf8(jsonEscaped(table.textAt(n))) << "\"\n";
    cli.out.flush();
    // A failed write shows up in the stream's status after the flush and turns into a failure
    // exit.
    if (cli.out.status() != QTextStream::Ok)
        return cli.failure(QStringLiteral("cannot write to standard output"));
    return ExitOk;
}

} // namespace mw::cli
