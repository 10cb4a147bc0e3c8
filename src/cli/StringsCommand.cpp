#include "CliCommands.h"
namespace mw::cli {
int runStrings(const QStringList &, QTextStream &, QTextStream &err) { err << "not yet\n"; return ExitFailure; }
}
