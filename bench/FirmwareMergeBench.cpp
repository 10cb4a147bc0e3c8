/*
 * Times a FirmwareMerge run on a generated S-record firmware, next to a plain copy of the same
 * file. Installation writes the firmware and two 16384-byte bank files into a temporary folder.
 * Each benchmark keeps its own static Installation, built on its first call and reused by later
 * repetitions. Both report throughput per byte of the source firmware, so their results compare
 * directly.
 */
#include "update/FirmwareMerge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds one S2 record. The count byte covers the three address bytes, the data and the checksum.
// The checksum is the one's complement of the low byte of their sum. For address 0 with no data,
// the body 04 00 00 00 sums to 4, so the line is S204000000FB.
QByteArray srecLine(uint32_t address, const QByteArray &data)
{
    QByteArray body;
    body.append(char(data.size() + 4));
    body.append(char(address >> 16));
    body.append(char(address >> 8));
    body.append(char(address));
    body.append(data);
    unsigned sum = 0;
    for (const char c : body)
        sum += uint8_t(c);
    body.append(char(~sum & 0xFF));
    return "S2" + body.toHex().toUpper() + "\r\n";
}

// A firmware of about 8 MiB: 32-byte S2 records from 0 to 0x340000, both banks inside.
struct Installation {
    QTemporaryDir dir;
    Installation()
    {
        QDir(dir.path()).mkpath(QStringLiteral("bin"));
        QFile firmware(dir.filePath(QStringLiteral("VE41830.sx")));
        firmware.open(QIODevice::WriteOnly);
        firmware.write("S00600004844521B\r\n");
        QByteArray data(32, '\0');
        // Stepping 32 bytes up to 0x3A0000 writes 118784 records; address*7 makes the bytes of
        // neighbouring records differ.
        for (uint32_t address = 0; address < 0x3A0000; address += 32) {
            for (int i = 0; i < 32; ++i)
                data[i] = char(address * 7 + uint32_t(i));
            firmware.write(srecLine(address, data));
        }
        firmware.write("S9030000FC\r\n");
        for (int bank = 1; bank <= 2; ++bank) {
            QFile file(dir.filePath(QStringLiteral("bin/bank%1.bin").arg(bank)));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(16384, char(bank)));
        }
    }
};

void BM_FirmwareMerge(benchmark::State &state)
{
    static Installation installation;
    const QDir dir(installation.dir.path());
    // The merge is given the firmware, the bin folder, the installation folder and a new file
    // name, and is built once outside the timed loop.
    mw::FirmwareMerge merge({ dir.filePath(QStringLiteral("VE41830.sx")), dir.filePath(QStringLiteral("bin")),
        dir.path(), QStringLiteral("New_VE41830.sx") });
    const qint64 size = QFileInfo(dir.filePath(QStringLiteral("VE41830.sx"))).size();
    for (auto _ : state) {
        const mw::FirmwareMerge::Outcome outcome = merge.ExeModFileSx();
        // A merge that does not complete fails the benchmark with the merge's own message instead
        // of timing a partial run.
        if (!outcome.completed)
            state.SkipWithError(outcome.message.english().toStdString().c_str());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_MiB"] = double(size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_FirmwareMerge)->Unit(benchmark::kMillisecond);

// The floor the merge is measured against: a plain copy of the same file.
void BM_FirmwareCopy(benchmark::State &state)
{
    static Installation installation;
    const QDir dir(installation.dir.path());
    const QString source = dir.filePath(QStringLiteral("VE41830.sx"));
    const QString copy = dir.filePath(QStringLiteral("Copy.sx"));
    for (auto _ : state) {
        // QFile::copy refuses to overwrite an existing file, so the copy from the previous
        // iteration is removed first.
        QFile::remove(copy);
        if (!QFile::copy(source, copy))
            state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(source).size());
}
BENCHMARK(BM_FirmwareCopy)->Unit(benchmark::kMillisecond);

} // namespace
