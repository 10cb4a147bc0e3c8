/*
 * Property tests of the configuration comparison on generated configurations. The first writes one
 * configuration twice, shuffles the frame rows of one copy through the frame table, and expects no
 * difference by default and only FrameMoved differences when row moves are asked for. The second
 * applies random edits to a generated model, compares both writings with the comparison and with
 * the external cancompare tool on DBC exports, and expects both to name the same frames. Its
 * cancompare processes are started in the first loop and awaited in the second, so they run side
 * by side.
 */
#include "core/diff/DiffConfigurations.h"
#include "dbc/Dbc.h"
#include "dbc/DbcImport.h"
#include "diff/ConfigurationDiff.h"
#include "frames/FrameLayout.h"
#include "frames/FrameTable.h"
#include "io/FileIO.h"
#include "reader/ConfigurationReader.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace mw {
namespace {

// Shuffles the frame rows of one table as the frame table does it (rows keep
// their identity), and saves through the table, so that the registers follow
// their frames as they do when a user moves rows and presses OK.
bool shuffleFramesAndSave(const test::ConfigFolder &folder, Direction direction, std::mt19937 &random)
{
    // The generated files carry every frame option, so the extended layout opens them for either
    // direction.
    const FrameLayout &layout = FrameLayout::of(direction, FrameVariant::Extended);
    FrameTable table(layout);
    const QString frameFile = folder.filePath(layout.fileName());
    table.open(folder.filePath(QStringLiteral("ParGen.xml")), frameFile);
    TextGrid &grid = table.grid();
    int frames = 0;
    // Row 0 is skipped; frames are the rows from 1 on, up to the first row whose column 1 is
    // blank.
    while (frames + 1 < grid.rowCount() && !grid.cell(frames + 1, 1).trimmed().isEmpty())
        ++frames;
    // The last row serves as a scratch slot for each swap.
    const int spare = grid.rowCount() - 1;
    bool moved = false;
    // A shuffle from the bottom up: each row swaps with a uniform row from 1 to itself, e.g. with
    // three frames row 3 swaps with row 1, row 2 or none, then row 2 with row 1 or none.
    for (int row = frames; row > 1; --row) {
        const int other = std::uniform_int_distribution<int>(1, row)(random);
        // A draw of the row itself leaves it in place; a table with one frame never moves.
        if (other == row)
            continue;
        grid.moveRow(row, spare);
        grid.moveRow(other, row);
        grid.moveRow(spare, other);
        // The scratch row is emptied and gets a new row id, leaving it blank as before the swap.
        grid.clearRow(spare);
        grid.renewRowId(spare);
        moved = true;
    }
    // Saving writes the mapping file as well, so register frame rows follow the moved frames.
    table.save(frameFile, folder.filePath(layout.mappingFileName()));
    return moved;
}

// rows set to true asks the comparison to report frame row moves too.
QList<Difference> diffOf(const QString &a, const QString &b, bool rows = false)
{
    const DiffSides sides = loadDiffSides(a, b);
    return compareFacts(sides.a, sides.b, DiffOptions { rows });
}

TEST(DiffProperty, AConfigurationWithItsRowsShuffledAndSavedIsEqual)
{
    int shuffled = 0;
    for (unsigned seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        const test::DiffGenerated generated(seed);
        test::ConfigFolder a;
        test::ConfigFolder b;
        generated.write(a);
        generated.write(b);
        // The shuffle generator takes the same seed, so a failing seed can be rerun exactly.
        std::mt19937 random(seed);
        bool moved = false;
        for (Direction direction : { Direction::Receive, Direction::Transmit })
            moved = shuffleFramesAndSave(b, direction, random) || moved;

        // By default the order of frame rows is no difference.
        EXPECT_EQ(differencesText(diffOf(a.path(), b.path())), QString());
        // Asked for, the moves are all there is.
        const QList<Difference> rows = diffOf(a.path(), b.path(), true);
        // Differences are expected exactly when some swap took place.
        EXPECT_EQ(rows.isEmpty(), !moved);
        for (const Difference &d : rows)
            EXPECT_EQ(d.kind, Difference::Kind::FrameMoved) << d.line.english().toStdString();
        if (moved) {
            ++shuffled;
            // The frame files really differ on disk, so the empty comparison is not due to
            // identical bytes.
            EXPECT_NE(a.read(QStringLiteral("RCobDef.xml")) + a.read(QStringLiteral("TCobDef.xml")),
                b.read(QStringLiteral("RCobDef.xml")) + b.read(QStringLiteral("TCobDef.xml")));
        }
    }
    // The property was put to the test, not only met by unmoved tables.
    EXPECT_GE(shuffled, 15);
}

// An independent view of the same change: canmatrix's cancompare (Debian
// package canmatrix-utils) on the DBC exports of both configurations.
// Skipped where it is not installed.
class DiffCancompare : public ::testing::Test {
protected:
    void SetUp() override
    {
        // findExecutable searches the PATH; skipping in SetUp leaves the test body unrun.
        m_cancompare = QStandardPaths::findExecutable(QStringLiteral("cancompare"));
        if (m_cancompare.isEmpty())
            GTEST_SKIP() << "cancompare (canmatrix-utils) is not installed";
    }

