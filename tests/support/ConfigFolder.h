#pragma once

#include "config/ConfigurationSnapshot.h"
#include "config/ProjectFiles.h"
#include "support/TempDir.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

namespace mw::test {

// The nine files a build writes, in the order it writes them.
QStringList outputFileNames();

// Every file in the folder `path` by name.
QMap<QString, QByteArray> readFolder(const QString &path);

// A configuration folder for core, UI and CLI tests, written by hand in the
// editors' file formats: in a temporary folder of its own, or at a given path
// (a configuration inside a test's PROJECTS folder).
class ConfigFolder {
public:
    // A folder of its own, removed after the test.
    ConfigFolder();
    // The folder at `path` with its `bin` sub-folder, made when missing.
    explicit ConfigFolder(const QString &path);

    QString path() const { return m_path; }
    QString filePath(const QString &name) const;
    ProjectFiles files() const { return ProjectFiles::inFolder(m_path); }
    // The files as they are now, read once.
    ConfigurationSnapshot snapshot() const { return ConfigurationSnapshot::read(files()); }

    // Writes `data` to `name` (sub-folders are made) and returns the full path.
    QString write(const QString &name, const QByteArray &data) const;
    QByteArray read(const QString &name) const;
    // Every file of the sub-folder `name` (the folder itself when empty) by name.
    QMap<QString, QByteArray> readFolder(const QString &name = QString()) const;

    // Copies the files of tests/fixtures/image/<fixture>.
    void copyFixture(const QString &fixture = QStringLiteral("basic")) const;

    // <Par_Gen> with the given child elements, e.g. "<CANType>1</CANType>".
    void parGen(const QByteArray &elements) const;
    // A frame or mapping file with the given rows, e.g. "<row CobID=\"1\"/>".
    void rows(const QString &name, const QByteArray &root, const QByteArray &rows) const;
    void receiveFrames(const QByteArray &rows) const { this->rows(QStringLiteral("RCobDef.xml"), "COBID", rows); }
    void transmitFrames(const QByteArray &rows) const { this->rows(QStringLiteral("TCobDef.xml"), "COBID", rows); }
    void receiveMapping(const QByteArray &rows) const { this->rows(QStringLiteral("RInfoCob.xml"), "RInfoCob", rows); }
    void transmitMapping(const QByteArray &rows) const { this->rows(QStringLiteral("TInfoCob.xml"), "TInfoCob", rows); }

private:
    std::shared_ptr<TempDir> m_temp;
    QString m_path;
};

// The small configuration "Line" of the register map tests, for a device with
// an Ethernet port: transmit frame 1 (0x201, 4 bytes) carries register 100
// over bytes 1 and 2 and register 7 on byte 2 as well (a conflict); frame 2
// (0x202, 8 bytes) has no register. Warnings, no errors.
void writeLineConfiguration(const ConfigFolder &folder);

} // namespace mw::test
