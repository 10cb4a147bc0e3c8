/*
 * Implements the two DBC commands. dbc-import reads its options into a DbcImportRequest, reads the
 * DBC file, picks the messages, and opens the receive or transmit frame table of the configuration
 * folder. It then lets importDbc add frames and register mappings, and saves only when the table's
 * check passes and something was added. dbc-export reads the configuration as it stands, converts
 * its receive and transmit tables to a DBC file and writes that file atomically. Both turn an
 * AppError into a failure exit.
 */
#include "Command.h"

#include "AppError.h"
#include "config/ConfigurationFiles.h"
#include "dbc/Dbc.h"
#include "dbc/DbcImport.h"
#include "frames/FrameDbcImport.h"
#include "frames/FrameTable.h"
#include "io/FileIO.h"
#include "localization/StringTable.h"
#include "reader/ConfigurationReader.h"
#include "text/TextUtil.h"
#include "workspace/DeviceKind.h"

#include <QDir>

namespace mw::cli {

namespace {

// Resolves name relative to folder; an absolute name comes back unchanged, as QDir::filePath does.
QString inFolder(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}

} // namespace

namespace {

// What a dbc-import command line asks for.
struct DbcImportRequest {
    // True for --receive, false for --transmit; exactly one of the two is accepted.
    bool receive = false;
    QStringList wanted; // --messages, as written
    int startIndex = -1; // --map-signals, -1 without
    QString dbcPath;
    QString configDir;
};

// Reads the command line into `request`; the exit code when it is wrong.
std::optional<int> readDbcImportRequest(CommandLine &cli, DbcImportRequest &request)
{
    const QCommandLineOption receiveOption(QStringLiteral("receive"), QStringLiteral("import into the receive frames"));
    const QCommandLineOption transmitOption(
        QStringLiteral("transmit"), QStringLiteral("import into the transmit frames"));
    const QCommandLineOption messagesOption(QStringLiteral("messages"),
        QStringLiteral("import only these messages (identifiers, \"0x181\" or decimal, separated by commas; a 29-bit "
                       "one with eight hexadecimal digits or bit 31 set, as in the file)"),
        QStringLiteral("ID,..."));
    const QCommandLineOption mapOption(QStringLiteral("map-signals"),
        QStringLiteral("also map the 8- and 16-bit byte-aligned signals to registers, numbered from START_INDEX"),
        QStringLiteral("START_INDEX"));
    cli.addPositional(QStringLiteral("FILE.dbc"), QStringLiteral("the DBC file to import"));
    cli.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("the configuration folder (PROJECTS/NAME)"));
    cli.addOption(receiveOption);
    cli.addOption(transmitOption);
    cli.addOption(messagesOption, QStringLiteral("--messages needs a list of identifiers"));
    cli.addOption(mapOption, QStringLiteral("--map-signals needs a start index"));
    // Any exit code from parse ends the command here; an empty optional lets it go on.
    if (const auto exit = cli.parse())
        return exit;

    QStringList positional;
    if (const auto exit
        = cli.arguments(2, QStringLiteral("a DBC file and a configuration folder are needed"), positional))
        return exit;
    request.receive = cli.isSet(receiveOption);
    // Equal states mean both flags or neither, as with a line holding only FILE and CONFIG_DIR;
    // both cases are refused the same way.
    if (request.receive == cli.isSet(transmitOption))
        return cli.eitherOr(QStringLiteral("--receive"), QStringLiteral("--transmit"));
    // A repeated option is refused rather than letting one of its values win unnoticed.
    for (const QCommandLineOption *option : { &messagesOption, &mapOption }) {
        if (cli.count(*option) > 1)
            return cli.usageError(QStringLiteral("--%1 given twice").arg(option->names().first()));
    }
    if (cli.parser().isSet(messagesOption)) {
        // Entries are kept as written, blanks included; an empty part, as in "0x181,,0x201", is
        // checked like any other.
        request.wanted = cli.parser().value(messagesOption).split(u',');
        for (const QString &text : std::as_const(request.wanted)) {
            // Checks only the form of each identifier: an empty DbcFile holds no message, so -2 is
            // the one result taken to mean the text is no identifier, and whether the file has the
            // message is left to chooseMessages.
            if (findDbcMessage(DbcFile(), text) == -2)
                return cli.usageError(QStringLiteral("--messages: \"%1\" is not an identifier").arg(text));
        }
    }
    if (cli.parser().isSet(mapOption)) {
        bool ok = false;
        // Blanks around the number are allowed: " 100" gives 100, while "70000" or "-1" is
        // refused, so -1 keeps meaning no mapping.
        request.startIndex = trimBlanks(cli.parser().value(mapOption)).toInt(&ok);
        if (!ok || request.startIndex < 0 || request.startIndex > 65535) {
            return cli.usageError(QStringLiteral("--map-signals: \"%1\" is not a register index (0 to 65535)")
                                      .arg(cli.parser().value(mapOption)));
        }
    }
    request.dbcPath = positional[0];
    // Only the folder path is cleaned; the DBC path goes on as typed. The folder check's result is
    // returned, so success also needs the folder to exist.
    request.configDir = QDir::cleanPath(positional[1]);
    return cli.existingFolder(request.configDir);
}

// The messages to import, in the order asked for: every one without
// --messages. The exit code when the file lacks one.
std::optional<int> chooseMessages(
    CommandLine &cli, const DbcFile &dbc, const DbcImportRequest &request, QList<qsizetype> &chosen)
{
    if (request.wanted.isEmpty()) {
        for (qsizetype m = 0; m < dbc.messages.size(); ++m)
            chosen.append(m);
        return std::nullopt;
    }
    for (const QString &text : request.wanted) {
        const qsizetype found = findDbcMessage(dbc, text);
        // Any negative result fails the command, naming the text with blanks trimmed, before the
        // configuration is opened.
        if (found < 0) {
            return cli.failure(QStringLiteral("\"%1\" has no message %2")
                                   .arg(QDir::toNativeSeparators(request.dbcPath), trimBlanks(text)));
        }
        // A message asked for twice is imported once, at its first place: "0x201,0x181,0x201"
        // gives the index of 0x201, then that of 0x181.
        if (!chosen.contains(found))
            chosen.append(found);
    }
    return std::nullopt;
}

void printImport(CommandLine &cli, const DbcImportResult &result, const QString &configDir)
{
    const QList<FrameImportPlan::Row> &rows = result.frames.rows;
    // Frame rows and their positions are paired by index, stopping at the shorter list.
    for (qsizetype i = 0; i < rows.size() && i < result.positions.size(); ++i) {
        cli.out << "added frame " << result.positions[i] << ": " << rows[i].cobId << " " << rows[i].type << ", "
                << rows[i].dimension << " byte(s), " << rows[i].mnemonic << "\n";
    }
    for (const RegisterProposal &reg : result.signalPlan.registers) {
        cli.out << "added register " << reg.index << " on frame " << reg.framePosition << ": " << reg.message << "."
                << reg.signal << "\n";
    }
    for (const Phrase &line : result.skipped())
        cli.out << "skipped: " << line.english() << "\n";
    cli.out << result.positions.size() << " frame(s) and " << result.signalPlan.registers.size()
            << " register(s) added to " << QDir::toNativeSeparators(configDir) << "\n";
}

} // namespace

