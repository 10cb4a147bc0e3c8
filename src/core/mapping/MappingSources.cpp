/*
 * Gathers what a mapping editor opens with from three files: the general-parameter file (device
 * kind and CAN type), the frame file, and the side's mapping file. loadMapping reads the device
 * first because it decides how each frame's type is obtained. It then converts the frame summaries
 * into TCAN_Frame and attaches the mapping rows. A missing file yields defaults or no frames
 * instead of an error. A missing required attribute, or a frame file whose first node is not an
 * element, throws AppError with the file, row and attribute.
 */
#include "mapping/MappingSources.h"

#include "AppError.h"
#include "mapping/MappingFile.h"
#include "text/TextUtil.h"
#include "xml/Xml.h"

#include <QFileInfo>

namespace mw {

namespace {

ErrorLocation fileLocation(const QString &file, int row = 0, const char *field = nullptr)
{
    // Row 0 and a null field leave only the file in the location, as for whole-file errors.
    ErrorLocation location;
    location.file = file;
    location.row = row;
    if (field)
        location.field = QString::fromLatin1(field);
    return location;
}

QString requiredAttribute(pugi::xml_node row, const char *name, const QString &file, int rowNumber)
{
    std::optional<QString> value = xml::attribute(row, name);
    // Only absence is an error here; the value's content is not checked.
    if (!value) {
        throw AppError(QStringLiteral("the attribute \"%1\" is missing").arg(QLatin1String(name)),
            fileLocation(file, rowNumber, name));
    }
    return *value;
}

} // namespace

MappingDevice readMappingDevice(const QString &parGenFile)
{
    MappingDevice device;
    // A missing file gives the defaults: no ethernet port and CAN type 0.
    if (!QFileInfo::exists(parGenFile))
        return device;
    pugi::xml_document doc;
    xml::loadFile(doc, parGenFile);
    const pugi::xml_node root = xml::firstNode(doc);
    if (const std::optional<QString> kind = xml::childText(root, "Select_Device"))
        device.ethernetPort = trimBlanks(*kind).toUpper() == QLatin1String("DEVICE WITH ETHERNET PORT");
    if (const std::optional<QString> canType = xml::childText(root, "CANType"))
        device.canType = intOrDefault(*canType, 0);
    return device;
}

std::vector<FrameSummary> readFrameSummaries(const QString &frameFile, const MappingDevice &device)
{
    pugi::xml_document doc;
    xml::loadFile(doc, frameFile);
    const pugi::xml_node root = xml::firstNode(doc);
    if (root.type() != pugi::node_element)
        throw AppError(
            QStringLiteral("the first node of the document is not the root element"), fileLocation(frameFile));

    // A non-zero CANType gives every frame the 29-bit label. The label is used only on devices
    // without an ethernet port.
    const QString derivedType
        = device.canType != 0 ? QStringLiteral("2.0B (29 bits)") : QStringLiteral("2.0A (11 bits)");
    std::vector<FrameSummary> frames;
    int rowNumber = 0;
    for (const pugi::xml_node node : root.children()) {
        ++rowNumber;
        FrameSummary frame;
        frame.position = rowNumber;
        frame.cobId = requiredAttribute(node, "CobID", frameFile, rowNumber);
        // With an ethernet port, each row must carry its own CobType; otherwise the attribute is
        // not read at all.
        frame.cobType = device.ethernetPort ? requiredAttribute(node, "CobType", frameFile, rowNumber) : derivedType;
        // Dimensin must be present, but an unparsable value becomes 8.
        frame.dimension = intOrDefault(requiredAttribute(node, "Dimensin", frameFile, rowNumber), 8);
        frame.mnemonic = xml::attribute(node, "Mnemonic").value_or(QString());
        frames.push_back(std::move(frame));
    }
    return frames;
}

LoadedMapping loadMapping(MappingSide side, const MappingPaths &paths)
{
    LoadedMapping loaded;
    loaded.device = readMappingDevice(paths.parGenFile);
    // A missing frame file leaves no frames, and then the mapping file is not read either.
    if (QFileInfo::exists(paths.frameFile)) {
        for (FrameSummary &summary : readFrameSummaries(paths.frameFile, loaded.device)) {
            TCAN_Frame frame;
            frame.Cob_ID = std::move(summary.cobId);
            frame.CobType = std::move(summary.cobType);
            frame.Num_Byte = summary.dimension;
            loaded.frames.push_back(std::move(frame));
        }
    }
    // With no frames every row would be dropped anyway. The frame count is passed so that rows
    // naming later frames are dropped.
    if (!loaded.frames.empty() && QFileInfo::exists(paths.mappingFile)) {
        attachMappingRows(loaded.frames, readMappingFile(paths.mappingFile, std::int64_t(loaded.frames.size())), side);
    }
    return loaded;
}

} // namespace mw
