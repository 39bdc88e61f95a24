#include "calculator/bands.h"

#include "forms/convert.h"

namespace calculator {

namespace {

struct Meaning {
    int digit;
    const char* result;
};

QString lookUp(const QString& text, std::initializer_list<Meaning> table)
{
    for (const Meaning& m : table)
        if (text == colourText(m.digit))
            return QString::fromLatin1(m.result);
    return QString();
}

} // namespace

const QString& colourText(int digit)
{
    static const std::array<QString, 10> texts = [] {
        std::array<QString, 10> t;
        for (const BandColour& c : bandColours)
            t[c.digit] = forms::intToText(c.value);
        return t;
    }();
    return texts.at(digit);
}

QString colourName(forms::Colour colour)
{
    for (const BandColour& c : bandColours)
        if (c.value == colour)
            return QString::fromLatin1(c.name);
    return QString();
}

std::int16_t tr12(QString text)
{
    for (const BandColour& c : bandColours)
        if (text == colourText(c.digit))
            return static_cast<std::int16_t>(c.digit);
    return 0;
}

QString tr3(QString text)
{
    return lookUp(text, {{3, "1000"}, {4, "10000"}, {5, "100000"}});
}

QString toler4(QString text)
{
    return lookUp(text, {{9, "+/-10%"}, {0, "+/-20%"}});
}

QString volt(QString text)
{
    return lookUp(text, {{2, " 250 VOLT - DC "}, {4, " 400 VOLT - DC "}});
}

} // namespace calculator
