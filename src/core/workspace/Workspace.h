#pragma once

#include <QString>

namespace mw {

// The process-wide workspace state: where the program's folders are, which
// configuration is open, the user's program settings and the configuration's
// file paths. main() creates one and hands it to every window; tests build one
// on a temporary folder that plays ExeDir.
class Workspace {
public:
    static constexpr const char *SettingsFileName = "Meldwerk.xml";
    static constexpr const char *DefaultIpAddress = "192.168.2.205";
    static constexpr const char *DefaultLanguage = "English";

    // Start-up preparation: derives the folders from exeDir (held without a
    // trailing separator), creates MASTER, PROJECTS and LANGUAGE when missing
    // (one level, failures ignored) and reads the settings file. A settings
    // file that is missing, unreadable or not well-formed gives the defaults.
    void prepare(const QString &exeDir);

    // Reads the settings file; each value falls back to its own default.
    void Read_Setting();
    // Writes the settings file atomically; throws AppError when it cannot.
    void Save_Setting() const;
    // The settings document as it is written, byte for byte.
    QByteArray settingsXml() const;
    QString settingsFile() const;

    // Derives the seven configuration file paths from ProjectDir.
    void Set_Files();

    // At start: opens the remembered ProjectName while its folder is still a
    // configuration folder inside PROJECTS; otherwise none is open, and the
    // name is kept so that it is written back at exit.
    void reopenRememberedProject();

    // Opens the configuration `name` (ProjectsDir/name), or none when empty.
    void openProject(const QString &name);
    // ProjectDir without the leading ProjectsDir and separator; empty when none.
    QString openProjectFolderName() const;
    bool hasOpenProject() const { return !ProjectDir.isEmpty(); }

    QString ExeDir;
    QString MasterDir;
    QString ProjectsDir;
    QString LanguageDir;
    QString ProjectName;
    QString ProjectDir;

    QString WindowTitle = QStringLiteral("Tellvane - Configurator DE41830 - CAN / Modbus RTU Slave ");
    QString SoftwareCode = QStringLiteral("DE41830");
    QString ProductDescription = QStringLiteral("CAN / Modbus RTU Slave - Converter");

    QString LastIpAddress = QString::fromLatin1(DefaultIpAddress);
    QString CurrentLanguage = QString::fromLatin1(DefaultLanguage);
    bool EnableInternet = false;
    bool EnableUpdate = false;
    bool EnableJumpFieldTables = false;
    bool DoubleClickAutoSize = false;

    QString ParGenFile;
    QString RCobDefFile;
    QString RInfoCobFile;
    QString TCobDefFile;
    QString TInfoCobFile;
    QString VarFile;
    QString Var2File;

private:
    void resetSettings();
};

} // namespace mw
