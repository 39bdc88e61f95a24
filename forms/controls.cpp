#include "forms/controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>
#include <cmath>

namespace forms {

void place(QWidget* control, const Geometry& g)
{
    control->setGeometry(g.left / twipsPerPixel, g.top / twipsPerPixel, g.width / twipsPerPixel,
                         g.height / twipsPerPixel);
}

QFont designFont(const QString& family, double points, bool bold, bool italic)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

namespace {

void setColour(QWidget* w, QPalette::ColorRole role, Colour c)
{
    QPalette pal = w->palette();
    pal.setColor(role, toQColor(c));
    w->setPalette(pal);
}

} // namespace

// ---- Label

Label::Label(QWidget* parent, int index)
    : QLabel(parent)
    , index_(index)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    setAutoFillBackground(true);
    setBackColor(back_);
    setForeColor(fore_);
}

void Label::setCaption(const QString& caption)
{
    setText(caption); // tells a screen reader of the change
    fit();
}

void Label::setBackColor(Colour c)
{
    back_ = c;
    setColour(this, QPalette::Window, c);
}

void Label::setForeColor(Colour c)
{
    fore_ = c;
    setColour(this, QPalette::WindowText, c);
}

void Label::setFace(const QString& family, double points, bool bold, bool italic)
{
    setFont(designFont(family, points, bold, italic));
    fit();
}

void Label::setFontSize(double points)
{
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
    fit();
}

void Label::setCentred(bool on)
{
    setAlignment((on ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
}

void Label::setBorder(bool on)
{
    border_ = on;
    update();
}

// A single border is a black line; a QFrame box would take the text colour.
void Label::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (border_) {
        QPainter p(this);
        qDrawPlainRect(&p, rect(), Qt::black);
    }
}

void Label::setAutoSize(bool on)
{
    // The designed size stays until the caption or the font changes.
    autoSize_ = on;
    setWordWrap(!on);
    centre_ = geometry().x() + geometry().width() / 2.0;
}

void Label::fit()
{
    if (!autoSize_)
        return;
    const QSize s = sizeHint();
    const int left = static_cast<int>(std::lround(centre_ - s.width() / 2.0));
    setGeometry(left, geometry().y(), s.width(), s.height());
}

void Label::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click)
        emit clicked(index_);
}

// ---- TextBox

TextBox::TextBox(QWidget* parent)
    : QLineEdit(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setBackColor(back_);
}

void TextBox::setBackColor(Colour c)
{
    back_ = c;
    setColour(this, QPalette::Base, c);
}

// ---- CommandButton

CommandButton::CommandButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CommandButton::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void CommandButton::setBackColor(Colour c)
{
    back_ = c;
    update();
}

// The picture centred on the back colour in a two-pixel bevel, raised, or
// sunk while held down with the picture one pixel down and right; a dotted
// frame inside the bevel while the button has the focus.
void CommandButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QBrush face(toQColor(back_));
    qDrawWinButton(&p, rect(), palette(), isDown(), &face);
    if (!picture_.isNull()) {
        const int shift = isDown() ? 1 : 0;
        p.setClipRect(rect().adjusted(2, 2, -2, -2));
        p.drawPixmap((width() - picture_.width()) / 2 + shift,
                     (height() - picture_.height()) / 2 + shift, picture_);
        p.setClipping(false);
    }
    if (hasFocus()) {
        // Every other pixel, in the button text colour.
        p.setPen(QPen(QBrush(toQColor(buttonText), Qt::Dense4Pattern), 0));
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

// ---- ImageBox

ImageBox::ImageBox(QWidget* parent)
    : QLabel(parent)
{
}

void ImageBox::setPicture(const QPixmap& picture)
{
    // The banner comes in at three times the size it is shown at; holding
    // only the shown copy saves the rest and a scaling at every paint.
    pictureSize_ = picture.size();
    setPixmap(picture.isNull() || picture.size() == size()
                  ? picture
                  : picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace forms
