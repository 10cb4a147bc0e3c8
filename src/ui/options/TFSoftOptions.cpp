/*
 * Edits the software options on three tab pages: language, connection and table settings. The
 * constructor builds the pages, wires the controls, sets the tab and keyboard order, and then sets
 * the texts. Each show started by the program runs FormShow. It records the current language,
 * rebuilds the language list from the language folder, opens page 1, and loads the stored values
 * into the check boxes and m_languages. The language page shows up to SlotCount flag-and-name
 * slots per page. Paging and slot clicks go through m_languages, and a confirmed choice reloads
 * the shared strings. The version check is asynchronous: m_checkQuery numbers each request so that
 * stale answers are dropped. OK collects the widget states into a SoftOptionsValues and commits it
 * to the workspace.
 */
#include "options/TFSoftOptions.h"

#include "Text.h"
#include "localization/StringTable.h"
#include "options/VersionCheck.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/Prompter.h"
#include "shell/UrlOpener.h"
#include "widgets/ClickableLabel.h"
#include "widgets/ImageButton.h"
#include "widgets/LanguageButton.h"
#include "workspace/MakerSite.h"
#include "workspace/Workspace.h"

#include <QBitmap>
#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QShowEvent>
#include <QTabWidget>

namespace mw {

namespace {

// Side of each slot's picture, and the largest side a flag is shown at.
constexpr int FlagSide = 48;
// Pictures of slots 1 to 6 (left column, then right column) and their names.
constexpr QPoint PicturePositions[] = { { 24, 40 }, { 26, 94 }, { 24, 148 }, { 254, 40 }, { 254, 94 }, { 254, 148 } };
// Index k matches PicturePositions. For example, slot 1's picture is at (24, 40) and its name at
// (80, 56), 56 to the right and 16 lower.
constexpr QPoint NamePositions[] = { { 80, 56 }, { 80, 110 }, { 80, 164 }, { 310, 56 }, { 310, 110 }, { 310, 164 } };
// A name may run up to the next column, or to the page's right edge.
constexpr int NameRight[] = { 248, 248, 248, 495, 495, 495 };

// Labels are placed absolutely, so each needs adjustSize after a text change.
void fitLabel(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

// The check box is created without text. Set_Lang gives it text and size.
QCheckBox *makeCheckBox(QWidget *page, const char *name, int x, int y)
{
    auto *box = new QCheckBox(page);
    box->setObjectName(QString::fromLatin1(name));
    box->move(x, y);
    return box;
}

// The accessible name follows the visible text, so a language change reaches screen readers too.
void setCheckBoxText(QCheckBox *box, const QString &text)
{
    box->setText(text);
    box->setAccessibleName(text);
    box->adjustSize();
}

// Buttons keep their fixed geometry. Only the text and the accessible name change.
void setButtonText(ImageButton *button, const QString &text)
{
    button->setText(text);
    button->setAccessibleName(text);
}

// The flag as the slot shows it: at most 48 x 48, keeping its proportions. A
// picture framed in one colour (all four corners alike, the centre not) has
// that colour as its transparent background.
QPixmap flagPixmap(const QString &path)
{
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    // The bottom-left pixel is the reference that the other three corners are compared with.
    const QRgb corner = image.pixel(0, bottom);
    if (image.pixel(0, 0) == corner && image.pixel(right, 0) == corner && image.pixel(right, bottom) == corner
        && image.pixel(right / 2, bottom / 2) != corner) {
        // ARGB32 gives the image an alpha channel and a 32-bit layout, so each scan line can be
        // read as QRgb.
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Only the RGB bits are compared, ignoring alpha. Every pixel of the corner
                // colour, inside the flag as well, becomes fully transparent.
                if ((line[x] & 0xFFFFFFu) == (corner & 0xFFFFFFu))
                    line[x] = 0;
            }
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // Flags are only ever shrunk, never enlarged. For example, 64 x 32 becomes 48 x 24, while a 32
    // x 20 flag keeps its size.
    if (pixmap.width() > FlagSide || pixmap.height() > FlagSide)
        pixmap = pixmap.scaled(FlagSide, FlagSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return pixmap;
}

} // namespace

TFSoftOptions::TFSoftOptions(AppContext &context, QWidget *parent)
    : DialogFrame(context, parent)
{
    setObjectName(QStringLiteral("TFSoftOptions"));
    // The dialog's size is 509 x 373. The tab control below uses the same numbers.
    setClientSize(QSize(509, 373), false);
    // Places the OK and Cancel buttons in the button bar.
    placeButtons(16, 134);
    connect(Btn_OK, &QAbstractButton::clicked, this, &TFSoftOptions::Btn_OKClick);

    PC_Options = new QTabWidget(this);
    PC_Options->setObjectName(QStringLiteral("PC_Options"));
    // The tab control fills the height between the title panel and the button bar.
    PC_Options->setGeometry(0, TitleHeight, 509, 373 - TitleHeight - ButtonBarHeight);
    PC_Options->setDocumentMode(false);

    createLanguagePage();
    createConnectionPage();
    createSoftwareSettingsPage();
    // Any click on these boxes makes Update_CheckBox re-derive the enabled states.
    for (QCheckBox *box : { CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size })
        connect(box, &QAbstractButton::clicked, this, &TFSoftOptions::CB_En_ConClick);
    // The pages must exist before they are added and ordered. Set_Lang comes last because it finds
    // the tabs by indexOf.
    addPages();
    orderTabs();

    Set_Lang();
}

void TFSoftOptions::createLanguagePage()
{
    // The page has no parent yet. addTab later gives it to the tab control.
    TS_Language = new QWidget;
    TS_Language->setObjectName(QStringLiteral("TS_Language"));
    L_Sel_Lang = new QLabel(TS_Language);
    L_Sel_Lang->setObjectName(QStringLiteral("L_Sel_Lang"));
    L_Sel_Lang->move(12, 11);
    for (int k = 0; k < SlotCount; ++k)
        createLanguageSlot(k);
    L_Page_Lang = new QLabel(TS_Language);
    L_Page_Lang->setObjectName(QStringLiteral("L_Page_Lang"));
    L_Page_Lang->move(220, 212);
    Btn_Prev = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::Previous, TS_Language);
    Btn_Prev->setObjectName(QStringLiteral("Btn_Prev"));
    Btn_Prev->setGeometry(12, 204, 110, 28);
    Btn_Next = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::Next, TS_Language);
    Btn_Next->setObjectName(QStringLiteral("Btn_Next"));
    Btn_Next->setGeometry(379, 205, 110, 28);
    Btn_Next->setIconOnRight(true);
    // The lambdas pass the button itself, because Btn_NextClick tells the direction by comparing
    // pointers.
    connect(Btn_Prev, &QAbstractButton::clicked, this, [this] { Btn_NextClick(Btn_Prev); });
    connect(Btn_Next, &QAbstractButton::clicked, this, [this] { Btn_NextClick(Btn_Next); });
}

void TFSoftOptions::createLanguageSlot(int k)
{
    auto *picture = new ClickableLabel(TS_Language);
    // Object names are 1-based, I_L1 to I_L6, while the array index is k.
    picture->setObjectName(QStringLiteral("I_L%1").arg(k + 1));
    picture->setGeometry(QRect(PicturePositions[k], QSize(FlagSide, FlagSide)));
    picture->setAlignment(Qt::AlignCenter);
    // The name beside it is the slot's button; the picture is a second
    // way to click it, not a second stop for the keyboard.
    picture->setFocusPolicy(Qt::NoFocus);
    // The picture and the name both call LangClick with their own pointer. slotOf maps either one
    // back to the slot.
    connect(picture, &ClickableLabel::clicked, this, [this, picture] { LangClick(picture); });
    I_L[size_t(k)] = picture;

    auto *name = new LanguageButton(TS_Language);
    name->setObjectName(QStringLiteral("L_L%1").arg(k + 1));
    name->move(NamePositions[k]);
    connect(name, &QAbstractButton::clicked, this, [this, name] { LangClick(name); });
    L_L[size_t(k)] = name;
}

void TFSoftOptions::createConnectionPage()
{
    TS_Con_Options = new QWidget;
    TS_Con_Options->setObjectName(QStringLiteral("TS_Con_Options"));
    CB_En_Con = makeCheckBox(TS_Con_Options, "CB_En_Con", 12, 16);
    CB_Update = makeCheckBox(TS_Con_Options, "CB_Update", 36, 47);
    Btn_Check_Update = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::Web, TS_Con_Options);
    Btn_Check_Update->setObjectName(QStringLiteral("Btn_Check_Update"));
    Btn_Check_Update->setGeometry(36, 78, 204, 28);
    LL_Check_Update = new QLabel(TS_Con_Options);
    LL_Check_Update->setObjectName(QStringLiteral("LL_Check_Update"));
    LL_Check_Update->move(40, 120);
    LL_Check_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Turning off external links sends activation to linkActivated, so the link opens through the
    // context's URL opener.
    LL_Check_Update->setOpenExternalLinks(false);
    // Hidden until a check has answered.
    LL_Check_Update->hide();
    connect(LL_Check_Update, &QLabel::linkActivated, this, &TFSoftOptions::LL_Check_UpdateLinkClick);
    // Shown in the link's place while the check runs.
    PB_Check_Update = new QProgressBar(TS_Con_Options);
    PB_Check_Update->setObjectName(QStringLiteral("PB_Check_Update"));
    PB_Check_Update->setGeometry(40, 120, 200, 12);
    // A range of 0 to 0 makes Qt show an indefinite busy bar.
    PB_Check_Update->setRange(0, 0);
    PB_Check_Update->setTextVisible(false);
    PB_Check_Update->hide();
    connect(Btn_Check_Update, &QAbstractButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
}

void TFSoftOptions::createSoftwareSettingsPage()
{
    TS_Soft_Settings = new QWidget;
    TS_Soft_Settings->setObjectName(QStringLiteral("TS_Soft_Settings"));
    CB_Soft_Set_Jump_Table = makeCheckBox(TS_Soft_Settings, "CB_Soft_Set_Jump_Table", 12, 16);
    CB_DoubleClick_Auto_Size = makeCheckBox(TS_Soft_Settings, "CB_DoubleClick_Auto_Size", 12, 39);
}

void TFSoftOptions::addPages()
{
    // The tabs start without titles. Set_Lang names them.
    PC_Options->addTab(TS_Language, QString());
    PC_Options->addTab(TS_Con_Options, QString());
    PC_Options->addTab(TS_Soft_Settings, QString());
    // The table settings are kept in the settings file but not offered.
    PC_Options->setTabVisible(PC_Options->indexOf(TS_Soft_Settings), false);
}

void TFSoftOptions::orderTabs()
{
    // Keyboard order: the tab bar, the six language names, the previous and next buttons, the
    // connection controls, then OK and Cancel. The pictures are not focusable, so they are not in
    // the chain.
    setTabOrder(PC_Options, L_L[0]);
    for (int k = 1; k < SlotCount; ++k)
        setTabOrder(L_L[size_t(k - 1)], L_L[size_t(k)]);
    setTabOrder(L_L[SlotCount - 1], Btn_Prev);
    setTabOrder(Btn_Prev, Btn_Next);
    setTabOrder(Btn_Next, CB_En_Con);
    setTabOrder(CB_En_Con, CB_Update);
    setTabOrder(CB_Update, Btn_Check_Update);
    setTabOrder(Btn_Check_Update, Btn_OK);
    setTabOrder(Btn_OK, Btn_Cancel);
}

void TFSoftOptions::Set_Lang()
{
    // Runs again after each language change, so every visible text is set here.
    setWindowTitle(m_strings[Text::OptionsSoftwareOptions]);
    setDescription(m_strings[Text::OptionsSoftwareOptions39]);
    PC_Options->setTabText(PC_Options->indexOf(TS_Language), m_strings[Text::OptionsLanguage]);
    PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), m_strings[Text::OptionsConnectionOptions]);
    PC_Options->setTabText(PC_Options->indexOf(TS_Soft_Settings), m_strings[Text::OptionsSoftwareSettings]);
    fitLabel(L_Sel_Lang, m_strings[Text::OptionsSelectedLanguage]);
    // A provisional page text with page number 1. Update_Lang_Page and LangClick replace it with
    // pageText from the chooser.
    fitLabel(L_Page_Lang,
        m_strings[Text::OptionsPage] + QStringLiteral("1") + m_strings[Text::OptionsBlank] + QStringLiteral("1"));
    setButtonText(Btn_Prev, m_strings[Text::OptionsPrevious]);
    setButtonText(Btn_Next, m_strings[Text::OptionsNext]);
    setCheckBoxText(CB_En_Con, m_strings[Text::OptionsEnableInternetConnection]);
    setCheckBoxText(CB_Update, m_strings[Text::OptionsCheckSoftwareUpdateStartProgram]);
    setButtonText(Btn_Check_Update, m_strings[Text::OptionsCheckAvailableUpdate]);
    setButtonText(Btn_OK, m_strings[Text::OptionsOK]);
    setButtonText(Btn_Cancel, m_strings[Text::OptionsCancel]);
    setCheckBoxText(CB_Soft_Set_Jump_Table, m_strings[Text::OptionsJumpIntoNextFieldTables]);
    setCheckBoxText(CB_DoubleClick_Auto_Size, m_strings[Text::OptionsEnableAutoSizeTableColumns]);
}

