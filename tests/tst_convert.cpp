/*
 * Checks how text becomes numbers and numbers become text, mostly with tables of inputs and
 * expected results. Each method ending in _data fills a table, and Qt Test then calls its partner
 * once per row, where QFETCH picks the columns by name and one conversion is compared. The other
 * methods hold their cases inline. No state passes between tests, and a core application without a
 * GUI is enough to run them.
 */
#include "forms/convert.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace forms;

class TestConvert : public QObject {
    Q_OBJECT
private slots:
    void readNumber_data();
    void readNumber();
    void readNumberHugeAndTiny();
    void readNumberLongText();
    void intToText_data();
    void intToText();
    void numberToText_data();
    void numberToText();
    void signTextAndTrim();
};

void TestConvert::readNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("digit") << "3" << 3.0;
    QTest::newRow("blank before") << "  3" << 3.0;
    QTest::newRow("blank after") << "3 " << 3.0;
    QTest::newRow("leading zero") << "03" << 3.0;
    QTest::newRow("decimal") << "3.0" << 3.0;
    // Reading stops at the first character that cannot continue the number, and the part read so
    // far counts. The comma is not a decimal point, so "3,5" gives 3.
    QTest::newRow("comma ends it") << "3,5" << 3.0;
    QTest::newRow("letter after") << "3x" << 3.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("thirteen") << "13" << 13.0;
    // Blanks are skipped even between digits: "1 3" is 13, not 1.
    QTest::newRow("blank inside") << "1 3" << 13.0;
    QTest::newRow("digits with blank") << "4 7" << 47.0;
    QTest::newRow("thirty-one") << "31" << 31.0;
    QTest::newRow("minus") << "-3" << -3.0;
    QTest::newRow("minus then blank") << "- 3" << -3.0;
    QTest::newRow("plus") << "+3" << 3.0;
    QTest::newRow("letter before") << "x3" << 0.0;
    QTest::newRow("tabs and line feeds") << "\t\n3\n" << 3.0;
    // Unlike tab and line feed, a carriage return is not skipped; skipping it would give 35.
    QTest::newRow("carriage return ends it") << "3\r5" << 3.0;
    QTest::newRow("blank in fraction") << "3 . 5" << 3.5;
    QTest::newRow("fraction only") << ".5" << 0.5;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("exponent") << "3e0" << 3.0;
    QTest::newRow("exponent upper") << "0.3E1" << 3.0;
    QTest::newRow("exponent with blanks") << "3 e - 0" << 3.0;
    QTest::newRow("negative exponent") << "30e-1" << 3.0;
    // An exponent mark without digits is dropped and the 3 before it stays valid.
    QTest::newRow("e without digits") << "3e" << 3.0;
    QTest::newRow("e then letter") << "3ex" << 3.0;
    QTest::newRow("second point ends it") << "3.0.1" << 3.0;
    // Only ASCII digits count. A test by Unicode digit class would read 3 here.
    QTest::newRow("arabic-indic digit is no digit") << QString::fromUtf8("\u0663") << 0.0;
    QTest::newRow("fullwidth digit is no digit") << QString::fromUtf8("\uFF13") << 0.0;
    QTest::newRow("hex is not read") << "0x3" << 0.0;
    QTest::newRow("inf is not a number") << "inf" << 0.0;
    QTest::newRow("nan is not a number") << "nan" << 0.0;
}

void TestConvert::readNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(forms::readNumber(text), value);
}

void TestConvert::readNumberHugeAndTiny()
{
    const double inf = std::numeric_limits<double>::infinity();
    QCOMPARE(forms::readNumber(u"1e400"), inf);
    QCOMPARE(forms::readNumber(u"-1e400"), -inf);
    // The exponent does not fit an integer type, so it must saturate; a wrapped value could turn
    // the result small or negative in scale.
    QCOMPARE(forms::readNumber(u"3e99999999999999999999999999"), inf);
    QCOMPARE(forms::readNumber(u"1e-400"), 0.0);
    // A zero mantissa wins over a huge exponent. Multiplying 0 by an infinite power of ten would
    // give NaN.
    QCOMPARE(forms::readNumber(u"0e99999999999"), 0.0);
    QCOMPARE(forms::readNumber(u"1.7976931348623157e308"), std::numeric_limits<double>::max());
}

void TestConvert::readNumberLongText()
{
    // Thousands of characters: zeros, then the digit, then noise.
    const QString text = QString(5000, QLatin1Char('0')) + QStringLiteral("3")
                         + QString(5000, QLatin1Char(' ')) + QStringLiteral("abc");
    QCOMPARE(forms::readNumber(text), 3.0);
    const QString blanks = QString(10000, QLatin1Char(' ')) + QStringLiteral("3");
    QCOMPARE(forms::readNumber(blanks), 3.0);
    // Overflow also has to work without an exponent: 400 nines are about 1e400, beyond the largest
    // double.
    const QString digits(400, QLatin1Char('9'));
    QCOMPARE(forms::readNumber(digits), std::numeric_limits<double>::infinity());
}

void TestConvert::intToText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("yellow") << 0x0000FFFF << "65535";
    QTest::newRow("unpainted") << 0x00C0E0FF << "12640511";
    // With the top bit set the int is negative: 5 - 2147483648 = -2147483643.
    QTest::newRow("system colour 5") << int(0x80000005u) << "-2147483643";
    QTest::newRow("lowest") << int(0x80000000u) << "-2147483648";
    QTest::newRow("highest") << 0x7FFFFFFF << "2147483647";
}

void TestConvert::intToText()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(forms::intToText(value), text);
}

void TestConvert::numberToText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    // The sign of a negative zero must not reach the text.
    QTest::newRow("minus zero") << -0.0 << "0";
    QTest::newRow("9000") << 9000.0 << "9000";
    QTest::newRow("47000") << 47000.0 << "47000";
    // Seven digits guard against exponent form; Qt's default of six significant digits would give
    // "9.9e+06".
    QTest::newRow("9900000") << 9900000.0 << "9900000";
    QTest::newRow("47") << 47.0 << "47";
    QTest::newRow("negative") << -12.0 << "-12";
    QTest::newRow("fraction") << 0.5 << "0.5";
}

void TestConvert::numberToText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(forms::numberToText(value), text);
}

void TestConvert::signTextAndTrim()
{
    // A number that is not negative gets a blank where the minus sign would stand, and zero counts
    // as such.
    QCOMPARE(forms::numberToSignText(4), QStringLiteral(" 4"));
    QCOMPARE(forms::numberToSignText(0), QStringLiteral(" 0"));
    QCOMPARE(forms::numberToSignText(-4), QStringLiteral("-4"));
    QCOMPARE(forms::trimBlanks(QStringLiteral(" 4 7 ")), QStringLiteral("4 7"));
    QCOMPARE(forms::trimBlanks(QStringLiteral("   ")), QString());
    // Only blanks are trimmed, and only at the ends; tabs stay.
    QCOMPARE(forms::trimBlanks(QStringLiteral("\t4\t")), QStringLiteral("\t4\t"));
}

QTEST_GUILESS_MAIN(TestConvert)
#include "tst_convert.moc"
