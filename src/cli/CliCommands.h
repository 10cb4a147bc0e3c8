#pragma once

#include <QStringList>
#include <QTextStream>

namespace mw::cli {

// Exit codes shared by every command.
constexpr int ExitOk = 0;
constexpr int ExitFailure = 1; // the command ran and failed (unreadable file, build error)
constexpr int ExitUsage = 2; // the command line itself is wrong

// Each command gets its own arguments (without the command name).
int runStrings(const QStringList &args, QTextStream &out, QTextStream &err);
int runBuild(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace mw::cli
