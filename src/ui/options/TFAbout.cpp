/*
 * Builds a fixed-size About dialog whose labels sit at absolute positions with no layout, so each
 * label is sized to its own text. The constructor creates the widgets and the fixed texts.
 * FormShow fills in the product description, the program codes, the version and the build, and
 * moves the build label to follow the version. FormShow runs on every show that the program starts
 * rather than the window system. Both the picture and the underlined address open the maker's home
 * page through the context's URL opener.
 */
#include "options/TFAbout.h"

#include "AppVersion.h"

#include "options/VersionCheck.h"
#include "shell/AppContext.h"
#include "shell/UrlOpener.h"
#include "widgets/AppStyle.h"
#include "widgets/ClickableLabel.h"
#include "widgets/IconPainter.h"
#include "widgets/ImageButton.h"
#include "workspace/MakerSite.h"
#include "workspace/Workspace.h"

#include <QLabel>
#include <QShowEvent>

namespace mw {

namespace {

// Applied in the constructor and again in FormShow, after the labels have been resized to their
// new texts.
constexpr QSize ClientSize(406, 148);

// Labels made without text get their size later, through setLabelText.
QLabel *makeLabel(QWidget *parent, const char *name, int x, int y, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

// adjustSize after each setText lets the label's width follow its text. FormShow relies on this
// when it places L_Build after Label10's real width.
void setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

} // namespace

TFAbout::TFAbout(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("TFAbout"));
    AppStyle::applyWindow(this);
    setWindowIcon(IconPainter::applicationIcon());
    // CustomizeWindowHint keeps only the listed title-bar parts: a title, a system menu and a
    // close button, with no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientSize);
    setWindowTitle(QStringLiteral("About..."));

    Image2 = new ClickableLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(32, 24, 81, 81);
    Image2->setPixmap(IconPainter::pixmap(IconPainter::Icon::Application, 81, devicePixelRatioF()));
    Image2->setFocusPolicy(Qt::NoFocus);
    Image2->setAccessibleName(MakerSite::displayAddress());
    // The picture and the address share one handler, so both open the same page.
    connect(Image2, &ClickableLabel::clicked, this, &TFAbout::Label4Click);

    Label1 = makeLabel(this, "Label1", 128, 24, QStringLiteral("Software Meldwerk "));
    // The bold text is wider than the text measured in makeLabel, so the label is sized again.
    Label1->setFont(AppStyle::boldFont());
    Label1->adjustSize();
    Label2 = makeLabel(this, "Label2", 128, 39);
    Label6 = makeLabel(this, "Label6", 128, 62, QStringLiteral("Software Code : "));
    Label9 = makeLabel(this, "Label9", 240, 62);
    Label3 = makeLabel(this, "Label3", 128, 77, QStringLiteral("Version :"));
    Label10 = makeLabel(this, "Label10", 240, 77);
    L_Build = makeLabel(this, "L_Build", 290, 77);
    AppStyle::makeGrey(L_Build, false);
    Label8 = makeLabel(this, "Label8", 128, 93, QStringLiteral("Document Code :"));
    Label12 = makeLabel(this, "Label12", 240, 93);

    Label4 = new ClickableLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->move(297, 131);
    // Blue text with an underline makes the address read as a link.
    QPalette blue = Label4->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label4->setPalette(blue);
    QFont underlined = Label4->font();
    underlined.setUnderline(true);
    Label4->setFont(underlined);
    setLabelText(Label4, MakerSite::displayAddress());
    Label4->setAccessibleName(MakerSite::displayAddress());
    connect(Label4, &ClickableLabel::clicked, this, &TFAbout::Label4Click);

    LbButton1 = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::Ok, this);
    LbButton1->setObjectName(QStringLiteral("LbButton1"));
    LbButton1->setGeometry(32, 115, 81, 22);
    LbButton1->setText(QStringLiteral("OK"));
    LbButton1->setAccessibleName(QStringLiteral("OK"));
    connect(LbButton1, &QAbstractButton::clicked, this, &QDialog::accept);
}

void TFAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restore. Only a show
    // started by the program refills the texts.
    if (!event->spontaneous())
        FormShow();
}

void TFAbout::FormShow()
{
    setLabelText(Label2, m_context.workspace.ProductDescription);
    setLabelText(Label9, QString::fromLatin1(ProgramIdentity::SoftwareCode));
    setLabelText(Label10, QString::fromLatin1(ProgramIdentity::ProgramVersion));
    setLabelText(L_Build, QStringLiteral("(Meldwerk %1)").arg(mw::appVersion()));
    // Puts the build 6 pixels after the version text, replacing the x of 290 used in the
    // constructor. For example, a version label at x 240 that is 40 wide puts the build at 286.
    L_Build->move(Label10->x() + Label10->width() + 6, Label10->y());
    setLabelText(Label12, QString::fromLatin1(ProgramIdentity::DocumentCode));
    // Re-applied so that label resizing cannot leave the dialog at another size.
    setFixedSize(ClientSize);
    // Focus starts on the only button.
    LbButton1->setFocus();
}

void TFAbout::Label4Click()
{
    // The home page comes from MakerSite rather than from the shown address text.
    m_context.urlOpener.open(MakerSite::homePage());
}

} // namespace mw
