/*
 * Appends a frame seen on the bus as a new row of the configuration's receive table. It picks the
 * table layout from the device kind and, through AppError, refuses a frame with no data, one whose
 * identifier is already present, or one whose type the table does not allow. The row is planned as
 * an import would plan it, the whole table is checked, and the table is saved only after that
 * check passes.
 */
#include "monitor/MonitorAddFrame.h"

#include "AppError.h"
#include "FeatureText.h"
#include "config/ConfigurationFiles.h"
#include "config/ConfigurationTerms.h"
#include "frames/FrameDbcImport.h"
#include "frames/FrameLayout.h"
#include "frames/FrameTable.h"
#include "io/FileIO.h"
#include "monitor/BusMonitor.h"
#include "workspace/DeviceKind.h"

#include <QDir>

namespace mw {

AddedFrame addToReceiveTable(const QString &configDir, std::uint32_t id, bool extended, int length)
{
    const QString parGen = joinPath(configDir, ConfigurationFiles::ParGen);
    // An Ethernet device's parameter file selects the extended table layout; any other device gets
    // the basic one.
    const FrameVariant variant = isEthernetDevice(parGen) ? FrameVariant::Extended : FrameVariant::Basic;
    const FrameLayout &layout = FrameLayout::of(Direction::Receive, variant);
    const QString frameFile = joinPath(configDir, layout.fileName());
    const QString mappingFile = joinPath(configDir, layout.mappingFileName());
    FrameTable table(layout);
    table.open(parGen, frameFile);

    const QString shown = monitorIdText(id, extended);
    const auto refuse = [&](const Phrase &why) {
        throw AppError(Phrase::of(Txt::MonitorAddRefused, shown, QDir::toNativeSeparators(frameFile), why));
    };
    if (length <= 0)
        refuse(Phrase::of(Txt::MonitorAddNoData, shown));
    for (const TableFrame &frame : tableFrames(table)) {
        if (frame.id == id && frame.extended == extended)
            refuse(Phrase::of(Txt::MonitorAddInTable, shown, frame.position));
    }
    const FrameTypeRule rule = frameTypeRule(table, table.canType());
    if (extended && rule == FrameTypeRule::Only11Bit)
        refuse(Phrase::of(Txt::MonitorAddWrongType, shown));
    if (!extended && rule == FrameTypeRule::Only29Bit)
        refuse(Phrase::of(Txt::MonitorAddWrongType11, shown));

    FrameImportPlan plan;
    FrameImportPlan::Row row;
    row.cobId = shown;
    row.type = extended ? QString(FrameType29) : QString(FrameType11);
    // Dimension is capped at 8 bytes, so a seen length of 12 gives 8.
    row.dimension = std::min(length, 8);
    plan.rows.append(row);
    const QList<int> positions = appendPlannedFrames(table, plan);
    // An empty result means no row was added, and it is reported as the identifier already being
    // in the table, at position 0.
    if (positions.isEmpty())
        refuse(Phrase::of(Txt::MonitorAddInTable, shown, 0));
    const FrameCheckResult check = table.check();
    if (!check.ok)
        refuse(check.phrase());
    table.save(frameFile, mappingFile);
    return { positions.first(), frameFile };
}

} // namespace mw
