/*
 * Builds the mapping dialog in its transmit direction and names the window object.
 */
#include "mapping/TFDefineTraCAN.h"

namespace mw {

TFDefineTraCAN::TFDefineTraCAN(AppContext &context, QWidget *parent)
    : MappingDialog(Direction::Transmit, context, parent)
{
    setObjectName(QStringLiteral("TFDefineTraCAN"));
}

} // namespace mw
