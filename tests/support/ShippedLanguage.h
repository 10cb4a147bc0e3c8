#pragma once

#include <QString>

namespace mw {
class StringTable;
}

namespace mw::test {

// Loads the language file `name` that ships with the program (from the
// source tree's resources) into `strings`, as the program loads a language.
// False when it could not, the table then holding English.
bool loadShippedLanguage(StringTable &strings, const QString &name);

} // namespace mw::test
