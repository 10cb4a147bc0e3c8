#include "update/FirmwareMerge.h"

#include "AppError.h"
#include "io/FileIO.h"
#include "update/Srec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace mw {

namespace {

constexpr qint64 OutputChunk = 1 << 20;
constexpr qint64 ProgressStep = 256 * 1024;

const QString Abort = QStringLiteral(",Abort Procedure");

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Collects the output in one reused buffer and writes it in large blocks.
class OutputBuffer {
public:
    explicit OutputBuffer(QFile &file)
        : m_file(file)
    {
        m_data.reserve(size_t(OutputChunk) + 4096);
    }
    void append(const char *data, size_t size)
    {
        m_data.insert(m_data.end(), data, data + size);
        if (qint64(m_data.size()) >= OutputChunk)
            flush();
    }
    void appendLine(std::string_view line)
    {
        append(line.data(), line.size());
        append("\r\n", 2);
    }
    bool flush()
    {
        if (!m_data.empty() && m_ok)
            m_ok = m_file.write(m_data.data(), qint64(m_data.size())) == qint64(m_data.size());
        m_data.clear();
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    QFile &m_file;
    std::vector<char> m_data;
    bool m_ok = true;
};

} // namespace

FirmwareMerge::FirmwareMerge(Paths paths)
    : m_paths(std::move(paths))
{
}

QString FirmwareMerge::resultPath() const
{
    return joinPath(m_paths.outputDir, m_paths.resultName);
}

QString FirmwareMerge::stagePath(int stage) const
{
    return joinPath(m_paths.outputDir, QStringLiteral("B%1.sx").arg(stage));
}

void FirmwareMerge::report(qint64 done, qint64 total) const
{
    if (progress)
        progress(done, total);
}

QByteArray FirmwareMerge::bankRecords(int bank, const QByteArray &data)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray records;
    records.reserve(RecordsPerBank * 78);
    char line[4 + 6 + RecordBytes * 2 + 2];
    for (int k = 0; k < RecordsPerBank; ++k) {
        const uint32_t address = bankFirst(bank) + uint32_t(RecordBytes * k);
        char *p = line;
        *p++ = 'S';
        *p++ = '2';
        *p++ = '2';
        *p++ = '4';
        for (int shift = 20; shift >= 0; shift -= 4)
            *p++ = digits[(address >> shift) & 0xF];
        for (int i = 0; i < RecordBytes; ++i) {
            const auto byte = uint8_t(k * RecordBytes + i < data.size() ? data[k * RecordBytes + i] : 0);
            *p++ = digits[byte >> 4];
            *p++ = digits[byte & 0xF];
        }
        *p++ = '0';
        *p++ = '0';
        const QByteArray checksum = srec::Sx_Checksum(std::string_view(line, sizeof(line)));
        line[sizeof(line) - 2] = checksum[0];
        line[sizeof(line) - 1] = checksum[1];
        records.append(line, sizeof(line));
        records.append("\r\n", 2);
    }
    return records;
}

FirmwareMerge::StageReport FirmwareMerge::Merge_Bank(int bank, const QString &input, const QString &output)
{
    return mergeBank(bank, input, output, true);
}

