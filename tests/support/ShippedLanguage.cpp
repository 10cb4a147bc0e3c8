#include "support/ShippedLanguage.h"

#include "localization/StringTable.h"

namespace mw::test {

bool loadShippedLanguage(StringTable &strings, const QString &name)
{
    QString language = name;
    strings.Load_Language(language, QStringLiteral(MELDWERK_SOURCE_DIR "/resources/LANGUAGE"));
    return language == name;
}

} // namespace mw::test
