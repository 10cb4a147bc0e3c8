/*
 * Builds the mapping dialog's controls at fixed pixel positions, wires them to a MappingEditor and
 * mirrors the editor's state back into them. Each user action goes to the editor first, and
 * showState() then rewrites the lists, the index field and the byte drop-downs from the editor.
 * While that rewrite runs, m_showing is set, so the change signals the controls emit do not reach
 * the editor a second time. Register changes from the edit buttons and the CSV import become undo
 * steps that hold whole register snapshots from before and after the change. FormShow loads the
 * chosen side's files before the window opens, and OK saves the frame list to that side's info Cob
 * file.
 */
#include "mapping/MappingDialog.h"

#include "AppError.h"
#include "frames/MappingSources.h"
#include "io/FileIO.h"
#include "localization/StringTable.h"
#include "mapping/MappingFile.h"
#include "shell/Prompter.h"
#include "shell/UndoStep.h"
#include "widgets/AppStyle.h"
#include "widgets/FindBar.h"
#include "widgets/ImageButton.h"
#include "workspace/Workspace.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QUndoStack>

namespace mw {

namespace {

// Frame items are "Cob-ID <tab> type"; the type starts at a fixed offset so
// that it lines up under the "Type" of the caption above the list.
class TabStopDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Pixel offset of the type from the start of the item's text. Set_Lang replaces this starting
    // value with one measured from the caption, never below 40.
    int tabStop = 100;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The text is read and then cleared before the style draws, so the style paints
        // background, selection and focus without text; the text is then drawn here in two parts.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget *widget = opt.widget;
        // Without a widget there is no style, and only the text is drawn.
        QStyle *style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const qsizetype tab = text.indexOf(u'\t');
        // A 2-pixel margin on each side; Set_Lang subtracts the same 2 when it computes the tab
        // stop.
        const QRect box = opt.rect.adjusted(2, 0, -2, 0);
        // Saving and restoring keeps this font and pen from carrying over to whatever the painter
        // draws next.
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(
            QPalette::Normal, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        if (tab < 0) {
            painter->drawText(box, flags, text);
        } else {
            // Like a tab, a Cob-ID wider than the stop pushes the type to the right
            // instead of being cut.
            const QString cobId = text.left(tab);
            const int cobIdWidth = opt.fontMetrics.horizontalAdvance(cobId);
            // With tabStop 100, a Cob-ID 60 pixels wide fits (64 <= 100) and the type starts at
            // 100. One 98 pixels wide does not fit (102 > 100), so the type starts at 98 plus the
            // width of two spaces.
            const int typeLeft = cobIdWidth + 4 <= tabStop
                ? tabStop
                : cobIdWidth + opt.fontMetrics.horizontalAdvance(QStringLiteral("  "));
            painter->drawText(box, flags, cobId);
            // The type gets the rest of the box; max keeps the width from going negative when
            // typeLeft lies past the box's right edge.
            const QRect second(box.left() + typeLeft, box.top(), std::max(0, box.width() - typeLeft), box.height());
            painter->drawText(
                second, flags, opt.fontMetrics.elidedText(text.mid(tab + 1), Qt::ElideRight, second.width()));
        }
        painter->restore();
    }
};

// Labels are only placed here; setCaption sizes them once their text is known.
QLabel *makeLabel(QWidget *parent, const char *name, int x, int y)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->move(x, y);
    return label;
}

void setCaption(QLabel *label, const QString &text)
{
    label->setText(text);
    // Each language gives the label another width, so it is refitted on every text change.
    label->adjustSize();
}

void makeGreen(QWidget *field)
{
    // The input fields stand out in light green.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, QColor(214, 245, 206));
    palette.setColor(QPalette::Button, QColor(214, 245, 206));
    field->setPalette(palette);
}

// A caption in two lines is one sentence; assistive technology reads it whole.
QString sentence(const QString &first, const QString &second)
{
    // Trimming each half and then the whole avoids doubled or trailing spaces; "A " and "" give
    // "A".
    return (first.trimmed() + u' ' + second.trimmed()).trimmed();
}

