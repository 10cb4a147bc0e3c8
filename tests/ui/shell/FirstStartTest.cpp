// A first start creates PROJECTS with the worked example in it, opens nothing
// and lists the example in Open Configuration.
#include "ui/support/ShellFixture.h"

#include "report/TFRegisterMap.h"
#include "widgets/ImageButton.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

using namespace mw;
using namespace mw::test;

namespace {

const QString Example = QStringLiteral("Pump station");

using FirstStartTest = ShellFixture;

TEST_F(FirstStartTest, BringsTheExampleOpensNothingAndListsIt)
{
    ASSERT_FALSE(QFileInfo::exists(projectsDir()));
    start();
    EXPECT_TRUE(QFileInfo(projectPath(Example) + QStringLiteral("/ParGen.xml")).isFile());
    EXPECT_TRUE(workspace.ProjectDir.isEmpty());
    EXPECT_EQ(mainForm->L_Name_Conf->text(), QStringLiteral("None Configuration Opened "));
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != mainForm.get())
            EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    }

    makeProject(QStringLiteral("Kiln"));
    QStringList names;
    whenModal(openConf, [&] { names = listedConfigurations(); });
    QTest::mouseClick(mainForm->Btn_Open, Qt::LeftButton);
    EXPECT_EQ(names, QStringList({ QStringLiteral("Kiln"), Example }));
}

// Not a check: the register map of the example for the README's first steps,
// into the folder named by MELDWERK_SCREENSHOT_DIR.
TEST_F(FirstStartTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("MELDWERK_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "MELDWERK_SCREENSHOT_DIR is not set";
    start();
    workspace.openProject(Example);
    auto *map = qobject_cast<TFRegisterMap *>(mainForm->dialog(Dialog::TFRegisterMap));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->FormShow());
    map->resize(1280, 460); // wide enough for the mnemonics and all eight bytes
    map->show();
    map->TW_Registers->selectRow(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(map->grab().save(QDir(folder).filePath(QStringLiteral("example-register-map.png"))));
    map->hide();
}

} // namespace
