#include "check/ConfigurationCheck.h"

#include "check/CrossCheck.h"
#include "config/ConfigurationSnapshot.h"
#include "frames/FrameFile.h"
#include "frames/FrameTable.h"
#include "image/Clock.h"
#include "image/ImageBuilder.h"
#include "io/FileIO.h"
#include "localization/StringTable.h"
#include "mapping/MappingFile.h"
#include "settings/ParGen.h"
#include "text/TextUtil.h"
#include "workspace/DeviceKind.h"
#include "xml/Xml.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace mw {

namespace {

Finding errorAt(const QString &file, int row, const QString &field, const QString &text)
{
    return Finding::at(Finding::Severity::Error, file, row, field, text);
}

// An AppError of a reader as a finding: its location when it has one, else
// the file it was reading.
Finding fromError(const AppError &error, const QString &file, const StringTable &strings)
{
    Finding finding;
    finding.severity = Finding::Severity::Error;
    finding.location = error.location();
    if (finding.location.file.isEmpty()) {
        finding.location.file = file;
        finding.text = error.message();
    } else if (finding.location.line > 0) {
        // A file that does not parse: where in the text.
        finding.text = strings[Txt::CheckAtLine].arg(
            QString::number(finding.location.line), QString::number(finding.location.column), error.text());
    } else {
        finding.text = error.text();
    }
    return finding;
}

QString entryOrIndex(const QStringList &entries, int index)
{
    return index >= 0 && index < entries.size() ? entries.at(index) : QStringLiteral("(index %1)").arg(index);
}

// Each file as the build parsed it, when it could; a file it could not read
// is read again by the editors' own readers, so that the finding says what is
// wrong in their words.
class Sources {
public:
    explicit Sources(const ProjectFiles &files)
        : m_snapshot(ConfigurationSnapshot::read(files))
    {
    }

    const ConfigurationSnapshot &snapshot() const { return m_snapshot; }