ImageButton *makeButton(QWidget *parent, const char *name, int x, int y, int width)
{
    auto *button = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::None, parent);
    button->setObjectName(QLatin1String(name));
    // Every button made here gets the dialog's common button height.
    button->setGeometry(x, y, width, DialogFrame::ButtonHeight);
    return button;
}

// Replaces the items of a list only when they changed, so that a long list
// keeps its scroll position while the user works in it.
void showItems(QListWidget *list, const QStringList &items, int current)
{
    // Compares the count first, then each text; the loop stops at the first difference.
    bool same = list->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = list->item(i)->text() == items[i];
    if (!same) {
        list->clear();
        list->addItems(items);
    }
    // An out-of-range index, including -1, leaves no row current and nothing selected.
    if (current >= 0 && current < list->count()) {
        list->setCurrentRow(current);
    } else {
        list->setCurrentRow(-1);
        list->clearSelection();
    }
}

// Left edges of the three columns, the right column's width and the y of the caption row. Each
// two-line caption uses y and y + 16, and its control starts at y + 32.
constexpr int LeftX = 16;
constexpr int MiddleX = 229;
constexpr int RightX = 423;
constexpr int RightWidth = 190;
constexpr int CaptionY = 76;

// A drop-down of the frame's bytes in the right column.
QComboBox *makeByteList(QWidget *parent, const char *name, int y)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(RightX, y, RightWidth, 21);
    list->setMaxVisibleItems(9);
    makeGreen(list);
    return list;
}

} // namespace

MappingDialog::MappingDialog(Direction side, AppContext &context, QWidget *parent)
    : DialogFrame(context, parent)
    , m_editor(side)
    , m_texts(mappingTexts(side))
{
    setClientSize(QSize(629, 496), false);

    // Created left to right, top to bottom; the find bar last.
    createFrameList();
    createRegisterList();
    createRegisterFields(side);
    createEditButtons();
    createButtonBar();
    connectControls();
    createEditActions();
    orderTabs();

    Set_Lang();
}

void MappingDialog::createFrameList()
{
    L_CAN_Frame_Desc1 = makeLabel(this, "L_CAN_Frame_Desc1", LeftX, CaptionY);
    L_CAN_Frame_Desc2 = makeLabel(this, "L_CAN_Frame_Desc2", LeftX, CaptionY + 16);
    LB_CAN_Frames = new QListWidget(this);
    LB_CAN_Frames->setObjectName(QStringLiteral("LB_CAN_Frames"));
    LB_CAN_Frames->setGeometry(LeftX, CaptionY + 32, 201, 342);
    // Parented to the list, so it is freed with it; Set_Lang finds it again through itemDelegate()
    // to set the tab stop.
    auto *tabs = new TabStopDelegate(LB_CAN_Frames);
    LB_CAN_Frames->setItemDelegate(tabs);
}

void MappingDialog::createRegisterList()
{
    L_Mod_Reg_Desc1 = makeLabel(this, "L_Mod_Reg_Desc1", MiddleX, CaptionY);
    L_Mod_Reg_Desc2 = makeLabel(this, "L_Mod_Reg_Desc2", MiddleX, CaptionY + 16);
    LB_Modbus_Regs = new QListWidget(this);
    LB_Modbus_Regs->setObjectName(QStringLiteral("LB_Modbus_Regs"));
    LB_Modbus_Regs->setGeometry(MiddleX, CaptionY + 32, 178, 342);
}

