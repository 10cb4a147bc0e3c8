/*
 * Checks the CSV export and import of register mappings. mappingCsvData renders each frame's
 * registers as semicolon-separated text under a header. parseMappingCsv turns such text back into
 * per-frame register lists, plus counts of the lines it dropped and why. mappingCsvImportSummary
 * puts those counts into words. The last tests go through real files with exportMappingCsv and
 * MappingEditor::importCsv, checking a round trip and that failures raise an AppError naming the
 * file.
 */
#include "mapping/MappingCsv.h"
#include "mapping/MappingEditor.h"

#include "AppError.h"
#include "support/TempDir.h"

#include "core/mapping/MappingTestSupport.h"

#include <gtest/gtest.h>

using namespace mw;
using mw::test::TempDir;

namespace {

// Frames with no registers; only their count matters to the CSV code under test.
std::vector<TCAN_Frame> frames(int count)
{
    return std::vector<TCAN_Frame>(std::size_t(count));
}

// An import file: the header line, then `lines`, each ended by CR LF.
QByteArray csv(std::initializer_list<const char *> lines)
{
    // The receive header; the import treats the first line as a header whatever it holds, so
    // transmit cases can use it too.
    QByteArray data = "Index MODBUS;Index CAN Frame;High Byte;Low Byte;\r\n";
    for (const char *line : lines)
        data += QByteArray(line) + "\r\n";
    return data;
}

TEST(MappingCsv, ExportWritesHeaderAndOneLinePerRegister)
{
    std::vector<TCAN_Frame> f = frames(2);
    f[0].Lista_Mod_Reg.push_back({ "100", 1, 2, 0 });
    f[1].Lista_Mod_Reg.push_back({ "200", 0, 1, 0 });
    // The frame column is the 1-based position in the vector, so f[1] is written as 2; Receive
    // writes four fields, each followed by ';'.
    EXPECT_EQ(mappingCsvData(f, Direction::Receive),
        "Index MODBUS;Index CAN Frame;High Byte;Low Byte;\r\n100;1;1;2;\r\n200;2;0;1;\r\n");
    f[0].Lista_Mod_Reg[0] = { "300", 1, 2, 1 };
    // Transmit adds the Write value as a fifth column under a Send CAN heading.
    EXPECT_EQ(mappingCsvData(f, Direction::Transmit),
        "Index MODBUS;Index CAN Frame;High Byte;Low Byte;Send CAN;\r\n300;1;1;2;1;\r\n200;2;0;1;0;\r\n");
    // Eight-bit Windows-1252 text, whatever an index text holds.
    f = frames(1);
    f[0].Lista_Mod_Reg.push_back({ QString::fromUtf8("\xE2\x82\xAC\xC3\xBC\xE4\xB8\xAD"), 0, 0, 0 });
    // Only the data line is compared; splitting on '\n' leaves its trailing '\r' in place.
    EXPECT_EQ(mappingCsvData(f, Direction::Receive).split('\n').at(1), "\x80\xFC?;1;0;0;\r");
}

TEST(MappingCsv, ImportCutsFieldsAsDocumented)
{
    // One import line per case, parsed against a mapping of three frames.
    struct Case {
        Direction side;
        const char *line;
        int frame; // 1-based; 0 when the line is skipped
        TMod_Reg expected;
    };
    const Direction R = Direction::Receive;
    const Direction T = Direction::Transmit;
    // Hex indexes are stored in decimal, spaces around fields and extra fields are dropped, a
    // non-numeric index becomes "0" and an empty byte 0. Indexes such as 70000 or -5, bytes
    // outside 0..8, frames outside 1..3 and send flags other than 0 or 1 drop the line. A missing
    // or non-numeric send flag reads as 0.
    const Case cases[] = {
        { R, "0x10;1;1;2;", 1, { "16", 1, 2, 0 } },
        { R, "5;9;1;2;", 0, {} }, // three frames only
        { R, "5;1;2", 1, { "5", 0, 2, 0 } }, // the missing ";" leaves the high byte empty
        { R, "  7 ; 2 ; 3 ; 4 ; junk", 2, { "7", 3, 4, 0 } },
        { R, "abc;3;;8", 3, { "0", 0, 8, 0 } },
        { R, "5;1;9;2;", 0, {} },
        { R, "5;1;1;20;", 0, {} },
        { R, "5;1;-1;0;", 0, {} },
        { R, "70000;1;1;1;", 0, {} },
        { R, "-5;1;1;1;", 0, {} },
        { T, "5;1;2;3", 1, { "5", 2, 3, 0 } },
        { T, "5;1;2;3;1", 1, { "5", 2, 3, 1 } },
        { T, "5;1;2;3;1;", 1, { "5", 2, 3, 1 } },
        { T, "5;1;2;3;2;", 0, {} },
        { T, "5;1;2;3;x;", 1, { "5", 2, 3, 0 } },
    };
    for (const Case &c : cases) {
        // Each case is parsed alone, so linesRead is 1 whether the line is kept or skipped.
        const MappingCsvImport import = parseMappingCsv(csv({ c.line }), 3, c.side);
        EXPECT_EQ(import.linesRead, 1) << c.line;
        std::size_t total = 0;
        for (const auto &regs : import.registers)
            total += regs.size();
        // A skipped line adds no register to any frame and counts once in skipped().
        if (c.frame == 0) {
            EXPECT_EQ(total, 0u) << c.line;
            EXPECT_EQ(import.skipped(), 1) << c.line;
        } else {
            ASSERT_EQ(total, 1u) << c.line;
            // ASSERT ends the case before indexing into a list that may be empty.
            ASSERT_EQ(import.registers[std::size_t(c.frame - 1)].size(), 1u) << c.line;
            EXPECT_EQ(import.registers[std::size_t(c.frame - 1)][0], c.expected) << c.line;
        }
    }
}

TEST(MappingCsv, ImportSkipsTheFirstLineAndSummarisesWhatWasDropped)
{
    // Line ends may be CR LF, a bare CR or a bare LF; the blank line after the second line is not
    // counted, so five data lines remain.
    const QByteArray data = "100;1;1;2;\n" // taken for the header whatever it holds
                            "1;1;1;2;\r\n\r\n"
                            "2;4;1;2;\r"
                            "3;0;1;2;\n"
                            "4;2;9;2;\n"
                            "5;2;0;1;2;";
    const MappingCsvImport import = parseMappingCsv(data, 3, Direction::Transmit);
    // Of the five, only "1;1;1;2;" is imported; frames 4 and 0 fall outside 1..3, byte 9 outside
    // 0..8, and send flag 2 is neither 0 nor 1.
    EXPECT_EQ(import.linesRead, 5);
    EXPECT_EQ(import.imported, 1);
    EXPECT_EQ(import.frameOutOfRange, 2);
    EXPECT_EQ(import.byteOutOfRange, 1);
    EXPECT_EQ(import.sendFlagInvalid, 1);
    // Here skipped() is the sum of the three reasons: 2 + 1 + 1 = 4.
    EXPECT_EQ(import.skipped(), 4);
    // The summary shows the path with native separators and adds one line for each reason that
    // occurred.
    EXPECT_EQ(mappingCsvImportSummary(import, "/p/TInfoCob.csv", 3),
        QStringLiteral("Import of \"%1\": 5 lines read, 1 registers imported, 4 lines skipped.\n"
                       "2 skipped: frame position not between 1 and 3.\n"
                       "1 skipped: byte number not between 0 and 8.\n"
                       "1 skipped: send flag not 0 or 1.")
            .arg(QDir::toNativeSeparators("/p/TInfoCob.csv")));
    // With zero frames the line is reported as having no frame to map onto, not as a frame out of
    // range.
    EXPECT_EQ(mappingCsvImportSummary(parseMappingCsv(csv({ "1;1;1;1;" }), 0, Direction::Receive), "a.csv", 0),
        "Import of \"a.csv\": 1 lines read, 0 registers imported, 1 lines skipped.\n"
        "1 skipped: there is no frame to map onto.");
}

TEST(MappingCsv, ExportedFileImportsBackToTheSameRegisters)
{
    // Both directions are written to a file and read back through the editor's import.
    for (const Direction side : { Direction::Receive, Direction::Transmit }) {
        MappingEditor editor(side);
        std::vector<TCAN_Frame> f = frames(3);
        f[0].Lista_Mod_Reg = { { "100", 1, 2, 1 }, { "101", 0, 8, 0 } };
        f[2].Lista_Mod_Reg = { { "65535", 8, 0, 1 } };
        // The receive file has no send column, so Write must be 0 for the comparison to hold.
        if (side == Direction::Receive) {
            for (TCAN_Frame &frame : f)
                for (TMod_Reg &r : frame.Lista_Mod_Reg)
                    r.Write = 0;
        }
        TempDir dir;
        const QString path = dir.filePath(mappingCsvFileName(side));
        exportMappingCsv(path, f, side);
        // Opened in a spreadsheet, every line has the same columns (the last one empty).
        const QList<QByteArray> lines = dir.read(mappingCsvFileName(side)).split('\n');
        // Splitting leaves an empty piece after the final newline, which mid drops.
        for (const QByteArray &line : lines.mid(0, lines.size() - 1))
            EXPECT_EQ(line.count(';'), side == Direction::Receive ? 4 : 5) << line.constData();

        // The editor starts from three frames with no registers, so the import alone must produce
        // the expected lists.
        editor.setFrames(frames(3));
        const MappingCsvImport import = editor.importCsv(path);
        EXPECT_EQ(import.skipped(), 0);
        for (std::size_t i = 0; i < f.size(); ++i)
            EXPECT_EQ(editor.Lista_CAN_Frame()[i].Lista_Mod_Reg, f[i].Lista_Mod_Reg);
    }
}

TEST(MappingCsv, UnreadableImportLeavesTheRegistersAndNamesTheFile)
{
    MappingEditor editor(Direction::Receive);
    std::vector<TCAN_Frame> f = frames(1);
    f[0].Lista_Mod_Reg = { { "1", 1, 1, 0 } };
    editor.setFrames(f);
    TempDir dir;
    const QString path = dir.filePath("missing.csv");
    // importCsv reports a missing file with an AppError whose message holds the path in native
    // separators.
    try {
        editor.importCsv(path);
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.message().toStdString();
    }
    // The failed import leaves the editor's registers as they were.
    EXPECT_EQ(editor.Lista_CAN_Frame()[0].Lista_Mod_Reg, f[0].Lista_Mod_Reg);
}

TEST(MappingCsv, ExportThatCannotWriteNamesTheFile)
{
    TempDir dir;
    // The parent directory does not exist, so the export cannot create the file.
    const QString path = dir.filePath("gone/RInfoCob.csv");
    try {
        exportMappingCsv(path, frames(1), Direction::Receive);
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains("RInfoCob.csv")) << e.message().toStdString();
    }
}

} // namespace
