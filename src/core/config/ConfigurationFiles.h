#pragma once

#include <QLatin1String>

#include <array>

namespace mw {

// The names of a configuration folder's files and of a build's output: one
// place for the workspace paths, the readers, the writers, the image builder
// and the tests.
namespace ConfigurationFiles {
inline constexpr QLatin1String ParGen("ParGen.xml");
inline constexpr QLatin1String RCobDef("RCobDef.xml");
inline constexpr QLatin1String RInfoCob("RInfoCob.xml");
inline constexpr QLatin1String TCobDef("TCobDef.xml");
inline constexpr QLatin1String TInfoCob("TInfoCob.xml");
inline constexpr QLatin1String Var("var.xml");
inline constexpr QLatin1String Var2("var2.xml");

// The root element of ParGen.xml, which every reader of that file insists on.
inline constexpr const char *ParGenRoot = "Par_Gen";
// The comment the settings, frame and mapping files carry after their root.
inline constexpr QLatin1String VersionComment("SW_VERSION = 2.001");

// The sub-folder a build writes into, and the nine files it writes there, in
// the order they are written.
inline constexpr QLatin1String BinFolder("bin");
inline constexpr std::array<QLatin1String, 9> OutputFiles = {
    QLatin1String("bank1.bin"),
    QLatin1String("bank2.bin"),
    QLatin1String("bank3.bin"),
    QLatin1String("bank4.bin"),
    QLatin1String("bank5.bin"),
    QLatin1String("bankg.c"),
    QLatin1String("bank_K60.bin"),
    QLatin1String("bank_ESP32_1.bin"),
    QLatin1String("bank_ESP32_2.bin"),
};
} // namespace ConfigurationFiles

} // namespace mw
