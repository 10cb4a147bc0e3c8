#include "check/ConfigurationCheck.h"

#include "check/CrossCheck.h"
#include "frames/FrameTable.h"
#include "image/Clock.h"
#include "image/ImageBuilder.h"
#include "localization/StringTable.h"
#include "settings/ParGen.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace mw {

namespace {

Finding warningAt(const QString &file, const QString &field, const Phrase &text)
{
    return Finding::at(Finding::Severity::Warning, file, 0, field, text);
}

// Values the settings dialog cannot show: a list index outside its list, a
// device text that names no entry.
void judgeCommunication(const ConfigurationReading &reading, const QString &path, Findings &findings)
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
                Phrase::of(Txt::CheckUnknownDevice, *device, parGenDeviceEntries().first())));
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
                Phrase::of(Txt::CheckOutsideList, QString::fromLatin1(list.element), list.value,
                    qsizetype(list.entries.size() - 1))));
        }
    }
}

// Every row of one frame table that the table's own check refuses, with the
// fault the table names first for that row. The reading took the side's
// frames from the same rows, so the rows and the frame positions agree.
void judgeFrames(const FrameTable &table, const ConfigDirection &side, Findings &findings)
{
    const FrameLayout &layout = table.layout();
    int lastRow = 0;
    for (const FrameCheckResult &fault : frameTableFaults(table.grid(), layout, table.canType())) {
        if (fault.row == lastRow)
            continue;
        lastRow = fault.row;
        const char *attribute = fault.column >= 0 && fault.column < layout.columns.size()
            ? layout.columns.at(fault.column).attribute
            : nullptr;
        Finding f = Finding::at(Finding::Severity::Error, side.frameFile, fault.row,
            QString::fromLatin1(attribute ? attribute : ""), fault.phrase());
        f.location.column = fault.column;
        findings.append(f);
    }
}

// By file name, then row, keeping the order of findings on the same row.
void sortByFileAndRow(Findings &findings)
{
    // Each file name taken once, not at every comparison, and the findings
    // moved once: a check of a large configuration lists thousands.
    struct Key {
        QString name;
        int row;
        qsizetype index;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(findings.size()));
    for (qsizetype i = 0; i < findings.size(); ++i)
        keys.push_back({ fileNameOf(findings.at(i).location.file), findings.at(i).location.row, i });
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        const int byName = a.name.compare(b.name);
        return byName != 0 ? byName < 0 : a.row < b.row;
    });
    Findings sorted;
    sorted.reserve(findings.size());
    for (const Key &key : keys)
        sorted.append(std::move(findings[key.index]));
    findings = std::move(sorted);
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
        QString::number(finding.location.row), strings.say(finding.phrase));
}

ConfigurationCheck checkConfiguration(const ConfigurationReading &reading)
{
    ConfigurationCheck result;
    result.tables = reading.tables;
    Findings &findings = result.findings;
    findings = reading.problems;
    judgeCommunication(reading, reading.files.ParGenFile, findings);
    for (const ConfigDirection *side : { &result.tables.receive, &result.tables.transmit }) {
        if (const FrameTable *frames = reading.frames(side->direction))
            judgeFrames(*frames, *side, findings);
    }
    crossCheck(result.tables, findings);

    // What stops the build, when nothing above has already said what is
    // wrong with the files.
    if (!result.hasErrors()) {
        try {
            const FixedClock clock = FixedClock::fromEpochSeconds(0);
            ImageBuilder builder(reading.folder, clock);
            builder.Create_Bin(reading.snapshot);
        } catch (const AppError &error) {
            findings.append(findingOf(error, QString()));
        }
    }

    sortByFileAndRow(findings);
    return result;
}

ConfigurationCheck checkConfiguration(const QString &projectDir)
{
    return checkConfiguration(readConfiguration(projectDir));
}

} // namespace mw
