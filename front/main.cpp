#include "forms/program.h"
#include "front/start.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvaria"));
    front::startProgram();
    const int status = app.exec();
    // The windows go before the application object does.
    forms::Program::get().shutdown();
    return status;
}
