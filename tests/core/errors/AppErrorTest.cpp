/*
 * Checks how AppError composes its message from a text and an ErrorLocation, and that Finding
 * composes it the same way. Without a file the message is the text alone; a row adds ", row N",
 * and a line with a column adds " at line L, column C".
 */
#include "AppError.h"
#include "Finding.h"

#include <QDir>
#include <gtest/gtest.h>

namespace mw {
namespace {

TEST(AppError, MessageIsComposedFromTextAndLocation)
{
    // The file appears in the message with native separators, so the expectation converts it the
    // same way.
    const QString file = QDir::toNativeSeparators(QStringLiteral("/p/RCobDef.xml"));
    struct Case {
        ErrorLocation location;
        QString expected;
    };
    const Case cases[] = {
        { {}, QStringLiteral("bad") },
        { { QStringLiteral("/p/RCobDef.xml"), 0, 0, 0, {} },
            QStringLiteral("Error in the file \"%1\": bad").arg(file) },
        { { QStringLiteral("/p/RCobDef.xml"), 3, 0, 0, QStringLiteral("CobID") },
            QStringLiteral("Error in the file \"%1\", row 3: bad").arg(file) },
        { { QStringLiteral("/p/RCobDef.xml"), 0, 7, 12, {} },
            QStringLiteral("Error in the file \"%1\" at line 7, column 12: bad").arg(file) },
    };
    for (const Case &c : cases) {
        const AppError error(QStringLiteral("bad"), c.location);
        EXPECT_EQ(error.message(), c.expected);
        EXPECT_EQ(error.text(), QStringLiteral("bad"));
        EXPECT_EQ(error.location().row, c.location.row);
        // The field "CobID" does not appear in the message but is still kept in the location.
        EXPECT_EQ(error.location().field, c.location.field);
    }
    // A plain message keeps its text and has no location.
    const AppError plain(QStringLiteral("whole sentence"));
    EXPECT_EQ(plain.message(), QStringLiteral("whole sentence"));
    EXPECT_TRUE(plain.location().isEmpty());
}

TEST(AppError, FindingSharesTheComposition)
{
    const Finding finding { Finding::Severity::Warning, { QStringLiteral("/p/TInfoCob.xml"), 2, 0, 0, {} },
        QStringLiteral("x") };
    EXPECT_FALSE(finding.isError());
    EXPECT_EQ(finding.message(), AppError(QStringLiteral("x"), finding.location).message());
}

} // namespace
} // namespace mw
