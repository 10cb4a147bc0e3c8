/*
 * Starts the whole program in Italian or in English, with the language files, flags and settings
 * it ships with, and collects every caption in the main window and the dialogs that does not show
 * whole. startIn must run first: it lays the files down and writes the saved language before
 * start(). expectEverythingFits then walks the main form, two pages of the options dialog, the
 * project, open and about dialogs, and the register map with its two dialogs, passing each to
 * cutOff. All findings go into one list, so a failing run names every cut caption at once.
 */
#include "ui/support/ShellFixture.h"

#include "options/TFAbout.h"
#include "options/TFSoftOptions.h"
#include "report/TFLiveConnect.h"
#include "report/TFRegisterMap.h"
#include "report/TFWriteRegister.h"
#include "support/ShippedLanguage.h"
#include "widgets/ImageButton.h"
#include "widgets/LanguageButton.h"
#include "widgets/ShapeWidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace mw;
using namespace mw::test;

namespace {

// The shipped language files and flags, as they lie beside the program.
class ItalianFitTest : public ShellFixture {
protected:
    void startIn(const QByteArray &language)
    {
        // The files are installed and the settings written before start(), so the program finds
        // them when it starts. The assert confirms that the saved language was taken up.
        installShippedLanguageFiles(exe.path(),
            { QStringLiteral("English.lng"), QStringLiteral("Italiano.lng"), QStringLiteral("English.bmp"),
                QStringLiteral("Italiano.bmp"), QStringLiteral("DefaultFlag.bmp") });
        exe.write(QStringLiteral("Meldwerk.xml"),
            "<Conf_Settings><lastlang><language>" + language + "</language></lastlang></Conf_Settings>");
        start();
        ASSERT_EQ(workspace.settings().CurrentLanguage, QString::fromLatin1(language));
    }

    // Every caption of `window` shows whole: buttons without "...", labels and
    // check boxes inside their parent and clear of the controls beside them,
    // tabs without shortening.
    static QStringList cutOff(QWidget *window)
    {
        QStringList problems;
        const auto name = [](const QWidget *w) { return w->objectName(); };
        for (QWidget *w : window->findChildren<QWidget *>()) {
            // Widgets not visible to the window are skipped, which leaves out tab pages that are
            // not current. Each page is therefore checked only after it has been made current.
            if (w->isHidden() || !w->isVisibleTo(window))
                continue;
            const QWidget *parent = w->parentWidget();
            if (auto *button = qobject_cast<ImageButton *>(w)) {
                if (!button->textFits())
                    problems << name(w) + QStringLiteral(": \"") + button->text() + QStringLiteral("\" is shortened");
                continue;
            }
            // A language button counts as cut as soon as it carries a tool tip; its size is not
            // measured.
            if (auto *slot = qobject_cast<LanguageButton *>(w)) {
                if (!slot->toolTip().isEmpty())
                    problems << name(w) + QStringLiteral(" is shortened");
                continue;
            }
            QString text;
            int needed = 0;
            if (auto *label = qobject_cast<QLabel *>(w)) {
                // Empty, word-wrapped and picture labels have no single-line width to compare, so
                // they are passed over.
                if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull())
                    continue;
                text = label->text();
                needed = label->sizeHint().width();
            } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
                text = box->text();
                needed = box->sizeHint().width();
            } else {
                continue;
            }
            // sizeHint gives the width the text needs on one line, so a control narrower than that
            // clips its text.
            if (w->width() < needed)
                problems << name(w) + QStringLiteral(": \"") + text + QStringLiteral("\" is narrower than its text");
            // right() is the last pixel column, x + width - 1. With a parent 509 wide, a caption
            // reaching column 507 is reported, which keeps a two-pixel margin.
            if (w->geometry().right() >= parent->width() - 2)
                problems << name(w) + QStringLiteral(": \"") + text + QStringLiteral("\" runs past its window");
            // Only direct children of the same parent are compared, so both geometries are in one
            // coordinate system.
            for (QWidget *sibling : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                // Frames, other windows and the line boxes of other labels do
                // not hide text; controls do.
                if (sibling == w || sibling->isHidden() || sibling->isWindow() || qobject_cast<ShapeWidget *>(sibling)
                    || qobject_cast<QLabel *>(sibling))
                    continue;
                if (sibling->geometry().intersects(w->geometry()))
                    problems << name(w) + QStringLiteral(": \"") + text + QStringLiteral("\" runs into ")
                            + name(sibling);
            }
        }
        for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i))
                    continue;
                // The tab's rectangle is compared with the advance of its full text in the tab
                // bar's own font. A narrower tab cannot show the text whole.
                const int needed = tabs->tabBar()->fontMetrics().horizontalAdvance(tabs->tabText(i));
                if (tabs->tabBar()->tabRect(i).width() < needed)
                    problems << QStringLiteral("tab \"") + tabs->tabText(i) + QStringLiteral("\" is shortened");
            }
        }
        return problems;
    }

    void expectEverythingFits(const char *language)
    {
        SCOPED_TRACE(language);
        auto *options = qobject_cast<TFSoftOptions *>(mainForm->dialog(Dialog::TFSoftOptions));
        options->show();
        QStringList problems = cutOff(mainForm.get());
        // Only the language and connection pages are walked. Making a page current is what lets
        // cutOff see its controls.
        for (QWidget *page : { options->TS_Language, options->TS_Con_Options }) {
            options->PC_Options->setCurrentWidget(page);
            problems += cutOff(options);
        }
        options->hide();
        for (Dialog id : { Dialog::TFNew_Project, Dialog::TFOpenConf, Dialog::TFAbout }) {
            QDialog *dialog = mainForm->dialog(id);
            dialog->show();
            problems += cutOff(dialog);
            dialog->hide();
        }
        // The register map's live view: its buttons and its two dialogs.
        auto *map = qobject_cast<TFRegisterMap *>(mainForm->dialog(Dialog::TFRegisterMap));
        // Naming the element type lets pointers of different dialog classes share one list.
        for (QDialog *dialog : std::initializer_list<QDialog *> { map, map->connectDialog, map->writeDialog }) {
            dialog->show();
            problems += cutOff(dialog);
            dialog->hide();
        }
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
};

