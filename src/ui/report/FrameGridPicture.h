#pragma once

#include "report/RegisterMap.h"

#include <QImage>

namespace mw {

class StringTable;

// The whole frame grid as a picture, whatever part of it is on screen, in the
// language of `strings`: the same texts and colours as the window's grid.
QImage renderFrameGrid(const RegisterMap &map, const StringTable &strings);

} // namespace mw
