#pragma once

#include "Phrase.h"
#include "config/ConfigurationFiles.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace mw {

// Merges the configuration banks into the device's S-record firmware: each
// bank's 512 records take the place of the firmware's records in the bank's
// address range. Five stages, one per bank, each taking the previous
// stage's output; banks 1 and 2 are selected. The stages run together in one
// streaming pass over the firmware.
class FirmwareMerge {
public:
    static constexpr int BankCount = 5;
    static constexpr int BankSize = 16384;
    static constexpr int RecordBytes = 32;
    static constexpr int RecordsPerBank = BankSize / RecordBytes; // 512
    static constexpr const char *FirmwareName = "VE41830.sx";
    static constexpr const char *WorkFileName = "Bin.sx";

    // Bank n (1 to 5) starts at 0x388000 + (n - 1) * 0x10000 and is 0x4000 long.
    static uint32_t bankFirst(int bank) { return 0x388000u + uint32_t(bank - 1) * 0x10000u; }
    static uint32_t bankLast(int bank) { return bankFirst(bank) + BankSize - 1; }
    static QString bankFileName(int bank) { return ConfigurationFiles::bankFile(bank); }

    // The bank as 512 "S224" records with CR LF line ends.
    static QByteArray bankRecords(int bank, const QByteArray &data);

    struct Paths {
        QString firmwareSource; // the firmware file, never written
        QString bankDir; // bank1.bin .. bank5.bin and the work file; empty when there is none
        QString outputDir; // the stage files B1.sx .. B5.sx and the result
        QString resultName; // New_VE41830.sx
    };

    // What one stage did.
    struct StageReport {
        int bank = 0;
        bool selected = false;
        int result = -1; // Merge_Bank: -1 stopped, 0 bank not inserted, 1 inserted
        qint64 insertedAtLine = 0; // input line the bank's records replaced
        qint64 droppedRecords = 0; // firmware records inside the bank's range
        Phrase message; // why it stopped
    };

    struct Outcome {
        bool completed = false; // the result file was written
        Phrase message; // why it stopped
        std::vector<StageReport> stages;
    };

    explicit FirmwareMerge(Paths paths);

    // Banks 1 and 2 selected, 3 to 5 not.
    std::array<bool, BankCount> selected { true, true, false, false, false };

    // Progress of the current stage: done of total. The single pass is shown
    // as the selected stages' shares of it, each from 0 to its total.
    std::function<void(qint64 done, qint64 total)> progress;

    // Merges one bank into `input` and writes `output`. Stops (result -1, with
    // the message) when a file is missing, the bank file is not 16384 bytes,
    // a record line is malformed or has a wrong checksum, or there is no S9 line.
    StageReport Merge_Bank(int bank, const QString &input, const QString &output);

    // The whole procedure: the five stages, then the stage files removed. The
    // result replaces the previous one atomically, and only when every stage
    // went through; a stopped merge leaves it as it was.
    Outcome ExeModFileSx();

    QString resultPath() const;
    QString stagePath(int stage) const;

private:
    void report(qint64 done, qint64 total) const;
    // The checks of a selected bank before its records can go in; writes the
    // work file. Result -1 with the message when the bank cannot run.
    StageReport prepareBank(int bank, const QString &input, QByteArray &records);

    // The steps of ExeModFileSx.
    struct Plan;
    // Each bank's checks before the pass; an outcome when the merge ends there.
    std::optional<Outcome> planStages(Plan &plan);
    // Nothing selected: the firmware as it is becomes the result.
    Outcome passUnchanged(const Plan &plan);
    // The one pass over the firmware for the selected stages.
    Outcome mergeStages(Plan &plan);
    // After the pass: every stage saw its end record, then the result.
    Outcome endStages(Plan &plan, const QString &output);
    // The stages before `stop`, and `stop` with its message.
    Outcome stopAt(const Plan &plan, const StageReport &stop);
    // `written` becomes the result in one rename.
    Outcome finish(Outcome outcome, const QString &written);
    // Removes the stage files and the work file.
    void cleanUp();

    Paths m_paths;
    bool m_workWritten = false;
};

} // namespace mw
