/*
 * Checks how five band colours turn into a capacitance, a tolerance and a voltage, without opening
 * a window. The table test ties the expected colours to the decoders' own table. The decoder rows
 * then feed single colour texts to the four text decoders, and the result rows feed five colours
 * at once to decodeBands. Each data function fills the rows that the test of the same name fetches
 * by column name, so names and types must agree between the two. No test keeps anything for the
 * next.
 */
#include "bandtable.h"

#include "calculator/bands.h"
#include "forms/convert.h"

#include <QTest>

using namespace calculator;
using forms::Colour;
using testing::colourOf;
using testing::mailboxStart;
using testing::unpainted;
using testing::Digit;
using enum testing::Digit;

using Bands = std::array<Colour, 5>; // first digit to voltage
// Lets a test data column hold all five colours as one value. The macro has to stand at global
// scope, hence its place outside the unnamed namespace.
Q_DECLARE_METATYPE(Bands)

namespace {

Bands ofDigits(Digit a, Digit b, Digit c, Digit d, Digit e)
{
    return {colourOf[a], colourOf[b], colourOf[c], colourOf[d], colourOf[e]};
}

} // namespace

class TestBands : public QObject {
    Q_OBJECT
private slots:
    void table();
    void decoders_data();
    void decoders();
    void results_data();
    void results();
};

void TestBands::table()
{
    // The colour values and their decimal texts, as the decoders compare them.
    const char* texts[] = {"0",     "16512",    "255",      "2137087",  "65535",
                           "49152", "16738901", "13704077", "12632256", "16777215"};
    // Position and digit must agree, since colourOf is indexed by digit here and in ofDigits. Red,
    // for instance, sits at 2 with value 255 and text "255".
    for (int d = 0; d < 10; ++d) {
        QCOMPARE(bandColours[d].digit, d);
        QCOMPARE(bandColours[d].value, colourOf[d]);
        QCOMPARE(colourText(d), QString::fromLatin1(texts[d]));
    }
    QCOMPARE(unpaintedBand, unpainted);
    QCOMPARE(forms::intToText(unpaintedBand), QStringLiteral("12640511"));
}

void TestBands::decoders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("digit");
    QTest::addColumn<QString>("multiplier");
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<QString>("voltage");

    // A null QString compares equal to an empty one, so this stands for a decoder that answers
    // with nothing.
    const QString none;
    QTest::newRow("black") << "0" << 0 << none << "+/-20%" << none;
    QTest::newRow("brown") << "16512" << 1 << none << none << none;
    QTest::newRow("red") << "255" << 2 << none << none << " 250 VOLT - DC ";
    // Only orange, yellow and green give a multiplier, 1000 to 100000. Black, brown and red give
    // none, although they are digits 0 to 2.
    QTest::newRow("orange") << "2137087" << 3 << "1000" << none << none;
    QTest::newRow("yellow") << "65535" << 4 << "10000" << none << " 400 VOLT - DC ";
    QTest::newRow("green") << "49152" << 5 << "100000" << none << none;
    QTest::newRow("blue") << "16738901" << 6 << none << none << none;
    QTest::newRow("violet") << "13704077" << 7 << none << none << none;
    QTest::newRow("grey") << "12632256" << 8 << none << none << none;
    QTest::newRow("white") << "16777215" << 9 << none << "+/-10%" << none;
    // Fallbacks: texts that are no colour of the table.
    QTest::newRow("unpainted") << "12640511" << 0 << none << none << none;
    // -2147483643 is 0x80000005 read as a signed 32-bit number, so the text has a minus sign.
    QTest::newRow("system colour 5") << "-2147483643" << 0 << none << none << none;
    QTest::newRow("empty") << "" << 0 << none << none << none;
    // The match is on the exact text, not on its numeric value: " 255", "0255" and "255.0" all
    // equal 255 as numbers, yet none is taken for red.
    QTest::newRow("blank before") << " 255" << 0 << none << none << none;
    QTest::newRow("blank after") << "65535 " << 0 << none << none << none;
    QTest::newRow("leading zero") << "0255" << 0 << none << none << none;
    QTest::newRow("plus sign") << "+65535" << 0 << none << none << none;
    QTest::newRow("as a number") << "255.0" << 0 << none << none << none;
}

