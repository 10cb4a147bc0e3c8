#pragma once

#include "Phrase.h"
#include "workspace/ProgramSettings.h"

#include <QString>

namespace mw {

// The process-wide workspace state: where the program's folders are, which
// configuration is open, the user's program settings and the configuration's
// file paths. main() creates one and hands it to every window; tests build one
// on a temporary folder that plays ExeDir.
class Workspace {
public:
    static constexpr const char *SettingsFileName = "Meldwerk.xml";
    // Where an unreadable settings file is kept before it is written over.
    static constexpr const char *BadSettingsFileName = "Meldwerk.xml.bad";

    // Start-up preparation: derives the folders from exeDir (held without a
    // trailing separator), creates MASTER, PROJECTS and LANGUAGE when missing
    // (one level, failures ignored) and reads the settings file. A settings
    // file that is missing, unreadable or not well-formed gives the defaults.
    void prepare(const QString &exeDir);

    // Reads the settings file; each value falls back to its own default. A
    // file that exists but cannot be read gives all defaults and is noted
    // (settingsProblem) so that Save_Setting keeps it before writing over it.
    void Read_Setting();
    // Writes the settings file atomically; throws AppError when it cannot.
    // A settings file that could not be read at start is first kept as
    // Meldwerk.xml.bad (replacing an older one).
    void Save_Setting();
    QString settingsFile() const;
    QString badSettingsFile() const;
    // What went wrong reading the settings file at start, for the user to be
    // told once; empty when the file was read or did not exist.
    const Phrase &settingsProblem() const { return m_settingsProblem; }

    // The user's program settings in use, read from and saved to the
    // settings file.
    const ProgramSettings &settings() const { return m_settings; }
    ProgramSettings &settings() { return m_settings; }

    // At start: opens the remembered ProjectName while its folder is still a
    // configuration folder inside PROJECTS; otherwise none is open, and the
    // name is kept so that it is written back at exit.
    void reopenRememberedProject();

    // Opens the configuration `name` (ProjectsDir/name), or none when empty.
    void openProject(const QString &name);
    // ProjectDir without the leading ProjectsDir and separator; empty when none.
    QString openProjectFolderName() const;
    bool hasOpenProject() const { return !ProjectDir.isEmpty(); }

    // The open configuration's seven files, always derived from ProjectDir.
    // With none open they are the separator followed by the file name; they
    // are not used then, because every dialog that reads them is behind the
    // main window's guard.
    QString ParGenFile() const;
    QString RCobDefFile() const;
    QString RInfoCobFile() const;
    QString TCobDefFile() const;
    QString TInfoCobFile() const;
    QString VarFile() const;
    QString Var2File() const;

    QString ExeDir;
    QString MasterDir;
    QString ProjectsDir;
    QString LanguageDir;
    QString ProjectDir;

    QString WindowTitle = QStringLiteral("Tellvane - Configurator DE41830 - CAN / Modbus RTU Slave ");
    QString SoftwareCode = QStringLiteral("DE41830");
    QString ProductDescription = QStringLiteral("CAN / Modbus RTU Slave - Converter");

private:
    ProgramSettings m_settings;
    Phrase m_settingsProblem;
    // The settings file on disk could not be read and has not been kept yet.
    bool m_keepUnreadableSettings = false;
};

} // namespace mw
