#pragma once
// A quick reader for the plain BMPs the program ships: uncompressed 24-bit,
// 32-bit, and 32-bit with an alpha mask. It decodes them as Qt's own reader
// would, without going through the image plugin machinery, which scans the
// plugin folder on its first use; other kinds of BMP are left to Qt.

#include <QByteArray>
#include <QImage>

class QIODevice;

namespace forms {

enum class QuickBmp {
    Read,     // the image is set
    CutShort, // the file ends before the pixels it announces
    NotMine,  // not a kind this reader knows: ask Qt
};

// Whether a BMP of `size` bytes, whose first bytes are `head`, ends before the
// pixels its header announces. Only uncompressed kinds can be told.
bool bmpCutShort(const QByteArray& head, qint64 size);

// Reads from `file`, positioned at its start, whose whole length is `size`.
// After NotMine the position is unspecified.
QuickBmp readQuickBmp(QIODevice& file, qint64 size, QImage& image);

} // namespace forms
