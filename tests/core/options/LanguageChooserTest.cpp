/*
 * Tests LanguageChooser, which lists the .lng files of a folder with Create_Lang_List and shows
 * them six to a page. Show_Page is the 1-based page, and Next and Previous move it only within
 * bounds. The fixture loads the default texts into a StringTable, because page labels, the change
 * question and the selected label are built from it. Other tests cover which files are listed, the
 * flag picture of each slot, loading a language's texts, and Update_CheckBox, which enables the
 * update controls from the internet and update choices.
 */
#include "options/LanguageChooser.h"

#include "localization/StringTable.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace mw;
using namespace mw::test;

namespace {

class LanguageChooserTest : public ::testing::Test {
protected:
    // The default texts make the labels come out in English, as the expected strings are.
    LanguageChooserTest() { strings.Load_Default_Texts(); }

    QString dir() const { return folder.path(); }

    // `count` language files L01.lng .. Lnn.lng.
    void makeLanguages(int count)
    {
        // Two-digit numbers keep the names in the order the tests expect, with L10 after L09.
        for (int i = 1; i <= count; ++i)
            folder.write(QStringLiteral("L%1.lng").arg(i, 2, 10, QLatin1Char('0')), "STR0 =x\r\n");
    }

    QStringList names() const
    {
        QStringList result;
        for (const LanguageSlot &slot : chooser.pageSlots())
            result.append(slot.name);
        return result;
    }

    TempDir folder;
    StringTable strings;
    LanguageChooser chooser;
};

TEST_F(LanguageChooserTest, PagesOfSixWithTheirButtons)
{
    const struct {
        int files;
        int pages;
        // per page from 1: slots shown, Previous shown, Next shown
        QList<std::tuple<int, bool, bool>> perPage;
    } cases[] = {
        { 13, 3, { { 6, false, true }, { 6, true, true }, { 1, true, false } } },
        { 6, 1, { { 6, false, false } } },
        { 7, 2, { { 6, false, true }, { 1, true, false } } },
        // No file: "Page 1 / 0", nothing shown, Next shown but going nowhere.
        { 0, 0, { { 0, false, true } } },
    };
    // Each case lists a fresh folder into the same chooser, so Create_Lang_List has to start again
    // at page 1.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.files);
        TempDir fresh;
        for (int i = 1; i <= c.files; ++i)
            fresh.write(QStringLiteral("L%1.lng").arg(i, 2, 10, QLatin1Char('0')), "");
        chooser.Create_Lang_List(fresh.path());
        EXPECT_EQ(chooser.pageCount(), c.pages);
        EXPECT_EQ(chooser.Show_Page, 1);
        // Thirteen files make pages of 6, 6 and 1. With no file the page count is 0, yet Show_Page
        // stays 1.
        for (int page = 1; page <= c.perPage.size(); ++page) {
            const auto [shown, previous, next] = c.perPage[page - 1];
            EXPECT_EQ(chooser.Show_Page, page);
            EXPECT_EQ(chooser.pageSlots().size(), shown) << "page " << page;
            EXPECT_EQ(chooser.previousShown(), previous) << "page " << page;
            EXPECT_EQ(chooser.nextShown(), next) << "page " << page;
            EXPECT_EQ(chooser.pageText(strings), QStringLiteral("Page %1 / %2").arg(page).arg(c.pages));
            chooser.nextPage();
        }
        // max(1, pages) is needed because the empty list still sits on page 1.
        EXPECT_EQ(chooser.Show_Page, std::max(1, c.pages)) << "Next stops on the last page";
        for (int i = 0; i < 5; ++i)
            chooser.previousPage();
        EXPECT_EQ(chooser.Show_Page, 1) << "Previous stops on page 1";
    }
}

TEST_F(LanguageChooserTest, SlotsFillTheLeftColumnFirstAndNameTheirLanguage)
{
    makeLanguages(13);
    chooser.Create_Lang_List(dir());
    // Page 2 holds files 7 to 12.
    chooser.nextPage();
    EXPECT_EQ(names(), QStringList({ "L07", "L08", "L09", "L10", "L11", "L12" }));
    EXPECT_EQ(chooser.languageOfSlot(1), QStringLiteral("L07"));
    // Slots are numbered from 1, so slot 4 holds the fourth name, L10.
    EXPECT_EQ(chooser.languageOfSlot(4), QStringLiteral("L10"));
    chooser.nextPage();
    EXPECT_EQ(chooser.languageOfSlot(1), QStringLiteral("L13"));
    // On page 3 only slot 1 is filled. Slots 0 and 7 lie outside the six, and they also give an
    // empty name.
    EXPECT_EQ(chooser.languageOfSlot(2), QString()) << "a hidden slot chooses nothing";
    EXPECT_EQ(chooser.languageOfSlot(0), QString());
    EXPECT_EQ(chooser.languageOfSlot(7), QString());
}