    using FrameId = std::pair<bool, qint64>; // extended, identifier

    static QString exportDbc(const test::ConfigFolder &folder, const QString &file)
    {
        // The folder is read as a configuration is read for use, then both tables are exported;
        // the path is returned so the call can sit inside an initializer.
        const ConfigurationReading reading = readConfiguration(folder.path());
        const DbcExport exported = exportToDbc(reading.tables.receive, reading.tables.transmit);
        writeFileAtomic(file, writeDbc(exported.file));
        return file;
    }

    // cancompare on two DBC files, started: the runs of all pairs go at once.
    std::unique_ptr<QProcess> startCancompare(const QString &dbcA, const QString &dbcB)
    {
        auto process = std::make_unique<QProcess>();
        // Only started here; theirs waits for it.
        process->start(m_cancompare, { QStringLiteral("-s"), dbcA, dbcB });
        return process;
    }

    // The frames cancompare finds added, deleted or changed, by identifier.
    static std::set<FrameId> theirs(QProcess &process, const QString &dbcA, const QString &dbcB)
    {
        // Up to 60 seconds per run; a nonzero exit prints cancompare's error output.
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const DbcFile a = readDbcFile(dbcA);
        const DbcFile b = readDbcFile(dbcB);
        std::set<FrameId> ids;
        // The frames themselves are the first level of its report.
        static const QRegularExpression frameLine(QStringLiteral("^  FRAME (added|deleted|changed)\\s+(\\S+)\\s*$"));
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
        for (const QString &line : lines) {
            const QRegularExpressionMatch m = frameLine.match(line);
            if (!m.hasMatch())
                continue;
            // The name is looked up in both files, since a deleted frame exists only in the first
            // and an added one only in the second; a name in both inserts the same pair once.
            for (const DbcFile *file : { &a, &b }) {
                for (const DbcMessage &message : file->messages) {
                    if (message.name == m.captured(2))
                        ids.insert({ message.extended, message.id });
                }
            }
        }
        return ids;
    }

    // The frames our comparison finds different in what a DBC file holds:
    // added, removed, another length or name, a register on them changed.
    static std::set<FrameId> ours(const DiffSides &sides, const QList<Difference> &differences)
    {
        std::set<FrameId> ids;
        const auto add = [&ids](const FrameKey &key) { ids.insert({ key.extended, key.id }); };
        // Shown identifiers are "0x" plus hex; ten characters mean the eight-digit extended form,
        // e.g. "0x0001ABCD" gives extended 0x1ABCD while "0x182" gives standard 0x182.
        const auto addShown = [&ids](const QString &shown) {
            ids.insert({ shown.size() == 10, shown.mid(2).toLongLong(nullptr, 16) });
        };
        for (const Difference &d : differences) {
            switch (d.kind) {
            case Difference::Kind::FrameAdded:
            case Difference::Kind::FrameRemoved:
                addShown(d.subject);
                break;
            case Difference::Kind::FrameOption:
                // Other frame options, such as the time-out, have no place in a DBC file and leave
                // the frame unchanged there.
                if (d.field == u"dimension" || d.field == u"mnemonic")
                    addShown(d.subject);
                break;
            case Difference::Kind::RegisterAdded:
            case Difference::Kind::RegisterRemoved:
            case Difference::Kind::RegisterChanged:
                // A register difference names its index; the register is found by direction and
                // index in both configurations, so a register moved between frames marks both
                // frames.
                for (const ConfigurationFacts *facts : { &sides.a, &sides.b }) {
                    for (const RegisterFact &r : facts->registers) {
                        if (directionName(r.direction) == d.direction && r.index == d.subject && r.frame)
                            add(*r.frame);
                    }
                }
                break;
            // Row moves and the rest add nothing.
            default:
                break;
            }
        }
        return ids;
    }

