#include "io/FileSink.h"

#include "io/FileIO.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

#include <cstring>

namespace mw {

namespace {

// Each few MiB written start on their way to the disk while the writer goes
// on, so that the sync at the end has little left to wait for.
constexpr qint64 WritebackStep = 2 << 20;

// Asks the system to start writing [from, from + size) of the file to the
// disk without waiting for it; where there is no such request, the sync at
// the end does all of it.
void startWriteback(QFile &file, qint64 from, qint64 size)
{
#ifdef Q_OS_LINUX
    ::sync_file_range(file.handle(), from, size, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(file);
    Q_UNUSED(from);
    Q_UNUSED(size);
#endif
}

} // namespace

// The buffer is not cleared first: only what is written into it is read.
FileSink::FileSink(QFile *file)
    : m_file(file)
    , m_data(file ? new char[BufferSize] : nullptr)
{
}

void FileSink::append(const char *data, size_t size)
{
    if (!m_file || size == 0)
        return;
    if (m_used + size > BufferSize || size >= DirectWrite) {
        flush();
        if (size >= DirectWrite) {
            write(data, size);
            return;
        }
    }
    std::memcpy(m_data.get() + m_used, data, size);
    m_used += size;
}

bool FileSink::flush()
{
    if (m_used > 0)
        write(m_data.get(), m_used);
    m_used = 0;
    return m_ok;
}

bool FileSink::finish()
{
    if (!m_file)
        return m_ok;
    return flush() && m_file->flush() && syncToDisk(*m_file);
}

void FileSink::write(const char *data, size_t size)
{
    if (!m_ok)
        return;
    m_ok = m_file->write(data, qint64(size)) == qint64(size);
    m_written += qint64(size);
    if (m_ok && m_written - m_started >= WritebackStep) {
        startWriteback(*m_file, m_started, m_written - m_started);
        m_started = m_written;
    }
}

} // namespace mw
