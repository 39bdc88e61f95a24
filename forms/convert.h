#pragma once
// Conversions between numbers and text, with the exact rules the windows rely
// on (no locale, no digit grouping).

#include <QString>
#include <QStringView>
#include <cstdint>

namespace forms {

// Decimal digits with a minus sign when negative: 65535, -2147483643.
QString intToText(std::int32_t value);

// A number as text: whole numbers as plain digits (9900000), others with up
// to 15 significant digits.
QString numberToText(double value);

// As numberToText, with one leading blank in place of the sign when the
// number is not negative: " 4", "-4".
QString numberToSignText(double value);

// Removes leading and trailing blanks (spaces only; tabs stay).
QString trimBlanks(const QString& text);

// Reads the number at the start of a text in double precision. Blanks, tabs
// and line feeds are skipped wherever they stand ("4 7" reads as 47); the
// number ends at the first character that cannot continue it; the period is
// the only decimal point; an exponent (e or E) may follow. A text without a
// number reads as 0. A number too large for a double reads as an infinity of
// its sign, one too small as 0.
double readNumber(QStringView text);

} // namespace forms
