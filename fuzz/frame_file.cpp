// The frame files RCobDef.xml and TCobDef.xml, opened as the frame-table
// dialogs open them, in each of the four tables (receive and transmit, with
// and without the Ethernet port) and for both CAN types. Property: the table
// written and opened again is the same table, and writes the same bytes.
//
// The same input is also taken as a register mapping file whose registers
// follow their frames after an edit; what that writes is well formed and
// refers only to frames that are still there.

#include "AppError.h"
#include "FuzzSupport.h"
#include "frames/FrameFile.h"
#include "frames/FrameTable.h"
#include "frames/MappingFollow.h"
#include "xml/Xml.h"

namespace {

const QString FrameFileName = QStringLiteral("RCobDef.xml");
const QString MappingFileName = QStringLiteral("RInfoCob.xml");

void roundTrip(const pugi::xml_document &doc, const mw::FrameLayout &layout, int canType)
{
    mw::FrameTable table(layout);
    try {
        table.openDocument(doc, FrameFileName, canType);
    } catch (const mw::AppError &e) {
        MW_FUZZ_CHECK(!e.message().isEmpty(), "a refused file says why");
        return;
    }
    QByteArray written;
    try {
        written = table.frameFileData();
    } catch (const mw::AppError &) {
        MW_FUZZ_CHECK(false, "a table opened from a file can be written");
    }

    pugi::xml_document again;
    mw::FrameTable reopened(layout);
    try {
        mw::xml::loadBuffer(again, written, FrameFileName);
        reopened.openDocument(again, FrameFileName, canType);
    } catch (const mw::AppError &) {
        MW_FUZZ_CHECK(false, "a written frame file opens again");
    }

    // Only the frames down to the first blank Cob-ID are saved.
    const mw::TextGrid &grid = table.grid();
    const mw::TextGrid &back = reopened.grid();
    const int frames = mw::frameRowCount(grid, layout);
    MW_FUZZ_CHECK(mw::frameRowCount(back, layout) == frames, "the same number of frames");
    for (int row = 1; row <= frames; ++row)
        MW_FUZZ_CHECK(back.rowTexts(row) == grid.rowTexts(row), "every frame reads back as written");
    MW_FUZZ_CHECK(reopened.frameFileData() == written, "the table opened again writes the same bytes");
}

void follow(const QByteArray &input)
{
    // Frames 1 and 2 swapped, frame 3 deleted, frame 4 moved up to 3.
    mw::FrameMoves moves;
    moves.newPosition = { 2, 1, 0, 3 };
    mw::MappingUpdate update;
    try {
        update = mw::followFrames(input, MappingFileName, moves);
    } catch (const mw::AppError &e) {
        MW_FUZZ_CHECK(!e.message().isEmpty(), "a refused mapping file says why");
        return;
    }
    if (!update.changed)
        return;
    pugi::xml_document doc;
    try {
        mw::xml::loadBuffer(doc, update.data, MappingFileName);
    } catch (const mw::AppError &) {
        MW_FUZZ_CHECK(false, "a followed mapping file is well formed");
    }
    // Every register left names frame 1, 2 or 3: deleting frame 4 changes nothing.
    mw::FrameMoves dropFourth;
    dropFourth.newPosition = { 1, 2, 3, 0 };
    try {
        const mw::MappingUpdate second = mw::followFrames(update.data, MappingFileName, dropFourth);
        MW_FUZZ_CHECK(!second.changed && second.removed == 0 && second.moved == 0,
            "a followed mapping file refers only to frames still there");
    } catch (const mw::AppError &) {
        MW_FUZZ_CHECK(false, "a followed mapping file reads again");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    follow(input);

    pugi::xml_document doc;
    try {
        mw::xml::loadBuffer(doc, input, FrameFileName);
    } catch (const mw::AppError &) {
        return 0;
    }
    for (const mw::Direction direction : { mw::Direction::Receive, mw::Direction::Transmit })
        for (const mw::FrameVariant variant : { mw::FrameVariant::Basic, mw::FrameVariant::Extended })
            for (const int canType : { 0, 1 })
                roundTrip(doc, mw::FrameLayout::of(direction, variant), canType);
    return 0;
}
