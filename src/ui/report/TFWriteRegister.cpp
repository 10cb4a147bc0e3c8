/*
 * A dialog that asks for one 16-bit value to write to a register. The constructor builds a
 * caption, an input field, a note and the OK and Cancel buttons, then fills their texts through
 * Set_Lang. FormShow must run before each showing: it stores the register, clears the last
 * confirmed value and puts the current value, when known, into the field. OK or Return parses the
 * text. A value that parses is stored and the dialog is accepted; anything else brings up an error
 * and the dialog stays open.
 */
#include "report/TFWriteRegister.h"

#include "live/LivePoller.h"
#include "localization/StringTable.h"
#include "shell/Prompter.h"
#include "widgets/ImageButton.h"

#include <QLabel>
#include <QLineEdit>

namespace mw {

namespace {

constexpr int ClientWidth = 460;

} // namespace

TFWriteRegister::TFWriteRegister(AppContext &context, QWidget *parent)
    : DialogFrame(context, parent)
{
    setObjectName(QStringLiteral("TFWriteRegister"));
    setClientSize(QSize(ClientWidth, 250), false);

    L_Value = new QLabel(this);
    L_Value->setObjectName(QStringLiteral("L_Value"));
    L_Value->move(16, TitleHeight + 14);
    E_Value = new QLineEdit(this);
    E_Value->setObjectName(QStringLiteral("E_Value"));
    E_Value->setGeometry(16, TitleHeight + 36, 160, 21);
    L_Send_Note = new QLabel(this);
    L_Send_Note->setObjectName(QStringLiteral("L_Send_Note"));
    L_Send_Note->setWordWrap(true);
    L_Send_Note->setGeometry(16, TitleHeight + 68, ClientWidth - 32, 64);
    L_Send_Note->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    placeButtons(ClientWidth - 2 * DialogFrame::ButtonWidth - 24, ClientWidth - DialogFrame::ButtonWidth - 16);
    connect(Btn_OK, &QAbstractButton::clicked, this, &TFWriteRegister::Btn_OKClick);
    // Return in the field runs the same parsing as the OK button, so both ways of confirming keep
    // the same rules.
    connect(E_Value, &QLineEdit::returnPressed, this, &TFWriteRegister::Btn_OKClick);

    // Set_Lang ends in showTexts, which at this point describes a default-constructed register
    // until FormShow supplies a real one.
    Set_Lang();
}

void TFWriteRegister::Set_Lang()
{
    setWindowTitle(m_strings[Txt::LiveWriteTitle]);
    L_Value->setText(m_strings[Txt::LiveValueCaption]);
    L_Value->adjustSize();
    E_Value->setAccessibleName(m_strings[Txt::LiveValue]);
    Btn_OK->setText(m_strings[Txt::LiveWriteOk]);
    Btn_OK->setHint(m_strings[Txt::LiveWriteOkHint]);
    Btn_Cancel->setText(m_strings[Txt::LiveCancel]);
    Btn_Cancel->setHint(m_strings[Txt::LiveWriteCancelHint]);
    showTexts();
}

void TFWriteRegister::showTexts()
{
    const QString index = m_reg.indexShown();
    const QString frame = cobIdShown(m_reg.frame);
    setDescription(m_strings[Txt::LiveWriteDescription].arg(index, frame));
    // Only a sendOnWrite of exactly 1 selects the send-at-once note; every other value selects the
    // no-send note.
    const QString note
        = m_strings[m_reg.sendOnWrite == 1 ? Txt::LiveSendOnWrite : Txt::LiveNoSendOnWrite].arg(index, frame);
    L_Send_Note->setText(note);
    L_Send_Note->setAccessibleName(note);
}

void TFWriteRegister::FormShow(const MapRegister &reg, std::optional<quint16> current)
{
    m_reg = reg;
    // Clears the previous confirmation, so value() never reports a number left over from an
    // earlier write.
    m_value = 0;
    showTexts();
    // With no known current value the field starts empty, and confirming that unchanged goes to
    // the error path unless parseRegisterValue accepts an empty text.
    E_Value->setText(current ? QString::number(*current) : QString());
    // The text is selected so that typing replaces the shown value instead of adding to it.
    E_Value->selectAll();
    E_Value->setFocus();
}

void TFWriteRegister::Btn_OKClick()
{
    const std::optional<quint16> value = parseRegisterValue(E_Value->text());
    // On a bad value m_value keeps its previous content and accept is never reached.
    if (!value) {
        m_prompter.error(m_strings[Txt::LiveBadValue].arg(E_Value->text()));
        E_Value->setFocus();
        return;
    }
    m_value = *value;
    accept();
}

} // namespace mw
