/*
 * Decides whether a communication settings file names the Ethernet hardware variant. It works
 * either from a path or from a ConfigFile already read. It takes the Select_Device text below the
 * root and hands it to isEthernetDeviceText.
 */
#include "workspace/DeviceKind.h"

#include "config/ConfigFile.h"
#include "settings/ParGen.h"
#include "xml/Xml.h"

#include <QFileInfo>

namespace mw {

bool isEthernetDevice(const QString &parGenFile)
{
    // A missing file is answered without parsing, so only an existing file can throw.
    if (!QFileInfo::exists(parGenFile))
        return false;
    pugi::xml_document doc;
    xml::loadFile(doc, parGenFile);
    const std::optional<QString> device = xml::childText(parGenRoot(doc, parGenFile), "Select_Device");
    // childText gives nullopt for a missing element or one with mixed content, and either case
    // reads as false.
    return device && isEthernetDeviceText(*device);
}

bool isEthernetDevice(const ConfigFile &parGen)
{
    if (!parGen.exists())
        return false;
    const std::optional<QString> device = xml::childText(parGenRoot(parGen.document(), parGen.path()), "Select_Device");
    // Trimmed, unlike the dialog's reading: see isEthernetDeviceText.
    return device && isEthernetDeviceText(*device);
}

} // namespace mw
