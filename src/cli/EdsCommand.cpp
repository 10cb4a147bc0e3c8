/*
 * Implements eds-import, which adds a CANopen device's PDOs to both frame tables of a
 * configuration folder at once. readEdsImportRequest checks the options and fills
 * EdsImportOptions. runEdsImport then reads the EDS or DCF file, opens the receive and transmit
 * tables and hands both to importEds. Each table is checked in turn, and the files of every
 * changed table are gathered and written together with writeFilesAtomic, so a failed check on
 * either side leaves every file untouched.
 */
#include "Command.h"

#include "AppError.h"
#include "config/ConfigurationFiles.h"
#include "eds/Eds.h"
#include "eds/EdsImport.h"
#include "eds/EdsPdo.h"
#include "frames/FrameTable.h"
#include "io/FileIO.h"
#include "localization/StringTable.h"
#include "text/TextUtil.h"
#include "workspace/DeviceKind.h"

#include <QDir>

namespace mw::cli {

namespace {

// What an eds-import command line asks for.
struct EdsImportRequest {
    // Carries the node ids, chosen PDOs, register start index and NMT period on to importEds.
    EdsImportOptions options;
    QString edsPath;
    QString configDir;
};

std::optional<int> readEdsImportRequest(CommandLine &cli, EdsImportRequest &request)
{
    const QCommandLineOption nodeOption(QStringLiteral("node"),
        QStringLiteral("the node id(s) of the device, 1 to 127, separated by commas: one set of frames and registers "
                       "each"),
        QStringLiteral("N,..."));
    const QCommandLineOption pdosOption(QStringLiteral("pdos"),
        QStringLiteral("import only these PDOs of the device (tpdo1, rpdo2, ...; separated by commas)"),
        QStringLiteral("PDO,..."));
    const QCommandLineOption mapOption(QStringLiteral("map-registers"),
        QStringLiteral("also map the byte-aligned 8-, 16-, 32- and 64-bit objects to registers, numbered from "
                       "START_INDEX"),
        QStringLiteral("START_INDEX"));
    const QCommandLineOption nmtOption(QStringLiteral("nmt-start"),
        QStringLiteral("add a transmit frame that starts the node(s) (NMT start, 0x000) every MS milliseconds"),
        QStringLiteral("MS"));
    cli.addPositional(QStringLiteral("FILE.eds|FILE.dcf"), QStringLiteral("the device description to import"));
    cli.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("the configuration folder (PROJECTS/NAME)"));
    cli.addOption(nodeOption, QStringLiteral("--node needs a node id"));
    cli.addOption(pdosOption, QStringLiteral("--pdos needs a list of PDOs"));
    cli.addOption(mapOption, QStringLiteral("--map-registers needs a start index"));
    cli.addOption(nmtOption, QStringLiteral("--nmt-start needs a period in milliseconds"));
    if (const auto exit = cli.parse())
        return exit;

