#include "check/ConfigurationCheck.h"
#include "io/FileIO.h"
#include "localization/StringTable.h"
#include "report/RegisterMap.h"
#include "report/RegisterMapReport.h"
#include "support/ConfigFolder.h"
#include "support/LargestConfiguration.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

namespace mw {
namespace {

// The HTML report of the largest configuration in a real browser: Debian's
// chromium, headless, takes a screenshot and prints the page to PDF. Skipped
// where chromium is not installed. Only a local file is opened, and the
// browser's own background connections are switched off.
class RegisterMapBrowser : public ::testing::Test {
protected:
    QString chromium() const
    {
        for (const char *name : { "chromium", "chromium-browser" }) {
            const QString path = QStandardPaths::findExecutable(QLatin1String(name));
            if (!path.isEmpty())
                return path;
        }
        return {};
    }

    bool run(const QString &browser, const QStringList &task)
    {
        QProcess process;
        const QStringList flags { QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
            QStringLiteral("--disable-gpu"), QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
            QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
            QStringLiteral("--disable-sync"),
            QStringLiteral("--user-data-dir=") + dir.filePath(QStringLiteral("profile")) };
        process.start(browser, flags + task);
        const bool finished = process.waitForFinished(120000);
        if (!finished)
            process.kill();
        return finished && process.exitStatus() == QProcess::NormalExit;
    }

    // Renders the report of the configuration in `config` to a picture and
    // prints it to PDF.
    void rendersAndPrintsOnA4(const QString &config)
    {
        const QString browser = chromium();
        if (browser.isEmpty())
            GTEST_SKIP() << "chromium is not installed";
        renderAndPrint(browser, config);
    }

    void renderAndPrint(const QString &browser, const QString &config);

    test::TempDir dir;
};

// The everyday case: a configuration of a few frames and registers.
TEST_F(RegisterMapBrowser, ReportRendersAndPrintsOnA4)
{
    const test::ConfigFolder config(dir.filePath(QStringLiteral("config")));
    config.copyFixture();
    rendersAndPrintsOnA4(config.path());
}

// The largest configuration: hundreds of pages (slow; see tests/CMakeLists.txt).
TEST_F(RegisterMapBrowser, LargestReportRendersAndPrintsOnA4)
{
    const QString config = dir.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config));
    test::writeLargestConfiguration(config);
    rendersAndPrintsOnA4(config);
}

void RegisterMapBrowser::renderAndPrint(const QString &browser, const QString &config)
{
    StringTable strings;
    strings.Load_Default_Texts();
    const ConfigurationCheck check = checkConfiguration(config);
    const QString html = dir.filePath(QStringLiteral("map.html"));
    writeFileAtomic(html, registerMapHtml(buildRegisterMap(check.tables, check.findings)));
    const QString page = QUrl::fromLocalFile(html).toString();

    const QString png = dir.filePath(QStringLiteral("map.png"));
    ASSERT_TRUE(
        run(browser, { QStringLiteral("--window-size=1200,900"), QStringLiteral("--screenshot=") + png, page }));
    QFile picture(png);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly)) << "no screenshot";
    EXPECT_TRUE(picture.read(8).startsWith("\x89PNG"));
    EXPECT_GT(picture.size(), 10000) << "the page rendered as (almost) nothing";

    const QString pdf = dir.filePath(QStringLiteral("map.pdf"));
    ASSERT_TRUE(
        run(browser, { QStringLiteral("--no-pdf-header-footer"), QStringLiteral("--print-to-pdf=") + pdf, page }));
    QFile document(pdf);
    ASSERT_TRUE(document.open(QIODevice::ReadOnly)) << "no PDF";
    const QByteArray bytes = document.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The print style sheet asks for A4: 595 x 842 points.
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 594.") || bytes.contains("/MediaBox [0 0 595"))
        << "the pages are not A4";
}

} // namespace
} // namespace mw
