#pragma once

#include "Phrase.h"
#include "sim/ConverterModel.h"

#include <QSaveFile>
#include <QString>
#include <memory>

namespace mw {

// Records frames to a candump -l log. The log replaces the old file only when
// finish() commits it, so a failed or abandoned recording leaves the old one.
class CandumpRecorder {
public:
    // False with `error` set when the file cannot be opened.
    bool start(const QString &path, const QString &interface, Phrase &error);
    bool recording() const { return bool(m_file); }
    void write(std::int64_t timeUs, const CanFrame &frame);
    // Commits the log; false with `error` set when any write or the commit
    // failed (the old file then stays). Without a recording, true.
    bool finish(Phrase &error);
    // Drops the recording, leaving the old file.
    void abandon() { m_file.reset(); }

private:
    std::unique_ptr<QSaveFile> m_file;
    QString m_interface;
    bool m_failed = false;
};

} // namespace mw
