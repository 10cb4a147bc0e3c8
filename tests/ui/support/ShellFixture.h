#pragma once

#include "frames/RowClipboard.h"
#include "localization/StringTable.h"
#include "shell/MainForm.h"
#include "shell/TFNew_Project.h"
#include "shell/TFOpenConf.h"
#include "support/TempDir.h"
#include "ui/support/RecordingPrompter.h"
#include "ui/support/RecordingUrlOpener.h"
#include "ui/support/StandInDialog.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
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

    void makeProject(const QString &name) const { QDir().mkpath(projectPath(name) + QStringLiteral("/bin")); }

    // A settings file that remembers `projectName`.
    void rememberProject(const QString &projectName, const QByteArray &flags = "<enable_internet>0</enable_internet>")
    {
        exe.write(QStringLiteral("Meldwerk.xml"),
            "<Conf_Settings><lastproj><projectname>" + projectName.toUtf8() + "</projectname></lastproj><lastinternet>"
                + flags + "</lastinternet></Conf_Settings>");
    }

    // Creates the main window and the dialogs in their creation order.
    void start()
    {
        mainForm = std::make_unique<MainForm>(workspace, strings, rowClipboard, prompter, urlOpener, exe.path());
        newProject = new TFNew_Project(workspace, strings, prompter, mainForm.get());
        mainForm->registerDialog(Dialog::TFNew_Project, newProject);
        openConf = new TFOpenConf(workspace, strings, prompter, mainForm.get());
        mainForm->registerDialog(Dialog::TFOpenConf, openConf);
        const std::pair<Dialog, const char *> others[] = {
            { Dialog::TFAbout, "TFAbout" },
            { Dialog::TFSoftOptions, "TFSoftOptions" },
            { Dialog::TFBootTCP, "TFBootTCP" },
            { Dialog::TFBootSer, "TFBootSer" },
            { Dialog::TFParGen, "TFParGen" },
            { Dialog::TFReceiveCANFrames_A, "TFReceiveCANFrames_A" },
            { Dialog::TFReceiveCANFrames_K, "TFReceiveCANFrames_K" },
            { Dialog::TFDefineRecCAN, "TFDefineRecCAN" },
            { Dialog::TFTransmitCANFrames_A, "TFTransmitCANFrames_A" },
            { Dialog::TFTransmitCANFrames_K, "TFTransmitCANFrames_K" },
            { Dialog::TFDefineTraCAN, "TFDefineTraCAN" },
            { Dialog::TFCOBRequest, "TFCOBRequest" },
            { Dialog::TFCOBSetting, "TFCOBSetting" },
            { Dialog::TFParGen2, "TFParGen2" },
            { Dialog::TFModifyFileSx, "TFModifyFileSx" },
        };
        for (const auto &[id, name] : others) {
            auto *standIn
                = new StandInDialog(QString::fromLatin1(name), log, workspace, strings, prompter, mainForm.get());
            mainForm->registerDialog(id, standIn);
            standIns[id] = standIn;
        }
        mainForm->show();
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

    TempDir exe;
    Workspace workspace;
    StringTable strings;
    RowClipboard rowClipboard;
    RecordingPrompter prompter;
    RecordingUrlOpener urlOpener;
    QStringList log;
    std::unique_ptr<MainForm> mainForm;
    TFNew_Project *newProject = nullptr;
    TFOpenConf *openConf = nullptr;
    std::map<Dialog, StandInDialog *> standIns;
};

} // namespace mw::test
