/*
 * Implements the CSV log: open checks any existing file and writes whatever start it lacks, and
 * write sends one block of rows and flushes it.
 */
#include "CsvLog.h"

#include <QDir>
#include <QFileInfo>

namespace mw::cli {

const QByteArray CsvLog::Header = QByteArrayLiteral("time,register,value");

bool CsvLog::open(const QString &path, QString &error)
{
    m_file.setFileName(path);
    bool needsHeader = true;
    bool needsNewline = false;
    if (QFileInfo::exists(path)) {
        QFile existing(path);
        if (!existing.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1: %2").arg(QDir::toNativeSeparators(path), existing.errorString());
            return false;
        }
        // trimmed() also drops a trailing \r, so a header ending in CRLF still matches.
        const QByteArray firstLine = existing.readLine(256).trimmed();
        // An existing but empty file is treated like a new one and gets the header.
        if (existing.size() > 0) {
            if (firstLine != Header) {
                error = QStringLiteral("%1 is no log of this command (its first line is not \"%2\"); "
                                       "give a new file")
                            .arg(QDir::toNativeSeparators(path), QString::fromLatin1(Header));
                return false;
            }
            needsHeader = false;
            // The last byte tells whether a previous run stopped mid-line; a file ending in
            // "...,7" with no newline gets one before the next rows.
            existing.seek(existing.size() - 1);
            needsNewline = existing.read(1) != "\n";
        }
    }
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error = QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(path), m_file.errorString());
        return false;
    }
    QByteArray start;
    if (needsNewline)
        start += '\n';
    if (needsHeader)
        start += Header + '\n';
    // With nothing to add, write returns true at once, so reopening a well-formed log writes no
    // bytes.
    return write(start, error);
}

bool CsvLog::write(const QByteArray &rows, QString &error)
{
    if (rows.isEmpty())
        return true;
    if (m_file.write(rows) != rows.size() || !m_file.flush()) {
        error = QStringLiteral("cannot write %1: %2")
                    .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString());
        return false;
    }
    return true;
}

} // namespace mw::cli