    // The document of an existing file, null for a missing one.
    const pugi::xml_document *document(ConfigKind kind, const QString &path, pugi::xml_document &own) const
    {
        if (const ConfigFile *file = m_snapshot.parsed(kind))
            return file->exists() ? &file->document() : nullptr;
        if (!QFileInfo::exists(path))
            return nullptr;
        xml::loadFile(own, path);
        return &own;
    }

private:
    ConfigurationSnapshot m_snapshot;
};

void readCommunication(const Sources &sources, const QString &path, ConfigurationTables &tables,
    EditorParGen &editorSettings, const StringTable &strings, Findings &findings, bool &parGenReadable)
{
    ParGenSettings settings;
    parGenReadable = true;
    pugi::xml_document own;
    pugi::xml_node root; // empty when the file does not exist
    try {
        if (const pugi::xml_document *doc = sources.document(ConfigKind::ParGen, path, own)) {
            root = parGenRoot(*doc, path);
            settings = readParGen(root);
            editorSettings = readEditorParGen(*doc);
        }
        if (const ConfigFile *file = sources.snapshot().parsed(ConfigKind::ParGen))
            tables.ethernetDevice = isEthernetDevice(*file);
        else
            tables.ethernetDevice = isEthernetDevice(path);
    } catch (const AppError &error) {
        findings.append(fromError(error, path, strings));
        parGenReadable = false;
        return;
    }
    tables.canType = settings.CANType;

    // Values the dialog cannot show: a list index outside its list, a device
    // text that names no entry.
    if (root) {
        if (const std::optional<QString> device = xml::childText(root, "Select_Device")) {
            bool known = false;
            for (const QString &entry : parGenDeviceEntries())
                known = known || entry.compare(*device, Qt::CaseInsensitive) == 0;
            if (!known) {
                Finding f = errorAt(path, 0, QStringLiteral("Select_Device"),
                    strings[Txt::CheckUnknownDevice].arg(*device, parGenDeviceEntries().first()));
                f.severity = Finding::Severity::Warning;
                findings.append(f);
            }
        }
        const struct {
            const char *element;
            int value;
            const QStringList &entries;
        } lists[] = {
            { "BaudRateCAN", settings.BaudRateCAN, parGenCanBaudrateEntries() },
            { "CANType", settings.CANType, parGenCanTypeEntries() },
            { "Serial", settings.Serial, parGenSerialEntries() },
            { "Baud_Ser", settings.Baud_Ser, parGenSerialBaudrateEntries() },
            { "Par_Ser", settings.Par_Ser, parGenParityEntries() },
            { "StopBits_Ser", settings.StopBits_Ser, parGenStopBitsEntries() },
        };
        for (const auto &list : lists) {
            if (list.value < 0 || list.value >= list.entries.size()) {
                Finding f = errorAt(path, 0, QString::fromLatin1(list.element),
                    strings[Txt::CheckOutsideList].arg(QString::fromLatin1(list.element), QString::number(list.value),
                        QString::number(list.entries.size() - 1)));
                f.severity = Finding::Severity::Warning;
                findings.append(f);
            }
        }
    }

    auto &c = tables.communication;
    c.append({ QStringLiteral("Device"), entryOrIndex(parGenDeviceEntries(), settings.Select_Device) });
    c.append({ QStringLiteral("CAN baud rate"), entryOrIndex(parGenCanBaudrateEntries(), settings.BaudRateCAN) });
    c.append({ QStringLiteral("CAN identifiers"), entryOrIndex(parGenCanTypeEntries(), settings.CANType) });
    c.append({ QStringLiteral("Serial line"), entryOrIndex(parGenSerialEntries(), settings.Serial) });
    c.append({ QStringLiteral("Serial baud rate"), entryOrIndex(parGenSerialBaudrateEntries(), settings.Baud_Ser) });
    c.append({ QStringLiteral("Parity"), entryOrIndex(parGenParityEntries(), settings.Par_Ser) });
    c.append({ QStringLiteral("Modbus slave address"), settings.IDDev_Ser });
    if (tables.ethernetDevice) {
        c.append({ QStringLiteral("IP address"),
            QStringList(settings.Ethernet_IP.begin(), settings.Ethernet_IP.end()).join(u'.') });
        c.append({ QStringLiteral("Subnet mask"),
            QStringList(settings.Ethernet_SM.begin(), settings.Ethernet_SM.end()).join(u'.') });
        c.append({ QStringLiteral("Gateway"),
            settings.Ethernet_EN_GAT
                ? QStringList(settings.Ethernet_GAT.begin(), settings.Ethernet_GAT.end()).join(u'.')
                : QStringLiteral("not used") });
    } else {
        c.append({ QStringLiteral("Time-out of the data (ms)"), settings.TimeOut_Data });
        c.append({ QStringLiteral("Time-out of the Modbus registers (ms)"), settings.TO_ModReg });
    }
}

// The frames of one table, and every row its own check refuses.
bool readFrames(const Sources &sources, const EditorParGen &editorSettings, ConfigDirection &side, bool ethernet,
    const StringTable &strings, Findings &findings)
{
    const FrameLayout &layout
        = FrameLayout::of(side.direction == Direction::Receive ? FrameDirection::Receive : FrameDirection::Transmit,
            ethernet ? FrameVariant::Extended : FrameVariant::Basic);
    FrameTable table(layout);
    try {
        pugi::xml_document own;
        const ConfigKind kind = side.direction == Direction::Receive ? ConfigKind::RCobDef : ConfigKind::TCobDef;
        table.openParsed(editorSettings, sources.document(kind, side.frameFile, own), side.frameFile);
    } catch (const AppError &error) {
        findings.append(fromError(error, side.frameFile, strings));
        return false;
    }
    const TextGrid &grid = table.grid();
    const int count = frameRowCount(grid, layout);
    const int cobCol = layout.column(FrameField::CobId);
    const int typeCol = layout.column(FrameField::Type);
    const int dimCol = layout.column(FrameField::Dimension);
    const int mnemonicCol = layout.column(FrameField::Mnemonic);
    // The table's check stops at the first fault; each row checked on its
    // own gives every fault, with the same texts.
    TextGrid single(2, layout.kinds());
    single.clearAndNumber();
    for (int row = 1; row <= count; ++row) {
        ConfigFrame frame;
        frame.position = row;
        frame.cobId = grid.cell(row, cobCol);
        frame.type = typeCol >= 0 ? grid.cell(row, typeCol)
                                  : (table.canType() == 0 ? QString(FrameType11) : QString(FrameType29));
        frame.dimension = intOrDefault(grid.cell(row, dimCol), 0);
        frame.mnemonic = mnemonicCol >= 0 ? grid.cell(row, mnemonicCol) : QString();
        side.frames.append(frame);

        single.setRowTexts(1, grid.rowTexts(row));
        const FrameCheckResult result = Controllo_dati(single, layout, table.canType());
        if (!result.ok) {
            const QString column = result.column >= 0 && result.column < layout.columns.size()
                ? QString::fromLatin1(
                    layout.columns.at(result.column).attribute ? layout.columns.at(result.column).attribute : "")
                : QString();
            Finding f = errorAt(side.frameFile, row, column,
                (result.prefix ? strings[result.prefix] + QString::number(row) : QString()) + strings[result.reason]);
            f.location.column = result.column;
            findings.append(f);
        }
    }
    return true;
}

// Every row of a mapping file; rows that name no frame are findings, not registers.
void readRegisters(const Sources &sources, ConfigDirection &side, const StringTable &strings, Findings &findings)
{
    try {
        pugi::xml_document own;
        const ConfigKind kind = side.direction == Direction::Receive ? ConfigKind::RInfoCob : ConfigKind::TInfoCob;
        const pugi::xml_document *parsed = sources.document(kind, side.mappingFile, own);
        if (!parsed)
            return;
        const pugi::xml_document &doc = *parsed;
        const std::vector<MappingRow> rows = readMappingRows(doc, side.mappingFile, side.frames.size());
        // readMappingRows leaves out the rows whose NrPdo names no frame; the
        // gaps in the row numbers are those rows.
        std::vector<pugi::xml_node> nodes;
        for (pugi::xml_node node : xml::firstNode(doc).children())
            nodes.push_back(node);
        int expected = 1;
        const auto reportDropped = [&](int upTo) {
            for (; expected < upTo; ++expected) {
                const pugi::xml_node node = nodes.at(size_t(expected - 1));
                Finding f = errorAt(side.mappingFile, expected, QStringLiteral("NrPdo"),
                    strings[Txt::CheckNoSuchFrame].arg(
                        strings[Txt::CheckRegister].arg(QString::fromUtf8(node.attribute("Index").value())),
                        strings[side.direction == Direction::Receive ? Txt::Receive : Txt::Transmit],
                        QString::fromUtf8(node.attribute("NrPdo").value())));
                f.severity = Finding::Severity::Warning;
                findings.append(f);
            }
        };
        side.registers.reserve(qsizetype(rows.size()));
        for (const MappingRow &row : rows) {
            reportDropped(row.rowNumber);
            expected = row.rowNumber + 1;
            ConfigRegister reg;
            reg.index = row.index;
            reg.framePosition = row.frameIndex + 1;
            reg.hiPart = row.hiPart;
            reg.loPart = row.loPart;
            reg.sendOnWrite = row.sendOnWrite;
            reg.fileRow = row.rowNumber;
            side.registers.append(reg);
        }
        reportDropped(int(nodes.size()) + 1);
    } catch (const AppError &error) {
        findings.append(fromError(error, side.mappingFile, strings));
    }
}

// By file name, then row, keeping the order of findings on the same row.
void sortByFileAndRow(Findings &findings)
{
    std::stable_sort(findings.begin(), findings.end(), [](const Finding &a, const Finding &b) {
        const int byName = fileNameOf(a.location.file).compare(fileNameOf(b.location.file));
        return byName != 0 ? byName < 0 : a.location.row < b.location.row;
    });
}

} // namespace