TEST_F(ItalianFitTest, EveryCaptionFitsInItalian)
{
    startIn("Italiano");
    EXPECT_EQ(mainForm->Btn_New->text(), QStringLiteral("Nuova configurazione"));
    // The longest texts of the options dialog are on screen too.
    auto *options = qobject_cast<TFSoftOptions *>(mainForm->dialog(Dialog::TFSoftOptions));
    options->show();
    options->PC_Options->setCurrentWidget(options->TS_Con_Options);
    options->CB_En_Con->setChecked(true);
    options->CB_Update->setChecked(true);
    // Update_CheckBox applies both ticks to the dependent controls, so the check button, which
    // needs both, takes the click.
    options->Update_CheckBox();
    QTest::mouseClick(options->Btn_Check_Update, Qt::LeftButton);
    // A reply with a much higher version brings up the new-version message, the longest text on
    // the connection page.
    http.answer("VER. 9.999");
    EXPECT_EQ(options->LL_Check_Update->text().contains(QStringLiteral("Nuova versione disponibile")), true);
    EXPECT_LE(options->LL_Check_Update->geometry().right(), options->TS_Con_Options->width());
    options->hide();
    expectEverythingFits("Italiano");
    // The longer of the configuration line's two states stays inside its frame.
    EXPECT_EQ(
        mainForm->L_Name_Conf_L2->text(), QStringLiteral("Usa il Passo 1 per aprire o creare una configurazione"));
    // Both states of the configuration line must end no further right than the right edge of
    // Shape2.
    EXPECT_LE(mainForm->L_Name_Conf->geometry().right(), mainForm->Shape2->geometry().right());
    EXPECT_LE(mainForm->L_Name_Conf_L2->geometry().right(), mainForm->Shape2->geometry().right());
}

TEST_F(ItalianFitTest, EveryCaptionFitsInEnglish)
{
    // English is checked as well, so a caption that fits only in Italian is still reported.
    startIn("English");
    expectEverythingFits("English");
}

} // namespace
