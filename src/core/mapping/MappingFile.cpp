/*
 * Reads and writes the XML mapping files that tie Modbus registers to CAN frames by frame
 * position. readMappingRows walks the root's children into MappingRow records and drops rows whose
 * NrPdo names no existing frame. attachMappingRows then appends each kept row as a TMod_Reg to its
 * frame. mappingFileData goes the other way, writing one row per register with the frame's 1-based
 * position, and saveMappingFile writes those bytes through writeFileAtomic.
 */
#include "mapping/MappingFile.h"

#include "AppError.h"
#include "FeatureText.h"
#include "config/ConfigurationFiles.h"
#include "io/FileIO.h"
#include "text/TextUtil.h"
#include "xml/Xml.h"

namespace mw {

namespace {

// The value as UTF-8 inside the document: numbers are read from it without
// a QString for each (a mapping file can have thousands of rows).
std::string_view requiredAttribute(pugi::xml_node row, const char *name, const QString &fileName, int rowNumber)
{
    // Returns a view into the document's own text, so it is valid only while `doc` lives.
    return xml::requiredAttributeUtf8(row, name, fileName, rowNumber);
}

} // namespace

const char *mappingRootName(Direction side)
{
    return side == Direction::Receive ? "RInfoCob" : "TInfoCob";
}

std::vector<MappingRow> readMappingRows(const pugi::xml_document &doc, const QString &fileName, std::int64_t frameCount)
{
    const pugi::xml_node root = xml::requireLeadingRoot(doc, fileName, nullptr, Txt::XmlNotLedByRoot);
    std::vector<MappingRow> rows;
    int rowNumber = 0;
    for (const pugi::xml_node node : root.children()) {
        ++rowNumber;
        const std::int64_t frameIndex
            = std::int64_t(intOrDefault(requiredAttribute(node, "NrPdo", fileName, rowNumber), -1)) - 1;
        if (frameIndex < 0 || frameIndex >= frameCount)
            continue; // the frame at that position is gone: the row is dropped
        MappingRow row;
        row.rowNumber = rowNumber;
        row.frameIndex = int(frameIndex);
        row.index = fromUtf8Verbatim(requiredAttribute(node, "Index", fileName, rowNumber));
        // Index and PosComp are required only from here on, so a dropped row need not carry them.
        row.posComp = intOrDefault(requiredAttribute(node, "PosComp", fileName, rowNumber), 0);
        // Example: PosComp 33 gives hiPart 33 >> 4 = 2 and loPart 33 & 15 = 1.
        row.hiPart = (row.posComp >> 4) & 15;
        row.loPart = row.posComp & 15;
        // An absent attribute leaves sendOnWrite at 0.
        if (const std::optional<std::string_view> send = xml::attributeUtf8(node, "Send_on_Write"))
            row.sendOnWrite = intOrDefault(*send, 0);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<MappingRow> readMappingFile(const QString &path, std::int64_t frameCount)
{
    pugi::xml_document doc;
    xml::loadFile(doc, path);
    return readMappingRows(doc, path, frameCount);
}

void attachMappingRows(std::vector<TCAN_Frame> &frames, const std::vector<MappingRow> &rows, Direction side)
{
    for (const MappingRow &row : rows) {
        // Skips rows that name no frame of this vector, even when they came from a read with a
        // larger count.
        if (row.frameIndex < 0 || std::size_t(row.frameIndex) >= frames.size())
            continue;
        TMod_Reg reg;
        reg.Ind_Mod = row.index;
        reg.HiPart = row.hiPart;
        reg.LoPart = row.loPart;
        // Receive registers always get 0; a transmit register gets 1 only for exactly 1.
        reg.Write = side == Direction::Transmit && row.sendOnWrite == 1 ? 1 : 0;
        frames[std::size_t(row.frameIndex)].Lista_Mod_Reg.push_back(std::move(reg));
    }
}

QByteArray mappingFileData(const std::vector<TCAN_Frame> &frames, Direction side)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(mappingRootName(side));
    for (std::size_t f = 0; f < frames.size(); ++f) {
        // The 1-based position written as NrPdo, matching the minus one on reading.
        const QString position = QString::number(f + 1);
        for (const TMod_Reg &reg : frames[f].Lista_Mod_Reg) {
            pugi::xml_node row = root.append_child("row");
            xml::appendAttribute(row, "Index", reg.Ind_Mod);
            xml::appendAttribute(row, "NrPdo", position);
            // posComp packs hi * 16 + lo, which the reader splits back into the two parts when
            // both are between 0 and 15.
            xml::appendAttribute(row, "PosComp", QString::number(posComp(reg.HiPart, reg.LoPart)));
            if (side == Direction::Transmit)
                xml::appendAttribute(row, "Send_on_Write", QString::number(reg.Write));
        }
    }
    // The version comment follows all rows.
    xml::appendDocumentComment(doc, ConfigurationFiles::VersionComment);
    return xml::serialize(doc);
}

void saveMappingFile(const QString &path, const std::vector<TCAN_Frame> &frames, Direction side)
{
    writeFileAtomic(path, mappingFileData(frames, side));
}

} // namespace mw
