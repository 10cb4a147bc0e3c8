#pragma once

#include <QLatin1String>

namespace mw {

// The names of a configuration folder's files: one place for the workspace
// paths and the image builder.
namespace ConfigurationFiles {
inline constexpr QLatin1String ParGen("ParGen.xml");
inline constexpr QLatin1String RCobDef("RCobDef.xml");
inline constexpr QLatin1String RInfoCob("RInfoCob.xml");
inline constexpr QLatin1String TCobDef("TCobDef.xml");
inline constexpr QLatin1String TInfoCob("TInfoCob.xml");
inline constexpr QLatin1String Var("var.xml");
inline constexpr QLatin1String Var2("var2.xml");
} // namespace ConfigurationFiles

} // namespace mw
