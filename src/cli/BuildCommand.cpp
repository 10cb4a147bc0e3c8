#include "CliCommands.h"
namespace mw::cli {
int runBuild(const QStringList &, QTextStream &, QTextStream &err) { err << "not yet\n"; return ExitFailure; }
}
