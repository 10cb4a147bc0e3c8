/*
 * Builds and reads configuration folders for tests. A ConfigFolder either shares one TempDir among
 * its copies or wraps a given path and makes its bin sub-folder. Every file access joins a name to
 * the folder path through filePath, and a failed open, write or copy throws std::runtime_error
 * naming the file. parGen and rows wrap the given elements in a root element and add the version
 * comment.
 */
#include "support/ConfigFolder.h"

#include "config/ConfigurationFiles.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace mw::test {

QStringList outputFileNames()
{
    QStringList names;
    // The names keep the order of ConfigurationFiles::OutputFiles; each QLatin1String becomes a
    // QString on append.
    for (const QLatin1String name : ConfigurationFiles::OutputFiles)
        names.append(name);
    return names;
}

QMap<QString, QByteArray> readFolder(const QString &path)
{
    QMap<QString, QByteArray> files;
    const QDir dir(path);
    // Hidden is included so that dot-files are read as well.
    for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        QFile file(dir.filePath(entry));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + entry.toStdString());
        // The key is the bare entry name, not the full path.
        files[entry] = file.readAll();
    }
    return files;
}

// m_path reads m_temp, which is declared first and so is built first.
ConfigFolder::ConfigFolder()
    : m_temp(std::make_shared<TempDir>())
    , m_path(m_temp->path())
{
}

// cleanPath drops a trailing slash, so "a/b/" becomes "a/b" and filePath never doubles the
// separator.
ConfigFolder::ConfigFolder(const QString &path)
    : m_path(QDir::cleanPath(path))
{
    // mkpath makes the folder and bin in one step, and it succeeds when both already exist.
    if (!QDir().mkpath(m_path + QStringLiteral("/bin")))
        throw std::runtime_error("cannot create " + m_path.toStdString());
}

QString ConfigFolder::filePath(const QString &name) const
{
    return m_path + QLatin1Char('/') + name;
}

QString ConfigFolder::write(const QString &name, const QByteArray &data) const
{
    const QString path = filePath(name);
    // Makes the parent of a name such as "sub/x.xml"; a failure here shows up as the open failing
    // below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write is refused the same as a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

QByteArray ConfigFolder::read(const QString &name) const
{
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + name.toStdString());
    return file.readAll();
}

QMap<QString, QByteArray> ConfigFolder::readFolder(const QString &name) const
{
    return test::readFolder(name.isEmpty() ? m_path : filePath(name));
}

void ConfigFolder::copyFixture(const QString &fixture) const
{
    const QDir source(mw::test::fixturesDir() + QStringLiteral("/image/") + fixture);
    // Only regular files are copied; sub-folders of the fixture are skipped.
    const QStringList names = source.entryList(QDir::Files);
    if (names.isEmpty())
        throw std::runtime_error("no fixture " + fixture.toStdString());
    for (const QString &name : names) {
        // QFile::copy does not overwrite an existing target, so the old file is removed first.
        QFile::remove(filePath(name));
        if (!QFile::copy(source.filePath(name), filePath(name)))
            throw std::runtime_error("cannot copy " + name.toStdString());
    }
}

void ConfigFolder::parGen(const QByteArray &elements) const
{
    write(QStringLiteral("ParGen.xml"), "<Par_Gen>" + elements + "</Par_Gen><!--SW_VERSION = 2.001-->");
}

void ConfigFolder::rows(const QString &name, const QByteArray &root, const QByteArray &rows) const
{
    // For example, rows("TCobDef.xml", "COBID", "<row/>") writes
    // "<COBID><row/></COBID><!--SW_VERSION = 2.001-->".
    write(name, "<" + root + ">" + rows + "</" + root + "><!--SW_VERSION = 2.001-->");
}

void writeLineConfiguration(const ConfigFolder &folder)
{
    // These three files get no version comment, unlike those written by parGen and rows.
    folder.write(
        QStringLiteral("ParGen.xml"), "<Par_Gen><Select_Device>Device With Ethernet Port</Select_Device></Par_Gen>");
    folder.write(QStringLiteral("TCobDef.xml"),
        "<COBID><row CobID=\"0x201\" CobType=\"2.0A (11 bits)\" Dimensin=\"4\" Mnemonic=\"Set points\"/>"
        "<row CobID=\"0x202\" CobType=\"2.0A (11 bits)\" Dimensin=\"8\" Mnemonic=\"Spare\"/></COBID>");
    folder.write(QStringLiteral("TInfoCob.xml"),
        "<TInfoCob><row Index=\"100\" NrPdo=\"1\" PosComp=\"18\" Send_on_Write=\"1\"/>"
        "<row Index=\"7\" NrPdo=\"1\" PosComp=\"2\" Send_on_Write=\"0\"/></TInfoCob>");
}

} // namespace mw::test
