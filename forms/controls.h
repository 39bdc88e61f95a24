#pragma once
// The controls the windows are made of. Geometry is given in twips, 15 to a
// pixel; colours as the program stores them.

#include "forms/colour.h"

#include <QFont>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace forms {

inline constexpr int twipsPerPixel = 15;

struct Geometry {
    int left, top, width, height; // twips
};

// Places a control at its design geometry within its window.
void place(QWidget* control, const Geometry& g);

// The font of a window or label. The program's captions are Latin text, which
// reads the same unshaped; skipping the shaper saves work and about 0.6 MB.
QFont designFont(const QString& family, double points, bool bold = false, bool italic = false);

class Label : public QWidget {
    Q_OBJECT
public:
    explicit Label(QWidget* parent, int index = 0);

    int index() const { return index_; }

    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);

    Colour backColor() const { return back_; }
    void setBackColor(Colour c);
    Colour foreColor() const { return fore_; }
    void setForeColor(Colour c);

    void setFace(const QString& family, double points, bool bold = false, bool italic = false);
    double fontSize() const { return font().pointSizeF(); }
    // Only the size changes; face, weight and slant stay.
    void setFontSize(double points);

    void setCentred(bool on) { centred_ = on; update(); }
    void setBorder(bool on) { border_ = on; update(); }

    // An auto-sized label fits its caption and keeps its horizontal centre
    // where it was when auto-size was turned on.
    void setAutoSize(bool on);
    bool autoSize() const { return autoSize_; }
    double centreX() const { return centre_; } // pixels

signals:
    void clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fit();

    int index_;
    QString caption_;
    Colour back_ = highlightText;
    Colour fore_ = buttonText;
    bool centred_ = false;
    bool border_ = false;
    bool autoSize_ = false;
    bool pressed_ = false;
    double centre_ = 0;
};

// Text box; a box placed outside its window's client area still takes the
// focus in tab order and typed keys.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent);
    Colour backColor() const { return back_; }
    void setBackColor(Colour c);

private:
    Colour back_ = windowBackground;
};

// Command button in picture style: the face is the picture alone.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(QWidget* parent);
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }
    void setBackColor(Colour c);
    Colour backColor() const { return back_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QPixmap picture_;
    Colour back_ = systemColour(15);
};

// Image box that stretches its picture to its own size. It keeps the picture
// as shown, stretched once when set, and the size the picture came in.
class ImageBox : public QWidget {
    Q_OBJECT
public:
    explicit ImageBox(QWidget* parent);
    void setPicture(const QPixmap& picture);
    QSize pictureSize() const { return pictureSize_; }
    const QPixmap& shown() const { return shown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap shown_;
    QSize pictureSize_;
};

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
