#pragma once
// Pictures: those of the program folder, read each time a window loads, and
// those stored with the program, decoded once.

#include <QPixmap>
#include <QString>

namespace forms {

// A picture file of the program folder: the folder and the name joined with
// this system's separator.
QString programPath(const QString& fileName);
// Reads a picture from the program folder; throws Failure naming the path.
QPixmap loadPicture(const QString& fileName);
// A picture stored with the program (a resource path), decoded once.
QPixmap designPicture(const QString& resource);
// Drops the decoded design pictures; they must go before the application.
void forgetDesignPictures();

} // namespace forms
