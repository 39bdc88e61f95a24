#include "bandtable.h"

#include "calculator/bands.h"
#include "forms/convert.h"

#include <QTest>

using namespace calculator;
using testing::colourOf;
using testing::unpainted;

class TestBands : public QObject {
    Q_OBJECT
private slots:
    void table();
    void decoders_data();
    void decoders();
};

void TestBands::table()
{
    // The colour values and their decimal texts, as the decoders compare them.
    const char* texts[] = {"0",     "16512",    "255",      "2137087",  "65535",
                           "49152", "16738901", "13704077", "12632256", "16777215"};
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

    const QString none;
    QTest::newRow("black") << "0" << 0 << none << "+/-20%" << none;
    QTest::newRow("brown") << "16512" << 1 << none << none << none;
    QTest::newRow("red") << "255" << 2 << none << none << " 250 VOLT - DC ";
    QTest::newRow("orange") << "2137087" << 3 << "1000" << none << none;
    QTest::newRow("yellow") << "65535" << 4 << "10000" << none << " 400 VOLT - DC ";
    QTest::newRow("green") << "49152" << 5 << "100000" << none << none;
    QTest::newRow("blue") << "16738901" << 6 << none << none << none;
    QTest::newRow("violet") << "13704077" << 7 << none << none << none;
    QTest::newRow("grey") << "12632256" << 8 << none << none << none;
    QTest::newRow("white") << "16777215" << 9 << none << "+/-10%" << none;
    // Fallbacks: texts that are no colour of the table.
    QTest::newRow("unpainted") << "12640511" << 0 << none << none << none;
    QTest::newRow("system colour 5") << "-2147483643" << 0 << none << none << none;
    QTest::newRow("empty") << "" << 0 << none << none << none;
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
    if (!voltage.isEmpty())
        QCOMPARE(voltage.size(), 15);
    // The fallbacks are empty texts, not texts with blanks.
    QVERIFY(multiplier.isEmpty() || !multiplier.contains(QLatin1Char(' ')));
}

QTEST_GUILESS_MAIN(TestBands)
#include "tst_bands.moc"
