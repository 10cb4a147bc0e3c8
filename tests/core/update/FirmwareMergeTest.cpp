/*
 * Exercises FirmwareMerge, which copies the S-record firmware MASTER/VE41830.sx to
 * PROJECTS/P/New_VE41830.sx. For each selected bank it replaces the records whose start address
 * lies in that bank's range with records built from that bank's binN.bin. The merge runs as up to
 * five stages, one per bank, each reading what the stage before it passed on. ExeModFileSx returns
 * an Outcome holding a completed flag, a message and one StageReport per stage reached, whose
 * result is 1 when the block was inserted, 0 when the range had no records and -1 on a stop. The
 * tests compare the exact bytes written, and check that a stop leaves the previous result and no
 * stage or work files.
 */
#include "update/FirmwareMerge.h"
#include "support/SrecWriter.h"
#include "support/TempDir.h"
#include "update/Srec.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace mw;
using namespace mw::test;

namespace {

// A type '2' record, with a 24-bit address, holding `size` bytes of 0x5A; by default it has 32
// bytes, like the records of a bank block.
QByteArray dataRecord(uint32_t address, int size = 32)
{
    return srecLine('2', address, QByteArray(size, '\x5A'));
}

// An installation with the firmware in MASTER and a configuration with its banks.
class FirmwareMergeTest : public ::testing::Test {
protected:
    // The default selection merges banks 1 and 2, so only their images are written here; bank3.bin
    // is added where a test selects it.
    void SetUp() override
    {
        exe.write(QStringLiteral("PROJECTS/P/bin/bank1.bin"), bankImage(1));
        exe.write(QStringLiteral("PROJECTS/P/bin/bank2.bin"), bankImage(2));
    }

    void writeFirmware(const QByteArray &text) { exe.write(QStringLiteral("MASTER/VE41830.sx"), text); }

    FirmwareMerge merge() const
    {
        // In order: the firmware source, the folder holding the bank images, the folder receiving
        // the output, and the result's name inside that folder.
        return FirmwareMerge(
            { exe.filePath(QStringLiteral("MASTER/VE41830.sx")), exe.filePath(QStringLiteral("PROJECTS/P/bin")),
                exe.filePath(QStringLiteral("PROJECTS/P")), QStringLiteral("New_VE41830.sx") });
    }

    // Holds the merged output, or the previous contents a test placed there.
    QByteArray result() const { return exe.read(QStringLiteral("PROJECTS/P/New_VE41830.sx")); }

    // The files a merge leaves behind in the configuration and its bin folder.
    QStringList leftovers() const
    {
        QStringList names = QDir(exe.filePath(QStringLiteral("PROJECTS/P"))).entryList(QDir::Files);
        names += QDir(exe.filePath(QStringLiteral("PROJECTS/P/bin"))).entryList(QDir::Files);
        // Only files other than the result and the two bank images count, so any stage or work
        // file still present shows up here.
        names.removeAll(QStringLiteral("New_VE41830.sx"));
        names.removeAll(QStringLiteral("bank1.bin"));
        names.removeAll(QStringLiteral("bank2.bin"));
        return names;
    }

    // The exact lines a merge inserts for a bank, used to build the expected output.
    static QByteArray bankBlock(int bank) { return FirmwareMerge::bankRecords(bank, bankImage(bank)); }

