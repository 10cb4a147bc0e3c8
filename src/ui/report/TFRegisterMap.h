#pragma once

#include "report/RegisterMap.h"
#include "shell/DialogFrame.h"

#include <QImage>

class QTableWidget;

namespace mw {
class StringTable;
}

namespace mw {

// "Register Map": every Modbus register of the open configuration beside its
// frames byte by byte, read-only. Each register has its own colour in the
// byte grid; a byte used by more than one register half is red, with the
// reason in its tooltip. Selecting a register marks its bytes, selecting a
// byte selects its register. The map is read again each time the window
// opens; the report and the picture are saved from what is shown.
class TFRegisterMap : public DialogFrame {
    Q_OBJECT
public:
    explicit TFRegisterMap(AppContext &context, QWidget *parent = nullptr);

    void Set_Lang() override;

    // Reads the open configuration and shows it; false (after an error box)
    // when it cannot be read.
    bool FormShow();
    // Shows `map` (FormShow's second half; tests call it directly).
    void showMap(const RegisterMap &map);
    const RegisterMap &map() const { return m_map; }

    // Asks for a file and writes the report; the format follows the file's
    // extension (.html, .csv, .json).
    void Btn_Save_ReportClick();
    void Btn_Save_PictureClick();

    int exec() override;

    QLabel *L_Frames;
    QLabel *L_Registers;
    QTableWidget *TW_Frames;
    QTableWidget *TW_Registers;
    class ImageButton *Btn_Save_Report;
    class ImageButton *Btn_Save_Picture;

protected:
    void layoutClient() override;

private:
    // The open configuration's map, with the check's findings in the
    // current language; AppError when it cannot be read.
    RegisterMap readMap() const;
    void registerSelected();
    void byteSelected();

    RegisterMap m_map;
    bool m_syncing = false;
};

// The whole frame grid as a picture, whatever part of it is on screen, in the
// language of `strings`.
QImage renderFrameGrid(const RegisterMap &map, const StringTable &strings);

} // namespace mw