void MappingDialog::createRegisterFields(Direction side)
{
    L_Mod_Ind_Desc1 = makeLabel(this, "L_Mod_Ind_Desc1", RightX, CaptionY);
    L_Mod_Ind_Desc2 = makeLabel(this, "L_Mod_Ind_Desc2", RightX, CaptionY + 16);
    E_Index_Modbus = new QLineEdit(this);
    E_Index_Modbus->setObjectName(QStringLiteral("E_Index_Modbus"));
    E_Index_Modbus->setGeometry(RightX, CaptionY + 32, RightWidth, 21);
    makeGreen(E_Index_Modbus);

    L_High_Part_Desc1 = makeLabel(this, "L_High_Part_Desc1", RightX, 140);
    L_High_Part_Desc2 = makeLabel(this, "L_High_Part_Desc2", RightX, 156);
    CB_Byte_High_Part = makeByteList(this, "CB_Byte_High_Part", 172);
    L_Low_Part_Desc1 = makeLabel(this, "L_Low_Part_Desc1", RightX, 204);
    L_Low_Part_Desc2 = makeLabel(this, "L_Low_Part_Desc2", RightX, 220);
    CB_Byte_Low_Part = makeByteList(this, "CB_Byte_Low_Part", 236);
    // Only the transmit side builds the write-trigger label and drop-down; everywhere else these
    // pointers are tested for null before use.
    if (side == Direction::Transmit) {
        L_Send_on_Write = makeLabel(this, "L_Send_on_Write", RightX, 268);
        CB_SendCAN_OnModWrite = makeByteList(this, "CB_SendCAN_OnModWrite", 284);
    }
}

void MappingDialog::createEditButtons()
{
    // Two buttons and a 6-pixel gap fill the right column: (190 - 6) / 2 = 92 each, and the second
    // starts at RightX + 98.
    const int half = (RightWidth - 6) / 2;
    Btn_Create = makeButton(this, "Btn_Create", RightX, 322, half);
    Btn_Modify = makeButton(this, "Btn_Modify", RightX + half + 6, 322, half);
    Btn_Delete = makeButton(this, "Btn_Delete", RightX, 356, half);
    Btn_Copy = makeButton(this, "Btn_Copy", RightX, 390, half);
    Btn_Paste = makeButton(this, "Btn_Paste", RightX + half + 6, 390, half);
}

void MappingDialog::createButtonBar()
{
    placeButtons(LeftX, LeftX + ButtonWidth + 6);
    // Import is right-aligned in the 629-pixel client. Export sits one button width and a 6-pixel
    // gap to its left.
    Btn_Import = makeButton(P_Button, "Btn_Import", 629 - LeftX - ButtonWidth, ButtonTop, ButtonWidth);
    Btn_Export = makeButton(P_Button, "Btn_Export", 629 - LeftX - 2 * ButtonWidth - 6, ButtonTop, ButtonWidth);
}

void MappingDialog::connectControls()
{
    // currentRowChanged also fires when showState moves the row, hence the m_showing test.
    // itemClicked covers a click on the row that is already current, which changes no row.
    connect(LB_CAN_Frames, &QListWidget::currentRowChanged, this, [this] {
        if (!m_showing)
            LB_CAN_FramesClick();
    });
    connect(LB_CAN_Frames, &QListWidget::itemClicked, this, [this] { LB_CAN_FramesClick(); });
    connect(LB_Modbus_Regs, &QListWidget::currentRowChanged, this, [this] {
        if (!m_showing)
            LB_Modbus_RegsClick();
    });
    connect(LB_Modbus_Regs, &QListWidget::itemClicked, this, [this] { LB_Modbus_RegsClick(); });
    // Typed text goes to the editor without a showState, unlike a drop-down choice.
    connect(E_Index_Modbus, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_showing)
            m_editor.setIndexText(text);
    });
    followByteList(CB_Byte_High_Part, &MappingEditor::setHighPart);
    followByteList(CB_Byte_Low_Part, &MappingEditor::setLowPart);
    // Absent on the receive side.
    if (CB_SendCAN_OnModWrite)
        followByteList(CB_SendCAN_OnModWrite, &MappingEditor::setWrite);
    // Each lambda captures its own button, so the single handler can tell the five apart.
    for (ImageButton *button : { Btn_Create, Btn_Modify, Btn_Delete, Btn_Copy, Btn_Paste })
        connect(button, &QAbstractButton::clicked, this, [this, button] { Btn_Click(button); });
    connect(Btn_OK, &QAbstractButton::clicked, this, &MappingDialog::Btn_OKClick);
    connect(Btn_Export, &QAbstractButton::clicked, this, &MappingDialog::Btn_ExportClick);
    connect(Btn_Import, &QAbstractButton::clicked, this, &MappingDialog::Btn_ImportClick);
}

