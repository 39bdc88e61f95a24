// libFuzzer target for the quick BMP reader. Any input goes in as a file
// would; nothing may crash or read outside it. What the reader says it read
// must match the header it came with, and Qt's own reader must read the same
// pixels from it.

#include "forms/bmp.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bmp_fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                     qsizetype(size));
    QBuffer file;
    file.setData(bytes);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot open the buffer");
    QImage image;
    const forms::QuickBmp result = forms::readQuickBmp(file, qint64(size), image);
    if (result != forms::QuickBmp::Read) {
        if (!image.isNull())
            fail("an image came back with a failure");
        return 0;
    }
    if (size < 26)
        fail("read a file too short for its header");
    auto le32 = [data](size_t at) {
        return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16
               | uint32_t(data[at + 3]) << 24;
    };
    const int32_t width = int32_t(le32(18)), height = int32_t(le32(22));
    if (image.width() != width || image.height() != (height < 0 ? -int64_t(height) : height))
        fail("the image is not the size its header gives");

    QBuffer again;
    again.setData(bytes);
    QImageReader qt(&again, "bmp");
    qt.setAutoDetectImageFormat(false);
    const QImage expected = qt.read();
    if (expected.isNull())
        fail("Qt cannot read what the quick reader read");
    if (expected.convertToFormat(QImage::Format_ARGB32) != image.convertToFormat(QImage::Format_ARGB32))
        fail("the quick reader and Qt read different pixels");
    return 0;
}
