#include "io/FileIO.h"

#include "AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace mw {

void writeFileAtomic(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw AppError(QStringLiteral("Cannot write the file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw AppError(QStringLiteral("Cannot write the file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path), reason));
    }
    if (!file.commit()) {
        throw AppError(QStringLiteral("Cannot write the file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
}

QByteArray readWholeFile(const QString &path, qint64 maxBytes)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        throw AppError(QStringLiteral("The file \"%1\" does not exist").arg(shown));
    if (!info.isFile())
        throw AppError(QStringLiteral("\"%1\" is not a file").arg(shown));
    if (info.size() > maxBytes)
        throw AppError(QStringLiteral("The file \"%1\" is too large (%2 bytes)").arg(shown).arg(info.size()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read the file \"%1\": %2").arg(shown, file.errorString()));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("Cannot read the file \"%1\": %2").arg(shown, file.errorString()));
    return data;
}

QString joinPath(const QString &folder, const QString &name)
{
    return folder + QDir::separator() + name;
}

} // namespace mw
