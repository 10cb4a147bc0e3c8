#pragma once

#include <QString>

namespace mw {

class ConfigFile;

// True when the communication settings file describes the hardware variant
// with an Ethernet port: its Select_Device text, trimmed and in upper case,
// is "DEVICE WITH ETHERNET PORT". A missing file, a missing element or an
// element that holds more than a single text give false. Throws AppError
// naming the file when the file exists but does not parse (with line and
// column) or does not begin with its Par_Gen element.
bool isEthernetDevice(const QString &parGenFile);

// The same for a ParGen.xml already read (the first node is its root).
bool isEthernetDevice(const ConfigFile &parGen);

} // namespace mw