int runDbcImport(CommandLine &cli)
{
    DbcImportRequest request;
    if (const auto exit = readDbcImportRequest(cli, request))
        return *exit;

    // The texts are loaded so that a failing table check can be turned into a message.
    StringTable strings;
    strings.Load_Default_Texts();
    try {
        const DbcFile dbc = readDbcFile(request.dbcPath);
        // A file without messages stops here, before the configuration is touched.
        if (dbc.messages.isEmpty())
            return cli.failure(QStringLiteral("no message in %1").arg(QDir::toNativeSeparators(request.dbcPath)));
        QList<qsizetype> chosen;
        if (const auto exit = chooseMessages(cli, dbc, request, chosen))
            return *exit;

        const QString &configDir = request.configDir;
        const QString parGen = inFolder(configDir, ConfigurationFiles::ParGen);
        // The device kind read from the ConfigurationFiles::ParGen file decides the variant: an
        // Ethernet device uses Extended, any other Basic.
        const FrameVariant variant = isEthernetDevice(parGen) ? FrameVariant::Extended : FrameVariant::Basic;
        // Direction and variant select the layout, which names both the frame file and its mapping
        // file.
        const FrameLayout &layout
            = FrameLayout::of(request.receive ? Direction::Receive : Direction::Transmit, variant);
        const QString frameFile = inFolder(configDir, layout.fileName());
        const QString mappingFile = inFolder(configDir, layout.mappingFileName());
        FrameTable table(layout);
        // The table is loaded before the import, so the import works on the rows already in the
        // file.
        table.open(parGen, frameFile);

        const DbcImportResult result = importDbc(table, dbc, chosen, request.startIndex, parGen, mappingFile);
        // The whole table is checked after the import and before any save, so a failed check
        // leaves both files as they were.
        const FrameCheckResult check = table.check();
        if (!check.ok) {
            return cli.failure(QStringLiteral("%1: %2 (nothing was written)")
                                   .arg(QDir::toNativeSeparators(frameFile), check.message(strings)));
        }
        // A second import of the same file adds nothing and touches nothing.
        if (!result.positions.isEmpty() || !result.signalPlan.registers.isEmpty())
            table.save(frameFile, mappingFile);
        printImport(cli, result, configDir);
    } catch (const AppError &e) {
        return cli.failure(e.message());
    }
    return ExitOk;
}

int runDbcExport(CommandLine &cli)
{
    cli.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("the configuration folder (PROJECTS/NAME)"));
    cli.addPositional(QStringLiteral("OUT.dbc"), QStringLiteral("the DBC file to write"));
    if (const auto exit = cli.parse())
        return *exit;
    QStringList positional;
    if (const auto exit
        = cli.arguments(2, QStringLiteral("a configuration folder and an output file are needed"), positional))
        return *exit;
    const QString configDir = QDir::cleanPath(positional[0]);
    const QString outFile = positional[1];
    if (const auto exit = cli.existingFolder(configDir))
        return *exit;

    // The export takes the frames and registers as they are read; it judges
    // nothing and builds nothing.
    const ConfigurationReading reading = readConfiguration(configDir);
    const DbcExport exported = exportToDbc(reading.tables.receive, reading.tables.transmit);
    try {
        // writeDbc produces the file's bytes and writeFileAtomic puts them in place; an AppError
        // from either becomes a failure exit.
        writeFileAtomic(outFile, writeDbc(exported.file));
    } catch (const AppError &e) {
        return cli.failure(e.message());
    }
    // Notes from the conversion are printed only once the file has been written.
    for (const Phrase &note : exported.notes)
        cli.out << "note: " << note.english() << "\n";
    cli.out << exported.file.messages.size() << " message(s) written to " << QDir::toNativeSeparators(outFile) << "\n";
    return ExitOk;
}

} // namespace mw::cli