    TempDir exe;
};

TEST_F(FirmwareMergeTest, BankRecordsAndTheirChecksum)
{
    const QByteArray zeros = FirmwareMerge::bankRecords(1, QByteArray(16384, '\0'));
    // A 16384-byte bank of zeros begins with the record at 0x388000. Its byte count 0x24 is 36:
    // three address bytes, 32 data bytes and the checksum. The checksum 0x23 is the ones'
    // complement of the low byte of 0x24 + 0x38 + 0x80 + 0x00 = 0xDC, since the zero data adds
    // nothing.
    EXPECT_TRUE(zeros.startsWith("S224388000" + QByteArray(64, '0') + "23\r\n")) << zeros.left(80).constData();
    // Sx_Checksum gives the same pair for that record when its checksum field reads 00.
    EXPECT_EQ(srec::Sx_Checksum("S224388000" + QByteArray(64, '0').toStdString() + "00"), QByteArray("23"));

    const QList<QByteArray> lines = bankBlock(2).split('\n');
    // 16384 bytes in 32-byte records make 512 lines, each ending in CR LF, so splitting on LF
    // leaves an empty 513th piece.
    ASSERT_EQ(lines.size(), 513);
    EXPECT_TRUE(lines.last().isEmpty());
    for (int k = 0; k < 512; ++k) {
        const QByteArray line = lines[k].chopped(1);
        srec::RecordInfo info;
        Phrase problem;
        ASSERT_TRUE(lines[k].endsWith('\r'));
        ASSERT_TRUE(srec::parseRecord(line.toStdString(), info, &problem))
            << k << ": " << problem.english().toStdString();
        // Bank 2 starts at 0x398000, and each line moves the address on by 32.
        EXPECT_EQ(info.address, 0x398000u + 32u * uint32_t(k));
        // After "S2", the two-digit count and the six-digit address, the data starts at column 10
        // as 64 upper-case hex digits.
        EXPECT_EQ(line.mid(10, 64), bankImage(2).mid(32 * k, 32).toHex().toUpper());
    }
}

TEST_F(FirmwareMergeTest, BanksTakeThePlaceOfTheFirstRecordOfTheirRange)
{
    // Records from below bank 1 to above bank 2, with LF line ends.
    const QList<QByteArray> input = firmwareLines(0x387000, 0x39D000);
    writeFirmware(joinLines(input));
    const QByteArray source = exe.read(QStringLiteral("MASTER/VE41830.sx"));
    FirmwareMerge m = merge();
    const FirmwareMerge::Outcome outcome = m.ExeModFileSx();
    ASSERT_TRUE(outcome.completed) << outcome.message.english().toStdString();

    QByteArray expected;
    // done[b] marks that bank b's block is already placed; index 0 stays unused.
    bool done[3] = {};
    for (const QByteArray &line : input) {
        // Lines other than S2 get address 0, which lies outside both banks.
        const uint32_t address = line.startsWith("S2") ? line.mid(4, 6).toUInt(nullptr, 16) : 0;
        int bank = 0;
        for (int b = 1; b <= 2; ++b)
            bank = address >= FirmwareMerge::bankFirst(b) && address <= FirmwareMerge::bankLast(b) ? b : bank;
        // The whole block goes where the first record of the bank's range was, and every later
        // record in that range is dropped.
        if (bank && !done[bank]) {
            expected += bankBlock(bank);
            done[bank] = true;
        }
        // Lines outside the banks keep their text and get CR LF.
        if (!bank)
            expected += line + "\r\n";
    }
    EXPECT_EQ(result(), expected);
    ASSERT_EQ(outcome.stages.size(), 5u);
    EXPECT_EQ(outcome.stages[0].result, 1);
    EXPECT_EQ(outcome.stages[0].insertedAtLine, 2 + (0x388000 - 0x387000) / 32);
    // All 512 input records of bank 1 are dropped.
    EXPECT_EQ(outcome.stages[0].droppedRecords, 512);
    EXPECT_EQ(outcome.stages[1].result, 1);
    // Stages from bank 3 on are not selected by default.
    EXPECT_FALSE(outcome.stages[2].selected);
    EXPECT_EQ(exe.read(QStringLiteral("MASTER/VE41830.sx")), source) << "the firmware source is never written";
    EXPECT_EQ(leftovers(), QStringList()) << "stage and work files removed";
}

TEST_F(FirmwareMergeTest, OnlyTheStartAddressOfARecordCounts)
{
    const QByteArray header = srecLine('0', 0, "HDR");
    const QByteArray end = srecLine('9', 0, QByteArray());
    // The record at 0x387FF0 runs into bank 1 but starts below it, so it stays. The one-byte
    // record at 0x38BFFF starts on bank 1's last address, so it goes. 0x38C000 lies just above
    // bank 1 and stays. The one-byte record at 0x398000 opens bank 2, and the S1 record with its
    // 16-bit address is never taken for a bank record.
    writeFirmware(joinLines({ header, srecLine('1', 0x8000, "\x01\x02"), dataRecord(0x387FF0), dataRecord(0x38BFFF, 1),
        dataRecord(0x38C000), srecLine('2', 0x398000, "\x07"), end }));
    FirmwareMerge m = merge();
    ASSERT_TRUE(m.ExeModFileSx().completed);
    EXPECT_EQ(result(),
        joinLines({ header, srecLine('1', 0x8000, "\x01\x02"), dataRecord(0x387FF0) }, "\r\n") + bankBlock(1)
            + joinLines({ dataRecord(0x38C000) }, "\r\n") + bankBlock(2) + end + "\r\n");
}

TEST_F(FirmwareMergeTest, RangeWithoutRecordsPassesTheFileOn)
{
    writeFirmware(joinLines(firmwareLines(0x388000, 0x38C000)));
    FirmwareMerge m = merge();
    const FirmwareMerge::Outcome outcome = m.ExeModFileSx();
    ASSERT_TRUE(outcome.completed) << outcome.message.english().toStdString();
    EXPECT_EQ(outcome.stages[0].result, 1);
    // No record starts in bank 2's range, so its stage reports 0 and passes its input on without a
    // bank 2 block.
    EXPECT_EQ(outcome.stages[1].result, 0);
    EXPECT_EQ(result(), srecLine('0', 0, "VE41830") + "\r\n" + bankBlock(1) + srecLine('9', 0, QByteArray()) + "\r\n");
}

TEST_F(FirmwareMergeTest, LowerCaseRecordsAndOtherLinesAreCopiedAndLineEndsBecomeCrLf)
{
    // The lower-case record is not taken for a bank record and is copied as it stands, so the
    // block replaces the upper-case record at 0x388020 instead.
    const QByteArray lower = dataRecord(0x388000).toLower();
    // Mixed line ends, a blank line, a short line and no line end at the very end.
    writeFirmware("S00600004844521B\r\n" + lower + "\n\nX\r\n" + dataRecord(0x388020) + "\n" + srecLine('9', 0, {}));
    FirmwareMerge m = merge();
    ASSERT_TRUE(m.ExeModFileSx().completed);
    EXPECT_EQ(
        result(), "S00600004844521B\r\n" + lower + "\r\n\r\nX\r\n" + bankBlock(1) + srecLine('9', 0, {}) + "\r\n");
}

// The merge reads the firmware in pieces; a line longer than several of them
// (an odd header or comment line) still goes through whole.
TEST_F(FirmwareMergeTest, ALineLongerThanTheReadBufferIsCopiedWhole)
{
    // 300002 characters, longer than the read pieces, placed both before and after the bank
    // record.
    const QByteArray longLine = "x" + QByteArray(300000, '7') + "x";
    const QByteArray end = srecLine('9', 0, {});
    writeFirmware("S00600004844521B\n" + longLine + "\n" + dataRecord(0x388000) + "\n" + longLine + "\r\n" + end);
    FirmwareMerge m = merge();
    ASSERT_TRUE(m.ExeModFileSx().completed);
    EXPECT_EQ(result(), "S00600004844521B\r\n" + longLine + "\r\n" + bankBlock(1) + longLine + "\r\n" + end + "\r\n");
}

TEST_F(FirmwareMergeTest, StopsLeaveThePreviousResultAndNoStageFiles)
{
    const QList<QByteArray> goodLines = firmwareLines(0x388000, 0x388100);
    const QByteArray good = joinLines(goodLines);
    QList<QByteArray> lines = goodLines;
    lines[2] = lines[2].chopped(2) + (lines[2].endsWith("00") ? "01" : "00");
    const QByteArray badChecksum = joinLines(lines);
    lines = goodLines;
    lines[3].replace("S224388040", "S22438G040");
    const QByteArray badAddress = joinLines(lines);

    const struct {
        const char *name;
        QByteArray firmware;
        std::function<void(TempDir &)> prepare;
        const char *message;
    } cases[] = {
        { "no S9 record", joinLines(firmwareLines(0x388000, 0x388100, false)), {},
            "File VE41830.sx has no S9 record,Abort Procedure" },
        { "bank1.bin missing", good,
            [](TempDir &exe) { QFile::remove(exe.filePath(QStringLiteral("PROJECTS/P/bin/bank1.bin"))); },
            "File bank1.bin Not Found,Abort Procedure" },
        { "bank2.bin too short", good,
            [](TempDir &exe) { exe.write(QStringLiteral("PROJECTS/P/bin/bank2.bin"), QByteArray(16000, '\0')); },
            "holds 16000 bytes instead of 16384,Abort Procedure" },
        { "bank1.bin too long", good,
            [](TempDir &exe) { exe.write(QStringLiteral("PROJECTS/P/bin/bank1.bin"), QByteArray(16385, '\0')); },
            "File bank1.bin (" },
        { "wrong checksum", badChecksum, {}, "at line 3: the checksum is " },
        { "address not hexadecimal", badAddress, {}, "at line 4: the address is not hexadecimal" },
        { "byte count that does not fit", good + "S2FF38800000\n", {}, "at line 11: the byte count FF" },
        // Where its byte count says the line ends, the next line ends.
        { "record shorter than its byte count", good + "S1050000\nX1234\n", {},
            "at line 11: the byte count 05 does not match the 2 bytes that follow it" },
        { "no firmware", QByteArray(),
            [](TempDir &exe) { QFile::remove(exe.filePath(QStringLiteral("MASTER/VE41830.sx"))); },
            "File *.Sx Not Found,Abort Procedure" },
        { "no bin folder", good,
            [](TempDir &exe) { QDir(exe.filePath(QStringLiteral("PROJECTS/P/bin"))).removeRecursively(); },
            "Directory Bin Not Found,Abort Procedure" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh installation per case.
        QDir(exe.filePath(QStringLiteral("PROJECTS"))).removeRecursively();
        QDir(exe.filePath(QStringLiteral("MASTER"))).removeRecursively();
        // SetUp runs again after PROJECTS and MASTER are removed, so every case starts with fresh
        // bank images in the same TempDir.
        SetUp();
        writeFirmware(c.firmware);
        // A known previous result, which every stop must leave byte for byte.
        exe.write(QStringLiteral("PROJECTS/P/New_VE41830.sx"), "previous");
        // prepare runs after the standard files are written, so it can remove or overwrite them.
        if (c.prepare)
            c.prepare(exe);
        FirmwareMerge m = merge();
        const FirmwareMerge::Outcome outcome = m.ExeModFileSx();
        EXPECT_FALSE(outcome.completed);
        EXPECT_TRUE(outcome.message.english().contains(QString::fromLatin1(c.message)))
            << outcome.message.english().toStdString();
        EXPECT_EQ(result(), QByteArray("previous"));
        // A stop also removes any stage or work file it made.
        EXPECT_EQ(leftovers(), QStringList());
    }
}

// The reading problem names the firmware as it stands: a folder that holds
// "%2" is no place for the line number or the reason.
TEST_F(FirmwareMergeTest, StopNamesAPathHoldingMarkersAsItIs)
{
    QList<QByteArray> lines = firmwareLines(0x388000, 0x388100);
    const QByteArray right = lines[2].right(2);
    const QByteArray wrong = right == "00" ? "01" : "00";
    lines[2] = lines[2].chopped(2) + wrong;
    // The folder name itself contains %2 and %1.
    const QString firmware = exe.write(QStringLiteral("MASTER %2 %1/VE41830.sx"), joinLines(lines));
    FirmwareMerge m({ firmware, exe.filePath(QStringLiteral("PROJECTS/P/bin")),
        exe.filePath(QStringLiteral("PROJECTS/P")), QStringLiteral("New_VE41830.sx") });
    const FirmwareMerge::Outcome outcome = m.ExeModFileSx();
    EXPECT_FALSE(outcome.completed);
    // One multi-argument arg() replaces the markers in a single pass, so the %2 and %1 inside the
    // path stay literal; the merge's message has to match that.
    EXPECT_EQ(outcome.message.english().toStdString(),
        QStringLiteral("Error in the file \"%1\" at line 3: the checksum is %2, it should be %3\n"
                       "File New Sx Not Create,Abort Procedure")
            .arg(QDir::toNativeSeparators(firmware), QString::fromLatin1(wrong), QString::fromLatin1(right))
            .toStdString());
}

TEST_F(FirmwareMergeTest, ProgressAdvancesToTheEndOfEachStage)
{
    writeFirmware(joinLines(firmwareLines(0x300000, 0x3A0000)));
    FirmwareMerge m = merge();
    QList<std::pair<qint64, qint64>> reports;
    // Each report is a (done, total) pair.
    m.progress = [&](qint64 done, qint64 total) { reports.append({ done, total }); };
    ASSERT_TRUE(m.ExeModFileSx().completed);
    int stageEnds = 0;
    qint64 last = -1;
    for (const auto &[done, total] : reports) {
        // A done of 0 begins a new stage's count.
        if (done == 0) {
            last = 0;
            continue;
        }
        EXPECT_GT(done, last);
        EXPECT_LE(done, total);
        last = done;
        stageEnds += done == total;
    }
    // Two stages are selected, banks 1 and 2, and each reaches its total exactly once.
    EXPECT_EQ(stageEnds, 2);
    EXPECT_GT(reports.size(), 10) << "steps in between, not only start and end";
}

} // namespace

namespace {

// Each stage counts the lines of what the stage before it passed on, and a stop
// names the earliest stage that cannot go through.
TEST_F(FirmwareMergeTest, StagesFollowTheEarlierStagesOutput)
{
    // Header, 0x387000 .. 0x39D000 with only every other record in bank 1:
    // its 256 records become 512, which moves bank 2 on by 256 lines in the
    // second stage's input.
    QList<QByteArray> lines;
    for (const QByteArray &line : firmwareLines(0x387000, 0x39D000)) {
        const uint32_t address = line.startsWith("S2") ? line.mid(4, 6).toUInt(nullptr, 16) : 0;
        // Keeping only the bank 1 records whose address is a multiple of 64 leaves 256 of its 512.
        if (address < 0x388000 || address > 0x38BFFF || address % 64 == 0)
            lines.append(line);
    }
    const qint64 bank1Line = 2 + (0x388000 - 0x387000) / 32;
    // 130 + 256 bank 1 lines + 384 lines for 0x38C000 .. 0x397FFF gives 770 in the original input.
    // After stage 1 grows bank 1 to 512 lines, bank 2 sits at 1026, which is bank2Line + 256.
    const qint64 bank2Line = bank1Line + 256 + (0x398000 - 0x38C000) / 32;
    const struct {
        const char *name;
        std::array<bool, FirmwareMerge::BankCount> selected;
        qint64 firstInsert; // line of the first selected stage's insertion
        qint64 secondInsert; // 0: only one stage selected
    } cases[] = {
        { "banks 1 and 2", { true, true, false, false, false }, bank1Line, bank2Line + 256 },
        { "bank 2 alone", { false, true, false, false, false }, bank2Line, 0 },
        { "banks 1 and 3", { true, false, true, false, false }, bank1Line, -1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFirmware(joinLines(lines));
        // bank3.bin is written for every case, but only the third case selects it.
        exe.write(QStringLiteral("PROJECTS/P/bin/bank3.bin"), bankImage(3));
        FirmwareMerge m = merge();
        // selected replaces the default choice of banks 1 and 2.
        m.selected = c.selected;
        const FirmwareMerge::Outcome outcome = m.ExeModFileSx();
        ASSERT_TRUE(outcome.completed) << outcome.message.english().toStdString();
        std::vector<FirmwareMerge::StageReport> chosen;
        for (const auto &stage : outcome.stages) {
            if (stage.selected)
                chosen.push_back(stage);
        }
        ASSERT_FALSE(chosen.empty());
        EXPECT_EQ(chosen[0].insertedAtLine, c.firstInsert);
        if (c.secondInsert > 0) {
            EXPECT_EQ(chosen[1].insertedAtLine, c.secondInsert);
        }
        // -1 marks the banks 1 and 3 case, where the second chosen stage is bank 3, which has no
        // records in this firmware.
        if (c.secondInsert < 0) {
            EXPECT_EQ(chosen[1].result, 0) << "bank 3 has no records in the firmware";
        }
        // All five stages are reported even when fewer are selected.
        EXPECT_EQ(outcome.stages.size(), 5u);
        // bank3.bin remains because leftovers filters out only the result and banks 1 and 2.
        EXPECT_EQ(leftovers(), QStringList { QStringLiteral("bank3.bin") });
    }

    // A bad record stops the first stage even when a later bank's file is missing.
    QList<QByteArray> bad = lines;
    bad[4] = bad[4].chopped(2) + (bad[4].endsWith("00") ? "01" : "00");
    writeFirmware(joinLines(bad));
    // The result left by the last completed case above.
    const QByteArray previous = result();
    QFile::remove(exe.filePath(QStringLiteral("PROJECTS/P/bin/bank2.bin")));
    FirmwareMerge m = merge();
    FirmwareMerge::Outcome outcome = m.ExeModFileSx();
    EXPECT_TRUE(outcome.message.english().contains(QStringLiteral("at line 5: the checksum")))
        << outcome.message.english().toStdString();
    // The record error stops stage 1, so the missing bank2.bin is never reached.
    ASSERT_EQ(outcome.stages.size(), 1u);
    EXPECT_EQ(outcome.stages[0].result, -1);

    // With good records the missing bank stops its own stage, after bank 1 went through.
    writeFirmware(joinLines(lines));
    // The same FirmwareMerge object runs again and reads the rewritten firmware.
    outcome = m.ExeModFileSx();
    EXPECT_EQ(outcome.message.english(), QStringLiteral("File bank2.bin Not Found,Abort Procedure"));
    ASSERT_EQ(outcome.stages.size(), 2u);
    EXPECT_EQ(outcome.stages[0].result, 1);
    EXPECT_EQ(outcome.stages[1].result, -1);
    // Bank 1's stage went through, yet the result still holds the previous contents.
    EXPECT_EQ(result(), previous);
    EXPECT_EQ(leftovers(), QStringList { QStringLiteral("bank3.bin") });
}

} // namespace

#ifdef Q_OS_LINUX

namespace {

// Files this process writes cannot grow beyond `bytes` while it lives: a
// write past it fails as on a full disk (and does not raise SIGXFSZ).
class FileSizeLimit {
public:
    // Saves the current RLIMIT_FSIZE and SIGXFSZ disposition, then ignores SIGXFSZ so that a write
    // past the limit fails with an error instead of ending the process. Only the soft limit is
    // lowered.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = m_saved;
        tight.rlim_cur = bytes;
        // active stays false when setrlimit refuses, and the destructor then leaves the limit as
        // it is.
        m_active = setrlimit(RLIMIT_FSIZE, &tight) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_saved);
        // The disposition is restored in every case, because it was changed in every case.
        std::signal(SIGXFSZ, m_signal);
    }
    // Not copyable, since two copies would each restore the saved state.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool active() const { return m_active; }

private:
    rlimit m_saved {};
    void (*m_signal)(int) = SIG_DFL;
    bool m_active = false;
};

// A disk that fills up while the merged firmware is written: the merge stops
// naming the file it was writing, and the previous result stays whole.
TEST_F(FirmwareMergeTest, AFailedWriteLeavesThePreviousResult)
{
    writeFirmware(joinLines(firmwareLines(0x380000, 0x3A0000)));
    exe.write(QStringLiteral("PROJECTS/P/New_VE41830.sx"), "previous");
    FirmwareMerge m = merge();
    FirmwareMerge::Outcome outcome;
    {
        // Room for the bank files' work file (40 KB), not for the result (about 400 KB).
        const FileSizeLimit limit(100000);
        // Without the limit the merge would simply succeed, so the test stops here.
        ASSERT_TRUE(limit.active());
        outcome = m.ExeModFileSx();
    }
    EXPECT_FALSE(outcome.completed);
    const std::string message = outcome.message.english().toStdString();
    // The message starts with the native path of stage 1's file and ": ", and ends with the
    // standard abort line.
    EXPECT_TRUE(message.starts_with(QDir::toNativeSeparators(m.stagePath(1)).toStdString() + ": ")) << message;
    EXPECT_TRUE(message.ends_with("\nFile New Sx Not Create,Abort Procedure")) << message;
    ASSERT_FALSE(outcome.stages.empty());
    // The write fails while stage 1 is writing its file.
    EXPECT_EQ(outcome.stages[0].result, -1);
    EXPECT_EQ(result(), QByteArray("previous"));
    EXPECT_EQ(leftovers(), QStringList());
}

} // namespace

#endif
