#include "AppWindows.h"
#include "frames/RowClipboard.h"
#include "image/Clock.h"
#include "io/LoadedHttpClient.h"
#include "io/ModuleLoader.h"
#include "live/ModbusPlugin.h"
#include "localization/StringTable.h"
#include "options/VersionCheck.h"
#include "shell/AppContext.h"
#include "shell/DesktopUrlOpener.h"
#include "shell/MainForm.h"
#include "shell/QtPrompter.h"
#include "update/IcmpEcho.h"
#include "update/ProgramRunner.h"
#include "widgets/AppStyle.h"
#include "widgets/IconPainter.h"
#include "workspace/DataDir.h"
#include "workspace/Workspace.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Meldwerk"));
    QApplication::setFont(mw::AppStyle::font());
    QApplication::setWindowIcon(mw::IconPainter::applicationIcon());

    // The process-wide state, created once and handed to every window.
    mw::Workspace workspace;
    mw::StringTable strings;
    mw::RowClipboard rowClipboard;
    mw::QtPrompter prompter(workspace, strings);
    mw::DesktopUrlOpener urlOpener;
    mw::SystemClock clock;
    mw::ProcessRunner programRunner;
    mw::SystemIcmpEcho icmpEcho;
    const QStringList modules = mw::moduleFolders(QCoreApplication::applicationDirPath());
    mw::LoadedHttpClient http(modules, mw::VersionQueryTimeoutMs);
    mw::ModbusPlugin modbus(modules);
    mw::AppContext context { workspace, strings, rowClipboard, prompter, urlOpener, clock, programRunner, icmpEcho,
        http, modbus };

    // The main window prepares the workspace and loads the texts; every other
    // window is made when it is first opened and kept from then on.
    const std::unique_ptr<mw::MainForm> mainForm
        = mw::createWindows(context, mw::resolveDataDir(QCoreApplication::applicationDirPath()));
    mainForm->show();
    return app.exec();
}
