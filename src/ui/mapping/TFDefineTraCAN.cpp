#include "mapping/TFDefineTraCAN.h"

namespace mw {

TFDefineTraCAN::TFDefineTraCAN(AppContext &context, QWidget *parent)
    : MappingDialog(MappingSide::Transmit, context, parent)
{
    setObjectName(QStringLiteral("TFDefineTraCAN"));
}

} // namespace mw
