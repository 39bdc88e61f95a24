#pragma once
// The colours a band can take, and what each band's colour means.

#include "forms/colour.h"

#include <QString>
#include <array>
#include <cstdint>

namespace calculator {

struct BandColour {
    int digit;
    const char* name;
    forms::Colour value;
    forms::Colour swatchText; // text colour of the colour's swatch in a picker
};

// Black to white for the digits 0 to 9; a swatch with index k has digit k's
// colour.
inline constexpr std::array<BandColour, 10> bandColours = {{
    {0, "black", 0x00000000, forms::highlightText},
    {1, "brown", 0x00004080, 0x00C0E0FF},
    {2, "red", 0x000000FF, forms::buttonText},
    {3, "orange", 0x00209BFF, forms::buttonText},
    {4, "yellow", 0x0000FFFF, forms::buttonText},
    {5, "green", 0x0000C000, forms::buttonText},
    {6, "blue", 0x00FF6A55, forms::buttonText},
    {7, "violet", 0x00D11B8D, 0x00FFFFC0},
    {8, "grey", 0x00C0C0C0, forms::buttonText},
    {9, "white", 0x00FFFFFF, forms::buttonText},
}};

// A band label before any colour is painted onto it.
inline constexpr forms::Colour unpaintedBand = 0x00C0E0FF;

// The name of a colour of the table; empty for any other colour.
QString colourName(forms::Colour colour);

// The colour of a digit as decimal text, the form in which the decoders
// compare colours ("65535" for yellow).
const QString& colourText(int digit);

// Decoders, each given a band colour as decimal text. A text that is not
// exactly one of theirs gives 0 or the empty text.
std::int16_t tr12(QString text);  // first and second band: the digit
QString tr3(QString text);        // third band: the multiplier
QString toler4(QString text);     // fourth band: the tolerance
QString volt(QString text);       // fifth band: the voltage rating

// What the show-result button writes: the capacitance line, the voltage line,
// and whether the capacitance line goes down to 8.5 pt (from 10000 pF on).
struct Result {
    QString capacitance;
    QString voltage;
    bool smallFont;
};

// The result lines for five band colours, first digit to voltage.
Result decodeBands(const std::array<forms::Colour, 5>& bands);

} // namespace calculator