void MappingDialog::followByteList(QComboBox *list, void (MappingEditor::*set)(int))
{
    connect(list, &QComboBox::currentIndexChanged, this, [this, list, set](int index) {
        // A cleared or unmatched drop-down reports -1, which is not a byte choice and is not
        // passed on.
        if (m_showing || index < 0)
            return;
        (m_editor.*set)(list->itemData(index).toInt());
        showState();
    });
}

void MappingDialog::createEditActions()
{
    enableUndo();
    A_Find = addEditAction(QString(), { QKeySequence::Find });
    for (QListWidget *list : { LB_CAN_Frames, LB_Modbus_Regs }) {
        // With ActionsContextMenu, the right-click menu shows exactly the actions added below, in
        // that order.
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *separator = new QAction(list);
        separator->setSeparator(true);
        list->addActions({ undoAction(), redoAction(), separator, A_Find });
    }
    findBar = new FindBar(P_Title);
    // 629 - 220 - 16 = 393, so the bar's right edge is at 613, the same as the right column's (423
    // + 190).
    findBar->setGeometry(629 - 220 - LeftX, 36, 220, 24);
    connect(A_Find, &QAction::triggered, findBar, &FindBar::open);
    connect(findBar, &FindBar::findNext, this, &MappingDialog::findNext);
    // Focus returns to the register list when a register is selected, otherwise to the frame list.
    connect(findBar, &FindBar::closed, this, [this] {
        if (m_editor.selectedRegister() >= 0)
            LB_Modbus_Regs->setFocus();
        else
            LB_CAN_Frames->setFocus();
    });
}

void MappingDialog::orderTabs()
{
    setTabOrder(LB_CAN_Frames, LB_Modbus_Regs);
    setTabOrder(LB_Modbus_Regs, E_Index_Modbus);
    setTabOrder(E_Index_Modbus, CB_Byte_High_Part);
    setTabOrder(CB_Byte_High_Part, CB_Byte_Low_Part);
    // The chain follows the layout column by column; the send drop-down joins it only when it
    // exists.
    QWidget *last = CB_Byte_Low_Part;
    if (CB_SendCAN_OnModWrite) {
        setTabOrder(last, CB_SendCAN_OnModWrite);
        last = CB_SendCAN_OnModWrite;
    }
    // Btn_OK and Btn_Cancel must already exist here, so orderTabs runs after createButtonBar.
    for (QWidget *next : std::initializer_list<QWidget *> {
             Btn_Create, Btn_Modify, Btn_Delete, Btn_Copy, Btn_Paste, Btn_OK, Btn_Cancel, Btn_Export, Btn_Import }) {
        setTabOrder(last, next);
        last = next;
    }
}

