#pragma once

#include "mapping/MappingDialog.h"

namespace mw {

// "Define Transmit CAN Frames": the Modbus registers that feed the bytes of
// the transmit frames (TInfoCob.xml), with the send-on-write flag.
class TFDefineTraCAN : public MappingDialog {
    Q_OBJECT
public:
    TFDefineTraCAN(AppContext &context, QWidget *parent = nullptr);
};

} // namespace mw
