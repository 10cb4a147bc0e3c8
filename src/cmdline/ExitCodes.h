#pragma once

namespace mw {

// How meldwerk-cli and meldwerk-sim end.
constexpr int ExitOk = 0;
constexpr int ExitFailure = 1; // the program ran and failed (an unreadable file, a build error, a port in use)
constexpr int ExitUsage = 2; // the command line itself is wrong

} // namespace mw
