/*
 * Turns the five band colours into the two result lines. Colours travel as decimal text:
 * decodeBands converts each one, a band decoder matches it against colourText, and the texts that
 * come back are read as numbers for the arithmetic. The picker swatches take their colours from
 * the same table, so a colour changed there stays in step on both sides.
 */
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
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. Slots are filled by digit, not by table position; at() throws for a digit outside 0
    // to 9.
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
    // Black gives 0 too, so a caller cannot tell an unknown colour from a black band.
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

Result decodeBands(const std::array<forms::Colour, 5>& bands)
{
    using namespace forms;
    // The decoders compare decimal texts, a system colour's with its minus.
    const QString first = intToText(tr12(intToText(bands[0])));
    const QString second = intToText(tr12(intToText(bands[1])));
    const QString multiplier = tr3(intToText(bands[2]));
    const QString tolerance = toler4(intToText(bands[3]));
    const QString voltage = volt(intToText(bands[4]));

    // The two digits go through text, " 4" and " 7" to "4 7", which reads as 47.
    const double twoDigits = readNumber(
        trimBlanks(numberToSignText(readNumber(first)) + numberToSignText(readNumber(second))));
    // Yellow, violet and orange give 47 * 1000 = 47000, which passes the limit below and so adds
    // 47 N.F.
    const double picofarads = twoDigits * readNumber(multiplier);

    QString capacitance = numberToText(picofarads) + QStringLiteral(" (") + tolerance
                          + QStringLiteral(") ") + QStringLiteral("P.F");
    const bool nanofarads = picofarads >= 10000;
    if (nanofarads)
        capacitance += QStringLiteral(" = ") + numberToText(picofarads / 1000)
                       + QStringLiteral(" N.F");
    return {capacitance, voltage, nanofarads};
}

} // namespace calculator
