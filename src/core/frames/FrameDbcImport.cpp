/*
 * Brings messages from a parsed DBC file into a frame table as it stands. tableFrames describes
 * the frames already there, frameTypeRule says which identifier widths the table may take, and
 * planFrameImport turns both into rows that appendPlannedFrames writes after the last frame.
 * importDbc reads the communication settings and, when registers are asked for, the mapping file
 * and the table's pending registers through readTableRegisters before it appends anything. The
 * registers of the signal plan are only queued on the table with addRegister; FrameTable writes
 * them into the mapping file when the table is saved.
 */
#include "frames/FrameDbcImport.h"

#include "frames/FrameFile.h"
#include "mapping/MappingFile.h"
#include "settings/ParGen.h"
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
        // An unreadable Cob-ID reads as 0, and std::max lifts a negative one to 0 before the cast,
        // so "-5" gives id 0 rather than wrapping round to a large unsigned number.
        frame.id = std::uint32_t(std::max<std::int64_t>(0, intOrDefault64(grid.cell(r, cobIdCol), 0)));
        // A table without a Type column has no per-row type, so every frame takes the table's CAN
        // type, and any type but 0 counts as extended.
        frame.extended = typeCol >= 0 ? grid.cell(r, typeCol) == FrameType29 : table.canType() != 0;
        frame.dimension = intOrDefault(grid.cell(r, dimCol), 0);
        frames.append(frame);
    }
    return frames;
}

// CAN type 0 allows only 11-bit frames whatever the variant. Otherwise an extended table can hold
// both widths row by row, while a basic one writes the configuration's type for every frame and so
// takes only 29-bit frames.
FrameTypeRule frameTypeRule(const FrameTable &table, int canType)
{
    if (canType == 0)
        return FrameTypeRule::Only11Bit;
    return table.layout().extended() ? FrameTypeRule::Both : FrameTypeRule::Only29Bit;
}

QList<int> appendPlannedFrames(FrameTable &table, const FrameImportPlan &plan)
{
    const FrameLayout &layout = table.layout();
    TextGrid &grid = table.grid();
    QList<int> positions;
    // The new rows start just below the last frame, so with three frames the first planned row
    // lands on row 4, over whatever text stood below the blank Cob-ID.
    int row = frameRowCount(grid, layout) + 1;
    for (const FrameImportPlan::Row &planned : plan.rows) {
        if (row >= grid.rowCount())
            break; // the plan keeps to the capacity; this only guards the grid
        // Column 0 holds the row number that the grid keeps itself.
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
            case FrameField::DefaultValues:
            case FrameField::OnChange:
            case FrameField::OnTimer:
            case FrameField::Timer: {
                const QString &given = column.field == FrameField::DefaultValues ? planned.defaultValues
                    : column.field == FrameField::OnChange                       ? planned.onChange
                    : column.field == FrameField::OnTimer                        ? planned.onTimer
                                                                                 : planned.timer;
                // An empty value in the plan takes the column's fixed text, as a file row without
                // that attribute would; in the extended transmit table an empty Timer becomes "0".
                text = !given.isEmpty()                      ? given
                    : column.whenAbsent == WhenAbsent::Fixed ? column.absentText
                                                             : QString();
                break;
            }
            default:
                // Only the columns without a value in the plan come here, TimeOut, RTR and TimeRTR
                // in the layouts shown, so the RTR check box reads "N" and TimeOut reads "0".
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

void readTableRegisters(
    const FrameTable &table, const QString &mappingFile, QSet<int> &used, QList<TableRegister> &existing)
{
    const FrameMoves moves = table.moves();
    if (QFileInfo::exists(mappingFile)) {
        for (const MappingRow &row : readMappingFile(mappingFile, std::numeric_limits<int>::max())) {
            bool ok = false;
            const int index = trimBlanks(row.index).toInt(&ok);
            if (ok)
                used.insert(index);
            // The file names frames by their position when the table was opened.
            const int position = row.frameIndex < moves.newPosition.size() ? moves.newPosition[row.frameIndex] : 0;
            // A frame whose position is outside the moves list, or whose row is gone now, gives 0:
            // its register is left out of `existing`, but a numeric index it carries still counts
            // as used.
            if (position > 0)
                existing.append({ position, row.index, row.hiPart, row.loPart });
        }
    }
    // pendingRegisters already gives each queued register its current row and leaves out those
    // whose row was deleted.
    for (const FrameTable::PlacedRegister &reg : table.pendingRegisters()) {
        bool ok = false;
        const int index = trimBlanks(reg.index).toInt(&ok);
        if (ok)
            used.insert(index);
        // The register is listed even when its index does not read as a number; only the used set
        // depends on `ok`.
        existing.append({ reg.row, reg.index, reg.hiPart, reg.loPart });
    }
}

DbcImportResult importDbc(FrameTable &table, const DbcFile &dbc, const QList<qsizetype> &chosen, int startIndex,
    const QString &parGenFile, const QString &mappingFile)
{
    // Everything that can fail is read first.
    const EditorParGen settings = readEditorParGen(parGenFile);
    // Without settings the build takes 11-bit identifiers.
    const int canType = settings.exists ? settings.canType : 0;
    QSet<int> used;
    QList<TableRegister> existing;
    // With a negative start index no registers are planned, so the mapping file is neither read
    // nor required.
    if (startIndex >= 0)
        readTableRegisters(table, mappingFile, used, existing);

    DbcImportResult result;
    result.unread = dbc.unread;
    // The plan sees the frames already in the table and MaxFrames, so it keeps to what is left of
    // the table's capacity.
    result.frames = planFrameImport(dbc, chosen, tableFrames(table), MaxFrames, frameTypeRule(table, canType));
    result.positions = appendPlannedFrames(table, result.frames);
    if (startIndex >= 0) {
        result.signalPlan = planSignalMapping(dbc, result.frames.targets, startIndex, used, existing);
        // addRegister records the row id of each frame, so the register stays with its frame if
        // rows are inserted or deleted before the table is saved.
        for (const RegisterProposal &reg : result.signalPlan.registers)
            table.addRegister(reg.framePosition, QString::number(reg.index), reg.hiPart, reg.loPart);
    }
    return result;
}

} // namespace mw
