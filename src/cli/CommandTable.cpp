/*
 * Holds the fixed table of subcommands and the lookups over it, where each entry pairs a name,
 * synopsis and summary with the function that runs it. findCommand picks an entry by its exact
 * name, usageOf turns an entry into the usage block of a command's own help, and programHelpText
 * builds the top-level help from the same table. Both the lookup and the help walk Commands, so
 * the array's order is the order of the listing. A command becomes callable and listed once its
 * run function is declared and given a row.
 */
#include "Command.h"

namespace mw::cli {

// Each run function lives in its own <Name>Command.cpp.
int runBuild(CommandLine &cli);
int runCheck(CommandLine &cli);
int runReport(CommandLine &cli);
int runDbcExport(CommandLine &cli);
int runDbcImport(CommandLine &cli);
int runExport(CommandLine &cli);
int runEdsImport(CommandLine &cli);
int runFirmware(CommandLine &cli);
int runInspect(CommandLine &cli);
int runStrings(CommandLine &cli);
int runWatch(CommandLine &cli);
int runDiff(CommandLine &cli);
int runTextconv(CommandLine &cli);
int runMonitor(CommandLine &cli);

namespace {

// One row per subcommand: name, synopsis, one-line summary and run function. The synopsis is shown
// as written after "meldwerk-cli NAME" in the help.
const Command Commands[] = {
    { "build", "CONFIG_DIR [--out DIR]", "compile a configuration folder into the device's image files", runBuild },
    { "check", "CONFIG_DIR [--json]", "list every problem of a configuration folder; exit 1 when there is an error",
        runCheck },
    { "dbc-import", "FILE.dbc CONFIG_DIR --receive|--transmit [--messages ID,...] [--map-signals START_INDEX]",
        "append a DBC file's messages to a frame table, and optionally map their signals to registers", runDbcImport },
    { "dbc-export", "CONFIG_DIR OUT.dbc", "write a configuration's frames and registers to a DBC file", runDbcExport },
    { "eds-import",
        "FILE.eds|FILE.dcf CONFIG_DIR --node N[,N...] [--pdos tpdo1,rpdo2,...] [--map-registers START_INDEX] "
        "[--nmt-start MS]",
        "append a CANopen device's PDOs to the frame tables, and optionally map their objects to registers",
        runEdsImport },
    { "report", "CONFIG_DIR [--format html|csv|json] [-o FILE]",
        "the register map: every Modbus register and every frame byte", runReport },
    { "export", "CONFIG_DIR --format csv|nodered|json [--tcp HOST[:PORT] | --rtu DEVICE] [--join-32] [-o FILE]",
        "the registers for a Modbus master: a tag list, a Node-RED flow or JSON", runExport },
    { "firmware", "FIRMWARE_SX BANK_DIR OUT_SX",
        "merge bank1.bin and bank2.bin into an S-record firmware file for serial flashing", runFirmware },
    { "inspect", "BIN_DIR|IMAGE [--json]",
        "what the device gets from a built K60 image: communication, frames and registers", runInspect },
    { "diff", "A B [--json] [--rows]",
        "what changed between two configurations (folders, bin folders or images); exit 1 when they differ", runDiff },
    { "textconv", "FILE", "a configuration file or image as sorted text, for git diff", runTextconv },
    { "strings", "[--language FILE | --template]", "print the 800 texts, or write a language file to translate",
        runStrings },
    { "watch", "CONFIG_DIR --tcp HOST[:PORT] | --rtu DEVICE [--period MS] [--count N] [--csv FILE]",
        "read a running converter's registers and print every change, or log it to a CSV file", runWatch },
    { "monitor", "CONFIG_DIR --can PLUGIN:INTERFACE | --replay FILE.log [--duration S] [--record FILE.log] [--json]",
        "watch the CAN bus (or judge a candump log) through the configuration: every identifier, the registers "
        "it gives, and why a register stays 0; exit 1 when a configured frame was never seen",
        runMonitor },
};

} // namespace

std::span<const Command> commands()
{
    // The span views the static array, so it stays valid for the whole run.
    return Commands;
}

const Command *findCommand(const QString &name)
{
    // A linear search with a case-sensitive comparison; an unknown or differently cased name
    // yields nullptr.
    for (const Command &command : Commands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

CommandLine::Usage usageOf(const Command &command)
{
    // The name is prefixed with the program name, as in "meldwerk-cli check"; synopsis and summary
    // are read as UTF-8.
    return { QStringLiteral("meldwerk-cli ") + QLatin1String(command.name), QString::fromUtf8(command.synopsis),
        QString::fromUtf8(command.summary) };
}

QString programHelpText()
{
    QString text;
    // The first line starts with "usage: " and later ones with seven blanks of the same width, so
    // every command lines up under the first.
    QString lead = QStringLiteral("usage: ");
    for (const Command &command : commands()) {
        QString line = lead + usageOf(command).name + u' ' + QLatin1String(command.synopsis);
        // Drops trailing blanks, such as the one left after the name when a synopsis is empty.
        while (line.endsWith(u' '))
            line.chop(1);
        text += line + u'\n';
        lead = QStringLiteral("       ");
    }
    // After the loop, lead holds the indent, so these two lines continue the aligned block.
    text += lead + QStringLiteral("meldwerk-cli COMMAND --help\n");
    text += lead + QStringLiteral("meldwerk-cli --help | --version\n\nCommands:\n");
    QList<QPair<QString, QString>> rows;
    for (const Command &command : commands())
        rows.append({ QLatin1String(command.name), QString::fromUtf8(command.summary) });
    // Command names and summaries go out as two columns under the "Commands:" heading.
    appendColumns(text, rows);
    return text;
}

} // namespace mw::cli
