/*
 * Reads the plain kinds of BMP straight into a QImage and tells whether a file is shorter than its
 * header claims. readQuickBmp() takes uncompressed 24-bit and 32-bit pictures and 32-bit ones with
 * the usual masks, and answers NotMine for other layouts. Before it allocates the image it asks
 * bmpCutShort(), which also understands the old 12-byte info header. Header fields are put
 * together byte by byte, so neither alignment nor the host's byte order matters.
 */
#include "forms/bmp.h"

#include <QByteArray>
#include <QIODevice>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace forms {

namespace {

quint32 le32(const uchar* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const uchar* p)
{
    return quint16(p[0] | p[1] << 8);
}

constexpr quint32 redMask = 0x00ff0000, greenMask = 0x0000ff00, blueMask = 0x000000ff,
                  alphaMask = 0xff000000;

} // namespace

// False also covers headers that cannot be judged, so it does not prove the file complete.
bool bmpCutShort(const QByteArray& head, qint64 size)
{
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    if (head.size() < 26)
        return false;
    if (le32(h + 2) > quint64(size))
        return true;
    const quint32 infoSize = le32(h + 14);
    qint64 width = 0, height = 0, bits = 0, compression = 0;
    if (infoSize == 12) {
        width = le16(h + 18);
        height = le16(h + 20);
        bits = le16(h + 24);
    } else if (infoSize >= 40 && head.size() >= 34) {
        width = qint32(le32(h + 18));
        height = qint32(le32(h + 22));
        bits = le16(h + 28);
        compression = le32(h + 30);
    }
    // With other compression the row length does not follow from the width. A header size handled
    // by neither branch leaves width 0 and ends here as well.
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (!uncompressed || width <= 0 || bits <= 0)
        return false;
    // Divided, not multiplied: a header may claim sizes whose product overflows.
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits take (120 + 31) / 32 * 4 = 16. If the offset
    // lies past the end, available is negative and the first test settles it.
    const qint64 available = size - qint64(le32(h + 10));
    return available < rowBytes || std::abs(height) > available / rowBytes;
}

QuickBmp readQuickBmp(QIODevice& file, qint64 size, QImage& image)
{
    // File header (14 bytes), then an info header of 40 bytes or one of its
    // later versions (108, 124), which carry the colour masks in themselves.
    const QByteArray head = file.peek(14 + 124);
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    if (head.size() < 14 + 40 || h[0] != 'B' || h[1] != 'M')
        return QuickBmp::NotMine;
    const quint32 infoSize = le32(h + 14);
    if (infoSize != 40 && infoSize != 108 && infoSize != 124)
        return QuickBmp::NotMine;
    if (head.size() < 14 + qint64(infoSize))
        return QuickBmp::NotMine;
    const qint32 width = qint32(le32(h + 18));
    const qint32 height = qint32(le32(h + 22));
    const int planes = le16(h + 26);
    const int bits = le16(h + 28);
    const quint32 compression = le32(h + 30);
    const quint32 offset = le32(h + 10);
    // The magnitude of INT32_MIN, 2147483648, would not fit the int row count passed to QImage.
    if (width <= 0 || height == 0 || height == INT32_MIN || planes != 1)
        return QuickBmp::NotMine;

    bool alpha = false;
    if (bits == 24 && compression == 0) {
        // plain 24-bit
    } else if (bits == 32 && compression == 0 && infoSize == 40) {
        // plain 32-bit: the fourth byte is no alpha
    } else if (bits == 32 && compression == 3 && infoSize >= 108) {
        // With these masks a pixel read by le32() already has the layout of QRgb and needs no
        // shifting.
        if (le32(h + 54) != redMask || le32(h + 58) != greenMask || le32(h + 62) != blueMask)
            return QuickBmp::NotMine;
        const quint32 a = le32(h + 66);
        if (a != 0 && a != alphaMask)
            return QuickBmp::NotMine;
        alpha = a != 0;
    } else {
        return QuickBmp::NotMine;
    }
    if (offset < 14 + infoSize)
        return QuickBmp::NotMine;

    if (bmpCutShort(head, size))
        return QuickBmp::CutShort;
    const qint64 rows = std::abs(qint64(height));
    const qint64 rowBytes = (qint64(width) * bits + 31) / 32 * 4;

    QImage out(width, int(rows), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull())
        return QuickBmp::NotMine;
    // The seek is absolute while the header was peeked at the current position, so the device must
    // stand at its start on entry.
    if (!file.seek(offset))
        return QuickBmp::NotMine;
    const bool bottomUp = height > 0;
    std::vector<uchar> row(static_cast<size_t>(rowBytes));
    for (qint64 r = 0; r < rows; ++r) {
        // A file that shrinks while it is read ends short after all.
        if (file.read(reinterpret_cast<char*>(row.data()), rowBytes) != rowBytes)
            return QuickBmp::CutShort;
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(int(bottomUp ? rows - 1 - r : r)));
        const uchar* p = row.data();
        // Bytes come as blue, green, red; 10 20 30 in hex become ff302010.
        if (bits == 24) {
            for (qint32 x = 0; x < width; ++x, p += 3)
                line[x] = 0xff000000u | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
        } else if (alpha) {
            for (qint32 x = 0; x < width; ++x, p += 4)
                line[x] = le32(p);
        } else {
            for (qint32 x = 0; x < width; ++x, p += 4)
                line[x] = 0xff000000u | (le32(p) & 0x00ffffffu);
        }
    }
    const qint32 dpmX = qint32(le32(h + 38)), dpmY = qint32(le32(h + 42));
    if (dpmX > 0)
        out.setDotsPerMeterX(dpmX);
    if (dpmY > 0)
        out.setDotsPerMeterY(dpmY);
    // image is assigned just here, so other results leave the caller's picture as it was.
    image = std::move(out);
    return QuickBmp::Read;
}

} // namespace forms
