#pragma once

#include "CommandLine.h"

#include <QString>
#include <span>

namespace mw::cli {

// One command of meldwerk-cli. The usage lines, "meldwerk-cli --help" and
// "meldwerk-cli NAME --help" are all made from these fields, so a new command
// is one entry in CommandTable.cpp plus its run function in its own file.
struct Command {
    const char *name; // "build"
    const char *synopsis; // what follows the name in the usage line: "CONFIG_DIR [--out DIR]"
    const char *summary; // one line for the command list and the command's help
    int (*run)(CommandLine &cli);
};

// Every command, in the order "meldwerk-cli --help" lists them.
std::span<const Command> commands();
const Command *findCommand(const QString &name);

// How a command's messages start and its help reads: "meldwerk-cli build".
CommandLine::Usage usageOf(const Command &command);

// "usage: meldwerk-cli ..." for every command, and the command list.
QString programHelpText();

} // namespace mw::cli
