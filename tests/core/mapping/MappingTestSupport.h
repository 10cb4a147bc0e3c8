#pragma once

#include "mapping/MappingModel.h"

#include <QStringList>
#include <ostream>

// Readable failure output for registers. (QString has no printer here: the
// test binary would then print it two ways depending on which object file the
// linker keeps.)
namespace mw {
inline void PrintTo(const TMod_Reg &reg, std::ostream *os)
{
    *os << "{ \"" << reg.Ind_Mod.toStdString() << "\", " << reg.HiPart << ", " << reg.LoPart << ", " << reg.Write
        << " }";
}
} // namespace mw
