// The program settings file (Meldwerk.xml), read by Workspace::Read_Setting
// from a folder that plays the executable's folder. Property: the values read,
// saved and read again are the same values, and the second save writes the
// same bytes as the first.

#include "FuzzSupport.h"
#include "workspace/Workspace.h"

#include <tuple>

namespace {

auto values(const mw::Workspace &workspace)
{
    const mw::ProgramSettings &w = workspace.settings();
    return std::make_tuple(w.ProjectName, w.LastIpAddress, w.CurrentLanguage, w.EnableInternet, w.EnableUpdate,
        w.EnableJumpFieldTables, w.DoubleClickAutoSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    mw::Workspace workspace;
    workspace.ExeDir = mw::fuzz::scratchDir();
    mw::fuzz::writeFile(workspace.settingsFile(), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    workspace.Read_Setting(); // never throws: a damaged file gives the defaults

    const QByteArray written = workspace.settings().toXml();
    mw::fuzz::writeFile(workspace.settingsFile(), written);
    mw::Workspace again;
    again.ExeDir = workspace.ExeDir;
    again.Read_Setting();
    MW_FUZZ_CHECK(values(again) == values(workspace), "saved settings read back as the same values");
    MW_FUZZ_CHECK(again.settings().toXml() == written, "saved settings save as the same bytes");
    return 0;
}