void TestBands::decoders()
{
    QFETCH(QString, text);
    QFETCH(int, digit);
    QFETCH(QString, multiplier);
    QFETCH(QString, tolerance);
    QFETCH(QString, voltage);
    QCOMPARE(int(tr12(text)), digit);
    QCOMPARE(tr3(text), multiplier);
    QCOMPARE(toler4(text), tolerance);
    QCOMPARE(volt(text), voltage);
}

void TestBands::results_data()
{
    QTest::addColumn<Bands>("bands");
    QTest::addColumn<QString>("capacitance");
    QTest::addColumn<bool>("smallFont");
    QTest::addColumn<QString>("voltage");
    const QString v250 = QStringLiteral(" 250 VOLT - DC ");
    const QString v400 = QStringLiteral(" 400 VOLT - DC ");
    const QString none;

    QTest::newRow("47000") << ofDigits(yellow, violet, orange, white, red)
                           << "47000 (+/-10%) P.F = 47 N.F" << true << v250;
    // 10 x 1000 is exactly 10000 and already gets the nanofarad part and the small font, so the
    // limit belongs to the upper branch.
    QTest::newRow("10000, the threshold") << ofDigits(brown, black, orange, black, yellow)
                                          << "10000 (+/-20%) P.F = 10 N.F" << true << v400;
    QTest::newRow("9000, black first digit") << ofDigits(black, white, orange, white, red)
                                             << "9000 (+/-10%) P.F" << false << v250;
    // Red gives no multiplier, so the digits 47 are lost and the value is 0.
    QTest::newRow("red multiplier") << ofDigits(yellow, violet, red, white, red)
                                    << "0 (+/-10%) P.F" << false << v250;
    QTest::newRow("220000, no tolerance or voltage") << ofDigits(red, red, yellow, red, black)
                                                     << "220000 () P.F = 220 N.F" << true << none;
    QTest::newRow("82000") << ofDigits(grey, red, orange, black, red)
                           << "82000 (+/-20%) P.F = 82 N.F" << true << v250;
    QTest::newRow("100000") << ofDigits(brown, black, yellow, white, yellow)
                            << "100000 (+/-10%) P.F = 100 N.F" << true << v400;
    QTest::newRow("9900000, the largest") << ofDigits(white, white, green, black, yellow)
                                          << "9900000 (+/-20%) P.F = 9900 N.F" << true << v400;

    // After the calculator is opened again: every band unpainted, the active
    // one maybe with the mailbox's start colour.
    QTest::newRow("all unpainted")
        << Bands{unpainted, unpainted, unpainted, unpainted, unpainted}
        << "0 () P.F" << false << none;
    QTest::newRow("mailbox start colour on band 1")
        << Bands{unpainted, mailboxStart, unpainted, unpainted, unpainted}
        << "0 () P.F" << false << none;
    // Band 0 falls back to digit 0 while the others decode as usual: 07 x 1000 = 7000, below the
    // limit.
    QTest::newRow("mailbox start colour on band 0")
        << Bands{mailboxStart, colourOf[violet], colourOf[orange], colourOf[white], colourOf[red]}
        << "7000 (+/-10%) P.F" << false << v250;

    // Yellow, orange, white and red off by one: no colour of the table.
    QTest::newRow("colours outside the table")
        << Bands{colourOf[yellow] + 1, colourOf[violet], colourOf[orange] - 1,
                 colourOf[white] - 1, colourOf[red] + 1}
        << "0 () P.F" << false << none;
    QTest::newRow("colour outside the table on band 0")
        << Bands{colourOf[yellow] + 1, colourOf[violet], colourOf[orange], colourOf[white],
                 colourOf[red]}
        << "7000 (+/-10%) P.F" << false << v250;
}

void TestBands::results()
{
    QFETCH(Bands, bands);
    QFETCH(QString, capacitance);
    QFETCH(bool, smallFont);
    QFETCH(QString, voltage);
    const Result r = decodeBands(bands);
    QCOMPARE(r.capacitance, capacitance);
    QCOMPARE(r.smallFont, smallFont);
    QCOMPARE(r.voltage, voltage);
}

// The decoders need no window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestBands)
#include "tst_bands.moc"
