#include "support/TestPaths.h"

namespace mw::test {

QString sourceDir()
{
    return QStringLiteral(MELDWERK_SOURCE_DIR);
}
QString testsDir()
{
    return QStringLiteral(MELDWERK_SOURCE_DIR "/tests");
}
QString fixturesDir()
{
    return QStringLiteral(MELDWERK_SOURCE_DIR "/tests/fixtures");
}
QString binDir()
{
    return QStringLiteral(MELDWERK_BIN_DIR);
}
QString cliProgram()
{
    return QStringLiteral(MELDWERK_CLI);
}
QString simProgram()
{
    return QStringLiteral(MELDWERK_SIM);
}

} // namespace mw::test
