#pragma once

#include "AppWindows.h"
#include "QtModbusPlugin.h"
#include "frames/RowClipboard.h"
#include "image/Clock.h"
#include "localization/StringTable.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/TFNew_Project.h"
#include "shell/TFOpenConf.h"
#include "support/ConfigFolder.h"
#include "support/TempDir.h"
#include "ui/support/RecordingProgramRunner.h"
#include "ui/support/RecordingPrompter.h"
#include "ui/support/RecordingUrlOpener.h"
#include "ui/support/ScriptedHttpClient.h"
#include "ui/support/ScriptedIcmpEcho.h"
#include "ui/support/StandInDialog.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace mw::test {

// The program as main() wires it, on a temporary folder that plays ExeDir:
// the real main window, New and Open dialogs, and stand-ins for the dialogs
// that other parts of the program provide.
class ShellFixture : public ::testing::Test {
protected:
    using Dialog = MainForm::Dialog;

    ~ShellFixture() override
    {
        // The main window owns the dialogs; close nothing that writes files.
        standIns.clear();
        mainForm.reset();
    }

    QString projectsDir() const { return exe.filePath(QStringLiteral("PROJECTS")); }
    QString projectPath(const QString &name) const { return projectsDir() + QLatin1Char('/') + name; }
    QString settingsPath() const { return exe.filePath(QStringLiteral("Meldwerk.xml")); }

    // A configuration folder in PROJECTS, with its `bin` folder.
    ConfigFolder makeProject(const QString &name) const { return ConfigFolder(projectPath(name)); }

    // A settings file that remembers `projectName`.
    void rememberProject(const QString &projectName, const QByteArray &flags = "<enable_internet>0</enable_internet>")
    {
        exe.write(QStringLiteral("Meldwerk.xml"),
            "<Conf_Settings><lastproj><projectname>" + projectName.toUtf8() + "</projectname></lastproj><lastinternet>"
                + flags + "</lastinternet></Conf_Settings>");
    }

    // Creates the main window and the dialogs as main() does, with stand-ins
    // for the windows this build does not provide.
    void start()
    {
        mainForm = createWindows(context, exe.path(), [this](const WindowEntry &entry, MainForm *parent) {
            auto *standIn = new StandInDialog(QString::fromLatin1(entry.name), log, context, parent);
            standIns[entry.id] = standIn;
            return standIn;
        });
        if (standInSteps) {
            for (const WindowEntry &entry : windowTable()) {
                if (entry.id == Dialog::TFNew_Project || entry.id == Dialog::TFOpenConf || entry.id == Dialog::TFAbout
                    || entry.id == Dialog::TFSoftOptions || standIns.count(entry.id))
                    continue;
                auto *standIn = new StandInDialog(QString::fromLatin1(entry.name), log, context, mainForm.get());
                standIns[entry.id] = standIn;
                mainForm->registerDialog(entry.id, standIn);
            }
        }
        newProject = qobject_cast<TFNew_Project *>(mainForm->dialog(Dialog::TFNew_Project));
        openConf = qobject_cast<TFOpenConf *>(mainForm->dialog(Dialog::TFOpenConf));
        mainForm->show();
    }

    // Puts a stand-in in place of a dialog this build provides, for tests of
    // the main window's dispatch that must not open the real one.
    StandInDialog *useStandIn(Dialog id)
    {
        const auto entry = std::find_if(
            windowTable().begin(), windowTable().end(), [id](const WindowEntry &e) { return e.id == id; });
        auto *standIn = new StandInDialog(QString::fromLatin1(entry->name), log, context, mainForm.get());
        standIns[id] = standIn;
        mainForm->registerDialog(id, standIn);
        return standIn;
    }

    // Runs `whileOpen` once `dialog` is up in its modal loop, then closes it
    // with Cancel if it is still open, so a test can never hang on it.
    static void whenModal(QDialog *dialog, std::function<void()> whileOpen)
    {
        QTimer::singleShot(0, dialog, [dialog, whileOpen] {
            whileOpen();
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    QStringList shownDialogs() const { return log.filter(QStringLiteral("shown ")); }

    // The configuration names Open Configuration lists, in order.
    QStringList listedConfigurations() const
    {
        QStringList names;
        for (int i = 0; i < openConf->ListBox1->count(); ++i)
            names.append(openConf->ListBox1->item(i)->text());
        return names;
    }

    // Stand-ins also where this build has the real step dialog: tests of the
    // main window's dispatch look at which dialog opens, not at the dialog.
    // New, Open, About and the options stay real.
    bool standInSteps = false;

    TempDir exe;
    Workspace workspace;
    StringTable strings;
    RowClipboard rowClipboard;
    RecordingPrompter prompter;
    RecordingUrlOpener urlOpener;
    FixedClock clock { QDateTime(QDate(2024, 5, 17), QTime(14, 30, 5)) };
    RecordingProgramRunner programRunner;
    ScriptedIcmpEcho icmpEcho;
    ScriptedHttpClient http;
    // The Modbus client linked in, as the command line has it.
    ModbusPlugin modbus { &qtModbusPluginTable() };
    AppContext context { workspace, strings, rowClipboard, prompter, urlOpener, clock, programRunner, icmpEcho, http,
        modbus };
    QStringList log;
    std::unique_ptr<MainForm> mainForm;
    TFNew_Project *newProject = nullptr;
    TFOpenConf *openConf = nullptr;
    std::map<Dialog, StandInDialog *> standIns;
};

} // namespace mw::test
