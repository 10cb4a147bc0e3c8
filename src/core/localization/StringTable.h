#pragma once

#include "FeatureText.h"
#include "Phrase.h"

#include <QString>
#include <QStringList>

namespace mw {

// The 800 user-interface texts, and beside them the keyed texts of the
// program's own features (see Txt). Built-in English defaults, overlaid from
// a plain-text language file. Entry numbers are fixed across versions.
class StringTable {
public:
    static constexpr int Size = 800;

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

    // Entry n (0..799). An index outside the table gives an empty text.
    QString text(int n) const;
    QString operator[](int n) const { return text(n); }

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

    // The built-in English text of entry n.
    static QString defaultText(int n);
    static QString defaultText(Txt id);
    // The key a language file names the text `id` by.
    static QString key(Txt id);

private:
    QStringList m_texts;
    QStringList m_featureTexts;
    int m_tableSize = 0;
};

} // namespace mw
