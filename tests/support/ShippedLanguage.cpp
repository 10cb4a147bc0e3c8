/*
 * Finds the language files in the source tree and loads or installs them for tests.
 */
#include "support/ShippedLanguage.h"

#include "localization/StringTable.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace mw::test {

QString shippedLanguageDir()
{
    return mw::test::sourceDir() + QStringLiteral("/resources/LANGUAGE");
}

bool loadShippedLanguage(StringTable &strings, const QString &name)
{
    QString language = name;
    // Load_Language takes the name by reference and may change it. A name that differs afterwards
    // means the file was not loaded.
    strings.Load_Language(language, shippedLanguageDir());
    return language == name;
}

bool installShippedLanguageFiles(const QString &exeDir, const QStringList &names)
{
    const QDir target(exeDir + QStringLiteral("/LANGUAGE"));
    QDir().mkpath(target.path());
    bool all = true;
    for (const QString &name : names) {
        // QFile::copy refuses an existing target, so installing the same file twice into one
        // folder fails.
        if (!QFile::copy(shippedLanguageDir() + QLatin1Char('/') + name, target.filePath(name))) {
            ADD_FAILURE() << "cannot install the shipped " << name.toStdString();
            all = false;
        }
    }
    return all;
}

} // namespace mw::test