    QStringList positional;
    if (const auto exit
        = cli.arguments(2, QStringLiteral("an EDS or DCF file and a configuration folder are needed"), positional))
        return exit;
    // Each option may appear once; a second value would otherwise replace the first unnoticed.
    for (const QCommandLineOption *option : { &nodeOption, &pdosOption, &mapOption, &nmtOption }) {
        if (cli.count(*option) > 1)
            return cli.usageError(QStringLiteral("--%1 given twice").arg(option->names().first()));
    }
    if (!cli.isSet(nodeOption))
        return cli.usageError(QStringLiteral("--node is needed (the device's node id, 1 to 127)"));
    // parseEdsNodeIds reports a bad text in notANode and a duplicated id in repeated; a repeated
    // value of 0 means none, which cannot clash with a valid id of 1 to 127.
    const EdsNodeIds nodes = parseEdsNodeIds(cli.value(nodeOption));
    if (nodes.notANode)
        return cli.usageError(QStringLiteral("--node: \"%1\" is not a node id (1 to 127)").arg(*nodes.notANode));
    if (nodes.repeated != 0)
        return cli.usageError(QStringLiteral("--node: %1 is given twice").arg(nodes.repeated));
    request.options.nodes = nodes.nodes;
    if (cli.isSet(pdosOption)) {
        // Each name is read by readPdoName and the given order is kept; the first unreadable name
        // stops the command.
        for (const QString &text : cli.value(pdosOption).split(u',')) {
            const auto pdo = readPdoName(text);
            if (!pdo)
                return cli.usageError(QStringLiteral("--pdos: \"%1\" is not a PDO (tpdo1 to tpdo512, rpdo1 to "
                                                     "rpdo512)")
                                          .arg(text));
            request.options.pdos.append(*pdo);
        }
    }
    if (cli.isSet(mapOption)) {
        bool ok = false;
        // The same rule as dbc-import's --map-signals: blanks trimmed, 0 to 65535.
        request.options.startIndex = trimBlanks(cli.value(mapOption)).toInt(&ok);
        if (!ok || request.options.startIndex < 0 || request.options.startIndex > 65535) {
            return cli.usageError(QStringLiteral("--map-registers: \"%1\" is not a register index (0 to 65535)")
                                      .arg(cli.value(mapOption)));
        }
    }
    if (cli.isSet(nmtOption)) {
        // The period must be a whole number from 1 to 100000000 milliseconds; wholeNumber stores
        // it in nmtStartMs.
        if (const auto exit
            = cli.wholeNumber(nmtOption, QStringLiteral("milliseconds"), 1, 100000000, request.options.nmtStartMs))
            return exit;
    }
    request.edsPath = positional[0];
    request.configDir = QDir::cleanPath(positional[1]);
    return cli.existingFolder(request.configDir);
}

} // namespace

int runEdsImport(CommandLine &cli)
{
    EdsImportRequest request;
    if (const auto exit = readEdsImportRequest(cli, request))
        return *exit;

    StringTable strings;
    strings.Load_Default_Texts();
    try {
        const EdsFile eds = readEdsFile(request.edsPath);
        const QString &configDir = request.configDir;
        const QString parGen = joinPath(configDir, ConfigurationFiles::ParGen);
        // As in dbc-import, the par-gen file decides between the Basic and Extended layouts, and
        // that one variant serves both directions.
        const FrameVariant variant = isEthernetDevice(parGen) ? FrameVariant::Extended : FrameVariant::Basic;
        struct Side {
            FrameTable table;
            QString frameFile;
            QString mappingFile;
        };
        // Builds one direction's table together with the frame and mapping file paths its layout
        // names.
        const auto side = [&](Direction direction) {
            const FrameLayout &layout = FrameLayout::of(direction, variant);
            return Side { FrameTable(layout), joinPath(configDir, layout.fileName()),
                joinPath(configDir, layout.mappingFileName()) };
        };
        Side receive = side(Direction::Receive);
        Side transmit = side(Direction::Transmit);
        // Both tables are loaded before importEds, so it sees the rows already there.
        receive.table.open(parGen, receive.frameFile);
        transmit.table.open(parGen, transmit.frameFile);

        // importEds gets each table with its mapping file, since one device can add frames in both
        // directions.
        const EdsImportResult result = importEds(eds, request.options, { &receive.table, receive.mappingFile },
            { &transmit.table, transmit.mappingFile }, parGen);
        QList<FileContent> files;
        // Every check runs before any write; a failure on the transmit side returns while the
        // receive side's files have only been gathered.
        for (Side *s : { &receive, &transmit }) {
            const FrameCheckResult check = s->table.check();
            if (!check.ok) {
                return cli.failure(QStringLiteral("%1: %2 (nothing was written)")
                                       .arg(QDir::toNativeSeparators(s->frameFile), check.message(strings)));
            }
            // A second import of the same file adds nothing and touches nothing.
            if (result.count(s == &transmit) > 0) {
                // Only a side whose count is above zero contributes files; count takes true for
                // transmit and false for receive.
                FrameTable::SaveResult saved;
                files += s->table.filesToSave(s->frameFile, s->mappingFile, saved);
            }
        }
        if (!files.isEmpty()) {
            // Both sides' files go out in one atomic write, and only after it are the tables
            // marked saved.
            writeFilesAtomic(files);
            receive.table.markSaved();
            transmit.table.markSaved();
        }
        for (const Phrase &line : result.summary())
            cli.out << line.english() << "\n";
    } catch (const AppError &e) {
        return cli.failure(e.message());
    }
    return ExitOk;
}

} // namespace mw::cli
