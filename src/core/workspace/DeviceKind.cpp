#include "workspace/DeviceKind.h"

#include "config/ConfigFile.h"
#include "text/TextUtil.h"

namespace mw {

bool isEthernetDevice(const QString &parGenFile)
{
    return isEthernetDevice(ConfigFile(parGenFile));
}

bool isEthernetDevice(const ConfigFile &parGen)
{
    const std::optional<std::string_view> device = ConfigView(parGen, ConfigReader::DeviceKind).text("Select_Device");
    return device && upperEquals(trimBlanks(*device), QLatin1String("DEVICE WITH ETHERNET PORT"));
}

} // namespace mw
