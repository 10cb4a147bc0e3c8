#pragma once

#include "io/HttpClient.h"

#include <QString>

#include <functional>

namespace mw {

// The program's identity as the maker's server and the About box know it.
struct ProgramIdentity {
    static constexpr const char *SoftwareCode = "DE41830";
    static constexpr const char *ProgramVersion = "2.001";
    static constexpr const char *DocumentCode = "MN41830";
    static constexpr const char *ProductDescription = "CAN / Modbus RTU Slave - Converter";
};

// How long the version query may take before it counts as "no newer version".
constexpr int VersionQueryTimeoutMs = 10000;

// The number in a version text: the part after the first blank (or the whole
// text), trimmed; its characters 1, 3, 4 and 5 read as a decimal number, so
// "VER. 2.003" gives 2003 and "2.0" gives 20. -1 when they are not one.
int Conv_Version(const QString &Ver_str);

// Whether the server's reply names a version newer than `ownVersion`. An
// empty reply and "VER. 0.000" (any letter case) mean no.
bool isNewerVersion(
    const QString &reply, const QString &ownVersion = QString::fromLatin1(ProgramIdentity::ProgramVersion));

// The version query for `softwareCode` on the maker's site, with the headers
// the server expects.
HttpRequest versionRequest(const QString &softwareCode);

// Asks the maker's server whether a newer version exists and calls `done`
// with the answer; every failure answers false. Never runs `done` once
// `owner` is gone.
void Check_Version(HttpClient &http, const QString &softwareCode, QObject *owner, std::function<void(bool)> done);

} // namespace mw