TEST_F(LanguageChooserTest, ListsPlainWritableLanguageFilesSortedIgnoringCase)
{
    folder.write(QStringLiteral("italiano.lng"), "");
    folder.write(QStringLiteral("English.lng"), "");
    folder.write(QStringLiteral("Deutsch.lng"), "");
    folder.write(QStringLiteral(".Hidden.lng"), "");
    folder.write(QStringLiteral("Notes.txt"), "");
    folder.write(QStringLiteral("English.bmp"), "");
    folder.write(QStringLiteral("Locked.lng"), "");
    // Locked.lng is made read-only, so it is left out even though its extension matches.
    QFile::setPermissions(
        folder.filePath(QStringLiteral("Locked.lng")), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    QDir(dir()).mkdir(QStringLiteral("Folder.lng"));
    QFile::link(folder.filePath(QStringLiteral("English.lng")), folder.filePath(QStringLiteral("Linked.lng")));
    // The upper-case extension counts only on Windows.
    folder.write(QStringLiteral("Upper.LNG"), "");

    // Sorting ignores case, so italiano follows English, and the leading dot puts .Hidden first.
    QStringList expected { ".Hidden.lng", "Deutsch.lng", "English.lng", "italiano.lng" };
#ifdef Q_OS_WIN
    expected.append(QStringLiteral("Upper.LNG"));
#endif
    EXPECT_EQ(LanguageChooser::languageFiles(dir()), expected)
        << "read-only, folders and links are left out; hidden files count";
    // A folder that does not exist lists nothing instead of failing.
    EXPECT_TRUE(LanguageChooser::languageFiles(folder.filePath(QStringLiteral("missing"))).isEmpty());
}

TEST_F(LanguageChooserTest, FlagIsTheLanguagesOwnElseTheDefaultElseNone)
{
    folder.write(QStringLiteral("English.lng"), "");
    folder.write(QStringLiteral("Italiano.lng"), "");
    folder.write(QStringLiteral("Italiano.bmp"), "BM");
    chooser.Create_Lang_List(dir());
    QList<LanguageSlot> shown = chooser.pageSlots();
    ASSERT_EQ(shown.size(), 2);
    // English has no picture of its own, and no default picture exists yet.
    EXPECT_EQ(shown[0].flagPath, QString()) << "neither file: the name alone";
    EXPECT_EQ(shown[1].flagPath, folder.filePath(QStringLiteral("Italiano.bmp")));

    // The default picture is written after listing and still shows up on the next pageSlots call,
    // so the flag is looked up when the slots are asked for. Italiano keeps its own picture.
    folder.write(QStringLiteral("DefaultFlag.bmp"), "BM");
    shown = chooser.pageSlots();
    // cleanPath compares both paths in normal form.
    EXPECT_EQ(QDir::cleanPath(shown[0].flagPath), folder.filePath(QStringLiteral("DefaultFlag.bmp")));
    EXPECT_EQ(QDir::cleanPath(shown[1].flagPath), folder.filePath(QStringLiteral("Italiano.bmp")));
}

TEST_F(LanguageChooserTest, QuestionAndLabelsAreBuiltFromTheTable)
{
    // The question takes the current language from Language_In_Use and the new one from the
    // argument.
    chooser.Language_In_Use = QStringLiteral("English");
    EXPECT_EQ(chooser.changeQuestion(strings, QStringLiteral("Italiano")),
        QStringLiteral("Do you want to change the Language from English to Italiano?"));
    EXPECT_EQ(chooser.selectedText(strings), QStringLiteral("Selected Language : English"));
}

TEST_F(LanguageChooserTest, LoadingTextsLeavesTheCallersLanguageAlone)
{
    folder.write(QStringLiteral("Italiano.lng"), "STR0 =Inizio\r\n");
    // Text 0 takes the value of STR0 from the file.
    loadLanguageTexts(strings, QStringLiteral("Italiano"), dir());
    EXPECT_EQ(strings.textAt(0), QStringLiteral("Inizio"));
    // A file removed after listing: the English defaults, no matter what was loaded before.
    loadLanguageTexts(strings, QStringLiteral("Gone"), dir());
    EXPECT_EQ(strings.textAt(0), QStringLiteral("Begin"));
}

TEST(UpdateCheckBoxTest, UpdateNeedsInternetAndTheManualCheckNeedsBoth)
{
    const struct {
        bool internet, update, updateEnabled, checkEnabled;
    } cases[] = {
        { true, true, true, true },
        { true, false, true, false },
        { false, true, false, false },
        { false, false, false, false },
    };
    // Update follows internet alone, while the manual check needs both.
    for (const auto &c : cases) {
        const ConnectionControls controls = Update_CheckBox(c.internet, c.update);
        EXPECT_EQ(controls.updateEnabled, c.updateEnabled) << c.internet << c.update;
        EXPECT_EQ(controls.checkEnabled, c.checkEnabled) << c.internet << c.update;
    }
}

} // namespace
