#include "support/ShippedLanguage.h"

#include "localization/StringTable.h"
#include "support/TestPaths.h"

namespace mw::test {

bool loadShippedLanguage(StringTable &strings, const QString &name)
{
    QString language = name;
    strings.Load_Language(language, mw::test::sourceDir() + QStringLiteral("/resources/LANGUAGE"));
    return language == name;
}

} // namespace mw::test
