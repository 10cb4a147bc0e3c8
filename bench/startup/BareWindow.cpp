// The yardstick of the start-up comparison: the least a Qt Widgets program
// with one window can do, built with the same compiler and flags as meldwerk.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("A bare window"), &window));
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &window));
    window.show();
    return app.exec();
}