void MappingDialog::Set_Lang()
{
    const MappingTexts &t = m_texts;
    // The keys come from m_texts, which differ between the receive and the transmit side.
    setWindowTitle(m_strings[t.title]);
    setDescription(m_strings[t.description]);
    setCaption(L_CAN_Frame_Desc1, m_strings[t.frameListCaption]);
    setCaption(L_CAN_Frame_Desc2, m_strings[t.frameListColumns]);
    setCaption(L_Mod_Reg_Desc1, m_strings[t.registerListCaption]);
    setCaption(L_Mod_Reg_Desc2, m_strings[t.registerListCaption2]);
    setCaption(L_Mod_Ind_Desc1, m_strings[t.indexCaption1]);
    setCaption(L_Mod_Ind_Desc2, m_strings[t.indexCaption2]);
    setCaption(L_High_Part_Desc1, m_strings[t.highCaption1]);
    setCaption(L_High_Part_Desc2, m_strings[t.highCaption2]);
    setCaption(L_Low_Part_Desc1, m_strings[t.lowCaption1]);
    setCaption(L_Low_Part_Desc2, m_strings[t.lowCaption2]);
    Btn_Create->setText(m_strings[t.create]);
    Btn_Modify->setText(m_strings[t.modify]);
    Btn_Delete->setText(m_strings[t.remove]);
    Btn_Copy->setText(m_strings[t.copy]);
    Btn_Paste->setText(m_strings[t.paste]);
    Btn_OK->setText(m_strings[t.ok]);
    Btn_Cancel->setText(m_strings[t.cancel]);
    Btn_Export->setText(m_strings[t.exportCsv]);
    Btn_Import->setText(m_strings[t.importCsv]);
    setUndoTexts();
    A_Find->setText(m_strings[Txt::EditFind]);
    findBar->setTexts(m_strings[Txt::EditFindMapping], m_strings[Txt::EditFindNextHint]);

    // The type column starts where the caption's last word ("Type") starts.
    const QString columns = L_CAN_Frame_Desc2->text();
    // Skips trailing spaces, then takes the position after the last remaining space. For "Cob-ID
    // Type ", end becomes 15, the last space before it is at 10, so lastWord is 11 and
    // columns.left(11) is "Cob-ID     ".
    qsizetype end = columns.size();
    while (end > 0 && columns[end - 1].isSpace())
        --end;
    const qsizetype lastWord = end > 0 ? columns.lastIndexOf(u' ', end - 1) + 1 : 0;
    // With no space in the caption, or with an empty one, lastWord is 0 and the tab stop keeps its
    // value.
    if (auto *tabs = dynamic_cast<TabStopDelegate *>(LB_CAN_Frames->itemDelegate()); tabs && lastWord > 0) {
        const int captionAdvance = QFontMetrics(L_CAN_Frame_Desc2->font()).horizontalAdvance(columns.left(lastWord));
        // The item text starts inside the list's frame and the delegate's margin.
        tabs->tabStop = std::max(
            40, captionAdvance + L_CAN_Frame_Desc2->x() - LB_CAN_Frames->x() - LB_CAN_Frames->frameWidth() - 2);
        // Items already drawn used the old stop and would keep it until repainted.
        LB_CAN_Frames->viewport()->update();
    }

    // Lists and edits are announced by the captions beside them.
    LB_CAN_Frames->setAccessibleName(L_CAN_Frame_Desc1->text());
    // simplified() collapses the caption's padding spaces into single ones before it is read out.
    LB_CAN_Frames->setAccessibleDescription(columns.simplified());
    LB_Modbus_Regs->setAccessibleName(sentence(L_Mod_Reg_Desc1->text(), L_Mod_Reg_Desc2->text()));
    E_Index_Modbus->setAccessibleName(L_Mod_Ind_Desc2->text());
    E_Index_Modbus->setAccessibleDescription(L_Mod_Ind_Desc1->text());
    CB_Byte_High_Part->setAccessibleName(sentence(L_High_Part_Desc1->text(), L_High_Part_Desc2->text()));
    CB_Byte_Low_Part->setAccessibleName(sentence(L_Low_Part_Desc1->text(), L_Low_Part_Desc2->text()));
    // Must follow the setText calls above, since each name is copied from the button's current
    // text.
    for (ImageButton *button :
        { Btn_Create, Btn_Modify, Btn_Delete, Btn_Copy, Btn_Paste, Btn_OK, Btn_Cancel, Btn_Export, Btn_Import })
        button->setAccessibleName(button->text());

    if (CB_SendCAN_OnModWrite) { // transmit only, as its texts
        // The side's optional texts are dereferenced only here, where the drop-down exists.
        setCaption(L_Send_on_Write, m_strings[*t.sendOnWrite]);
        CB_SendCAN_OnModWrite->setAccessibleName(L_Send_on_Write->text());
        // Refilling emits currentIndexChanged; m_showing keeps that from calling setWrite with the
        // rows of a half-built list.
        m_showing = true;
        CB_SendCAN_OnModWrite->clear();
        CB_SendCAN_OnModWrite->addItem(m_strings[*t.sendFalse], 0);
        CB_SendCAN_OnModWrite->addItem(m_strings[*t.sendTrue], 1);
        m_showing = false;
        // A language change therefore also resets the editor's write choice to 0, which showState
        // then shows.
        m_editor.setWrite(0);
    }
    showState();
}

QString MappingDialog::projectFile(const QString &name) const
{
    return joinPath(m_workspace.ProjectDir, name);
}

