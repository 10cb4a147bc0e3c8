/*
 * Opens the About dialog from the main form. A table checks its fixed size, the position and text
 * of each label and that each fits the width, and a separate check covers the build label against
 * the app version. Clicking the link label and the image each open the home page once through the
 * fixture's URL opener, and the OK button accepts the dialog.
 */
#include "AppVersion.h"
#include "ui/support/ShellFixture.h"

#include "options/TFAbout.h"
#include "widgets/ClickableLabel.h"
#include "widgets/ImageButton.h"

#include <QLabel>
#include <QTest>

using namespace mw;
using namespace mw::test;

namespace {

class AboutTest : public ShellFixture { };

TEST_F(AboutTest, FixedTextsAndBothLinksToTheHomePage)
{
    start();
    auto *about = qobject_cast<TFAbout *>(mainForm->dialog(Dialog::TFAbout));
    ASSERT_NE(about, nullptr);
    whenModal(about, [&] {
        EXPECT_EQ(about->size(), QSize(406, 148));
        EXPECT_EQ(about->windowTitle(), QStringLiteral("About..."));
        // Each entry pairs a label with the top-left position and exact Latin-1 text it must have.
        const struct {
            QLabel *label;
            QPoint pos;
            const char *text;
        } labels[] = {
            { about->Label1, { 128, 24 }, "Software Meldwerk " },
            { about->Label2, { 128, 39 }, "CAN / Modbus RTU Slave - Converter" },
            { about->Label6, { 128, 62 }, "Software Code : " },
            { about->Label9, { 240, 62 }, "DE41830" },
            { about->Label3, { 128, 77 }, "Version :" },
            { about->Label10, { 240, 77 }, "2.001" },
            { about->Label8, { 128, 93 }, "Document Code :" },
            { about->Label12, { 240, 93 }, "MN41830" },
            { about->Label4, { 297, 131 }, "www.tellvane.com" },
        };
        for (const auto &l : labels) {
            EXPECT_EQ(l.label->pos(), l.pos) << l.text;
            EXPECT_EQ(l.label->text(), QString::fromLatin1(l.text));
            // The right edge is checked against the dialog's width so that no text is clipped.
            EXPECT_LE(l.label->geometry().right(), about->width()) << l.text << " fits";
        }
        EXPECT_TRUE(about->L_Build->text().contains(mw::appVersion()));
        EXPECT_LE(about->L_Build->geometry().right(), about->width());
        EXPECT_EQ(about->Image2->geometry(), QRect(32, 24, 81, 81));
        EXPECT_EQ(about->LbButton1->geometry(), QRect(32, 115, 81, 22));
        EXPECT_EQ(about->LbButton1->accessibleName(), QStringLiteral("OK"));

        // Both the link text and the image are clickable and must each open the same page. The OK
        // button then closes the dialog as accepted.
        QTest::mouseClick(about->Label4, Qt::LeftButton);
        QTest::mouseClick(about->Image2, Qt::LeftButton);
        QTest::mouseClick(about->LbButton1, Qt::LeftButton);
    });
    QTest::mouseClick(mainForm->Btn_Info, Qt::LeftButton);
    EXPECT_EQ(about->result(), QDialog::Accepted);
    const QUrl home(QStringLiteral("https://www.tellvane.com/HOME/default.asp?frompg=DE41830"));
    // Two entries, one per click, prove that each clickable opened the page exactly once.
    EXPECT_EQ(urlOpener.opened, QList<QUrl>({ home, home }));
}

} // namespace
