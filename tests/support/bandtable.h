#pragma once
// The calculator's bands as the tests know them: written here apart from the
// program's own tables, so that a slip in those shows as a failure.

#include "calculator/pickers.h"
#include "forms/colour.h"

#include <QList>
#include <QString>
#include <array>

namespace testing {

// Index = digit: the colour each digit's swatch hands over.
enum Digit { black, brown, red, orange, yellow, green, blue, violet, grey, white };
inline constexpr std::array<forms::Colour, 10> colourOf = {
    0x00000000, 0x00004080, 0x000000FF, 0x00209BFF, 0x0000FFFF,
    0x0000C000, 0x00FF6A55, 0x00D11B8D, 0x00C0C0C0, 0x00FFFFFF,
};

// What a screen reader calls each digit's colour.
inline constexpr std::array<const char*, 10> nameOf = {
    "black", "brown", "red", "orange", "yellow", "green", "blue", "violet", "grey", "white",
};

// The digit of a colour of the table, -1 for any other colour.
inline int digitOf(forms::Colour c)
{
    for (int d = 0; d < 10; ++d)
        if (colourOf[size_t(d)] == c)
            return d;
    return -1;
}

// A band before any colour is painted onto it.
inline constexpr forms::Colour unpainted = 0x00C0E0FF;
// The colour mailbox before any pick, system colour 5; a band can take it
// from there.
inline constexpr forms::Colour mailboxStart = forms::systemColour(5);

// What the show-result button says while a band has not been clicked.
inline const QString pleaseSelect = QStringLiteral("Please Select The Lines Color !");

struct BandPicker {
    const char* name;
    calculator::Picker& (*get)();
    QList<int> digits; // offered, top to bottom
};

// Band index -> its picker.
inline const std::array<BandPicker, 5>& bandPickers()
{
    static const std::array<BandPicker, 5> table = {{
        {"rang0", &calculator::rang0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"rang", &calculator::rang, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"rang5", &calculator::rang5, {3, 4, 5}},
        {"rang6", &calculator::rang6, {0, 9}},
        {"rang7", &calculator::rang7, {2, 4}},
    }};
    return table;
}

} // namespace testing