void TFSoftOptions::showEvent(QShowEvent *event)
{
    DialogFrame::showEvent(event);
    // As in other dialogs, shows started by the window system do not reload the settings.
    if (!event->spontaneous())
        FormShow();
}

void TFSoftOptions::FormShow()
{
    // Set before the list is built, because Create_Lang_List ends in Update_Lang_Page, which asks
    // for selectedText.
    m_languages.Language_In_Use = m_workspace.settings().CurrentLanguage;
    Create_Lang_List();
    // Clears a check result left over from an earlier opening.
    LL_Check_Update->hide();
    PC_Options->setCurrentWidget(TS_Language);
    // Overwrites Language_In_Use again with the value read from the stored options.
    showValues(readSoftOptions(m_workspace));
    // Runs after showValues, because it reads the check states that were just set.
    Update_CheckBox();
}

void TFSoftOptions::showValues(const SoftOptionsValues &values)
{
    m_languages.Language_In_Use = values.language;
    fitLabel(L_Sel_Lang, m_languages.selectedText(m_strings));
    CB_En_Con->setChecked(values.enableInternet);
    CB_Update->setChecked(values.enableUpdate);
    CB_Soft_Set_Jump_Table->setChecked(values.enableJumpFieldTables);
    CB_DoubleClick_Auto_Size->setChecked(values.doubleClickAutoSize);
}

