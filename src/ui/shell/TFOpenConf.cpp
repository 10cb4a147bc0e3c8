/*
 * Implements the dialog that opens an existing configuration, chosen from the folder names under
 * the workspace's projects directory. Each show started by the program reloads those names into
 * m_sl and refills the list. It then preselects the open configuration, or the first entry when
 * the open one is not found. m_nameConf follows the current row through ListBox1Click; OK or an
 * activated item accepts the dialog with the name left in m_nameConf.
 */
#include "shell/TFOpenConf.h"
#include "Text.h"

#include "localization/StringTable.h"
#include "widgets/ImageButton.h"
#include "workspace/ProjectFolders.h"
#include "workspace/Workspace.h"

#include <QLabel>
#include <QListWidget>
#include <QShowEvent>

namespace mw {

namespace {

// The list's distances to the four edges at the starting size (377 x 351,
// list at 16, 94, 345 x 211); they hold whatever size the user gives the dialog.
constexpr int ListLeft = 16;
constexpr int ListTop = 94;
constexpr int ListRight = 16;
// These follow from the starting size: 351 - 94 - 211 = 46 below the list, and 377 - 16 - 345 = 16
// to its right.
constexpr int ListBottom = 46;

} // namespace

TFOpenConf::TFOpenConf(AppContext &context, QWidget *parent)
    : DialogFrame(context, parent)
{
    setObjectName(QStringLiteral("TFOpenConf"));
    setClientSize(QSize(377, 351), true, QSize(300, 240));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(16, 70);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setSortingEnabled(false);
    ListBox1->setUniformItemSizes(true);
    // The list takes its geometry from the current dialog size, so setClientSize has to run before
    // this.
    layoutClient();

    placeButtons(133, 251);
    connect(Btn_OK, &QAbstractButton::clicked, this, &QDialog::accept);
    // Any change of the current row, by mouse or keys, updates m_nameConf.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Click(); });
    // A double click or Enter on a name opens it at once.
    connect(ListBox1, &QListWidget::itemActivated, this, [this] {
        ListBox1Click();
        accept();
    });

    Set_Lang();
}

void TFOpenConf::Set_Lang()
{
    setWindowTitle(m_strings[Text::OpenConfOpenConfiguration]);
    setDescription(m_strings[Text::OpenConfOpenExistingConfiguration]);
    Label1->setText(m_strings[Text::OpenConfListAvaliableConfigurations]);
    Label1->adjustSize();
    Btn_OK->setText(m_strings[Text::OpenConfOK]);
    Btn_Cancel->setText(m_strings[Text::OpenConfCancel]);
    ListBox1->setToolTip(m_strings[Text::OpenConfSelectFromThisListConfiguration]);
    ListBox1->setAccessibleName(m_strings[Text::OpenConfListAvaliableConfigurations]);
    ListBox1->setAccessibleDescription(m_strings[Text::OpenConfSelectFromThisListConfiguration]);
    Btn_OK->setHint(m_strings[Text::OpenConfConfirmConfigurationOpen]);
    Btn_Cancel->setHint(m_strings[Text::OpenConfExitWithoutOpenConfiguration]);
}

void TFOpenConf::layoutClient()
{
    // At the starting size this gives x 16, y 94, width 377 - 32 = 345 and height 351 - 140 = 211.
    ListBox1->setGeometry(ListLeft, ListTop, width() - ListLeft - ListRight, height() - ListTop - ListBottom);
}

void TFOpenConf::Load_Existing_Configuration()
{
    m_sl = ProjectFolders::list(m_workspace.ProjectsDir);
}

int TFOpenConf::Search_Open_Conf(const QString &name) const
{
    return ProjectFolders::search(m_sl, name);
}

void TFOpenConf::FormShow()
{
    Load_Existing_Configuration();
    {
        // Signals are blocked while the list is refilled, because clear and addItems move the
        // current row and would run ListBox1Click on rows that exist only for a moment.
        const QSignalBlocker quiet(ListBox1);
        ListBox1->clear();
        ListBox1->addItems(m_sl);
    }
    int index = Search_Open_Conf(m_workspace.openProjectFolderName());
    // When the open configuration is not in the list, the first entry is taken; an empty list
    // leaves index at -1 and empties m_nameConf.
    if (index < 0 && !m_sl.isEmpty())
        index = 0;
    if (index >= 0) {
        ListBox1->setCurrentRow(index);
        ListBox1->scrollToItem(ListBox1->item(index));
        // m_nameConf is set directly, so it matches the preselected row whether or not a row
        // change was signalled.
        m_nameConf = m_sl[index];
    } else {
        m_nameConf.clear();
    }
    ListBox1->setFocus();
}

void TFOpenConf::ListBox1Click()
{
    // With no current item, m_nameConf keeps its previous value.
    if (QListWidgetItem *item = ListBox1->currentItem())
        m_nameConf = item->text();
}

void TFOpenConf::showEvent(QShowEvent *event)
{
    DialogFrame::showEvent(event);
    // A spontaneous show, one coming from the window system, keeps the list and selection as they
    // were.
    if (!event->spontaneous())
        FormShow();
}

} // namespace mw
