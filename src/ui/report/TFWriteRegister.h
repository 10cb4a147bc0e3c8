#pragma once

#include "report/RegisterMap.h"
#include "shell/DialogFrame.h"

#include <optional>

class QLineEdit;

namespace mw {

// "Write Register": asks for the new value of one transmit register of the
// connected device (decimal or 0x hexadecimal, 0 to 65535) and says what the
// device does with it: with Send on Write it sends the register's frame at
// once, otherwise the value waits for the frame's own timer or change. "Write"
// is the confirmation; a value that is no register value is refused with a
// message and the dialog stays open.
class TFWriteRegister : public DialogFrame {
    Q_OBJECT
public:
    explicit TFWriteRegister(AppContext &context, QWidget *parent = nullptr);

    void Set_Lang() override;

    // Prepares the dialog for `reg`, with `current` (when known) in the field.
    void FormShow(const MapRegister &reg, std::optional<quint16> current);
    void Btn_OKClick();
    // The confirmed value (after Accepted).
    quint16 value() const { return m_value; }

    QLabel *L_Value;
    QLineEdit *E_Value;
    QLabel *L_Send_Note;

private:
    void showTexts();

    MapRegister m_reg;
    quint16 m_value = 0;
};

} // namespace mw
