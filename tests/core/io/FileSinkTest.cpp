#include "io/FileSink.h"
#include "io/FileIO.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <vector>

using namespace mw;
using mw::test::TempDir;

namespace {

// Bytes that differ from piece to piece and along each piece, so that a piece
// written twice, dropped or out of order shows in the file.
QByteArray sinkPattern(qint64 from, size_t size)
{
    QByteArray data(qsizetype(size), Qt::Uninitialized);
    for (size_t i = 0; i < size; ++i)
        data[qsizetype(i)] = char((from + qint64(i)) * 7 % 251);
    return data;
}

// Short pieces gather in the buffer and long ones go straight to the file;
// the file holds them in the order given, whatever their sizes around the
// buffer's size and the direct-write length.
TEST(FileSink, PiecesOfEverySizeArriveInOrder)
{
    constexpr size_t direct = FileSink::DirectWrite;
    constexpr size_t buffer = FileSink::BufferSize;
    const struct {
        const char *name;
        std::vector<size_t> sizes;
    } cases[] = {
        { "short pieces filling the buffer many times", std::vector<size_t>(9000, 37) },
        { "a direct write after buffered pieces", { 10, direct - 1, direct, 5 } },
        { "buffered pieces up to the brim and one more", { direct - 1, direct - 1, direct - 1, direct - 1, 4, 1 } },
        { "pieces of the buffer's size", { buffer, buffer, 1, buffer } },
        { "a long run between short ones", { 3, 10 * buffer + 17, 3 } },
        { "empty pieces", { 0, 1, 0, direct, 0 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        QFile file(dir.filePath(QStringLiteral("out.bin")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        FileSink sink(&file);
        QByteArray expected;
        for (const size_t size : c.sizes) {
            const QByteArray piece = sinkPattern(expected.size(), size);
            sink.append(piece.constData(), size);
            expected += piece;
        }
        EXPECT_TRUE(sink.finish());
        file.close();
        EXPECT_EQ(dir.read(QStringLiteral("out.bin")), expected);
    }

    // Without a file everything is dropped and nothing fails.
    FileSink discard(nullptr);
    const QByteArray piece = sinkPattern(0, 3 * buffer);
    discard.append(piece.constData(), size_t(piece.size()));
    EXPECT_TRUE(discard.flush());
    EXPECT_TRUE(discard.finish());
}

#ifdef Q_OS_LINUX

// A device that refuses every write: a failed write, buffered or direct, is
// not lost on the way to finish().
TEST(FileSink, AFailedWriteIsReportedAtTheEnd)
{
    const QByteArray piece = sinkPattern(0, FileSink::BufferSize);
    for (const size_t size : { size_t(10), FileSink::DirectWrite, FileSink::BufferSize }) {
        SCOPED_TRACE(size);
        QFile full(QStringLiteral("/dev/full"));
        ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        FileSink sink(&full);
        sink.append(piece.constData(), size);
        sink.append(piece.constData(), 10);
        EXPECT_FALSE(sink.flush());
        EXPECT_FALSE(sink.finish());
    }
}

#endif

// The result of a merge replaces the previous one by a rename; a rename that
// fails says why and leaves both files as they were.
TEST(FileIO, RenameOverReplacesTheTargetOrLeavesItAlone)
{
    TempDir dir;
    const QString from = dir.write(QStringLiteral("new.sx"), "new");
    const QString to = dir.write(QStringLiteral("result.sx"), "old");
    QString reason;
    ASSERT_TRUE(renameOver(from, to, reason)) << reason.toStdString();
    EXPECT_EQ(dir.read(QStringLiteral("result.sx")), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(from));

    // A folder in the way (not empty, so no system replaces it), and no source.
    dir.write(QStringLiteral("folder/inside"), "x");
    dir.write(QStringLiteral("new.sx"), "newer");
    for (const auto &[source, target] : { std::pair { from, dir.filePath(QStringLiteral("folder")) },
             std::pair { dir.filePath(QStringLiteral("missing.sx")), to } }) {
        SCOPED_TRACE(target.toStdString());
        reason.clear();
        EXPECT_FALSE(renameOver(source, target, reason));
        EXPECT_FALSE(reason.isEmpty());
    }
    EXPECT_EQ(dir.read(QStringLiteral("new.sx")), QByteArray("newer"));
    EXPECT_EQ(dir.read(QStringLiteral("folder/inside")), QByteArray("x"));
    EXPECT_EQ(dir.read(QStringLiteral("result.sx")), QByteArray("new"));
}

} // namespace
