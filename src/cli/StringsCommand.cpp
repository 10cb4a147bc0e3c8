#include "CliCommands.h"

#include "AppError.h"
#include "localization/LanguageFile.h"
#include "localization/StringTable.h"

#include <cstdio>
#include <stdexcept>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace mw::cli {

namespace {

int usageError(QTextStream &err, const QString &reason)
{
    err << "meldwerk-cli strings: " << reason << "\n"
        << "usage: meldwerk-cli strings [--language FILE | --template]\n";
    return ExitUsage;
}

// A JSON string literal: quotes, backslashes and control characters escaped,
// everything else as it is (the stream writes UTF-8).
QString jsonString(const QString &text)
{
    QString result;
    result.reserve(text.size() + 2);
    result += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            result += QStringLiteral("\\\"");
            break;
        case u'\\':
            result += QStringLiteral("\\\\");
            break;
        case u'\b':
            result += QStringLiteral("\\b");
            break;
        case u'\f':
            result += QStringLiteral("\\f");
            break;
        case u'\n':
            result += QStringLiteral("\\n");
            break;
        case u'\r':
            result += QStringLiteral("\\r");
            break;
        case u'\t':
            result += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                result += c;
        }
    }
    result += u'"';
    return result;
}

// The template goes out byte for byte (byte-order mark, CR LF): past the text
// stream, which would re-encode it.
bool writeRawToStdout(QTextStream &out, const QByteArray &bytes)
{
    out.flush();
    std::fflush(stdout);
#ifdef Q_OS_WIN
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
    return std::fflush(stdout) == 0 && written;
}

} // namespace

int runStrings(const QStringList &args, QTextStream &out, QTextStream &err)
{
    bool haveLanguage = false;
    bool haveTemplate = false;
    QString languageFile;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--language")) {
            if (haveLanguage)
                return usageError(err, QStringLiteral("--language given twice"));
            if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--")))
                return usageError(err, QStringLiteral("--language needs a FILE"));
            haveLanguage = true;
            languageFile = args.at(++i);
        } else if (arg == QLatin1String("--template")) {
            if (haveTemplate)
                return usageError(err, QStringLiteral("--template given twice"));
            haveTemplate = true;
        } else if (arg.startsWith(u'-')) {
            return usageError(err, QStringLiteral("unknown option \"%1\"").arg(arg));
        } else {
            return usageError(err, QStringLiteral("unexpected argument \"%1\"").arg(arg));
        }
    }
    if (haveLanguage && haveTemplate)
        return usageError(err, QStringLiteral("--language and --template exclude each other"));

    if (haveTemplate) {
        if (!writeRawToStdout(out, languageFileTemplate())) {
            err << "meldwerk-cli strings: cannot write the template to standard output\n";
            return ExitFailure;
        }
        return ExitOk;
    }

    StringTable table;
    table.Load_Default_Texts();
    if (haveLanguage) {
        try {
            table.Read_Language_File(languageFile);
        } catch (const AppError &e) {
            err << "meldwerk-cli strings: " << e.message() << "\n";
            return ExitFailure;
        }
    }
    for (int n = 0; n < table.count(); ++n)
        out << n << '\t' << jsonString(table.text(n)) << '\n';
    out.flush();
    if (out.status() != QTextStream::Ok) {
        err << "meldwerk-cli strings: cannot write to standard output\n";
        return ExitFailure;
    }
    return ExitOk;
}

} // namespace mw::cli
