// Stand-in for the Ethernet update tool. Reads Lanprog.xml in the folder it
// runs in (or beside itself), checks it as the real tool does before a
// transfer, and prints what it would transfer. Exit code 0 when everything
// is in order, 1 with the reasons.

#include "AppError.h"
#include "image/TargetImages.h"
#include "update/PingCheck.h"
#include "update/Srec.h"
#include "xml/Xml.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <array>

using namespace mw;

namespace {

// These are the twenty children each Operation must have, in this order. operations() walks them
// in step and stops at the first mismatch.
constexpr std::array<const char *, 20> OperationElements
    = { "Ope_Protection_Enabled", "Ope_GoToBoot_Before", "Ope_GoToApp_Before", "Ope_IP_Address", "Ope_Port",
          "Ope_Port_Sec", "Ope_Erase_Memory", "Ope_FileName", "Ope_Start_Address", "Ope_Memory_Type", "Ope_Bank_Type",
          "Ope_Read_Back", "Ope_Write_CSS", "Ope_Address_CSS", "Ope_Command_CSS", "Ope_Write_Internal_Data",
          "Ope_WID_Address", "Ope_WID_Command", "Ope_WID_Data", "Ope_GoToApp_After" };

// Collects problems and planned transfers across all checks; main runs every check and only then
// looks at `problems`, so one run reports every fault together.
class Checker {
public:
    QStringList problems;
    QStringList plan;

    // The text of parent/name; a missing element or one that is not a single text is a problem.
    QString text(pugi::xml_node parent, const char *name, const QString &where)
    {
        const std::optional<QString> value = xml::childText(parent, name);
        if (!value)
            problems << QStringLiteral("%1: the element %2 is missing").arg(where, QString::fromLatin1(name));
        // A missing element still yields an empty text, so callers go on and each absence adds
        // exactly one problem.
        return value.value_or(QString());
    }

    void expect(pugi::xml_node parent, const char *name, const QString &where, const QString &wanted)
    {
        const QString value = text(parent, name, where);
        // Presence is checked again so that a missing element gets only the "missing" line and not
        // a mismatch with `wanted` as well.
        if (xml::childText(parent, name) && value != wanted) {
            problems << QStringLiteral("%1: %2 is \"%3\", expected \"%4\"")
                            .arg(where, QString::fromLatin1(name), value, wanted);
        }
    }

    void operations(pugi::xml_node list, const QString &target)
    {
        int number = 0;
        // A null list, as when its parent is absent, has no first child, so the loop adds nothing.
        for (pugi::xml_node op = list.first_child(); op; op = op.next_sibling()) {
            ++number;
            // The count includes unexpected children, so the second child is reported as, for
            // example, "K60 operation 2" whatever its name.
            const QString where = QStringLiteral("%1 operation %2").arg(target).arg(number);
            if (QString::fromUtf8(op.name()) != QLatin1String("Operation")) {
                problems << QStringLiteral("%1: unexpected element %2").arg(where, QString::fromUtf8(op.name()));
                continue;
            }
            pugi::xml_node child = op.first_child();
            for (const char *name : OperationElements) {
                // Only the first missing or misplaced element is reported. Children after the
                // twentieth are not checked.
                if (!child || QString::fromUtf8(child.name()) != QLatin1String(name)) {
                    problems
                        << QStringLiteral("%1: element %2 missing or out of order").arg(where, QLatin1String(name));
                    break;
                }
                child = child.next_sibling();
            }
            // Values are looked up by name even after an order problem, so a missing one adds its
            // own problem and the file is still checked.
            const QString file = text(op, "Ope_FileName", where);
            const QString bankType = text(op, "Ope_Bank_Type", where);
            const QString start = text(op, "Ope_Start_Address", where);
            checkFile(where, file, bankType);
            // A plan line is built even when problems exist, but it is printed only when there are
            // none. For example: "  K60 operation 1: f.sx to 0x0, read back".
            plan << QStringLiteral("  %1: %2 to %3%4%5")
                        .arg(where, file, start,
                            text(op, "Ope_Read_Back", where) == QLatin1String("1") ? QStringLiteral(", read back")
                                                                                   : QString(),
                            text(op, "Ope_GoToApp_After", where) == QLatin1String("1")
                                ? QStringLiteral(", then start the application")
                                : QString());
        }
    }

