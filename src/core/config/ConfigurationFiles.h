#pragma once

#include <QLatin1String>
#include <QString>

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
inline constexpr QLatin1String RInfoCobCsv("RInfoCob.csv"); // the mappings' CSV export
inline constexpr QLatin1String TInfoCobCsv("TInfoCob.csv");
inline constexpr QLatin1String Var("var.xml");
inline constexpr QLatin1String Var2("var2.xml");

// The root element of ParGen.xml, which every reader of that file insists on.
inline constexpr const char *ParGenRoot = "Par_Gen";
// The comment the settings, frame and mapping files carry after their root.
inline constexpr QLatin1String VersionComment("SW_VERSION = 2.001");

// The sub-folder a build writes into, and the nine files it writes there, in
// the order they are written.
inline constexpr QLatin1String BinFolder("bin");
inline constexpr std::array<QLatin1String, 5> Banks = {
    QLatin1String("bank1.bin"),
    QLatin1String("bank2.bin"),
    QLatin1String("bank3.bin"),
    QLatin1String("bank4.bin"),
    QLatin1String("bank5.bin"),
};
inline constexpr QLatin1String BankListing("bankg.c");
inline constexpr QLatin1String BankK60("bank_K60.bin");
inline constexpr QLatin1String BankEsp32First("bank_ESP32_1.bin");
inline constexpr QLatin1String BankEsp32Second("bank_ESP32_2.bin");
inline constexpr std::array<QLatin1String, 9> OutputFiles = {
    Banks[0],
    Banks[1],
    Banks[2],
    Banks[3],
    Banks[4],
    BankListing,
    BankK60,
    BankEsp32First,
    BankEsp32Second,
};

// bank1.bin to bank5.bin by number.
inline QString bankFile(int bank)
{
    return Banks.at(std::size_t(bank - 1));
}
} // namespace ConfigurationFiles

} // namespace mw
