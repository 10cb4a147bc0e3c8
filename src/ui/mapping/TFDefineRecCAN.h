#pragma once

#include "mapping/MappingDialog.h"

namespace mw {

// "Define Receive CAN Frames": the Modbus registers filled from the bytes of
// the receive frames (RInfoCob.xml).
class TFDefineRecCAN : public MappingDialog {
    Q_OBJECT
public:
    TFDefineRecCAN(AppContext &context, QWidget *parent = nullptr);
};

} // namespace mw
