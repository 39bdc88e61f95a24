#include "forms/program.h"
#include "front/start.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvaria"));
    front::startProgram();
    // A picture missing at start ends the program before the loop runs.
    auto& program = forms::Program::get();
    const int status = program.ended() ? program.exitStatus() : app.exec();
    // The windows go before the application object does.
    forms::Program::get().shutdown();
    return status;
}