    QString m_cancompare;
};

TEST_F(DiffCancompare, FindsADifferentFrameExactlyWhereDiffDoes)
{
    enum Change {
        Length,
        Name,
        Identifier,
        RemoveFrame,
        AddFrame,
        Bytes,
        OtherFrame,
        AddRegister,
        RemoveRegister,
        TimeOut,
        // ChangeCount counts the kinds above and bounds the draw of a change.
        ChangeCount
    };
    // Everything needed after cancompare finishes; the process stays owned by its pair.
    struct Pair {
        unsigned seed;
        QString dbcA;
        QString dbcB;
        std::set<FrameId> ours;
        QString lines;
        std::unique_ptr<QProcess> process;
    };
    std::vector<Pair> pairs;
    test::TempDir dir;
    int differing = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        test::DiffGenerated generated(seed);
        test::ConfigFolder a;
        generated.write(a);
        // The edits draw from the configuration's own generator, so new identifiers and indexes
        // stay unique and each seed repeats.
        for (int n = generated.pick(1, 3); n > 0; --n) {
            auto &side = generated.chance(50) ? generated.receive : generated.transmit;
            const int frames = int(side.frames.size());
            // -1 marks an empty side; changes that need a frame or register then do nothing.
            const int frame = frames ? generated.pick(0, frames - 1) : -1;
            const int registers = int(side.registers.size());
            const int reg = registers ? generated.pick(0, registers - 1) : -1;
            switch (Change(generated.pick(0, ChangeCount - 1))) {
            case Length:
                if (frame >= 0)
                    side.frames[frame].dimension = side.frames[frame].dimension % 8 + 1;
                if (frame >= 0)
                    side.frames[frame].defaults.clear();
                break;
            case Name:
                if (frame >= 0)
                    side.frames[frame].mnemonic += "_renamed";
                break;
            case Identifier:
                if (frame >= 0) {
                    // newFrame only supplies a fresh unused identifier; the rest of that frame is
                    // dropped.
                    const test::DiffGenerated::Frame other = generated.newFrame();
                    side.frames[frame].id = other.id;
                    side.frames[frame].extended = other.extended;
                }
                break;
            case RemoveFrame:
                if (frame >= 0)
                    generated.removeFrame(side, frame);
                break;
            case AddFrame:
                // The new frame carries no registers yet.
                side.frames.append(generated.newFrame());
                break;
            case Bytes:
                if (reg >= 0) {
                    auto &r = side.registers[reg];
                    const auto before = std::pair { r.hi, r.lo };
                    // Even a one-byte frame has two: its byte as the high or the low half.
                    while (std::pair { r.hi, r.lo } == before)
                        std::tie(r.hi, r.lo) = generated.newBytes(side.frames.at(r.frame).dimension);
                }
                break;
            case OtherFrame:
                if (reg >= 0 && frames > 1) {
                    auto &r = side.registers[reg];
                    // The register moves to the next frame, wrapping round: with three frames,
                    // frame 2 goes to frame 0; its bytes are redrawn for the new length.
                    r.frame = (r.frame + 1) % frames;
                    std::tie(r.hi, r.lo) = generated.newBytes(side.frames.at(r.frame).dimension);
                }
                break;
            case AddRegister:
                generated.addRegister(side);
                break;
            case RemoveRegister:
                if (reg >= 0)
                    side.registers.removeAt(reg);
                break;
            case TimeOut:
                // Nothing a DBC file holds: diff says it, the frame is no
                // different there.
                if (frame >= 0)
                    side.frames[frame].timeOut = side.frames[frame].timeOut == "0" ? "250" : "0";
                break;
            case ChangeCount:
                break;
            }
        }
        test::ConfigFolder b;
        generated.write(b);

        const DiffSides sides = loadDiffSides(a.path(), b.path());
        // Default options: row moves are not reported.
        const QList<Difference> differences = compareFacts(sides.a, sides.b, {});
        // DBC files are named by seed in one temporary folder so the pairs do not overwrite each
        // other.
        Pair pair { seed, exportDbc(a, dir.filePath(QStringLiteral("a%1.dbc").arg(seed))),
            exportDbc(b, dir.filePath(QStringLiteral("b%1.dbc").arg(seed))), ours(sides, differences),
            differencesText(differences), nullptr };
        pair.process = startCancompare(pair.dbcA, pair.dbcB);
        pairs.push_back(std::move(pair));
    }
    for (Pair &pair : pairs) {
        SCOPED_TRACE(pair.seed);
        const std::set<FrameId> expected = theirs(*pair.process, pair.dbcA, pair.dbcB);
        // On a mismatch the comparison's own text is printed.
        EXPECT_EQ(pair.ours, expected) << pair.lines.toStdString();
        if (!expected.empty())
            ++differing;
    }
    // At least 8 of the 12 seeds must show differing frames in cancompare's view, so agreement is
    // not only between empty sets.
    EXPECT_GE(differing, 8);
}

} // namespace
} // namespace mw
