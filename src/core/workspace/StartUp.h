#pragma once

#include <QString>
#include <QStringList>

namespace mw {

class StringTable;
class Workspace;

// The program's start, shared by the main window, the tests and the
// command-line tool: prepares the workspace in exeDir (folders and settings
// file), loads the texts of the settings' language and reopens the
// remembered configuration while its folder exists. The configuration's file
// paths follow from ProjectDir. Returns what the user must be told once
// (an unreadable settings file); nothing here stops the start.
QStringList startUp(Workspace &workspace, StringTable &strings, const QString &exeDir);

} // namespace mw
