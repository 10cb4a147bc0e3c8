// Puts the frames of a candump log on a Qt CAN bus as fast as the bus takes
// them, for bench/compare.sh: the listeners compared (meldwerk-cli monitor,
// canbusutil) take the same frames. Usage: can_flood PLUGIN:INTERFACE FILE.log
#include "AppError.h"
#include "CanPort.h"
#include "io/FileIO.h"
#include "sim/Candump.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "usage: can_flood PLUGIN:INTERFACE FILE.log\n";
        return 2;
    }
    mw::CandumpLog log;
    try {
        log = mw::parseCandump(mw::readWholeFile(args[2]), args[2]);
    } catch (const mw::AppError &e) {
        err << "can_flood: " << e.message() << '\n';
        return 1;
    }
    mw::CanPort port;
    QString problem;
    if (!port.open(args[1], 1000000, problem)) {
        err << "can_flood: " << problem << '\n';
        return 1;
    }
    // A burst at a time, then the loop runs so the frames leave.
    std::size_t sent = 0;
    for (const mw::CandumpEntry &entry : log.entries) {
        port.send(entry.frame);
        if (++sent % 64 == 0)
            QCoreApplication::processEvents();
    }
    // The virtual bus writes from the event loop: let the last bursts leave.
    for (int i = 0; i < 1000; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    err << "can_flood: " << sent << " frames sent\n";
    return 0;
}
