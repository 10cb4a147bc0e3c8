#pragma once

#include <QString>
#include <QStringList>

namespace mw {

// Where the device update finds its tools and files. The tools lie beside the
// program's executable under their platform names (".exe" on Windows).
namespace UpdateTools {

QString executableName(const QString &baseName);
QString lanprogPath(const QString &exeDir);
QString serprogPath(const QString &exeDir);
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