SoftOptionsValues TFSoftOptions::collectValues() const
{
    // The order of the values must match the fields of SoftOptionsValues, the same order
    // showValues reads them in.
    return { m_languages.Language_In_Use, CB_En_Con->isChecked(), CB_Update->isChecked(),
        CB_Soft_Set_Jump_Table->isChecked(), CB_DoubleClick_Auto_Size->isChecked() };
}

void TFSoftOptions::Create_Lang_List()
{
    // The list is rebuilt on every show, so the language folder's current content is used.
    m_languages.Create_Lang_List(m_workspace.LanguageDir);
    Update_Lang_Page(1);
}

void TFSoftOptions::Update_Lang_Page(int Num_Page)
{
    // Show_Page is set first, so the chooser's texts, button states and slots all refer to the new
    // page.
    m_languages.Show_Page = Num_Page;
    fitLabel(L_Sel_Lang, m_languages.selectedText(m_strings));
    fitLabel(L_Page_Lang, m_languages.pageText(m_strings));
    Btn_Prev->setVisible(m_languages.previousShown());
    Btn_Next->setVisible(m_languages.nextShown());

    const QList<LanguageSlot> shown = m_languages.pageSlots();
    for (int k = 0; k < SlotCount; ++k) {
        // Slots past the languages on this page are hidden. For example, a page with two languages
        // hides slots 2 to 5 (0-based).
        if (k >= shown.size()) {
            I_L[size_t(k)]->hide();
            L_L[size_t(k)]->hide();
            continue;
        }
        const LanguageSlot &slot = shown.at(k);
        // The width a name may use is its right limit minus its x. For example, slot 0 gets 248 -
        // 80 = 168 and slot 3 gets 495 - 310 = 185.
        L_L[size_t(k)]->setLanguage(slot.name, NameRight[k] - NamePositions[k].x());
        L_L[size_t(k)]->show();
        I_L[size_t(k)]->setAccessibleName(slot.name);
        showSlotPicture(k, slot.flagPath);
    }
}

