/*
 * Reads a configuration folder into tables without judging it. readConfiguration takes one
 * snapshot of the files, reads the communication settings first and, only if that worked, each
 * direction's frame table and then its mapping rows; a direction whose frame table fails keeps no
 * table and no registers. Every reader catches AppError and turns it into a Finding through
 * findingOf, so problems collect in reading.problems in the order the files are read.
 */
#include "reader/ConfigurationReader.h"

#include "FeatureText.h"
#include "config/ConfigurationTerms.h"
#include "frames/FrameFile.h"
#include "mapping/MappingFile.h"
#include "text/TextUtil.h"
#include "workspace/DeviceKind.h"
#include "xml/Xml.h"

#include <QFileInfo>

#include <vector>

namespace mw {

namespace {

// An index outside the entry list is shown as a phrase carrying the number instead of failing,
// e.g. index 9 in a list of five entries.
Phrase entryOrIndex(const QStringList &entries, int index)
{
    return index >= 0 && index < entries.size() ? Phrase(entries.at(index)) : Phrase::of(Txt::ReaderEntryIndex, index);
}

// The document of an existing file as the snapshot parsed it, null for a
// missing one. A file the snapshot could not take is parsed again by the
// editors' own reader, so that the problem says what is wrong in their words.
const pugi::xml_document *document(
    const ConfigurationSnapshot &snapshot, ConfigKind kind, const QString &path, pugi::xml_document &own)
{
    // For a file the snapshot did not take, the returned pointer points into `own`, so it is valid
    // only as long as the caller's document.
    if (const ConfigFile *file = snapshot.parsed(kind))
        return file->exists() ? &file->document() : nullptr;
    if (!QFileInfo::exists(path))
        return nullptr;
    xml::loadFile(own, path);
    return &own;
}

void readCommunication(ConfigurationReading &reading, const QString &path, EditorParGen &editorSettings)
{
    ConfigurationTables &tables = reading.tables;
    ParGenSettings settings;
    pugi::xml_document own;
    bool inFile = false;
    // Settings are read into locals and stored in `reading` only after nothing has thrown, so a
    // failure leaves communicationRead false and no half-read values.
    try {
        if (const pugi::xml_document *doc = document(reading.snapshot, ConfigKind::ParGen, path, own)) {
            const pugi::xml_node root = parGenRoot(*doc, path);
            settings = readParGen(root);
            editorSettings = readEditorParGen(*doc);
            reading.selectDevice = xml::childText(root, "Select_Device");
            inFile = true;
        }
        // The Ethernet decision is made even when the file is missing: from the parsed file when
        // there is one, else from the path.
        if (const ConfigFile *file = reading.snapshot.parsed(ConfigKind::ParGen))
            tables.ethernetDevice = isEthernetDevice(*file);
        else
            tables.ethernetDevice = isEthernetDevice(path);
    } catch (const AppError &error) {
        reading.problems.append(findingOf(error, path));
        // Dropping Select_Device keeps a value read before the failure out of the reading.
        reading.selectDevice.reset();
        return;
    }
    reading.communicationRead = true;
    reading.communicationInFile = inFile;
    // Without a file these are the default-constructed settings, and communicationInFile stays
    // false.
    reading.communication = settings;
    tables.canType = settings.CANType;

    auto &c = tables.communication;
    c.append({ Txt::ReaderDevice, entryOrIndex(parGenDeviceEntries(), settings.Select_Device) });
    c.append({ Txt::ReaderCanBaudRate, entryOrIndex(parGenCanBaudrateEntries(), settings.BaudRateCAN) });
    c.append({ Txt::ReaderCanIdentifiers, entryOrIndex(parGenCanTypeEntries(), settings.CANType) });
    c.append({ Txt::ReaderSerialLine, entryOrIndex(parGenSerialEntries(), settings.Serial) });
    c.append({ Txt::ReaderSerialBaudRate, entryOrIndex(parGenSerialBaudrateEntries(), settings.Baud_Ser) });
    c.append({ Txt::ReaderParity, entryOrIndex(parGenParityEntries(), settings.Par_Ser) });
    c.append({ Txt::ReaderModbusAddress, settings.IDDev_Ser });
    // Ethernet devices show the address rows joined with dots and the gateway only when
    // Ethernet_EN_GAT is set; other devices show the two timeouts instead.
    if (tables.ethernetDevice) {
        c.append(
            { Txt::ReaderIpAddress, QStringList(settings.Ethernet_IP.begin(), settings.Ethernet_IP.end()).join(u'.') });
        c.append({ Txt::ReaderSubnetMask,
            QStringList(settings.Ethernet_SM.begin(), settings.Ethernet_SM.end()).join(u'.') });
        c.append({ Txt::ReaderGateway,
            settings.Ethernet_EN_GAT
                ? Phrase(QStringList(settings.Ethernet_GAT.begin(), settings.Ethernet_GAT.end()).join(u'.'))
                : Phrase(Txt::ReaderNotUsed) });
    } else {
        c.append({ Txt::ReaderDataTimeout, settings.TimeOut_Data });
        c.append({ Txt::ReaderRegisterTimeout, settings.TO_ModReg });
    }
}

// The frames of one table as its editor opens them; null when it cannot.
std::unique_ptr<FrameTable> readFrames(
    ConfigurationReading &reading, const EditorParGen &editorSettings, ConfigDirection &side)
{
    // The layout depends on the direction and on the Extended variant for Ethernet devices, so
    // column positions are looked up rather than fixed.
    const FrameLayout &layout
        = FrameLayout::of(side.direction, reading.tables.ethernetDevice ? FrameVariant::Extended : FrameVariant::Basic);
    auto table = std::make_unique<FrameTable>(layout);
    try {
        pugi::xml_document own;
        const ConfigKind kind = side.direction == Direction::Receive ? ConfigKind::RCobDef : ConfigKind::TCobDef;
        table->openParsed(editorSettings, document(reading.snapshot, kind, side.frameFile, own), side.frameFile);
    } catch (const AppError &error) {
        reading.problems.append(findingOf(error, side.frameFile));
        return nullptr;
    }
    const TextGrid &grid = table->grid();
    const int count = frameRowCount(grid, layout);
    const int cobCol = layout.column(FrameField::CobId);
    const int typeCol = layout.column(FrameField::Type);
    const int dimCol = layout.column(FrameField::Dimension);
    const int mnemonicCol = layout.column(FrameField::Mnemonic);
    // Rows count from 1, and each frame's position is its row, the same numbering registers use
    // through framePosition.
    for (int row = 1; row <= count; ++row) {
        ConfigFrame frame;
        frame.position = row;
        frame.cobId = grid.cell(row, cobCol);
        // A layout without a Type column takes the frame type from the table's CAN type: 0 gives
        // FrameType11, anything else FrameType29.
        frame.type = typeCol >= 0 ? grid.cell(row, typeCol)
                                  : (table->canType() == 0 ? QString(FrameType11) : QString(FrameType29));
        frame.dimension = intOrDefault(grid.cell(row, dimCol), 0);
        frame.mnemonic = mnemonicCol >= 0 ? grid.cell(row, mnemonicCol) : QString();
        side.frames.append(frame);
    }
    return table;
}

// Every row of a mapping file; rows that name no frame are problems, not registers.
void readRegisters(ConfigurationReading &reading, ConfigDirection &side)
{
    Findings &problems = reading.problems;
    try {
        pugi::xml_document own;
        const ConfigKind kind = side.direction == Direction::Receive ? ConfigKind::RInfoCob : ConfigKind::TInfoCob;
        const pugi::xml_document *parsed = document(reading.snapshot, kind, side.mappingFile, own);
        // A missing mapping file yields no registers and no problem.
        if (!parsed)
            return;
        const pugi::xml_document &doc = *parsed;
        const std::vector<MappingRow> rows = readMappingRows(doc, side.mappingFile, side.frames.size());
        // readMappingRows leaves out the rows whose NrPdo names no frame; the
        // gaps in the row numbers are those rows.
        std::vector<pugi::xml_node> nodes;
        for (pugi::xml_node node : xml::firstNode(doc).children())
            nodes.push_back(node);
        // `expected` is the next row number not yet accounted for, and each row between it and the
        // next kept row is reported as a warning naming that row's Index and NrPdo. With five rows
        // of which 1 and 4 are kept, rows 2 and 3 are reported when row 4 is reached, and row 5 by
        // the final call.
        int expected = 1;
        const auto reportDropped = [&](int upTo) {
            for (; expected < upTo; ++expected) {
                // Row numbers are taken as 1-based positions among the first node's children.
                const pugi::xml_node node = nodes.at(size_t(expected - 1));
                Finding f = Finding::at(Finding::Severity::Warning, side.mappingFile, expected, QStringLiteral("NrPdo"),
                    Phrase::of(Txt::CheckNoSuchFrame,
                        Phrase::of(Txt::CheckRegister, QString::fromUtf8(node.attribute("Index").value())),
                        directionPhrase(side.direction), QString::fromUtf8(node.attribute("NrPdo").value())));
                problems.append(f);
            }
        };
        side.registers.reserve(qsizetype(rows.size()));
        for (const MappingRow &row : rows) {
            reportDropped(row.rowNumber);
            expected = row.rowNumber + 1;
            ConfigRegister reg;
            reg.index = row.index;
            // frameIndex counts from 0 and frame positions from 1.
            reg.framePosition = row.frameIndex + 1;
            reg.hiPart = row.hiPart;
            reg.loPart = row.loPart;
            reg.sendOnWrite = row.sendOnWrite;
            reg.fileRow = row.rowNumber;
            side.registers.append(reg);
        }
        // Reports the rows after the last kept one, up to the last child.
        reportDropped(int(nodes.size()) + 1);
    } catch (const AppError &error) {
        problems.append(findingOf(error, side.mappingFile));
    }
}

} // namespace

// There are three cases: an error with no file of its own is placed on `file` with its full
// sentence; one with a line gets the line and column put before its phrase; one with a file but no
// line keeps just its phrase. The severity is always Error.
Finding findingOf(const AppError &error, const QString &file)
{
    Finding finding;
    finding.severity = Finding::Severity::Error;
    finding.location = error.location();
    if (finding.location.file.isEmpty()) {
        finding.location.file = file;
        finding.phrase = error.sentence();
    } else if (finding.location.line > 0) {
        finding.phrase = Phrase::of(Txt::CheckAtLine, finding.location.line, finding.location.column, error.phrase());
    } else {
        finding.phrase = error.phrase();
    }
    return finding;
}

ConfigurationReading readConfiguration(const QString &projectDir)
{
    ConfigurationReading reading;
    reading.folder = projectDir;
    reading.files = ProjectFiles::inFolder(projectDir);
    const ProjectFiles &files = reading.files;
    // Every file is read and parsed once, for the tables and a build alike.
    reading.snapshot = ConfigurationSnapshot::read(files);
    ConfigurationTables &tables = reading.tables;
    tables.name = QFileInfo(projectDir).fileName();
    tables.receive.direction = Direction::Receive;
    tables.receive.frameFile = files.RCobDefFile;
    tables.receive.mappingFile = files.RInfoCobFile;
    tables.transmit.direction = Direction::Transmit;
    tables.transmit.frameFile = files.TCobDefFile;
    tables.transmit.mappingFile = files.TInfoCobFile;

    EditorParGen editorSettings;
    readCommunication(reading, files.ParGenFile, editorSettings);
    // The frames depend on the Ethernet decision and the editor settings made there, so nothing
    // more is read when that step failed.
    if (!reading.communicationRead)
        return reading;
    // Receive is read before transmit, which fixes the order of their problems.
    for (ConfigDirection *side : { &tables.receive, &tables.transmit }) {
        std::unique_ptr<FrameTable> frames = readFrames(reading, editorSettings, *side);
        // Registers of a frame table that cannot be read would all look
        // orphaned; the table's problem says what is wrong.
        if (!frames)
            continue;
        readRegisters(reading, *side);
        (side->direction == Direction::Receive ? reading.receiveFrames : reading.transmitFrames) = std::move(frames);
    }
    return reading;
}

} // namespace mw