bool ConfigurationCheck::hasErrors() const
{
    return count(Finding::Severity::Error) > 0;
}

int ConfigurationCheck::count(Finding::Severity severity) const
{
    return int(std::count_if(
        findings.begin(), findings.end(), [severity](const Finding &f) { return f.severity == severity; }));
}

QString findingLine(const Finding &finding, const StringTable &strings)
{
    return strings[finding.isError() ? Txt::FindingErrorLine : Txt::FindingWarningLine].arg(
        finding.location.file.isEmpty() ? QStringLiteral("-") : finding.fileName(),
        QString::number(finding.location.row), finding.text);
}

ConfigurationCheck checkConfiguration(const QString &projectDir, const StringTable &strings)
{
    ConfigurationCheck result;
    ConfigurationTables &tables = result.tables;
    tables.name = QFileInfo(projectDir).fileName();
    const ProjectFiles files = ProjectFiles::inFolder(projectDir);
    tables.receive.direction = Direction::Receive;
    tables.receive.frameFile = files.RCobDefFile;
    tables.receive.mappingFile = files.RInfoCobFile;
    tables.transmit.direction = Direction::Transmit;
    tables.transmit.frameFile = files.TCobDefFile;
    tables.transmit.mappingFile = files.TInfoCobFile;

    // Every file is read and parsed once, for the checks and the build alike.
    const Sources sources(files);

    Findings &findings = result.findings;
    bool parGenReadable = true;
    EditorParGen editorSettings;
    readCommunication(sources, files.ParGenFile, tables, editorSettings, strings, findings, parGenReadable);
    if (parGenReadable) {
        for (ConfigDirection *side : { &tables.receive, &tables.transmit }) {
            // Registers of a frame table that cannot be read would all
            // look orphaned; the table's error says what is wrong.
            if (readFrames(sources, editorSettings, *side, tables.ethernetDevice, strings, findings))
                readRegisters(sources, *side, strings, findings);
        }
    }
    crossCheck(tables, strings, findings);

    // What stops the build, when nothing above has already said what is
    // wrong with the files.
    if (!result.hasErrors()) {
        try {
            const FixedClock clock = FixedClock::fromEpochSeconds(0);
            ImageBuilder builder(projectDir, clock);
            builder.Create_Bin(sources.snapshot());
        } catch (const AppError &error) {
            findings.append(fromError(error, QString(), strings));
        }
    }

    sortByFileAndRow(findings);
    return result;
}

} // namespace mw
