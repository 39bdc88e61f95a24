// The yardstick: an empty Qt Widgets window of the title window's size and
// caption, so the difference to the program is what the program itself adds.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Velmora"));
    window.setFixedSize(312, 206);
    window.show();
    return app.exec();
}