void TFSoftOptions::showSlotPicture(int slot, const QString &path)
{
    ClickableLabel *picture = I_L[size_t(slot)];
    // A picture that does not load is treated like a missing one: the name alone.
    const QPixmap pixmap = path.isEmpty() ? QPixmap() : flagPixmap(path);
    picture->setPixmap(pixmap);
    // Without a picture, the slot shows only its name.
    picture->setVisible(!pixmap.isNull());
}

void TFSoftOptions::Btn_NextClick(QObject *sender)
{
    // Any other sender leaves the page unchanged, and the redraw still runs.
    if (sender == Btn_Next)
        m_languages.nextPage();
    else if (sender == Btn_Prev)
        m_languages.previousPage();
    Update_Lang_Page(m_languages.Show_Page);
}

int TFSoftOptions::slotOf(QObject *sender) const
{
    for (int k = 0; k < SlotCount; ++k) {
        // A picture and a name of the same slot map to the same 1-based number.
        if (sender == I_L[size_t(k)] || sender == L_L[size_t(k)])
            return k + 1;
    }
    // Returned for any object that is not a slot's picture or name.
    return 0;
}

void TFSoftOptions::LangClick(QObject *sender)
{
    const QString language = m_languages.languageOfSlot(slotOf(sender));
    // A slot without a language does nothing.
    if (language.isEmpty())
        return;
    // Declining the question leaves the language as it was.
    if (!m_prompter.question(m_languages.changeQuestion(m_strings, language)))
        return;
    m_languages.Language_In_Use = language;
    // The texts are loaded into the context's shared string table.
    loadLanguageTexts(m_context.strings, language, m_workspace.LanguageDir);
    // Every window, this one included, takes the new texts at once.
    if (auto *mainForm = qobject_cast<MainForm *>(parentWidget()))
        mainForm->Change_Language();
    else
        Set_Lang();
    // Set_Lang has just reset both labels to their generic texts, so the chooser's texts are
    // restored here.
    fitLabel(L_Sel_Lang, m_languages.selectedText(m_strings));
    fitLabel(L_Page_Lang, m_languages.pageText(m_strings));
}

