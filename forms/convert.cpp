/*
 * Turns numbers into text and back by fixed rules, and trims blanks. numberToSignText builds on
 * numberToText, while readNumber gathers the characters it accepts into a plain ASCII string and
 * lets strtod_l convert that. The only state kept between calls is the C locale, created on first
 * use.
 */
#include "forms/convert.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace forms {

QString intToText(std::int32_t value)
{
    return QString::number(value);
}

QString numberToText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // The bound keeps the cast to long long in range. From 1e15 on, whole numbers take the general
    // form below: 1e15 gives "1e+15".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'g', 15);
}

QString numberToSignText(double value)
{
    const QString t = numberToText(value);
    // The zero test gives -0 its blank, since its text is "0" without a sign.
    return std::signbit(value) && value != 0 ? t : QLatin1Char(' ') + t;
}

QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

namespace {

bool isSkipped(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

// ASCII digits only, so readNumber can narrow them to char without loss.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// strtod honours LC_NUMERIC, which QApplication sets from the user's locale;
// the number syntax here is fixed, so parse in the C locale.
locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

} // namespace

double readNumber(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skip = [&] {
        while (i < n && isSkipped(text[i]))
            ++i;
    };
    auto digitsInto = [&](std::string& out) {
        bool any = false;
        // Skipping before and after each digit leaves i on the next meaningful character, so "4 .
        // 5" reads as 4.5.
        for (skip(); i < n && isDigit(text[i]); skip()) {
            out += static_cast<char>(text[i].unicode());
            ++i;
            any = true;
        }
        return any;
    };

    std::string number;
    skip();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        if (text[i] == QLatin1Char('-'))
            number += '-';
        ++i;
    }
    bool any = digitsInto(number);
    if (i < n && text[i] == QLatin1Char('.')) {
        number += '.';
        ++i;
        // The call comes first so that the fraction is consumed even after whole digits. Both "5."
        // and ".5" count; a lone "." gives 0.
        any = digitsInto(number) || any;
    }
    if (!any)
        return 0.0;

    // An exponent counts only when digits follow it; otherwise the number
    // ends before the letter.
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        const qsizetype mark = i;
        std::string exponent = "e";
        ++i;
        skip();
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            exponent += static_cast<char>(text[i].unicode());
            ++i;
        }
        if (digitsInto(exponent))
            number += exponent;
        else
            i = mark;
    }
    return strtod_l(number.c_str(), nullptr, cLocale());
}

} // namespace forms
