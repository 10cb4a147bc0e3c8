/*
 * Builds a ModbusEndpoint from a live connection setting and gives its target text.
 */
#include "live/ModbusEndpoint.h"

#include "workspace/LiveConnectionSetting.h"

namespace mw {

QString ModbusEndpoint::target() const
{
    return kind == Kind::Rtu ? device : hostPortText(tcp);
}

ModbusEndpoint modbusEndpointOf(const ParGenSettings &settings, const LiveConnectionSetting &connection)
{
    ModbusEndpoint endpoint;
    // The serial line is copied for both kinds, because its slave address also serves as the TCP
    // unit id.
    endpoint.line = serialLineOf(settings);
    // Any kind other than Rtu gives a TCP endpoint.
    if (connection.kind == LiveConnectionSetting::Kind::Rtu) {
        endpoint.kind = ModbusEndpoint::Kind::Rtu;
        endpoint.device = connection.serialDevice;
    } else {
        endpoint.kind = ModbusEndpoint::Kind::Tcp;
        endpoint.tcp = { connection.host, quint16(connection.port) };
    }
    return endpoint;
}

} // namespace mw
