#pragma once
// The controls the windows are made of, on Qt's own widgets, so that they
// reach assistive technology as Qt's widgets do. Geometry is given in twips,
// 15 to a pixel; colours as the program stores them.

#include "forms/colour.h"
#include "forms/pictures.h"

#include <QAbstractButton>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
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

// A label: plain text on an opaque background, read by a screen reader as
// static text. A click is a press and a release on the same label.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent, int index = 0);

    int index() const { return index_; }

    QString caption() const { return text(); }
    void setCaption(const QString& caption);

    Colour backColor() const { return back_; }
    void setBackColor(Colour c);
    Colour foreColor() const { return fore_; }
    void setForeColor(Colour c);

    void setFace(const QString& family, double points, bool bold = false, bool italic = false);
    double fontSize() const { return font().pointSizeF(); }
    // Only the size changes; face, weight and slant stay.
    void setFontSize(double points);

    void setCentred(bool on);
    void setBorder(bool on);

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
    Colour back_ = highlightText;
    Colour fore_ = buttonText;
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

// Command button in picture style: the face is the picture alone, in a
// raised bevel. Its window names it by the word the face shows
// (setAccessibleName), since a screen reader cannot read the picture.
class CommandButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CommandButton(QWidget* parent);
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }
    void setBackColor(Colour c);
    Colour backColor() const { return back_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    Colour back_ = systemColour(15);
};

// Image box that stretches its picture to its own size. It keeps the picture
// as shown, stretched once when set, and the size the picture came in.
class ImageBox : public QLabel {
    Q_OBJECT
public:
    explicit ImageBox(QWidget* parent);
    void setPicture(const QPixmap& picture);
    QSize pictureSize() const { return pictureSize_; }
    QPixmap shown() const { return pixmap(); }

private:
    QSize pictureSize_;
};

} // namespace forms