FirmwareMerge::StageReport FirmwareMerge::mergeBank(
    int bank, const QString &input, const QString &output, bool checkRecords)
{
    StageReport stage;
    stage.bank = bank;
    stage.selected = true;
    report(0, 1);
    const auto stop = [&stage](const QString &message) {
        stage.result = -1;
        stage.message = message;
        return stage;
    };

    if (!QFileInfo(input).isFile())
        return stop(QStringLiteral("File *.Sx Not Found") + Abort);
    if (m_paths.resultName.isEmpty())
        return stop(QStringLiteral("File New *.Sx Not Found") + Abort);
    if (m_paths.bankDir.isEmpty() || !QFileInfo(m_paths.bankDir).isDir())
        return stop(QStringLiteral("Directory Bin Not Found") + Abort);
    const QString bankPath = joinPath(m_paths.bankDir, bankFileName(bank));
    if (!QFileInfo(bankPath).isFile())
        return stop(QStringLiteral("File %1 Not Found").arg(bankFileName(bank)) + Abort);

    // A bank of another size is not what the image builder wrote; merging a
    // part of it would flash a broken configuration.
    QFile bankFile(bankPath);
    if (!bankFile.open(QIODevice::ReadOnly)) {
        return stop(QStringLiteral("File %1 cannot be read (%2): %3")
                        .arg(bankFileName(bank), QDir::toNativeSeparators(bankPath), bankFile.errorString())
            + Abort);
    }
    if (bankFile.size() != BankSize) {
        return stop(QStringLiteral("File %1 (%2) holds %3 bytes instead of %4")
                        .arg(bankFileName(bank), QDir::toNativeSeparators(bankPath))
                        .arg(bankFile.size())
                        .arg(BankSize)
            + Abort);
    }
    const QByteArray bankData = bankFile.read(BankSize);
    if (bankData.size() != BankSize) {
        return stop(QStringLiteral("File %1 cannot be read (%2): %3")
                        .arg(bankFileName(bank), QDir::toNativeSeparators(bankPath), bankFile.errorString())
            + Abort);
    }
    bankFile.close();

    // The bank's records go through the work file, as the flashing procedure
    // has always left them for inspection while a stage runs.
    const QByteArray records = bankRecords(bank, bankData);
    const QString workPath = joinPath(m_paths.bankDir, QString::fromLatin1(WorkFileName));
    {
        QFile work(workPath);
        if (!work.open(QIODevice::WriteOnly | QIODevice::Truncate) || work.write(records) != records.size()
            || !work.flush()) {
            const QString reason = work.errorString();
            work.close();
            QFile::remove(workPath);
            return stop(QStringLiteral("File %1 Not Create (%2): %3")
                            .arg(QString::fromLatin1(WorkFileName), QDir::toNativeSeparators(workPath), reason)
                + Abort);
        }
    }
    const auto removeWork = [&workPath] { QFile::remove(workPath); };

    QFile in(input);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        removeWork();
        return stop(QStringLiteral("File %1 cannot be read: %2").arg(QDir::toNativeSeparators(input), in.errorString())
            + Abort);
    }
    QFile out(output);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        removeWork();
        return stop(QStringLiteral("File New Sx Not Create") + Abort
            + QStringLiteral(": %1: %2").arg(QDir::toNativeSeparators(output), out.errorString()));
    }

    const qint64 total = in.size() + records.size();
    const uint32_t first = bankFirst(bank);
    const uint32_t last = bankLast(bank);
    srec::LineReader reader(in);
    OutputBuffer buffer(out);
    std::string_view line;
    qint64 lineNumber = 0;
    qint64 reported = 0;
    bool inserted = false;
    bool sawEnd = false;
    int result = -1;
    QString problem;
    while (reader.next(line)) {
        ++lineNumber;
        if (srec::isRecord(line)) {
            srec::RecordInfo info;
            const bool parsed
                = checkRecords ? srec::parseRecord(line, info, &problem) : srec::parseAddress(line, info, &problem);
            if (!parsed) {
                problem = QStringLiteral("Error in the file \"%1\" at line %2: %3")
                              .arg(QDir::toNativeSeparators(input))
                              .arg(lineNumber)
                              .arg(problem);
                break;
            }
            // Only the start address counts: a record that begins below the
            // bank and runs into it is kept.
            if ((info.type == 1 || info.type == 2) && info.address >= first && info.address <= last) {
                if (!inserted) {
                    buffer.append(records.constData(), size_t(records.size()));
                    inserted = true;
                    stage.insertedAtLine = lineNumber;
                }
                ++stage.droppedRecords;
                continue;
            }
            if (info.type == 9) {
                result = inserted ? 1 : 0;
                sawEnd = true;
            }
        }
        buffer.appendLine(line);
        if (reader.consumed() - reported >= ProgressStep) {
            reported = reader.consumed();
            report(reported + (inserted ? records.size() : 0), total);
        }
    }
    if (problem.isEmpty() && reader.failed())
        problem = QStringLiteral("File %1 cannot be read: %2").arg(QDir::toNativeSeparators(input), in.errorString());
    if (problem.isEmpty() && (!buffer.flush() || !out.flush()))
        problem = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(output), out.errorString());
    out.close();
    in.close();
    report(total, total);
    removeWork();

    if (!problem.isEmpty())
        return stop(problem + QStringLiteral("\nFile New Sx Not Create") + Abort);
    // Without an end record the flashing tool would not know where the file
    // ends; stopping silently left the user guessing.
    if (!sawEnd)
        return stop(QStringLiteral("File %1 has no S9 record").arg(fileName(input)) + Abort);
    stage.result = result;
    return stage;
}

FirmwareMerge::Outcome FirmwareMerge::ExeModFileSx()
{
    Outcome outcome;
    const auto cleanUp = [this] {
        for (int stage = 1; stage <= BankCount; ++stage)
            QFile::remove(stagePath(stage));
    };
    for (int bank = 1; bank <= BankCount; ++bank) {
        const QString input = bank == 1 ? m_paths.firmwareSource : stagePath(bank - 1);
        const QString output = stagePath(bank);
        if (selected[size_t(bank - 1)]) {
            // Records are checked once, in the first stage that reads the firmware.
            const bool checked
                = std::any_of(selected.begin(), selected.begin() + (bank - 1), [](bool earlier) { return earlier; });
            outcome.stages.push_back(mergeBank(bank, input, output, !checked));
            if (outcome.stages.back().result == -1) {
                outcome.message = outcome.stages.back().message;
                cleanUp();
                return outcome;
            }
            continue;
        }
        StageReport passed;
        passed.bank = bank;
        passed.result = 0;
        outcome.stages.push_back(passed);
        QFile::remove(output);
        // The content passes on unchanged; the firmware source itself is
        // copied, never moved out of its folder.
        const bool moved = bank == 1 ? QFile::copy(input, output) : QFile::rename(input, output);
        if (!moved) {
            outcome.message = QStringLiteral("File %1 Not Create").arg(fileName(output)) + Abort;
            cleanUp();
            return outcome;
        }
    }
    // The result replaces the previous one in a single rename, so a merge
    // that stops anywhere leaves the old file whole.
    std::error_code error;
    std::filesystem::rename(fsPath(stagePath(BankCount)), fsPath(resultPath()), error);
    cleanUp();
    if (error) {
        outcome.message = QStringLiteral("File %1 Not Create (%2): %3")
                              .arg(m_paths.resultName, QDir::toNativeSeparators(resultPath()),
                                  QString::fromLocal8Bit(error.message().c_str()))
            + Abort;
        return outcome;
    }
    outcome.completed = true;
    return outcome;
}

} // namespace mw
