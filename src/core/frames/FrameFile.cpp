/*
 * Reads and writes the XML frame files with pugixml. frameFileRoot and frameFileRows find the row
 * elements, and readFrameTable copies each row's attributes into one grid row, column by column,
 * by the layout's reading rules. frameRowCount finds where the frames end, and writeFrameTable
 * writes those rows back as attributes in the order of the layout's written list. The grid's row 0
 * is the title row, so the file's first row element goes to data row 1.
 */
#include "frames/FrameFile.h"

#include "AppError.h"
#include "FeatureText.h"
#include "config/ConfigurationFiles.h"
#include "text/TextUtil.h"
#include "xml/Xml.h"

#include <QFileInfo>

namespace mw {

pugi::xml_node frameFileRoot(const pugi::xml_document &doc, const QString &path)
{
    return xml::requireLeadingRoot(doc, path, nullptr, Txt::XmlFrameTableNotLedByRoot);
}

std::vector<pugi::xml_node> frameFileRows(const pugi::xml_document &doc, const QString &path)
{
    std::vector<pugi::xml_node> rows;
    for (pugi::xml_node node : frameFileRoot(doc, path).children())
        rows.push_back(node);
    return rows;
}

QString requiredFrameAttribute(pugi::xml_node row, int rowNumber, const QString &path, const char *name)
{
    return fromUtf8Verbatim(xml::requiredAttributeUtf8(row, name, path, rowNumber));
}

int readFrameTable(
    const pugi::xml_document &doc, const QString &path, const FrameLayout &layout, int canType, TextGrid &grid)
{
    const std::vector<pugi::xml_node> rows = frameFileRows(doc, path);
    // Row 0 of the grid is titles, so a 251-row grid takes at most 250 frames; a file with 300
    // rows fills 250 and still returns 300.
    const int used = std::min<int>(int(rows.size()), grid.rowCount() - 1);
    for (int i = 0; i < used; ++i) {
        const int r = i + 1;
        for (int c = 1; c < layout.columns.size(); ++c) {
            const FrameColumn &column = layout.columns[c];
            QString text;
            // A missing required attribute throws from here and stops the read partway;
            // FrameTable::openDocument then clears the grid again.
            if (column.whenAbsent == WhenAbsent::Required) {
                text = requiredFrameAttribute(rows[size_t(i)], r, path, column.attribute);
            } else if (std::optional<QString> value = xml::attribute(rows[size_t(i)], column.attribute)) {
                text = *value;
            } else if (column.whenAbsent == WhenAbsent::FromCanType) {
                // Only type 1 reads as 29-bit, so an unknown type such as -1 gives 11-bit.
                text = canType == 1 ? FrameType29 : FrameType11;
            } else {
                // Required columns never get here, since they either have the attribute or throw.
                text = column.absentText;
            }
            grid.setCell(r, c, text);
        }
    }
    return int(rows.size());
}

int readFrameTableFile(const QString &path, const FrameLayout &layout, int canType, TextGrid &grid)
{
    if (!QFileInfo::exists(path))
        return 0;
    pugi::xml_document doc;
    xml::loadFile(doc, path);
    return readFrameTable(doc, path, layout, canType, grid);
}

int frameRowCount(const TextGrid &grid, const FrameLayout &layout)
{
    const int cobId = layout.column(FrameField::CobId);
    int r = 1;
    // Counting stops at the first Cob-ID that is blank after trimming, at the grid's end or after
    // MaxFrames: with rows 1 to 3 filled and row 4 blank the count is 3, and filled rows below row
    // 4 are not frames.
    while (r < grid.rowCount() && r <= MaxFrames && !trimBlanks(grid.cell(r, cobId)).isEmpty())
        ++r;
    return r - 1;
}

QByteArray writeFrameTable(const TextGrid &grid, const FrameLayout &layout, int canType)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("COBID");
    // The root is appended first, so the comment comes after it and the root stays the document's
    // first node, as frameFileRoot requires on reading.
    if (layout.writesComment)
        xml::appendDocumentComment(doc, ConfigurationFiles::VersionComment);
    const int frames = frameRowCount(grid, layout);
    for (int r = 1; r <= frames; ++r) {
        pugi::xml_node row = root.append_child("row");
        for (const WrittenAttribute &a : layout.written) {
            QString value;
            switch (a.source) {
            case WrittenAttribute::Source::Column:
                value = grid.cell(r, a.column);
                break;
            case WrittenAttribute::Source::CobTypeFromCanType:
                // Any CAN type other than 0 is written as 29-bit.
                value = canType == 0 ? FrameType11 : FrameType29;
                break;
            case WrittenAttribute::Source::TimeOutFlag:
                // A time-out of "250" writes "Y"; "0", a negative number or text that does not
                // convert writes "N".
                value = intOrDefault(grid.cell(r, a.column), 0) > 0 ? QStringLiteral("Y") : QStringLiteral("N");
                break;
            case WrittenAttribute::Source::Fixed:
                value = a.text;
                break;
            }
            xml::appendAttribute(row, a.name, value);
        }
    }
    return xml::serialize(doc);
}

} // namespace mw
