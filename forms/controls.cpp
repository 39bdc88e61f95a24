#include "forms/controls.h"

#include "forms/program.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <cmath>

namespace forms {

void place(QWidget* control, const Geometry& g)
{
    control->setGeometry(g.left / twipsPerPixel, g.top / twipsPerPixel, g.width / twipsPerPixel,
                         g.height / twipsPerPixel);
}

// ---- Label

Label::Label(QWidget* parent, int index)
    : QWidget(parent)
    , index_(index)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Label::setCaption(const QString& caption)
{
    caption_ = caption;
    fit();
    update();
}

void Label::setBackColor(Colour c)
{
    back_ = c;
    update();
}

void Label::setForeColor(Colour c)
{
    fore_ = c;
    update();
}

void Label::setFace(const QString& family, double points, bool bold, bool italic)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    setFont(f);
    fit();
    update();
}

void Label::setFontSize(double points)
{
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
    fit();
    update();
}

void Label::setAutoSize(bool on)
{
    // The designed size stays until the caption or the font changes.
    autoSize_ = on;
    centre_ = geometry().x() + geometry().width() / 2.0;
}

void Label::fit()
{
    if (!autoSize_)
        return;
    const QFontMetrics fm(font());
    const int w = fm.horizontalAdvance(caption_);
    const int h = fm.height();
    const int left = static_cast<int>(std::lround(centre_ - w / 2.0));
    setGeometry(left, geometry().y(), w, h);
}

void Label::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), toQColor(back_));
    if (!caption_.isEmpty()) {
        p.setPen(toQColor(fore_));
        p.setFont(font());
        const int flags = (centred_ ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop
                          | (autoSize_ ? 0 : Qt::TextWordWrap);
        p.drawText(rect(), flags, caption_);
    }
    if (border_) {
        p.setPen(QColor(Qt::black));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// A click is a press and a release of the left button on the same label.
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
    QPalette pal = palette();
    pal.setColor(QPalette::Base, toQColor(c));
    setPalette(pal);
}

// ---- CommandButton

CommandButton::CommandButton(QWidget* parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
}

void CommandButton::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void CommandButton::setBackColor(Colour c)
{
    back_ = c;
    QPalette pal = palette();
    pal.setColor(QPalette::Button, toQColor(c));
    setPalette(pal);
}

void CommandButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, opt);
    if (!picture_.isNull()) {
        const QRect face = rect().adjusted(2, 2, -2, -2);
        p.setClipRect(face);
        const QPoint at((width() - picture_.width()) / 2 + (isDown() ? 1 : 0),
                        (height() - picture_.height()) / 2 + (isDown() ? 1 : 0));
        p.drawPixmap(at, picture_);
    }
}

// ---- ImageBox

ImageBox::ImageBox(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ImageBox::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void ImageBox::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), picture_);
}

// ---- Pictures

QString programPath(const QString& fileName)
{
    QString folder = Program::get().host().programFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + fileName;
}

namespace {

QPixmap readPicture(const QString& path)
{
    const QFileInfo info(path);
    QString reason;
    if (!info.exists())
        reason = QStringLiteral("the file does not exist");
    else if (info.isDir())
        reason = QStringLiteral("it is a folder, not a file");
    else {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        const QImage image = reader.read();
        if (!image.isNull())
            return QPixmap::fromImage(image);
        reason = info.size() == 0 ? QStringLiteral("the file is empty")
                                  : QStringLiteral("it is not a picture that can be read (%1)")
                                        .arg(reader.errorString());
    }
    throw Failure(QStringLiteral("Could not load the picture\n%1\n\nbecause %2.")
                      .arg(QDir::toNativeSeparators(path), reason)
                      .toStdString());
}

} // namespace

QPixmap loadPicture(const QString& fileName)
{
    return readPicture(programPath(fileName));
}

QPixmap designPicture(const QString& resource)
{
    return readPicture(resource);
}

} // namespace forms
