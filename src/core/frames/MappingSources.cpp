/*
 * Reads what a mapping editor opens with: the device settings from ParGen, the frames of the frame
 * file and the registers of the mapping file. loadMapping calls these in that order because the
 * frame type depends on the device and the registers are attached to frames by position.
 */
#include "frames/MappingSources.h"

#include "AppError.h"
#include "FeatureText.h"
#include "frames/FrameFile.h"
#include "mapping/MappingFile.h"
#include "settings/ParGen.h"
#include "text/TextUtil.h"
#include "xml/Xml.h"

#include <QFileInfo>

namespace mw {

MappingDevice readMappingDevice(const QString &parGenFile)
{
    const EditorParGen settings = readEditorParGen(parGenFile);
    MappingDevice device;
    device.ethernetPort = settings.ethernetPort;
    device.canType = settings.canType;
    return device;
}

std::vector<FrameSummary> readFrameSummaries(const QString &frameFile, const MappingDevice &device)
{
    pugi::xml_document doc;
    xml::loadFile(doc, frameFile);
    // Checked here before frameFileRows does it, to keep the wording these
    // editors have always used for such a file.
    xml::requireLeadingRoot(doc, frameFile, nullptr, Txt::XmlNotLedByRoot);

    // Any CANType other than 0 gives the 29-bit type; it is used only when the device has no
    // Ethernet port.
    const QString derivedType = device.canType != 0 ? QString(FrameType29) : QString(FrameType11);
    std::vector<FrameSummary> frames;
    int rowNumber = 0;
    // Counted from 1 in file order, so a frame's position is the number the mapping rows use to
    // name it.
    for (const pugi::xml_node node : frameFileRows(doc, frameFile)) {
        ++rowNumber;
        FrameSummary frame;
        frame.position = rowNumber;
        frame.cobId = requiredFrameAttribute(node, rowNumber, frameFile, "CobID");
        // The mapping editors take the type from CANType for any value but 0,
        // where the frame tables take 29 bits only for 1 (readFrameTable).
        frame.cobType
            = device.ethernetPort ? requiredFrameAttribute(node, rowNumber, frameFile, "CobType") : derivedType;
        frame.dimension = intOrDefault(requiredFrameAttribute(node, rowNumber, frameFile, "Dimensin"), 8);
        frame.mnemonic = xml::attribute(node, "Mnemonic").value_or(QString());
        frames.push_back(std::move(frame));
    }
    return frames;
}

LoadedMapping loadMapping(Direction side, const MappingPaths &paths)
{
    LoadedMapping loaded;
    loaded.device = readMappingDevice(paths.parGenFile);
    if (QFileInfo::exists(paths.frameFile)) {
        for (FrameSummary &summary : readFrameSummaries(paths.frameFile, loaded.device)) {
            TCAN_Frame frame;
            frame.Cob_ID = std::move(summary.cobId);
            frame.CobType = std::move(summary.cobType);
            frame.Num_Byte = summary.dimension;
            loaded.frames.push_back(std::move(frame));
        }
    }
    // With no frame file, or one without frames, the mapping file is not read at all, so none of
    // its faults surface then.
    if (!loaded.frames.empty() && QFileInfo::exists(paths.mappingFile)) {
        attachMappingRows(loaded.frames, readMappingFile(paths.mappingFile, std::int64_t(loaded.frames.size())), side);
    }
    return loaded;
}

} // namespace mw
