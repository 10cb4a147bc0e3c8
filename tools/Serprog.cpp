// Stand-in for the serial flashing tool: Serprog FILE PORT_INDEX. Checks the
// S-record file and the port (0 for COM1 to 7 for COM8) as the real tool does
// before flashing, and prints what it would flash. Exit code 0 when
// everything is in order, 1 with the reason.

#include "update/Srec.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

using namespace mw;

namespace {

QString hex(uint32_t value)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 2) {
        out << "usage: Serprog FIRMWARE_SX PORT_INDEX (0 for COM1 to 7 for COM8)\n";
        return 1;
    }
    bool ok = false;
    const int port = args[1].toInt(&ok, 10);
    if (!ok || port < 0 || port > 7) {
        out << "The port index \"" << args[1] << "\" is not 0 to 7\n";
        return 1;
    }
    const QString file = args[0];
    const srec::FileSummary summary = srec::scanFile(file);
    if (!summary.problem.isEmpty()) {
        out << "\"" << QDir::toNativeSeparators(file) << "\"";
        if (summary.problemLine)
            out << ", line " << summary.problemLine;
        out << ": " << summary.problem.english() << "\nNothing flashed.\n";
        return 1;
    }
    out << "Serprog stand-in: would flash \"" << QDir::toNativeSeparators(file) << "\" through COM" << port + 1 << ": "
        << summary.dataRecords << " data records, " << summary.dataBytes << " bytes, " << hex(summary.lowest) << " to "
        << hex(summary.highest) << "\nStand-in: nothing was flashed.\n";
    return 0;
}
