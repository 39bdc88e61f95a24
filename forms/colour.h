#pragma once
// Colour values as the program stores them: signed 32-bit 0x00BBGGRR, or a
// system colour (top bit set) that stands for a colour of the desktop palette.

#include <cstdint>

class QColor;

namespace forms {

using Colour = std::int32_t;

constexpr Colour systemColour(int n)
{
    return static_cast<Colour>(0x80000000u + static_cast<std::uint32_t>(n));
}
constexpr bool isSystemColour(Colour c) { return c < 0; }
constexpr Colour rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr int red(Colour c) { return c & 0xFF; }
constexpr int green(Colour c) { return (c >> 8) & 0xFF; }
constexpr int blue(Colour c) { return (c >> 16) & 0xFF; }

inline constexpr Colour windowBackground = systemColour(5);
inline constexpr Colour highlightText = systemColour(14);
inline constexpr Colour buttonText = systemColour(18);

// What the colour looks like on screen; system colours come from the
// application palette at the time of the call.
QColor toQColor(Colour c);

} // namespace forms
