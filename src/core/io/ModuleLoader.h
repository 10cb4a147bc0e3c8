#pragma once

#include "Phrase.h"

#include <QString>
#include <QStringList>

namespace mw {

// The modules the programs load on first use instead of linking (the
// network and the Modbus client): where they are and how they are opened.

// Where a program in `appDir` finds them: beside itself (a build or a
// portable copy), then in lib/meldwerk beside its bin folder (installed).
QStringList moduleFolders(const QString &appDir);

// Loads the module `baseName` from the first of `folders` that holds it and
// returns its entry point `entry`; the module stays loaded until the process
// ends. Null when none does, with `error` the keyed text `notLoaded` ("the
// ... module %1 was not found or could not be loaded (%2)") filled with the
// module's name and why, folder by folder.
QFunctionPointer loadModuleEntry(
    const QStringList &folders, const char *baseName, const char *entry, Txt notLoaded, Phrase &error);

} // namespace mw
