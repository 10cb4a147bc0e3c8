#include "workspace/DeviceKind.h"

#include "text/TextUtil.h"
#include "xml/Xml.h"

#include <QFileInfo>

namespace mw {

bool isEthernetDevice(const QString &parGenFile)
{
    if (!QFileInfo::exists(parGenFile))
        return false;
    pugi::xml_document doc;
    xml::loadFile(doc, parGenFile);
    const std::optional<QString> device = xml::childText(xml::firstNode(doc), "Select_Device");
    if (!device)
        return false;
    return trimBlanks(*device).toUpper() == QLatin1String("DEVICE WITH ETHERNET PORT");
}

} // namespace mw
