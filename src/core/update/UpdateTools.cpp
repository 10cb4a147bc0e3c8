#include "update/UpdateTools.h"

#include "io/FileIO.h"

#include <QDir>

namespace mw::UpdateTools {

QString executableName(const QString &baseName)
{
#ifdef Q_OS_WIN
    return baseName + QStringLiteral(".exe");
#else
    return baseName;
#endif
}

QString lanprogPath(const QString &exeDir)
{
    return joinPath(exeDir, executableName(QStringLiteral("Lanprog")));
}

QString serprogPath(const QString &exeDir)
{
    return joinPath(exeDir, executableName(QStringLiteral("Serprog")));
}

QString lanprogXmlPath(const QString &exeDir)
{
    return joinPath(exeDir, QStringLiteral("Lanprog.xml"));
}

QStringList serprogArguments(const QString &resultFile, int portIndex)
{
    return { QDir::toNativeSeparators(resultFile), QString::number(portIndex) };
}

QString serprogParameter(const QString &resultFile, int portIndex)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(resultFile) + QStringLiteral("\" ") + QString::number(portIndex);
}

} // namespace mw::UpdateTools
