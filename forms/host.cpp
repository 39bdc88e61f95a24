/*
 * Default host behaviour: modal Qt boxes, the application's own exit and folder, and draws that
 * advance one generator.
 */
#include "forms/host.h"

#include <QApplication>
#include <QMessageBox>

namespace forms {

void Host::messageBox(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
}

void Host::fatalReport(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
}

void Host::endProgram(int status)
{
    // Only tells the event loop to stop; control returns to the caller.
    QCoreApplication::exit(status);
}

QString Host::programFolder()
{
    return QCoreApplication::applicationDirPath();
}

float Host::draw()
{
    return random_.next();
}

} // namespace forms
