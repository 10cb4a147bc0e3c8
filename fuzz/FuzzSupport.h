#pragma once

// Shared by the fuzz targets: a scratch folder for targets that must read a
// file, and a check that aborts (so libFuzzer saves the input) with a reason.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace mw::fuzz {

// One folder per process, in memory where the system has a RAM disk.
inline const QString &scratchDir()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
            ? QStringLiteral("/dev/shm/meldwerk-fuzz-XXXXXX")
            : QDir::tempPath() + QStringLiteral("/meldwerk-fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

inline void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
        std::fprintf(stderr, "fuzz set-up: cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

// A broken property is a finding like a crash.
#define MW_FUZZ_CHECK(condition, what)                                                                                 \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", what, __FILE__, __LINE__);                           \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

} // namespace mw::fuzz
