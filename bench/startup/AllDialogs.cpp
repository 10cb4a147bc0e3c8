// The window program with every one of its windows opened once: peak memory
// when the main window first shows and after each dialog has been opened
// (modally, as its button does) and closed again, with the worked example
// open so the tables hold rows. Nothing leaves the machine: the update tools,
// the ping and the version query are stand-ins that answer at once.
//
// meldwerk_all_dialogs EXE_DIR   (a throw-away program folder; bench/startup.py makes one)
#include "AppWindows.h"
#include "frames/RowClipboard.h"
#include "image/Clock.h"
#include "live/ModbusPlugin.h"
#include "localization/StringTable.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "ui/support/RecordingPrompter.h"
#include "ui/support/RecordingUrlOpener.h"
#include "ui/support/ScriptedHttpClient.h"
#include "update/IcmpEcho.h"
#include "update/ProgramRunner.h"
#include "widgets/AppStyle.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <cstdio>

namespace {

class NoPrograms : public mw::ProgramRunner {
public:
    mw::ProgramRun Start_Program(const QString &, const QStringList &, bool, const Observer &,
        std::chrono::milliseconds, const QString &) override
    {
        return { mw::ProgramRun::Outcome::NotStarted, -1, 0, QStringLiteral("not in this measurement") };
    }
    bool startDetached(const QString &, const QStringList &, const QString &, mw::Phrase *problem) override
    {
        if (problem)
            *problem = QStringLiteral("not in this measurement");
        return false;
    }
};

class NoEcho : public mw::IcmpEcho {
public:
    int echo(const QString &, const QByteArray &, std::chrono::milliseconds) override { return 0; }
};

double peakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

bool exposed(QWidget *w)
{
    return w->windowHandle() && w->windowHandle()->isExposed();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: meldwerk_all_dialogs EXE_DIR\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Meldwerk"));
    QApplication::setFont(mw::AppStyle::font());

    mw::Workspace workspace;
    mw::StringTable strings;
    mw::RowClipboard rowClipboard;
    mw::test::RecordingPrompter prompter;
    mw::test::RecordingUrlOpener urlOpener;
    mw::SystemClock clock;
    NoPrograms programRunner;
    NoEcho icmpEcho;
    mw::test::ScriptedHttpClient http;
    // Nothing connects here: the Modbus module is never looked for.
    mw::ModbusPlugin modbus { QStringList() };
    mw::AppContext context { workspace, strings, rowClipboard, prompter, urlOpener, clock, programRunner, icmpEcho,
        http, modbus };

    const std::unique_ptr<mw::MainForm> mainForm = mw::createWindows(context, QString::fromLocal8Bit(argv[1]));
    mainForm->show();
    if (!waitUntil([&] { return exposed(mainForm.get()); }, 5000)) {
        std::fprintf(stderr, "meldwerk_all_dialogs: the main window did not show\n");
        return 1;
    }
    const double atStart = peakMiB();
    workspace.openProject(QStringLiteral("Pump station"));

    // Each dialog is closed as soon as it shows (and so is any box it opens).
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && exposed(modal))
            modal->close();
    });
    closer.start(20);
    int opened = 0;
    for (const mw::WindowEntry &entry : mw::windowTable()) {
        if (QDialog *dialog = mainForm->dialog(entry.id)) {
            dialog->exec();
            ++opened;
        }
    }
    closer.stop();
    std::printf("start %.1f MiB, every dialog opened once (%d) %.1f MiB\n", atStart, opened, peakMiB());
    return 0;
}