void TFSoftOptions::Update_CheckBox()
{
    // The qualified name reaches the free function that derives the enabled states from the two
    // check states. The member of the same name would hide it.
    const ConnectionControls controls = mw::Update_CheckBox(CB_En_Con->isChecked(), CB_Update->isChecked());
    CB_Update->setEnabled(controls.updateEnabled);
    // While a check is running, the check button stays disabled whatever the boxes say.
    Btn_Check_Update->setEnabled(controls.checkEnabled && !m_checking);
}

void TFSoftOptions::CB_En_ConClick()
{
    Update_CheckBox();
}

void TFSoftOptions::setChecking(bool checking)
{
    m_checking = checking;
    // The progress bar takes the link's place while the check runs, and disappears when it ends.
    PB_Check_Update->setVisible(checking);
    if (checking) {
        LL_Check_Update->hide();
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
    // Re-derives the button's enabled state from the new m_checking.
    Update_CheckBox();
}

void TFSoftOptions::Btn_Check_UpdateClick()
{
    if (m_checking)
        return;
    // Each start gets a new number. The callback below compares it with m_checkQuery, which done()
    // also increments.
    const int query = ++m_checkQuery;
    setChecking(true);
    Check_Version(m_context.http, m_workspace.SoftwareCode, this, [this, query](bool newer) {
        if (query != m_checkQuery)
            return;
        setChecking(false);
        if (newer) {
            // The URL is fully encoded and then HTML-escaped, and the translated text is escaped,
            // so neither can break the anchor's markup.
            LL_Check_Update->setTextFormat(Qt::RichText);
            LL_Check_Update->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                         .arg(MakerSite::downloadPage().toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                             m_strings[Text::OptionsNewVersionAvailableClickHere].toHtmlEscaped()));
            LL_Check_Update->setAccessibleName(m_strings[Text::OptionsNewVersionAvailableClickHere]);
        } else {
            // Plain text shows any markup in the translated string literally.
            LL_Check_Update->setTextFormat(Qt::PlainText);
            LL_Check_Update->setText(m_strings[Text::OptionsNoUpdateAvailable]);
            LL_Check_Update->setAccessibleName(m_strings[Text::OptionsNoUpdateAvailable]);
        }
        LL_Check_Update->adjustSize();
        LL_Check_Update->show();
    });
}

void TFSoftOptions::LL_Check_UpdateLinkClick(const QString &link)
{
    // The link is the href built in Btn_Check_UpdateClick.
    m_context.urlOpener.open(QUrl(link));
}

void TFSoftOptions::Btn_OKClick()
{
    // The main window then saves the settings and sets its update timer.
    commitSoftOptions(collectValues(), m_workspace);
    // Accepting after the commit leads through done(), which also drops any running check.
    accept();
}

void TFSoftOptions::done(int result)
{
    // A check still running when the dialog closes is forgotten.
    ++m_checkQuery;
    // Resets the progress bar, the cursor and the button state, so a later show starts clean.
    if (m_checking)
        setChecking(false);
    DialogFrame::done(result);
}

} // namespace mw
