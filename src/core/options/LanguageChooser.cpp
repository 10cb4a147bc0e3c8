/*
 * Keeps the language page of the options dialog as plain data. Create_Lang_List fills SL_Languages
 * from a folder and returns to page 1, nextPage and previousPage move Show_Page within pageCount,
 * and pageSlots and languageOfSlot turn the shown page into names by cutting off the extension.
 * The text helpers build the dialog's lines from a StringTable and Language_In_Use, while
 * loadLanguageTexts and Update_CheckBox serve the same dialog without touching the chooser's
 * state.
 */
#include "options/LanguageChooser.h"

#include "Text.h"
#include "io/FileIO.h"
#include "localization/StringTable.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace mw {

namespace {

const QString Extension = QStringLiteral(".lng");

} // namespace

QStringList LanguageChooser::languageFiles(const QString &languageDir)
{
    // An empty path would make QDir stand for the working folder, so it gives no files instead.
    if (languageDir.isEmpty())
        return {};
    QDir dir(languageDir);
    // Hidden files count; the name filter follows the platform's letter case
    // so that every listed name opens again as <name>.lng.
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
#ifndef Q_OS_WIN
    filters |= QDir::CaseSensitive;
#endif
    const QFileInfoList entries = dir.entryInfoList({ QStringLiteral("*") + Extension }, filters);
    QStringList files;
    for (const QFileInfo &entry : entries) {
        // A link, a device or a pipe carries a mark a plain file has not; a
        // file its owner may not write is the read-only one.
        if (entry.isSymLink() || !entry.isFile() || !entry.permission(QFileDevice::WriteOwner))
            continue;
        // A file named only ".lng" would leave an empty language name once the extension is cut
        // off.
        if (entry.fileName().size() <= Extension.size())
            continue;
        files.append(entry.fileName());
    }
    // Ties under the case-blind order fall back to a case-sensitive compare, so the order is the
    // same every time: "DE.lng" comes before "de.lng".
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return files;
}

QString LanguageChooser::flagPicture(const QString &languageDir, const QString &language)
{
    for (const QString &name : { language + QStringLiteral(".bmp"), QStringLiteral("DefaultFlag.bmp") }) {
        const QString path = joinPath(languageDir, name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

void LanguageChooser::Create_Lang_List(const QString &languageDir)
{
    // Kept for pageSlots, which looks up each language's picture in the same folder.
    m_languageDir = languageDir;
    SL_Languages = languageFiles(languageDir);
    Show_Page = 1;
}

void LanguageChooser::nextPage()
{
    // With no files pageCount is 0, so the page stays at 1; with 7 files it stops at page 2.
    if (pageCount() >= Show_Page + 1)
        ++Show_Page;
}

void LanguageChooser::previousPage()
{
    if (Show_Page - 1 > 0)
        --Show_Page;
}

QList<LanguageSlot> LanguageChooser::pageSlots() const
{
    QList<LanguageSlot> result;
    const int first = (Show_Page - 1) * SlotsPerPage;
    // Eight files on page 2: first is 6 and count minus first is 2, so two slots are shown; a page
    // past the end clamps to none.
    const int shown = std::clamp(count() - first, 0, int(SlotsPerPage));
    for (int k = 0; k < shown; ++k) {
        QString name = SL_Languages.at(first + k);
        name.chop(Extension.size());
        result.append({ name, flagPicture(m_languageDir, name) });
    }
    return result;
}

QString LanguageChooser::languageOfSlot(int k) const
{
    // Slots count from 1: slot 3 of page 2 is list entry 8, which with eight files (0 to 7) is
    // past the end and gives empty.
    const int index = (Show_Page - 1) * SlotsPerPage + k - 1;
    if (k < 1 || k > SlotsPerPage || index < 0 || index >= count())
        return {};
    QString name = SL_Languages.at(index);
    name.chop(Extension.size());
    return name;
}

QString LanguageChooser::selectedText(const StringTable &strings) const
{
    return strings[Text::OptionsSelectedLanguage] + Language_In_Use;
}

QString LanguageChooser::pageText(const StringTable &strings) const
{
    return strings[Text::OptionsPage] + QString::number(Show_Page) + strings[Text::OptionsBlank]
        + QString::number(pageCount());
}

QString LanguageChooser::changeQuestion(const StringTable &strings, const QString &newLanguage) const
{
    return strings[Text::OptionsDoYouWantChangeLanguage] + Language_In_Use + strings[Text::OptionsTo] + newLanguage
        + strings[Text::OptionsBlank56];
}

void loadLanguageTexts(StringTable &strings, const QString &language, const QString &languageDir)
{
    // Load_Language falls back to (and names) English when the file is gone;
    // that must not reach the caller's current language.
    QString loaded = language;
    strings.Load_Language(loaded, languageDir);
}

ConnectionControls Update_CheckBox(bool internetTicked, bool updateTicked)
{
    ConnectionControls controls;
    controls.updateEnabled = internetTicked;
    // The manual check is enabled only when the update box is enabled and ticked; update ticked
    // without internet leaves both off.
    controls.checkEnabled = controls.updateEnabled && updateTicked;
    return controls;
}

} // namespace mw
