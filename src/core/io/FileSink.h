#pragma once

#include <QtGlobal>

#include <cstddef>
#include <memory>

class QFile;

namespace mw {

// Writes a long file in many pieces, as a stream passes through: short pieces
// gather in one buffer, long runs go from the caller's memory straight to the
// file. With no file it only discards, so a caller that will write nothing
// after all can run the same pass. After the first failed write nothing more
// is written; flush() and finish() then say false.
class FileSink {
public:
    static constexpr size_t BufferSize = 64 * 1024;
    // Runs at least this long skip the buffer.
    static constexpr size_t DirectWrite = 16 * 1024;

    // `file` is open for writing (unbuffered is best: the sink buffers) or null.
    explicit FileSink(QFile *file);

    void append(const char *data, size_t size);
    // Writes what the buffer holds; false when any write failed.
    bool flush();
    // flush(), then the file's own buffer, then the system's cache to the
    // disk: true only when the whole content has reached the disk.
    bool finish();

private:
    void write(const char *data, size_t size);

    QFile *m_file;
    std::unique_ptr<char[]> m_data;
    size_t m_used = 0;
    qint64 m_written = 0;
    qint64 m_started = 0; // written up to here is on its way to the disk
    bool m_ok = true;
};

} // namespace mw
