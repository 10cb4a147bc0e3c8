#pragma once

#include "FeatureText.h"
#include "Phrase.h"
#include "Text.h"

#include <QString>
#include <QStringList>

namespace mw {

// The 800 user-interface texts, and beside them the keyed texts of the
// program's own features (see Txt). Built-in English defaults, overlaid from
// a plain-text language file. Entry numbers are fixed across versions.
class StringTable {
public:
    static constexpr int Size = TextCount;

    // Empty until Load_Default_Texts or Load_Language runs.
    StringTable() = default;

    // Clears the table and fills it with the 800 English defaults and the
    // English texts of every keyed entry.
    void Load_Default_Texts();

    // Overlays the table from a language file. The file is read and decoded
    // whole before anything changes: on failure AppError names the file and
    // the table is left as it was.
    void Read_Language_File(const QString &path);

    // Defaults, then LanguageDir/<currentLanguage>.lng, falling back to
    // English (and setting currentLanguage to "English") when that file is
    // missing. A file that cannot be read leaves the defaults; never throws.
    void Load_Language(QString &currentLanguage, const QString &languageDir);

    // The numbered text `id`; empty until the defaults are loaded.
    QString text(Text id) const { return textAt(int(id)); }
    QString operator[](Text id) const { return text(id); }
    // Entry n (0..799) by its number, where the number comes from outside
    // the program (a language file, the command line, a walk over every
    // entry). A number outside the table gives an empty text.
    QString textAt(int n) const;

    // The keyed text `id`; empty until the defaults are loaded.
    QString text(Txt id) const;
    QString operator[](Txt id) const { return text(id); }
    // A phrase in this table's language.
    QString say(const Phrase &phrase) const;

    // The numbered entries only: the keyed texts are counted apart.
    int count() const { return int(m_texts.size()); }
    const QStringList &texts() const { return m_texts; }

    // A table of the built-in English texts, for output that stays English
    // (logs, the command line) and for callers that were handed no table.
    static const StringTable &english();

    // The built-in English text of `id`, and of entry n by its number (empty
    // outside the table).
    static QString defaultText(Text id) { return defaultTextAt(int(id)); }
    static QString defaultTextAt(int n);
    static QString defaultText(Txt id);
    // The key a language file names the text `id` by.
    static QString key(Txt id);

private:
    QStringList m_texts;
    QStringList m_featureTexts;
    int m_tableSize = 0;
};

} // namespace mw
