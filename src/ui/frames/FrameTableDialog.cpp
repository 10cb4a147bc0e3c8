#include "frames/FrameTableDialog.h"

#include "AppError.h"
#include "dbc/TFImportDbc.h"
#include "frames/FrameGridModel.h"
#include "frames/RowClipboard.h"
#include "frames/RowProcedures.h"
#include "frames/TextGridView.h"
#include "localization/StringTable.h"
#include "shell/AppContext.h"
#include "shell/ImageButton.h"
#include "shell/Prompter.h"
#include "workspace/Workspace.h"

#include <QHeaderView>
#include <QLabel>

namespace mw {

namespace {

constexpr int ButtonLeft = 8;
constexpr int ButtonStep = DialogFrame::ButtonWidth + 8;

ImageButton *rowButton(const char *name, QWidget *parent)
{
    auto *button = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::None, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

FrameTableDialog::FrameTableDialog(AppContext &context, const FrameLayout &layout, const char *name, QWidget *parent)
    : DialogFrame(context, parent)
    , m_table(layout)
{
    setObjectName(QLatin1String(name));
    setClientSize(layout.clientSize, false);

    ASG = new TextGridView(this);
    ASG->setObjectName(QStringLiteral("ASG"));
    m_model = new FrameGridModel(m_table.grid(), this);
    if (const int type = layout.column(FrameField::Type); type > 0)
        m_model->setListItems(type, { FrameType11, FrameType29 });
    ASG->setModel(m_model);
    for (int c = 0; c < layout.columns.size(); ++c)
        ASG->setColumnWidth(c, layout.columns[c].width);
    const int tableHeight = layout.clientSize.height() - TitleHeight - ButtonBarHeight;
    ASG->setGeometry(0, TitleHeight, layout.clientSize.width(), tableHeight);

    placeButtons(ButtonLeft, ButtonLeft + ButtonStep);
    Btn_DelRow = rowButton("Btn_DelRow", P_Button);
    Btn_InsRow = rowButton("Btn_InsRow", P_Button);
    QList<ImageButton *> rowButtons { Btn_DelRow, Btn_InsRow };
    if (layout.hasRowClipboard()) {
        Btn_CopyRow = rowButton("Btn_CopyRow", P_Button);
        Btn_PasteRow = rowButton("Btn_PasteRow", P_Button);
        rowButtons << Btn_CopyRow << Btn_PasteRow;
        connect(Btn_CopyRow, &QAbstractButton::clicked, this, &FrameTableDialog::Btn_CopyRowClick);
        connect(Btn_PasteRow, &QAbstractButton::clicked, this, &FrameTableDialog::Btn_PasteRowClick);
    }
    Btn_Import_DBC = rowButton("Btn_Import_DBC", P_Button);
    rowButtons << Btn_Import_DBC;
    connect(Btn_Import_DBC, &QAbstractButton::clicked, this, &FrameTableDialog::Btn_Import_DBCClick);
    for (int i = 0; i < rowButtons.size(); ++i)
        rowButtons[i]->setGeometry(ButtonLeft + (i + 2) * ButtonStep, ButtonTop, ButtonWidth, ButtonHeight);
    connect(Btn_OK, &QAbstractButton::clicked, this, &FrameTableDialog::Btn_OKClick);
    connect(Btn_DelRow, &QAbstractButton::clicked, this, &FrameTableDialog::Btn_DelRowClick);
    connect(Btn_InsRow, &QAbstractButton::clicked, this, &FrameTableDialog::Btn_InsRowClick);

    // The table first, then the buttons left to right.
    setTabOrder(ASG, Btn_OK);
    setTabOrder(Btn_OK, Btn_Cancel);
    QWidget *previous = Btn_Cancel;
    for (ImageButton *button : rowButtons) {
        setTabOrder(previous, button);
        previous = button;
    }

    Set_Lang();
}

void FrameTableDialog::Set_Lang()
{
    const FrameLayout &l = layout();
    setWindowTitle(m_strings[l.windowTitle]);
    setDescription(m_strings[l.description]);
    Btn_OK->setText(m_strings[l.ok]);
    Btn_Cancel->setText(m_strings[l.cancel]);
    Btn_DelRow->setText(m_strings[l.deleteRow]);
    Btn_InsRow->setText(m_strings[l.insertRow]);
    if (Btn_CopyRow) {
        Btn_CopyRow->setText(m_strings[l.copyRow]);
        Btn_PasteRow->setText(m_strings[l.pasteRow]);
    }
    // Not one of the translated texts: their table is fixed in size.
    Btn_Import_DBC->setText(QStringLiteral("Import DBC..."));
    Btn_Import_DBC->setAccessibleName(Btn_Import_DBC->text());
    for (int c = 0; c < l.columns.size(); ++c)
        m_table.grid().setCell(0, c, m_strings[l.columns[c].title]);
    m_model->titlesChanged();
    ASG->setAccessibleName(m_strings[l.description]);
}

QString FrameTableDialog::frameFile() const
{
    return layout().direction == FrameDirection::Receive ? m_workspace.RCobDefFile() : m_workspace.TCobDefFile();
}

QString FrameTableDialog::mappingFile() const
{
    return layout().direction == FrameDirection::Receive ? m_workspace.RInfoCobFile() : m_workspace.TInfoCobFile();
}

void FrameTableDialog::FormShow()
{
    Do_Copy = false;
    try {
        m_table.open(m_workspace.ParGenFile(), frameFile());
    } catch (...) {
        m_model->gridChanged();
        throw;
    }
    m_model->gridChanged();
    ASG->scrollToTop();
    ASG->setCurrentCell(1, 1);
    ASG->setFocus();
}

int FrameTableDialog::exec()
{
    return execAfter([this] { FormShow(); });
}

bool FrameTableDialog::Controllo_dati()
{
    ASG->commitEdit();
    const FrameCheckResult result = m_table.check();
    if (result.ok)
        return true;
    m_prompter.error(result.message(m_strings));
    // The description selects no cell; putting the cursor on the faulty one
    // is what a user expects and changes nothing in the file.
    ASG->setCurrentCell(result.row, result.column);
    ASG->setFocus();
    return false;
}

void FrameTableDialog::Btn_OKClick()
{
    if (!Controllo_dati())
        return;
    FrameTable::SaveResult saved;
    if (acceptAfter([&] { saved = m_table.save(frameFile(), mappingFile()); }) && saved.mapping.changed)
        m_prompter.information(mappingFollowMessage(saved.mapping, saved.mappingFile));
}

void FrameTableDialog::Btn_Import_DBCClick()
{
    ASG->commitEdit();
    TFImportDbc import(m_context, m_table, m_workspace.ParGenFile(), mappingFile(), this);
    if (import.exec() != QDialog::Accepted)
        return;
    m_model->gridChanged();
    if (!import.appendedRows().isEmpty())
        ASG->setCurrentCell(import.appendedRows().first(), 1);
    ASG->setFocus();
}

void FrameTableDialog::afterRowChange(int row)
{
    m_model->gridChanged();
    ASG->setCurrentCell(row, ASG->currentGridColumn());
    ASG->setFocus();
}

void FrameTableDialog::Btn_DelRowClick()
{
    ASG->commitEdit();
    const int row = ASG->currentGridRow();
    if (!m_prompter.question(m_strings[layout().deleteQuestion] + QString::number(row)))
        return;
    Delete_Row(row, m_table.grid());
    afterRowChange(row);
}

void FrameTableDialog::Btn_InsRowClick()
{
    ASG->commitEdit();
    const int row = ASG->currentGridRow();
    Insert_Row(row, m_table.grid(), false);
    afterRowChange(row);
}

void FrameTableDialog::Btn_CopyRowClick()
{
    ASG->commitEdit();
    Copy_Row(m_table.grid(), ASG->currentGridRow(), m_context.rowClipboard);
    Do_Copy = true;
}

void FrameTableDialog::Btn_PasteRowClick()
{
    ASG->commitEdit();
    const int row = ASG->currentGridRow();
    const PastePrompts prompts { [this](int text) { m_prompter.error(m_strings[text]); },
        [this](int text) { return m_prompter.question(m_strings[text]); } };
    if (Paste_Row(m_table.grid(), row, Do_Copy, m_context.rowClipboard, prompts) == PasteResult::Pasted)
        afterRowChange(row);
}

TFReceiveCANFrames_A::TFReceiveCANFrames_A(AppContext &context, QWidget *parent)
    : FrameTableDialog(
        context, FrameLayout::of(FrameDirection::Receive, FrameVariant::Basic), "TFReceiveCANFrames_A", parent)
{
}

TFReceiveCANFrames_K::TFReceiveCANFrames_K(AppContext &context, QWidget *parent)
    : FrameTableDialog(
        context, FrameLayout::of(FrameDirection::Receive, FrameVariant::Extended), "TFReceiveCANFrames_K", parent)
{
}

TFTransmitCANFrames_A::TFTransmitCANFrames_A(AppContext &context, QWidget *parent)
    : FrameTableDialog(
        context, FrameLayout::of(FrameDirection::Transmit, FrameVariant::Basic), "TFTransmitCANFrames_A", parent)
{
}

TFTransmitCANFrames_K::TFTransmitCANFrames_K(AppContext &context, QWidget *parent)
    : FrameTableDialog(
        context, FrameLayout::of(FrameDirection::Transmit, FrameVariant::Extended), "TFTransmitCANFrames_K", parent)
{
}

} // namespace mw
