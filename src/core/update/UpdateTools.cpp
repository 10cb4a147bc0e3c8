/*
 * Works out where the update tools are looked for and builds the argument texts for the serial
 * flashing tool. toolFolders builds an ordered list of folders without duplicates. Both findTool
 * and missingToolMessage walk that same list, so the error message names exactly the folders that
 * were searched.
 */
#include "update/UpdateTools.h"

#include "FeatureText.h"
#include "io/FileIO.h"

#include <QDir>
#include <QFileInfo>

namespace mw::UpdateTools {

QString executableName(const QString &baseName)
{
    return programFileName(baseName);
}

QStringList toolFolders(const QString &appDir, const QString &exeDir)
{
    QStringList folders;
    const auto add = [&folders](const QString &folder) {
        if (folder.isEmpty())
            return;
        // cleanPath resolves the "..", so "/opt/m/bin/../lib/meldwerk" becomes
        // "/opt/m/lib/meldwerk". This also lets an `exeDir` equal to `appDir` compare equal and be
        // dropped.
        const QString clean = QDir::cleanPath(folder);
        if (!folders.contains(clean))
            folders.append(clean);
    };
    if (!appDir.isEmpty()) {
        add(appDir);
        add(joinPath(appDir, QStringLiteral("../lib/meldwerk")));
    }
    add(exeDir);
    return folders;
}

QString findTool(const QString &baseName, const QString &appDir, const QString &exeDir)
{
    for (const QString &folder : toolFolders(appDir, exeDir)) {
        const QString path = joinPath(folder, executableName(baseName));
        // Only the existence of a file is checked here; whether it is executable is left to
        // whoever starts it.
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

Phrase missingToolMessage(const QString &baseName, const QString &appDir, const QString &exeDir)
{
    QStringList shown;
    for (const QString &folder : toolFolders(appDir, exeDir))
        shown.append(QLatin1Char('"') + QDir::toNativeSeparators(folder) + QLatin1Char('"'));
    return Phrase::of(Txt::ToolNotFoundLookedIn, executableName(baseName), shown.join(QStringLiteral(", ")));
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
    // For "/tmp/r.hex" and port 7, this gives "\"/tmp/r.hex\" 7".
    return QLatin1Char('"') + QDir::toNativeSeparators(resultFile) + QStringLiteral("\" ") + QString::number(portIndex);
}

} // namespace mw::UpdateTools
