/*
 * Builds the mapping dialog in its receive direction and names the window object.
 */
#include "mapping/TFDefineRecCAN.h"

namespace mw {

TFDefineRecCAN::TFDefineRecCAN(AppContext &context, QWidget *parent)
    : MappingDialog(Direction::Receive, context, parent)
{
    setObjectName(QStringLiteral("TFDefineRecCAN"));
}

} // namespace mw
