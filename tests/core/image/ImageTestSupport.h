#pragma once

#include "config/ConfigurationSnapshot.h"
#include "config/ProjectFiles.h"
#include "image/LittleEndian.h"
#include "support/TempDir.h"

#include <QByteArray>
#include <QString>
#include <initializer_list>

namespace mw::test {

// A configuration folder written by hand in the editors' file formats.
class ConfigFolder {
public:
    QString path() const { return m_dir.path(); }
    ProjectFiles files() const { return ProjectFiles::inFolder(m_dir.path()); }
    // The files as they are now, read once.
    ConfigurationSnapshot snapshot() const { return ConfigurationSnapshot::read(files()); }
    QString write(const QString &name, const QByteArray &xml) const { return m_dir.write(name, xml); }
    QByteArray read(const QString &name) const { return m_dir.read(name); }

    // <Par_Gen> with the given child elements, e.g. "<CANType>1</CANType>".
    void parGen(const QByteArray &elements) const
    {
        write(QStringLiteral("ParGen.xml"), "<Par_Gen>" + elements + "</Par_Gen><!--SW_VERSION = 2.001-->");
    }
    // A frame or mapping file with the given rows, e.g. "<row CobID=\"1\"/>".
    void rows(const QString &name, const QByteArray &root, const QByteArray &rows) const
    {
        write(name, "<" + root + ">" + rows + "</" + root + "><!--SW_VERSION = 2.001-->");
    }
    void receiveFrames(const QByteArray &rows) const { this->rows(QStringLiteral("RCobDef.xml"), "COBID", rows); }
    void transmitFrames(const QByteArray &rows) const { this->rows(QStringLiteral("TCobDef.xml"), "COBID", rows); }
    void receiveMapping(const QByteArray &rows) const { this->rows(QStringLiteral("RInfoCob.xml"), "RInfoCob", rows); }
    void transmitMapping(const QByteArray &rows) const { this->rows(QStringLiteral("TInfoCob.xml"), "TInfoCob", rows); }

private:
    TempDir m_dir;
};

// `count` rows produced by `make(i)` for i from 0.
template <typename F> QByteArray manyRows(int count, F make)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += make(i);
    return out;
}

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

inline bool allBytes(const QByteArray &data, qsizetype from, qsizetype to, char value)
{
    for (qsizetype i = from; i < to; ++i) {
        if (data[i] != value)
            return false;
    }
    return true;
}

} // namespace mw::test
