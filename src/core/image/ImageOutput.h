#pragma once

#include "io/FileIO.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace mw {

class BankBuilder;
class TargetImages;

// The set of output files of one build, written as a whole (writeFilesAtomic).
class ImageOutput {
public:
    using File = FileContent;

    // bankg.c: 2052 lines ended by CR LF listing Bank1 and Bank2 as C arrays.
    static constexpr int ListingLines = 2052;

    explicit ImageOutput(const QString &dir)
        : m_dir(dir)
    {
    }

    void Write_Bank_Files(const BankBuilder &banks);
    void Write_Bank_Listing(const BankBuilder &banks);
    void Write_Target_Files(const QByteArray &k60, const QByteArray &esp32First, const QByteArray &esp32Second);

    static QByteArray bankListing(const QByteArray &bank1, const QByteArray &bank2);

    // Writes the collected files. Throws AppError naming the folder or the
    // file. A failure while writing leaves every target untouched; only a
    // failing rename can leave the files renamed before it replaced.
    void commit() const;

    const QList<File> &files() const { return m_files; }

private:
    void add(const QString &name, const QByteArray &data);

    QString m_dir;
    QList<File> m_files;
};

} // namespace mw
