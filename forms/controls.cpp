#include "forms/controls.h"

#include "forms/bmp.h"
#include "forms/program.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <map>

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
    setFont(designFont(family, points, bold, italic));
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
    update();
}

bool CommandButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

// A picture button: the picture on the back colour in a two-pixel bevel of
// the system's 3-D colours, raised, or sunk while held down; a dotted frame
// inside it while it has the focus. Painted here, not by the style, which
// would draw a text button and bring its code in for three pictures.
void CommandButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    const bool down = isDown();
    p.fillRect(r, toQColor(back_));
    const auto frame = [&p](const QRect& f, const QColor& topLeft, const QColor& bottomRight) {
        p.setPen(bottomRight);
        p.drawLine(f.bottomLeft(), f.bottomRight());
        p.drawLine(f.topRight(), f.bottomRight());
        p.setPen(topLeft);
        p.drawLine(f.topLeft(), f.topRight() - QPoint(1, 0));
        p.drawLine(f.topLeft(), f.bottomLeft() - QPoint(0, 1));
    };
    const QColor highlight = toQColor(systemColour(20)), light = toQColor(systemColour(22)),
                 shadow = toQColor(systemColour(16)), dark = toQColor(systemColour(21));
    const QRect inner = r.adjusted(1, 1, -1, -1);
    if (down) {
        frame(r, dark, dark);
        frame(inner, shadow, shadow);
    } else {
        frame(r, highlight, dark);
        frame(inner, light, shadow);
    }
    const QRect face = r.adjusted(2, 2, -2, -2);
    if (!picture_.isNull()) {
        p.save();
        p.setClipRect(face);
        const int shift = down ? 1 : 0;
        p.drawPixmap(QPoint((width() - picture_.width()) / 2 + shift,
                            (height() - picture_.height()) / 2 + shift),
                     picture_);
        p.restore();
    }
    if (hasFocus()) {
        // Every other pixel, from the corner on.
        const QRect f = face.adjusted(1, 1, -1, -1);
        p.setPen(toQColor(buttonText));
        for (int x = f.left(); x <= f.right(); x += 2) {
            p.drawPoint(x, f.top());
            p.drawPoint(x, f.bottom());
        }
        for (int y = f.top(); y <= f.bottom(); y += 2) {
            p.drawPoint(f.left(), y);
            p.drawPoint(f.right(), y);
        }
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
    // The banner comes in at three times the size it is shown at; holding
    // only the shown copy saves the rest and a smooth scaling at every paint.
    pictureSize_ = picture.size();
    shown_ = picture.isNull() || picture.size() == size()
                 ? picture
                 : picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    update();
}

void ImageBox::paintEvent(QPaintEvent*)
{
    if (shown_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), shown_);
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

// Qt decodes a BMP or JPEG that ends before its data does without complaint,
// making up the missing pixels. Such a file is no picture to show.
bool cutShort(const QByteArray& bytes, const QByteArray& format)
{
    const qsizetype size = bytes.size();
    if (format == "bmp")
        return bmpCutShort(bytes, size);
    if (format == "jpeg") {
        // A whole JPEG ends with its end-of-image marker.
        return !bytes.right(64).contains("\xFF\xD9");
    }
    return false;
}

// Naming the format up front keeps Qt from loading every image plugin to
// ask each whether it knows the file; unknown openings are left to Qt.
QByteArray formatOf(const QByteArray& bytes)
{
    if (bytes.startsWith("BM"))
        return "bmp";
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return "png";
    return {};
}

// Any picture Qt can read, given the file at its start. Returns why not, or
// nothing with `image` set.
QString readWithQt(QFile& file, QImage& image)
{
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return QStringLiteral("the file is empty");
    QBuffer buffer;
    buffer.setData(bytes);
    QByteArray format = formatOf(bytes);
    QImageReader reader(&buffer, format);
    if (format.isEmpty())
        format = reader.format(); // gone once read
    else
        reader.setAutoDetectImageFormat(false);
    image = reader.read();
    if (image.isNull())
        return QStringLiteral("it is not a picture that can be read (%1)").arg(reader.errorString());
    if (cutShort(bytes, format))
        return QStringLiteral("the picture in it is cut short");
    return {};
}

QPixmap readPicture(const QString& path)
{
    const QFileInfo info(path);
    QString reason;
    if (!info.exists()) {
        reason = QStringLiteral("the file does not exist");
    } else if (info.isDir()) {
        reason = QStringLiteral("it is a folder, not a file");
    } else {
        QFile file(path);
        QImage image;
        if (!file.open(QIODevice::ReadOnly)) {
            reason = QStringLiteral("the file cannot be read (%1)").arg(file.errorString());
        } else {
            switch (readQuickBmp(file, file.size(), image)) {
            case QuickBmp::Read:
                break;
            case QuickBmp::CutShort:
                reason = QStringLiteral("the picture in it is cut short");
                break;
            case QuickBmp::NotMine:
                if (!file.seek(0))
                    reason = QStringLiteral("the file cannot be read (%1)").arg(file.errorString());
                else
                    reason = readWithQt(file, image);
                break;
            }
        }
        if (reason.isEmpty())
            return QPixmap::fromImage(std::move(image));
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

namespace {

std::map<QString, QPixmap>& designPictures()
{
    static std::map<QString, QPixmap> pictures;
    return pictures;
}

} // namespace

QPixmap designPicture(const QString& resource)
{
    auto& pictures = designPictures();
    auto it = pictures.find(resource);
    if (it == pictures.end())
        it = pictures.emplace(resource, readPicture(resource)).first;
    return it->second;
}

void forgetDesignPictures()
{
    designPictures().clear();
}

} // namespace forms
