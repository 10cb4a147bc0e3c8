#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace mw::cli {

// The CSV log of `watch`. A new file starts with the header; an existing one
// is appended to when it is a log of this command (its first line is the
// header), so a log can go on over several runs and no other file is ever
// written into. Every poll's rows go out in one write and are flushed, so a
// crash loses at most the poll under way, and a half line left by one is
// ended first.
class CsvLog {
public:
    static const QByteArray Header;

    bool open(const QString &path, QString &error);
    bool write(const QByteArray &rows, QString &error);

private:
    QFile m_file;
};

} // namespace mw::cli
