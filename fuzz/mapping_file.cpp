// The register mapping files RInfoCob.xml and TInfoCob.xml, read the way the
// mapping editor reads them against a table of 250 frames. Property: the
// registers attached to their frames, written and read back, are the same
// registers on the same frames, and the second write gives the same bytes.

#include "AppError.h"
#include "FuzzSupport.h"
#include "mapping/MappingFile.h"
#include "xml/Xml.h"

namespace {

constexpr int FrameCount = 250;

std::vector<mw::TCAN_Frame> readFrames(const QByteArray &data, const QString &fileName, mw::Direction side)
{
    pugi::xml_document doc;
    mw::xml::loadBuffer(doc, data, fileName);
    std::vector<mw::TCAN_Frame> frames(FrameCount);
    mw::attachMappingRows(frames, mw::readMappingRows(doc, fileName, FrameCount), side);
    return frames;
}

void roundTrip(const QByteArray &input, mw::Direction side)
{
    const QString fileName = QString::fromLatin1(mw::mappingRootName(side)) + QStringLiteral(".xml");
    std::vector<mw::TCAN_Frame> frames;
    try {
        frames = readFrames(input, fileName, side);
    } catch (const mw::AppError &e) {
        MW_FUZZ_CHECK(!e.message().isEmpty(), "a refused file says why");
        return;
    }
    QByteArray written;
    std::vector<mw::TCAN_Frame> back;
    try {
        written = mw::mappingFileData(frames, side);
        back = readFrames(written, fileName, side);
    } catch (const mw::AppError &) {
        MW_FUZZ_CHECK(false, "registers read from a file are written and read again");
    }
    for (int f = 0; f < FrameCount; ++f)
        MW_FUZZ_CHECK(back[f].Lista_Mod_Reg == frames[f].Lista_Mod_Reg, "every frame gets its registers back");
    MW_FUZZ_CHECK(mw::mappingFileData(back, side) == written, "read back, the registers write the same bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    roundTrip(input, mw::Direction::Receive);
    roundTrip(input, mw::Direction::Transmit);
    return 0;
}
