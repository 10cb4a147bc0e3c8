/*
 * Writes CAN frames as candump log lines through a QSaveFile. start() opens the file, write() adds
 * one line per frame until a write comes up short, and finish() commits only if every write
 * succeeded.
 */
#include "monitor/CandumpRecorder.h"

#include "FeatureText.h"
#include "sim/Candump.h"

#include <QDir>

namespace mw {

bool CandumpRecorder::start(const QString &path, const QString &interface, Phrase &error)
{
    m_file = std::make_unique<QSaveFile>(path);
    m_interface = interface;
    m_failed = false;
    if (!m_file->open(QIODevice::WriteOnly)) {
        error = Phrase::of(Txt::MonitorRecordFailed, QDir::toNativeSeparators(path), m_file->errorString());
        m_file.reset();
        return false;
    }
    return true;
}

void CandumpRecorder::write(std::int64_t timeUs, const CanFrame &frame)
{
    if (!m_file || m_failed)
        return;
    const QByteArray line = candumpLine(timeUs, m_interface, frame);
    // A short write sets m_failed, which stops later writes and makes finish() skip the commit, so
    // the old file stays.
    m_failed = m_file->write(line) != line.size();
}

bool CandumpRecorder::finish(Phrase &error)
{
    if (!m_file)
        return true;
    const QString path = QDir::toNativeSeparators(m_file->fileName());
    const bool ok = !m_failed && m_file->commit();
    if (!ok)
        error = Phrase::of(Txt::MonitorRecordFailed, path, m_file->errorString());
    m_file.reset();
    return ok;
}

} // namespace mw
