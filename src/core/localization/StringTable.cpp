#include "localization/StringTable.h"

#include "Text.h"
#include "io/FileIO.h"
#include "localization/LanguageFile.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace mw {

void StringTable::Load_Default_Texts()
{
    m_texts.clear();
    m_texts.reserve(Size);
    for (const char16_t *text : kDefaultTexts)
        m_texts.append(QString::fromUtf16(text));
    m_tableSize = Size;
    m_featureTexts.clear();
    m_featureTexts.reserve(FeatureTextCount);
    for (const FeatureTextEntry &entry : kFeatureTexts)
        m_featureTexts.append(QString::fromUtf16(entry.english));
}

QString StringTable::textAt(int n) const
{
    return n >= 0 && n < m_texts.size() ? m_texts.at(n) : QString();
}

QString StringTable::defaultTextAt(int n)
{
    return n >= 0 && n < Size ? QString::fromUtf16(kDefaultTexts[size_t(n)]) : QString();
}

const StringTable &StringTable::english()
{
    static const StringTable table = [] {
        StringTable t;
        t.Load_Default_Texts();
        return t;
    }();
    return table;
}

QString StringTable::text(Txt id) const
{
    return m_featureTexts.value(int(id));
}

QString StringTable::say(const Phrase &phrase) const
{
    return phrase.text([this](Txt id) { return text(id); }, [this](Text entry) { return text(entry); });
}

QString StringTable::defaultText(Txt id)
{
    const int n = int(id);
    return n >= 0 && n < FeatureTextCount ? QString::fromUtf16(kFeatureTexts[n].english) : QString();
}

QString StringTable::key(Txt id)
{
    const int n = int(id);
    return n >= 0 && n < FeatureTextCount ? QString::fromLatin1(kFeatureTexts[n].key) : QString();
}

void StringTable::Read_Language_File(const QString &path)
{
    // Read and decode everything first: a failure must leave the table as it was.
    const QByteArray bytes = readWholeFile(path, MaxLanguageFileBytes);
    const QString content = decodeLanguageFile(bytes, path);
    const int limit = int(std::min<qsizetype>(m_tableSize, m_texts.size()));
    forEachLanguageLine(content, [this, limit](QStringView line) {
        if (std::optional<LanguageLine> parsed = parseLanguageLine(line, limit)) {
            m_texts[parsed->number] = std::move(parsed->text);
        } else if (std::optional<KeyedLanguageLine> keyed = parseKeyedLanguageLine(line)) {
            // A key this version does not know is skipped, as a number
            // beyond the table is.
            const std::optional<Txt> id = featureTextByKey(keyed->key);
            if (id && int(*id) < m_featureTexts.size())
                m_featureTexts[int(*id)] = std::move(keyed->text);
        }
    });
}

namespace {

// The language name comes from the settings file, which anyone can edit: a
// name that would reach outside the language folder is treated as missing.
bool isPlainLanguageName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QStringView(u".."))
        && !name.contains(QChar(0));
}

bool isExistingFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

} // namespace

void StringTable::Load_Language(QString &currentLanguage, const QString &languageDir)
{
    Load_Default_Texts();
    QString path;
    if (isPlainLanguageName(currentLanguage))
        path = joinPath(languageDir, currentLanguage + QStringLiteral(".lng"));
    if (path.isEmpty() || !isExistingFile(path)) {
        currentLanguage = QStringLiteral("English");
        path = joinPath(languageDir, QStringLiteral("English.lng"));
        if (!isExistingFile(path))
            return;
    }
    try {
        Read_Language_File(path);
    } catch (const std::exception &) {
        // An unreadable language file must not stop the program: the English
        // defaults stay.
        Load_Default_Texts();
    }
}

} // namespace mw