bool MappingDialog::FormShow()
{
    const bool receive = m_editor.side() == Direction::Receive;
    // The ParGen file is shared by both sides; the Cob definition and info Cob files are picked
    // per side.
    const MappingPaths paths { m_workspace.ParGenFile(),
        receive ? m_workspace.RCobDefFile() : m_workspace.TCobDefFile(),
        receive ? m_workspace.RInfoCobFile() : m_workspace.TInfoCobFile() };
    // Old steps hold register snapshots from the previous run, so they are dropped before the new
    // load replaces the registers.
    undoStack()->clear();
    findBar->close();
    // When loading fails, nothing below runs and false is returned.
    if (!showingErrors(m_prompter, m_strings, [&] { m_editor.load(loadMapping(m_editor.side(), paths)); }))
        return false;
    if (CB_SendCAN_OnModWrite) {
        // The write trigger exists on every transmit dialog but is shown only for an Ethernet
        // device.
        L_Send_on_Write->setVisible(m_editor.ethernetDevice());
        CB_SendCAN_OnModWrite->setVisible(m_editor.ethernetDevice());
    }
    showState();
    return true;
}

int MappingDialog::exec()
{
    return execAfter([this] { return FormShow(); });
}

void MappingDialog::showByteList(QComboBox *list, const std::vector<MappingEditor::ByteItem> &items, int value)
{
    // Compares both text and value, so an item whose text stays the same but whose value changes
    // still causes a rebuild.
    bool same = list->count() == int(items.size());
    for (int i = 0; same && i < list->count(); ++i)
        same = list->itemText(i) == items[std::size_t(i)].text
            && list->itemData(i).toInt() == items[std::size_t(i)].value;
    if (!same) {
        list->clear();
        for (const MappingEditor::ByteItem &item : items)
            list->addItem(item.text, item.value);
    }
    // findData gives -1 for a value not in the list, which leaves the drop-down with no choice;
    // m_showing keeps that from reaching the editor.
    list->setCurrentIndex(list->findData(value));
}

void MappingDialog::showState()
{
    // Set for the whole update, so any signal the setters below emit is ignored by the connected
    // lambdas.
    m_showing = true;
    showItems(LB_CAN_Frames, m_editor.frameItems(), m_editor.selectedFrame());
    showItems(LB_Modbus_Regs, m_editor.registerItems(m_strings), m_editor.selectedRegister());
    // Comparing first avoids a needless setText, which would move the cursor to the end and emit
    // textChanged.
    if (E_Index_Modbus->text() != m_editor.indexText())
        E_Index_Modbus->setText(m_editor.indexText());
    showByteList(CB_Byte_High_Part, m_editor.highItems(m_strings), m_editor.highPart());
    showByteList(CB_Byte_Low_Part, m_editor.lowItems(m_strings), m_editor.lowPart());
    if (CB_SendCAN_OnModWrite)
        CB_SendCAN_OnModWrite->setCurrentIndex(m_editor.write() == 1 ? 1 : 0);
    m_showing = false;
}

void MappingDialog::LB_CAN_FramesClick()
{
    // The row may be -1 when the list has no current row; the editor receives it as it is.
    m_editor.LB_CAN_FramesClick(LB_CAN_Frames->currentRow());
    showState();
}

void MappingDialog::LB_Modbus_RegsClick()
{
    m_editor.LB_Modbus_RegsClick(LB_Modbus_Regs->currentRow());
    showState();
}

void MappingDialog::showMessage(MappingEditor::Result result)
{
    // Results that have no message entry show nothing.
    if (const std::optional<Text> entry = m_editor.messageEntry(result))
        m_prompter.error(m_strings[*entry]);
}

void MappingDialog::recordStep(const QString &text, const MappingEditor::Registers &before, int undoFrame,
    int undoRegister, int redoFrame, int redoRegister)
{
    // The after snapshot is taken now, once the change is done. The lambdas copy both snapshots
    // and the four selections, so the step no longer depends on the editor.
    const MappingEditor::Registers after = m_editor.registers();
    undoStack()->push(new UndoStep(
        text, [=, this] { restoreRegisters(before, undoFrame, undoRegister); },
        [=, this] { restoreRegisters(after, redoFrame, redoRegister); }));
}

