// Draws the program's pictures (capacitor outline, window icon, button faces, banner, about page).
// Usage: drawassets OUTDIR   e.g.  drawassets assets   (runs headless on the offscreen platform)
// The images are committed; rerun this only when a picture has to change.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

// Fixed family and pixel sizes keep the output independent of screen DPI.
const QString fontFamily = QStringLiteral("DejaVu Sans");

QFont makeFont(int pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont f(fontFamily);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// Largest pixel size (up to maxPx) at which every string fits inside w x h.
int fitPixelSize(const QStringList& texts, qreal w, qreal h, int maxPx,
                 QFont::Weight weight = QFont::Normal)
{
    for (int px = maxPx; px > 4; --px) {
        const QFontMetricsF fm(makeFont(px, weight));
        const bool fits = std::all_of(texts.begin(), texts.end(), [&](const QString& t) {
            const QRectF r = fm.tightBoundingRect(t);
            return std::max(r.width(), fm.horizontalAdvance(t)) <= w && r.height() <= h;
        });
        if (fits)
            return px;
    }
    return 5;
}

// Centres the ink of the text (not the line box) so short words look centred.
void drawCentred(QPainter& p, const QString& text, const QRectF& box)
{
    const QFontMetricsF fm(p.font());
    const QRectF ink = fm.tightBoundingRect(text);
    const qreal x = std::round(box.center().x() - ink.center().x());
    const qreal y = std::round(box.center().y() - ink.center().y());
    p.drawText(QPointF(x, y), text);
}

void setupPainter(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

bool save(const QImage& img, const QDir& dir, const QString& name, const char* format,
          int quality = -1)
{
    const QString path = dir.filePath(name);
    if (!img.save(path, format, quality)) {
        std::fprintf(stderr, "drawassets: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Painted on a 32-bit surface, then narrowed: Qt writes RGB888 as a plain 24-bit BMP.
QImage toBmp24(const QImage& img)
{
    return img.convertToFormat(QImage::Format_RGB888);
}

// Example value for the pictures: 47 nF, 20 %, 250 V.
const std::array<QColor, 5> bandColours = {
    QColor(0xf2, 0xcc, 0x1a), // yellow  4
    QColor(0x8e, 0x3f, 0xc9), // violet  7
    QColor(0xf0, 0x84, 0x1c), // orange  x1000 pF
    QColor(0x20, 0x20, 0x20), // black   20 %
    QColor(0xd6, 0x2a, 0x2a), // red     250 V
};

// Five horizontal bands inside the body, clipped to its rounded inner edge.
void drawBands(QPainter& p, const QRectF& area, const QPainterPath& clip, qreal gap, qreal penW)
{
    p.save();
    p.setClipPath(clip);
    const qreal bandH = (area.height() - gap * 4) / 5;
    for (int i = 0; i < 5; ++i) {
        const QRectF band(area.left(), area.top() + i * (bandH + gap), area.width(), bandH);
        p.setPen(penW > 0 ? QPen(QColor(40, 40, 40), penW) : QPen(Qt::NoPen));
        p.setBrush(bandColours[static_cast<size_t>(i)]);
        p.drawRect(band);
    }
    p.restore();
}

// The lead leaves the body, drops a little, kinks inward, then runs straight down.
QPainterPath leadPath(qreal x0, qreal yTop, qreal x1, qreal yKinkStart, qreal yKinkEnd, qreal yEnd)
{
    QPainterPath path(QPointF(x0, yTop));
    path.lineTo(x0, yKinkStart);
    const qreal mid = (yKinkStart + yKinkEnd) / 2;
    path.cubicTo(QPointF(x0, mid), QPointF(x1, mid), QPointF(x1, yKinkEnd));
    path.lineTo(x1, yEnd);
    return path;
}

// The program paints the bands and result text itself, so this is only the outline.
QImage drawCapacitor()
{
    QImage img(366, 377, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    setupPainter(p);

    QPen pen(Qt::black, 2.0);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);

    // Stroke centres sit one pixel in, so the ink spans x 83..266, y 38..140.
    // The outer corner turns wide enough that the outline stays clear of the
    // patch that hides the stray stroke (x 264..272, y 32..48).
    p.drawRoundedRect(QRectF(84, 39, 182, 101), 20, 20);
    p.drawRoundedRect(QRectF(88, 43, 174, 93), 16, 16);

    p.drawPath(leadPath(105, 140, 115, 149, 164, 341));
    p.drawPath(leadPath(245, 140, 235, 149, 164, 341));

    // Short stray stroke just off the top-right corner.
    p.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(266.5, 37), QPointF(266.5, 45));

    p.end();
    return img;
}

QImage drawIcon()
{
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    setupPainter(p);

    // Leads first so the body covers their tops.
    QPen leadPen(QColor(60, 60, 60), 2.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    p.setPen(leadPen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(leadPath(9, 18, 11, 20, 24, 32));
    p.drawPath(leadPath(23, 18, 21, 20, 24, 32));

    const QRectF body(2.5, 1.5, 27, 18);
    QPainterPath bodyPath;
    bodyPath.addRoundedRect(body, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfa, 0xf6, 0xe8));
    p.drawPath(bodyPath);
    drawBands(p, body.adjusted(0, 2, 0, -2), bodyPath, 0.5, 0);

    p.setPen(QPen(Qt::black, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bodyPath);

    p.end();
    return img;
}

QImage drawButton(const QString& word, int w, int h, int pixelSize)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    setupPainter(p);
    p.setFont(makeFont(pixelSize));
    p.setPen(Qt::black);
    drawCentred(p, word, QRectF(0, 0, w, h));
    p.end();
    return toBmp24(img);
}

QImage drawBanner()
{
    // Laid out on a 879 x 91 strip, drawn at the 297 x 49 pixels the title window
    // shows it at, so that it needs no scaling there.
    const int w = 879, h = 91;
    const QString text = QStringLiteral("Velmora  Capacitor Colour Code");
    QImage img(297, 49, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    setupPainter(p);
    p.scale(img.width() / qreal(w), img.height() / qreal(h));
    // Width decides the size; the lettering is then stretched upward a little so it
    // fills the strip. Squeezed to about a third of its width, it needs bold strokes.
    const int px = fitPixelSize({text}, w - 24, h - 12, 80, QFont::Bold);
    const QFont font = makeFont(px, QFont::Bold);
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(text);
    const qreal stretchY = std::clamp((h - 18) / ink.height(), 1.0, 1.3);
    p.setFont(font);
    p.setPen(QColor(0x12, 0x3c, 0xb4));
    p.translate(w / 2.0, h / 2.0);
    p.scale(1.0, stretchY);
    p.drawText(QPointF(std::round(-ink.center().x()), -ink.center().y()), text);
    p.end();
    return toBmp24(img);
}

QImage drawAbout()
{
    const int w = 596, h = 584;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    setupPainter(p);

    const QColor ink(0x20, 0x20, 0x20);
    const QColor accent(0x12, 0x3c, 0xb4);

    p.setPen(QPen(accent, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(10, 10, w - 20, h - 20), 10, 10);

    const qreal textW = w - 64;

    const QString title = QStringLiteral("Velmora");
    p.setFont(makeFont(fitPixelSize({title}, textW, 60, 60, QFont::Bold), QFont::Bold));
    p.setPen(accent);
    drawCentred(p, title, QRectF(0, 34, w, 60));

    const QString subtitle = QStringLiteral("Capacitor colour code calculator");
    p.setFont(makeFont(fitPixelSize({subtitle}, textW, 30, 26)));
    p.setPen(ink);
    drawCentred(p, subtitle, QRectF(0, 104, w, 30));

    // The capacitor, left of centre to leave room for the band labels.
    const QRectF outer(132, 158, 196, 168);
    const QRectF inner = outer.adjusted(5, 5, -5, -5);
    QPainterPath innerPath;
    innerPath.addRoundedRect(inner, 12, 12);

    QPen line(Qt::black, 2.2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    const qreal bodyBottom = outer.bottom();
    p.drawPath(leadPath(outer.left() + 24, bodyBottom, outer.left() + 36, bodyBottom + 10,
                        bodyBottom + 30, 424));
    p.drawPath(leadPath(outer.right() - 24, bodyBottom, outer.right() - 36, bodyBottom + 10,
                        bodyBottom + 30, 424));

    const QRectF bandArea = inner.adjusted(0, 9, 0, -9);
    drawBands(p, bandArea, innerPath, 3, 1.0);

    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outer, 16, 16);
    p.drawPath(innerPath);

    // Labels tie each band to its meaning.
    const QStringList labels = {
        QStringLiteral("1st digit"), QStringLiteral("2nd digit"), QStringLiteral("multiplier"),
        QStringLiteral("tolerance"), QStringLiteral("voltage"),
    };
    const qreal gap = 3;
    const qreal bandH = (bandArea.height() - gap * 4) / 5;
    const qreal labelX = outer.right() + 40;
    p.setFont(makeFont(fitPixelSize(labels, w - 40 - labelX, bandH, 18)));
    const QFontMetricsF lfm(p.font());
    for (int i = 0; i < 5; ++i) {
        const qreal cy = bandArea.top() + i * (bandH + gap) + bandH / 2;
        p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1.0));
        p.drawLine(QPointF(outer.right() + 8, cy), QPointF(labelX - 8, cy));
        p.setPen(ink);
        // Same baseline rule for every label, so descenders don't shift words.
        p.drawText(QPointF(labelX, std::round(cy + lfm.capHeight() / 2)), labels[i]);
    }

    const QString bands = QStringLiteral("Five bands: two digits, multiplier, tolerance, voltage");
    p.setFont(makeFont(fitPixelSize({bands}, textW, 28, 20)));
    p.setPen(ink);
    drawCentred(p, bands, QRectF(0, 458, w, 28));

    const QString esc = QStringLiteral("Press Esc to return");
    p.setFont(makeFont(fitPixelSize({esc}, textW, 24, 17)));
    p.setPen(QColor(0x55, 0x55, 0x55));
    drawCentred(p, esc, QRectF(0, 516, w, 24));

    p.end();
    return toBmp24(img);
}

} // namespace

int main(int argc, char* argv[])
{
    // Must be decided before the application object exists; there is no display to rely on.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));

    QGuiApplication app(argc, argv);

    if (argc != 2) {
        std::fprintf(stderr, "usage: drawassets OUTDIR\n");
        return 2;
    }

    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "drawassets: cannot create directory %s\n", argv[1]);
        return 1;
    }

    // Without the font every size below would be computed for a substitute.
    if (QFontInfo(makeFont(12)).family() != fontFamily)
        std::fprintf(stderr, "drawassets: warning: font \"%s\" not found, output will differ\n",
                     qPrintable(fontFamily));

    // One size for all buttons so they match; the tightest face decides it.
    struct Button {
        const char* file;
        const char* word;
        int w, h;
    };
    const std::array<Button, 4> buttons = {{
        {"darbareh.bmp", "About", 42, 26},
        {"vorod.bmp", "Enter", 54, 25},
        {"khoroj.bmp", "Exit", 45, 23},
        {"namayesh.bmp", "Show", 54, 25},
    }};
    int buttonPx = 16;
    for (const Button& b : buttons)
        buttonPx =
            std::min(buttonPx, fitPixelSize({QString::fromLatin1(b.word)}, b.w - 4, b.h - 6, 16));

    bool ok = true;
    ok &= save(drawCapacitor(), dir, QStringLiteral("capacitor.jpg"), "JPG", 95);
    ok &= save(drawIcon(), dir, QStringLiteral("icon.png"), "PNG");
    for (const Button& b : buttons)
        ok &= save(drawButton(QString::fromLatin1(b.word), b.w, b.h, buttonPx), dir,
                   QString::fromLatin1(b.file), "BMP");
    ok &= save(drawBanner(), dir, QStringLiteral("sher.bmp"), "BMP");
    ok &= save(drawAbout(), dir, QStringLiteral("untitled.bmp"), "BMP");

    return ok ? 0 : 1;
}
