#include "check/ConfigurationCheck.h"

#include "check/CrossCheck.h"
#include "frames/FrameTable.h"
#include "image/Clock.h"
#include "image/ImageBuilder.h"
#include "localization/StringTable.h"
#include "settings/ParGen.h"
#include "text/TextUtil.h"

#include <algorithm>
#include <optional>

namespace mw {

namespace {

Finding warningAt(const QString &file, const QString &field, const QString &text)
{
    return Finding::at(Finding::Severity::Warning, file, 0, field, text);
}

// Values the settings dialog cannot show: a list index outside its list, a
// device text that names no entry.
void judgeCommunication(
    const ConfigurationReading &reading, const QString &path, const StringTable &strings, Findings &findings)
{
    if (!reading.communicationRead || !reading.communicationInFile)
        return;
    const ParGenSettings &settings = reading.communication;
    if (const std::optional<QString> &device = reading.selectDevice) {
        bool known = false;
        for (const QString &entry : parGenDeviceEntries())
            known = known || entry.compare(*device, Qt::CaseInsensitive) == 0;
        if (!known) {
            findings.append(warningAt(path, QStringLiteral("Select_Device"),
                strings[Txt::CheckUnknownDevice].arg(*device, parGenDeviceEntries().first())));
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
            findings.append(warningAt(path, QString::fromLatin1(list.element),
                strings[Txt::CheckOutsideList].arg(QString::fromLatin1(list.element), QString::number(list.value),
                    QString::number(list.entries.size() - 1))));
        }
    }
}

// Every row of one frame table that the table's own check refuses, with the
// first fault the table names for that row. Unlike the table, which stops at
// the first blank Cob-ID and at its row limit, every row of the file that has
// a Cob-ID is judged.
void judgeFrames(const FrameTable &table, const ConfigDirection &side, const StringTable &strings, Findings &findings)
{
    const FrameLayout &layout = table.layout();
    const TextGrid &grid = table.grid();
    const int cobIdColumn = layout.column(FrameField::CobId);
    for (int row = 1; row <= side.frames.size(); ++row) {
        if (trimBlanks(grid.cell(row, cobIdColumn)).isEmpty())
            continue;
        frameRowFaults(grid, layout, table.canType(), row, [&](int column, int reason) {
            const char *attribute
                = column >= 0 && column < layout.columns.size() ? layout.columns.at(column).attribute : nullptr;
            const QString prefix = layout.errorPrefix ? strings[layout.errorPrefix] + QString::number(row) : QString();
            Finding f = Finding::at(Finding::Severity::Error, side.frameFile, row,
                QString::fromLatin1(attribute ? attribute : ""), prefix + strings[reason]);
            f.location.column = column;
            findings.append(f);
            return false;
        });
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

ConfigurationCheck checkConfiguration(const ConfigurationReading &reading, const StringTable &strings)
{
    ConfigurationCheck result;
    result.tables = reading.tables;
    Findings &findings = result.findings;
    findings = reading.problems;
    judgeCommunication(reading, reading.files.ParGenFile, strings, findings);
    for (const ConfigDirection *side : { &result.tables.receive, &result.tables.transmit }) {
        if (const FrameTable *frames = reading.frames(side->direction))
            judgeFrames(*frames, *side, strings, findings);
    }
    crossCheck(result.tables, strings, findings);

    // What stops the build, when nothing above has already said what is
    // wrong with the files.
    if (!result.hasErrors()) {
        try {
            const FixedClock clock = FixedClock::fromEpochSeconds(0);
            ImageBuilder builder(reading.folder, clock);
            builder.Create_Bin(reading.snapshot);
        } catch (const AppError &error) {
            findings.append(findingOf(error, QString(), strings));
        }
    }

    sortByFileAndRow(findings);
    return result;
}

ConfigurationCheck checkConfiguration(const QString &projectDir, const StringTable &strings)
{
    return checkConfiguration(readConfiguration(projectDir, strings), strings);
}

} // namespace mw
