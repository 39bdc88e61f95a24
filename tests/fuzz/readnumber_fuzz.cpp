// libFuzzer target for forms::readNumber. Every input is read three ways: as
// UTF-8, as raw UTF-16 code units (unpaired surrogates included) and mapped
// onto the characters a number is made of, so that well-formed numbers turn
// up often. Nothing may crash or read outside the text, and a plain number
// must read exactly as strtod reads it in the C locale, bit for bit.

#include "forms/convert.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <string>
#include <string_view>

namespace {

// The texts on which readNumber and strtod must agree bit for bit.
bool isPlainNumber(const std::string& s)
{
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(
        QStringLiteral(R"([+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?)")));
    return plain.match(QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()))).hasMatch();
}

double cStrtod(const std::string& s)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(s.c_str(), nullptr, c);
}

// Reads from a heap block of exactly the text's length, so that AddressSanitizer
// sees any read past its end (a QString has a terminator behind its data).
double readExact(QStringView text)
{
    const size_t n = static_cast<size_t>(text.size());
    std::unique_ptr<char16_t[]> copy(new char16_t[n]);
    if (n)
        std::memcpy(copy.get(), text.utf16(), n * sizeof(char16_t));
    return forms::readNumber(QStringView(copy.get(), static_cast<qsizetype>(n)));
}

void expectSame(double got, double want, std::string_view how, std::string_view text)
{
    if (std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want))
        return;
    std::fprintf(stderr, "readNumber (%.*s) of \"%.*s\" gave %.17g (%016llx), strtod %.17g (%016llx)\n",
                 static_cast<int>(how.size()), how.data(), static_cast<int>(text.size()),
                 text.data(), got,
                 static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(got)), want,
                 static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(want)));
    std::abort();
}

// The code units as ASCII text, or nothing when one of them is not ASCII.
bool asAscii(QStringView text, std::string& out)
{
    out.clear();
    out.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
        out += static_cast<char>(c.unicode());
    }
    return true;
}

void readAndCheck(QStringView text, std::string_view how)
{
    const double got = readExact(text);
    std::string ascii;
    if (!asAscii(text, ascii))
        return;
    if (isPlainNumber(ascii))
        expectSame(got, cStrtod(ascii), how, ascii);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);

    readAndCheck(QString::fromUtf8(bytes, static_cast<qsizetype>(size)), "UTF-8");

    // Copied, since the fuzzer's buffer need not be aligned for char16_t.
    const size_t units = size / 2;
    std::unique_ptr<char16_t[]> utf16(new char16_t[units]);
    if (units)
        std::memcpy(utf16.get(), data, units * sizeof(char16_t));
    readAndCheck(QStringView(utf16.get(), static_cast<qsizetype>(units)), "UTF-16");

    // Each byte picks a character a number is made of, blanks included; far
    // more of these texts are numbers than among arbitrary bytes. Blanks, tabs
    // and line feeds are skipped wherever they stand, so once they are taken
    // out a plain number must read as before.
    static constexpr char alphabet[] = "0123456789012345.+-eE \t\n";
    QString mapped(static_cast<qsizetype>(size), Qt::Uninitialized);
    std::string compact;
    for (size_t i = 0; i < size; ++i) {
        const char c = alphabet[data[i] % (sizeof alphabet - 1)];
        mapped[static_cast<qsizetype>(i)] = QLatin1Char(c);
        if (c != ' ' && c != '\t' && c != '\n')
            compact += c;
    }
    const double got = readExact(mapped);
    if (isPlainNumber(compact))
        expectSame(got, cStrtod(compact), "mapped, blanks taken out", compact);
    return 0;
}
