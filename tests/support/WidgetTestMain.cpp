#include <QApplication>
#include <gtest/gtest.h>

// Widget tests need a QApplication, and it must run on the offscreen platform
// so that the tests work without a display (and at build time, when CTest
// lists them).
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
