#include "frames/FrameDbcImport.h"

#include "frames/FrameFile.h"
#include "mapping/MappingFile.h"
#include "text/TextUtil.h"
#include "xml/Xml.h"

#include <QFileInfo>
#include <limits>

namespace mw {

QList<TableFrame> tableFrames(const FrameTable &table)
{
    const FrameLayout &layout = table.layout();
    const TextGrid &grid = table.grid();
    const int cobIdCol = layout.column(FrameField::CobId);
    const int typeCol = layout.column(FrameField::Type);
    const int dimCol = layout.column(FrameField::Dimension);
    QList<TableFrame> frames;
    const int count = frameRowCount(grid, layout);
    for (int r = 1; r <= count; ++r) {
        TableFrame frame;
        frame.position = r;
        frame.id = std::uint32_t(std::max<std::int64_t>(0, intOrDefault64(grid.cell(r, cobIdCol), 0)));
        frame.extended = typeCol >= 0 ? grid.cell(r, typeCol) == FrameType29 : table.canType() != 0;
        frame.dimension = intOrDefault(grid.cell(r, dimCol), 0);
        frames.append(frame);
    }
    return frames;
}

FrameTypeRule frameTypeRule(const FrameTable &table)
{
    if (table.layout().extended())
        return FrameTypeRule::PerRow;
    return table.canType() == 0 ? FrameTypeRule::AllStandard : FrameTypeRule::AllExtended;
}

QList<int> appendPlannedFrames(FrameTable &table, const FrameImportPlan &plan)
{
    const FrameLayout &layout = table.layout();
    TextGrid &grid = table.grid();
    QList<int> positions;
    int row = frameRowCount(grid, layout) + 1;
    for (const FrameImportPlan::Row &planned : plan.rows) {
        if (row >= grid.rowCount())
            break; // the plan keeps to the capacity; this only guards the grid
        for (int c = 1; c < layout.columns.size(); ++c) {
            const FrameColumn &column = layout.columns[c];
            QString text;
            switch (column.field) {
            case FrameField::CobId:
                text = planned.cobId;
                break;
            case FrameField::Type:
                text = planned.type;
                break;
            case FrameField::Dimension:
                text = QString::number(planned.dimension);
                break;
            case FrameField::Mnemonic:
                text = planned.mnemonic;
                break;
            default:
                if (column.whenAbsent == WhenAbsent::FromCanType)
                    text = table.canType() == 1 ? QString(FrameType29) : QString(FrameType11);
                else if (column.whenAbsent == WhenAbsent::Fixed)
                    text = column.absentText;
                break;
            }
            grid.setCell(row, c, text);
        }
        // A new frame, not the one that stood here in the file.
        grid.renewRowId(row);
        positions.append(row);
        ++row;
    }
    return positions;
}

QSet<int> mappingFileIndexes(const QString &mappingFile)
{
    QSet<int> used;
    if (!QFileInfo::exists(mappingFile))
        return used;
    for (const MappingRow &row : readMappingFile(mappingFile, std::numeric_limits<int>::max())) {
        bool ok = false;
        const int index = trimBlanks(row.index).toInt(&ok);
        if (ok)
            used.insert(index);
    }
    return used;
}

} // namespace mw
