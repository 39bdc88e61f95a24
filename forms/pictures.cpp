#include "forms/pictures.h"

#include "forms/program.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cstdlib>
#include <map>

namespace forms {

QString programPath(const QString& fileName)
{
    QString folder = Program::get().host().programFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + fileName;
}

namespace {

quint32 le16(const QByteArray& b, qsizetype at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8;
}

quint32 le32(const QByteArray& b, qsizetype at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}

// An uncompressed BMP ends where its last row of pixels does, whatever its
// header's file-size and image-size fields say. Compressed ones cannot be
// told without decoding them.
bool bmpCutShort(const QByteArray& b)
{
    if (b.size() < 26)
        return false;
    const qint64 offset = le32(b, 10);
    const quint32 infoSize = le32(b, 14);
    qint64 width = 0, rows = 0, bits = 0;
    quint32 compression = 0;
    if (infoSize == 12) {
        width = le16(b, 18);
        rows = le16(b, 20);
        bits = le16(b, 24);
    } else if (infoSize >= 40 && b.size() >= 34) {
        width = qint32(le32(b, 18));
        rows = std::abs(qint64(qint32(le32(b, 22))));
        bits = le16(b, 28);
        compression = le32(b, 30);
    }
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (!uncompressed || width <= 0 || bits <= 0)
        return false;
    const qint64 stride = (width * bits + 31) / 32 * 4;
    const qint64 available = b.size() - offset;
    // Divided, not multiplied: a header may claim sizes whose product overflows.
    return available < 0 || rows > available / stride;
}

// A whole JPEG has an end-of-image marker after its last scan. The markers
// are walked from the start, so that one inside a segment (a thumbnail's, say)
// or in bytes after the picture does not count.
bool jpegCutShort(const QByteArray& b)
{
    const auto at = [&b](qsizetype i) { return uchar(b[i]); };
    const qsizetype n = b.size();
    qsizetype i = 2; // past the start-of-image marker
    while (i + 1 < n) {
        if (at(i) != 0xFF) { // stray bytes between segments
            ++i;
            continue;
        }
        const uchar marker = at(i + 1);
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD9)
            return false;
        i += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // markers without a segment
        if (i + 1 >= n)
            return true;
        i += (qsizetype(at(i)) << 8 | at(i + 1));
        if (marker != 0xDA)
            continue;
        // Entropy-coded data runs to the next marker that is neither a
        // stuffed zero nor a restart.
        while (i + 1 < n && !(at(i) == 0xFF && at(i + 1) != 0x00
                              && !(at(i + 1) >= 0xD0 && at(i + 1) <= 0xD7)))
            ++i;
    }
    return true;
}

// Naming the format from the first bytes spares Qt asking every image plugin
// whether it knows the file; anything else is left to Qt to find out.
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

// Why the bytes are no picture to show, or nothing with `image` set.
QString decode(const QByteArray& bytes, QImage& image)
{
    if (bytes.isEmpty())
        return QStringLiteral("the file is empty");
    QBuffer buffer;
    buffer.setData(bytes);
    const QByteArray format = formatOf(bytes);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    image = reader.read();
    if (image.isNull())
        return QStringLiteral("it is not a picture that can be read (%1)").arg(reader.errorString());
    if ((format == "bmp" && bmpCutShort(bytes)) || (format == "jpeg" && jpegCutShort(bytes)))
        return QStringLiteral("the picture in it is cut short");
    return {};
}

QPixmap readPicture(const QString& path)
{
    const QFileInfo info(path);
    QString reason;
    QImage image;
    if (!info.exists()) {
        reason = QStringLiteral("the file does not exist");
    } else if (info.isDir()) {
        reason = QStringLiteral("it is a folder, not a file");
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            reason = QStringLiteral("the file cannot be read (%1)").arg(file.errorString());
        else
            reason = decode(file.readAll(), image);
    }
    if (reason.isEmpty())
        return QPixmap::fromImage(std::move(image));
    throw Failure(QStringLiteral("Could not load the picture\n%1\n\nbecause %2.")
                      .arg(QDir::toNativeSeparators(path), reason)
                      .toStdString());
}

std::map<QString, QPixmap>& designPictures()
{
    static std::map<QString, QPixmap> pictures;
    return pictures;
}

} // namespace

QPixmap loadPicture(const QString& fileName)
{
    return readPicture(programPath(fileName));
}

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
