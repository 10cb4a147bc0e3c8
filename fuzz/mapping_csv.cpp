// The register mapping import (RInfoCob.csv / TInfoCob.csv) against a table of
// 250 frames, for the receive and the transmit side. Property: every line is
// counted as imported or skipped, and the export of what was imported reads
// back as the same registers on the same frames.

#include "FuzzSupport.h"
#include "mapping/MappingCsv.h"

namespace {

constexpr std::size_t FrameCount = 250;

std::vector<mw::TCAN_Frame> framesOf(const mw::MappingCsvImport &import)
{
    std::vector<mw::TCAN_Frame> frames(FrameCount);
    for (std::size_t f = 0; f < frames.size() && f < import.registers.size(); ++f)
        frames[f].Lista_Mod_Reg = import.registers[f];
    return frames;
}

void roundTrip(const QByteArray &input, mw::Direction side)
{
    const mw::MappingCsvImport import = mw::parseMappingCsv(input, FrameCount, side);
    MW_FUZZ_CHECK(import.registers.size() == FrameCount, "a register list per frame");
    std::size_t registers = 0;
    for (const auto &list : import.registers)
        registers += list.size();
    MW_FUZZ_CHECK(registers == std::size_t(import.imported), "the registers imported are counted");
    MW_FUZZ_CHECK(import.imported + import.skipped() == import.linesRead, "every line is imported or skipped");

    const QByteArray exported = mw::mappingCsvData(framesOf(import), side);
    const mw::MappingCsvImport back = mw::parseMappingCsv(exported, FrameCount, side);
    MW_FUZZ_CHECK(back.skipped() == 0 && back.imported == import.imported, "an export imports whole");
    MW_FUZZ_CHECK(back.registers == import.registers, "an export imports as the same registers");
    MW_FUZZ_CHECK(mw::mappingCsvData(framesOf(back), side) == exported, "imported again, it exports the same bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    roundTrip(input, mw::Direction::Receive);
    roundTrip(input, mw::Direction::Transmit);
    return 0;
}
