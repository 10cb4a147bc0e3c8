/*
 * Writes, reads and renames files and builds platform path and program names, turning every read
 * or write failure into an AppError that shows the path with native separators. A single file is
 * written through the same path as a set, where one QSaveFile temporary per file is written in
 * full before any of them is committed.
 */
#include "io/FileIO.h"

#include "AppError.h"
#include "FeatureText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace mw {

namespace {

AppError writeError(const QString &path, const QString &reason)
{
    return AppError(Phrase::of(Txt::FileCannotWrite, QDir::toNativeSeparators(path), reason));
}

// The path as the standard library takes it, without a detour through the
// local 8-bit encoding.
std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

void writeFileAtomic(const QString &path, const QByteArray &data)
{
    writeFilesAtomic({ { path, data } });
}

void writeFilesAtomic(const QList<FileContent> &files)
{
    // QSaveFile drops its temporary when destroyed uncommitted.
    std::vector<std::unique_ptr<QSaveFile>> staged;
    // `staged` owns each open QSaveFile until every file is written; a throw destroys them all
    // uncommitted, so no target changes.
    staged.reserve(size_t(files.size()));
    for (const FileContent &file : files) {
        auto out = std::make_unique<QSaveFile>(file.path);
        if (!out->open(QIODevice::WriteOnly))
            throw writeError(file.path, out->errorString());
        // A short write or a failed flush cancels the save before throwing, so this temporary can
        // never be committed.
        if (out->write(file.data) != file.data.size() || !out->flush()) {
            const QString reason = out->errorString();
            out->cancelWriting();
            throw writeError(file.path, reason);
        }
        staged.push_back(std::move(out));
    }
    // Every file either pushes one entry or throws, so `staged[i]` always pairs with `files[i]`
    // for the error message.
    for (size_t i = 0; i < staged.size(); ++i) {
        if (!staged[i]->commit())
            throw writeError(files[qsizetype(i)].path, staged[i]->errorString());
    }
}

QByteArray readWholeFile(const QString &path, qint64 maxBytes)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    // The checks run in this order, so a folder reports FileNotAFile before any open is tried.
    if (!info.exists())
        throw AppError(Phrase::of(Txt::FileMissing, shown));
    if (!info.isFile())
        throw AppError(Phrase::of(Txt::FileNotAFile, shown));
    // With the default bound of 256 MiB, a 300 MiB file throws FileTooLarge naming both sizes,
    // before anything is read.
    if (info.size() > maxBytes)
        throw AppError(Phrase::of(Txt::FileTooLarge, shown, info.size(), maxBytes));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(Phrase::of(Txt::FileCannotRead, shown, file.errorString()));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError(Phrase::of(Txt::FileCannotRead, shown, file.errorString()));
    return data;
}

bool syncToDisk(QFile &file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

bool renameOver(const QString &from, const QString &to, QString &reason)
{
    std::error_code error;
    // The error_code overload reports failure instead of throwing.
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    if (error)
        reason = QString::fromLocal8Bit(error.message().c_str());
    return !error;
}

QString joinPath(const QString &folder, const QString &name)
{
    // With "cfg" and "a.txt" this gives "cfg/a.txt" on Unix and "cfg\a.txt" on Windows.
    return folder + QDir::separator() + name;
}

QString programFileName(const QString &baseName)
{
#ifdef Q_OS_WIN
    return baseName + QStringLiteral(".exe");
#else
    return baseName;
#endif
}

} // namespace mw
