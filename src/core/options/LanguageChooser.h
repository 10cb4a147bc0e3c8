#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace mw {

class StringTable;

// One shown language slot: the language's name and the picture to show with
// it (empty: no picture, only the name).
struct LanguageSlot {
    QString name;
    QString flagPath;
};

// The language page of the options dialog without its widgets: which
// language files there are, which page of six is shown, and which language
// the user has chosen in this showing of the dialog.
class LanguageChooser {
public:
    static constexpr int SlotsPerPage = 6;

    // Lists the language files of `languageDir` and shows page 1.
    void Create_Lang_List(const QString &languageDir);

    // The "*.lng" files of `languageDir` with extension, sorted ignoring
    // letter case. A read-only file is left out, as are folders and anything
    // that is not a plain file. On a system without a read-only mark,
    // read-only means a file its owner may not write.
    static QStringList languageFiles(const QString &languageDir);

    // The picture of a language: "<name>.bmp", else "DefaultFlag.bmp", else
    // none (empty).
    static QString flagPicture(const QString &languageDir, const QString &language);

    int count() const { return int(SL_Languages.size()); }
    // (count + 5) div 6: no files, no pages.
    int pageCount() const { return (count() + SlotsPerPage - 1) / SlotsPerPage; }
    bool previousShown() const { return Show_Page != 1; }
    bool nextShown() const { return Show_Page != pageCount(); }

    // Btn_NextClick for Btn_Next and Btn_Prev: moves one page while there is one.
    void nextPage();
    void previousPage();

    // The shown slots of the page shown, in slot order (1 to 3 the left
    // column, 4 to 6 the right one).
    QList<LanguageSlot> pageSlots() const;
    // The language of slot k (1 to 6) on the page shown; empty when the slot
    // is not shown.
    QString languageOfSlot(int k) const;

    // "Selected Language : " + the chosen language.
    QString selectedText(const StringTable &strings) const;
    // "Page 2 / 3".
    QString pageText(const StringTable &strings) const;
    // "Do you want to change the Language from A to B?"
    QString changeQuestion(const StringTable &strings, const QString &newLanguage) const;

    int Show_Page = 1;
    QStringList SL_Languages;
    QString Language_In_Use;

private:
    QString m_languageDir;
};

// Loads the texts of `language` into `strings` (English when its file is
// missing) without making it the current language: that happens only when
// the options are confirmed.
void loadLanguageTexts(StringTable &strings, const QString &language, const QString &languageDir);

// Which connection controls the options dialog enables (Update_CheckBox):
// the update box needs the internet box, the manual check needs both ticked.
struct ConnectionControls {
    bool updateEnabled = false;
    bool checkEnabled = false;
};
ConnectionControls Update_CheckBox(bool internetTicked, bool updateTicked);

} // namespace mw
