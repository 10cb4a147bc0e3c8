#include "frames/RowClipboard.h"
#include "localization/StringTable.h"
#include "shell/AppStyle.h"
#include "shell/DesktopUrlOpener.h"
#include "shell/IconPainter.h"
#include "shell/MainForm.h"
#include "shell/QtPrompter.h"
#include "shell/TFNew_Project.h"
#include "shell/TFOpenConf.h"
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
    mw::QtPrompter prompter(workspace);
    mw::DesktopUrlOpener urlOpener;

    // The main window first: it prepares the workspace and loads the texts that
    // every other window reads when it is created.
    mw::MainForm mainForm(workspace, strings, rowClipboard, prompter, urlOpener,
        mw::resolveDataDir(QCoreApplication::applicationDirPath()));

    // The other windows, once each, in their fixed creation order.
    mw::TFNew_Project newProject(workspace, strings, prompter, &mainForm);
    mainForm.registerDialog(mw::MainForm::Dialog::TFNew_Project, &newProject);
    mw::TFOpenConf openConf(workspace, strings, prompter, &mainForm);
    mainForm.registerDialog(mw::MainForm::Dialog::TFOpenConf, &openConf);

    mainForm.show();
    return app.exec();
}
