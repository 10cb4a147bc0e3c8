#pragma once

#include <QString>
#include <QStringList>

namespace mw {
class StringTable;
}

namespace mw::test {

// The folder of the language files and flags that ship with the program, in
// the source tree (resources/LANGUAGE).
QString shippedLanguageDir();

// Loads the language file `name` that ships with the program (from the
// source tree's resources) into `strings`, as the program loads a language.
// False when it could not, the table then holding English.
bool loadShippedLanguage(StringTable &strings, const QString &name);

// Copies the shipped files `names` ("Italiano.lng", "Italiano.bmp") into the
// LANGUAGE folder of `exeDir`, where the program finds them beside itself.
// Each file that cannot be copied is a test failure naming it; false then.
bool installShippedLanguageFiles(const QString &exeDir, const QStringList &names);

} // namespace mw::test