    void checkFile(const QString &where, const QString &file, const QString &bankType)
    {
        const QFileInfo info(file);
        // Without the file there is nothing more to check for this operation.
        if (!info.isFile()) {
            problems << QStringLiteral("%1: the file \"%2\" does not exist").arg(where, file);
            return;
        }
        // Bank type "1" is scanned as an S-record file. Any other bank type is checked only by its
        // size, chosen from the file name.
        if (bankType == QLatin1String("1")) {
            const srec::FileSummary summary = srec::scanFile(file);
            if (!summary.problem.isEmpty()) {
                // A problemLine of 0 leaves out the ", line N" part.
                problems << QStringLiteral("%1: \"%2\"%3: %4")
                                .arg(where, file,
                                    summary.problemLine ? QStringLiteral(", line %1").arg(summary.problemLine)
                                                        : QString(),
                                    summary.problem.english());
            }
            return;
        }
        // Configuration images have the sizes the image builder gives them.
        const qint64 framesMapping = TargetImages::FramesSectionSize + TargetImages::MappingSectionSize;
        qint64 expected = 0;
        // Only these three file names have a known size. The sums use the section sizes from
        // TargetImages.
        if (info.fileName() == QLatin1String("bank_K60.bin"))
            expected = framesMapping + TargetImages::ConfigSectionSize + TargetImages::DefaultsSectionSize;
        else if (info.fileName() == QLatin1String("bank_ESP32_1.bin"))
            expected = TargetImages::ConfigSectionSize;
        else if (info.fileName() == QLatin1String("bank_ESP32_2.bin"))
            expected = framesMapping + TargetImages::DefaultsSectionSize;
        // Any other name leaves `expected` at 0 and is rejected; a known name must match its size
        // exactly.
        if (expected == 0)
            problems << QStringLiteral("%1: \"%2\" is no configuration image").arg(where, file);
        else if (info.size() != expected)
            problems << QStringLiteral("%1: \"%2\" holds %3 bytes, expected %4")
                            .arg(where, file)
                            .arg(info.size())
                            .arg(expected);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // The program starts the tool in the folder where it has just written the
    // file (beside the tool in a portable copy, the user's data folder when
    // installed); beside the tool is for a run by hand.
    QString xmlPath = QDir::current().filePath(QStringLiteral("Lanprog.xml"));
    // The copy beside the executable is used only when the current folder has no Lanprog.xml.
    if (!QFileInfo::exists(xmlPath))
        xmlPath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Lanprog.xml"));
    out << "Lanprog stand-in: reading " << QDir::toNativeSeparators(xmlPath) << "\n";

    Checker check;
    pugi::xml_document doc;
    try {
        // A file that cannot be loaded ends the run with exit code 1 before any checks.
        xml::loadFile(doc, xmlPath);
    } catch (const AppError &error) {
        out << error.message() << "\n";
        return 1;
    }
    const pugi::xml_node root = doc.document_element();
    // If the document has no element, the root is a null node whose name is empty, so this rejects
    // it too.
    if (QString::fromUtf8(root.name()) != QLatin1String("Lanprog")) {
        out << "The root element is \"" << root.name() << "\", expected \"Lanprog\"\n";
        return 1;
    }
    const QString top = QStringLiteral("Lanprog");
    // Each expect only adds to the problems, so the checks after it still run.
    check.expect(root, "Version", top, QStringLiteral("1000"));
    // Title must be present, but any text is accepted.
    check.text(root, "Title", top);
    const QString address = check.text(root, "IP_Address_Dev", top);
    // An unusable address adds this problem on top of any "missing" problem for the element.
    if (!Valid_IP(address).valid)
        check.problems << QStringLiteral("IP_Address_Dev \"%1\" is not an IPv4 address").arg(address);
    check.expect(root, "Application_Port", top, QStringLiteral("10000"));
    check.expect(root, "Boot_Port", top, QStringLiteral("2008"));
    check.expect(root, "Boot_Port_Sec", top, QStringLiteral("2007"));
    check.expect(root, "Address_Protection", top, QStringLiteral("0x78000"));
    // Checks the single Protection element inside Protections.
    check.expect(
        xml::childElement(root, "Protections"), "Protection", QStringLiteral("Protections"), QStringLiteral("0x57D"));
    const pugi::xml_node k60 = xml::childElement(root, "Operations");
    const pugi::xml_node esp32 = xml::childElement(root, "ESP32");
    if (!k60)
        check.problems << QStringLiteral("Lanprog: the element Operations is missing");
    if (!esp32)
        check.problems << QStringLiteral("Lanprog: the element ESP32 is missing");
    check.expect(esp32, "Address_Protection", QStringLiteral("ESP32"), QStringLiteral("0x7800"));
    const pugi::xml_node espOperations = xml::childElement(esp32, "Operations");
    // This is reported only when ESP32 exists, so a missing ESP32 is not reported a second time
    // here.
    if (esp32 && !espOperations)
        check.problems << QStringLiteral("ESP32: the element Operations is missing");
    // K60 operations come from the top-level Operations element and ESP32 operations from
    // ESP32/Operations.
    check.operations(k60, QStringLiteral("K60"));
    check.operations(espOperations, QStringLiteral("ESP32"));

    // Any problem prints every problem and exits with 1, and the plan is not shown.
    if (!check.problems.isEmpty()) {
        for (const QString &problem : check.problems)
            out << problem << "\n";
        out << "Nothing transferred.\n";
        return 1;
    }
    out << "Would transfer to " << address << ":\n";
    // Both Operations lists can be present but empty, which still counts as in order and exits
    // with 0.
    if (check.plan.isEmpty())
        out << "  nothing (no operation chosen)\n";
    for (const QString &line : check.plan)
        out << line << "\n";
    out << "Stand-in: nothing was transferred.\n";
    // This is the only exit with 0; every other way out returns 1.
    return 0;
}
