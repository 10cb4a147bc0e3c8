#pragma once

#include "Phrase.h"

#include <QString>
#include <QStringList>

namespace mw {

// Where the device update finds its tools and files. The tools carry their
// platform names (".exe" on Windows). A portable copy has them beside the
// executable; an installed package keeps them in lib/meldwerk beside its bin
// folder, while ExeDir is then the user's data folder.
namespace UpdateTools {

QString executableName(const QString &baseName);

// The folders searched for a tool, in order: `appDir` (the running
// executable's folder; skipped when empty), `appDir`/../lib/meldwerk, then
// `exeDir`. Without duplicates.
QStringList toolFolders(const QString &appDir, const QString &exeDir);

// The first of toolFolders() holding the tool; empty when none does.
QString findTool(const QString &baseName, const QString &appDir, const QString &exeDir);

// The message for a tool that is in none of the folders, naming where it looked.
Phrase missingToolMessage(const QString &baseName, const QString &appDir, const QString &exeDir);

// Lanprog.xml lies in ExeDir; the Ethernet update tool runs in that folder.
QString lanprogXmlPath(const QString &exeDir);

// The serial flashing tool's arguments: the result file and the port as a
// zero-based index ("COM1" is 0, "COM8" is 7). Passed as a list, the path
// needs no quotes of its own.
QStringList serprogArguments(const QString &resultFile, int portIndex);

// The same as the single parameter text the tool's command line shows:
// the quoted path, one blank and the index.
QString serprogParameter(const QString &resultFile, int portIndex);

} // namespace UpdateTools

} // namespace mw