void MappingDialog::restoreRegisters(const MappingEditor::Registers &registers, int frame, int reg)
{
    m_editor.restoreRegisters(registers, frame, reg);
    showState();
    if (reg >= 0)
        LB_Modbus_Regs->setFocus();
    else
        LB_CAN_Frames->setFocus();
}

void MappingDialog::findNext(const QString &query)
{
    const MappingEditor::Found found = m_editor.find(query);
    if (found.frame < 0) {
        m_prompter.information(m_strings[Txt::EditNotFound].arg(query));
        return;
    }
    // The frame is selected before its register.
    m_editor.LB_CAN_FramesClick(found.frame);
    if (found.reg >= 0)
        m_editor.LB_Modbus_RegsClick(found.reg);
    showState();
}

void MappingDialog::Btn_Click(QObject *button)
{
    // Snapshot and selection are taken before the action, so undo can restore both.
    const MappingEditor::Registers before = m_editor.registers();
    const int frame = m_editor.selectedFrame();
    const int reg = m_editor.selectedRegister();
    if (button == Btn_Create) {
        // The register count before adding, which is also the index of a register appended at the
        // end: with 3 registers, redo selects register 3. Without a frame the value is -1.
        const int created = m_editor.frame() ? int(m_editor.frame()->Lista_Mod_Reg.size()) : -1;
        const MappingEditor::Result result = m_editor.Add_Mod_Reg();
        if (result == MappingEditor::Result::Done)
            recordStep(m_strings[Txt::StepCreateRegister], before, frame, -1, frame, created);
        showMessage(result);
    } else if (button == Btn_Modify) {
        const MappingEditor::Result result = m_editor.Modify_Mod_Reg();
        if (result == MappingEditor::Result::Done)
            recordStep(m_strings[Txt::StepModifyRegister], before, frame, reg, frame, reg);
        showMessage(result);
    } else if (button == Btn_Delete) {
        // Delete shows no message for its result.
        if (m_editor.Delete_Mod_Reg() == MappingEditor::Result::Done)
            recordStep(m_strings[Txt::StepDeleteRegister], before, frame, reg, frame, -1);
    } else if (button == Btn_Copy)
        m_editor.Copy_Mod_Reg();
    else if (button == Btn_Paste)
        m_editor.Paste_Mod_Reg();
    // Runs after every button, whether or not the action succeeded.
    showState();
}

void MappingDialog::Btn_OKClick()
{
    const QString path
        = m_editor.side() == Direction::Receive ? m_workspace.RInfoCobFile() : m_workspace.TInfoCobFile();
    acceptAfter([&] {
        saveMappingFile(path, m_editor.Lista_CAN_Frame(), m_editor.side());
        return true;
    });
}

void MappingDialog::Btn_ExportClick()
{
    showingErrors(m_prompter, m_strings, [&] {
        exportMappingCsv(projectFile(mappingCsvFileName(m_editor.side())), m_editor.Lista_CAN_Frame(), m_editor.side());
    });
}

void MappingDialog::Btn_ImportClick()
{
    // No and Cancel both stop the import.
    if (m_prompter.questionYesNoCancel(m_strings[m_texts.importQuestion]) != Prompter::Answer::Yes)
        return;
    const QString path = m_prompter.openFile(Btn_Import->text(), m_workspace.ProjectDir, m_strings[Txt::CsvFilter]);
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    showingErrors(m_prompter, m_strings, [&] {
        const MappingEditor::Registers before = m_editor.registers();
        const MappingCsvImport import = m_editor.importCsv(path);
        // Recorded with -1 selections, so undoing or redoing the import selects no frame and no
        // register; the summary uses the frame count after the import.
        recordStep(m_strings[Txt::StepImportCsv], before, -1, -1, -1, -1);
        showState();
        m_prompter.information(mappingCsvImportSummary(import, path, m_editor.Lista_CAN_Frame().size(), m_strings));
    });
}

} // namespace mw
