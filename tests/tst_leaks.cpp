// Windows opened and closed over and over must not pile up. Here that shows as
// top-level widgets left behind; in the sanitizer build LeakSanitizer also
// checks at exit that nothing the windows allocated is left over.

#include "testhost.h"

#include "calculator/dumo.h"
#include "calculator/pickers.h"
#include "front/form1.h"

#include <QApplication>
#include <QTest>

using testing::ProgramFixture;
using testing::click;

namespace {

// Also sets the coverage of pickBandColours: 1000 picks over five bands give each band 200 turns,
// enough to reach every entry of a digits list up to 200 long.
constexpr int cycles = 1000;

struct WidgetCount {
    qsizetype topLevel;
    qsizetype all;

    static WidgetCount now()
    {
        // allWidgets counts child widgets too, so a label or button left behind shows up even when
        // no whole window does.
        return {QApplication::topLevelWidgets().size(), QApplication::allWidgets().size()};
    }
};

} // namespace

class TestLeaks : public QObject {
    Q_OBJECT
private slots:
    void enterAndLeaveCalculator();
    void pickBandColours();
};

void TestLeaks::enterAndLeaveCalculator()
{
    ProgramFixture fx;
    fx.start();
    QVERIFY(front::form1().loaded());

    WidgetCount first{};
    for (int cycle = 0; cycle < cycles; ++cycle) {
        // A cycle ends in the state it began in, with Form1 loaded and the calculator not, so the
        // next click finds its button and the counts of two cycles can be compared.
        click(front::form1().Command2());
        if (!calculator::dumo().loaded() || front::form1().loaded())
            QFAIL(qPrintable(QStringLiteral("cycle %1: enter did not open the calculator").arg(cycle)));
        click(calculator::dumo().Command1());
        if (calculator::dumo().loaded() || !front::form1().loaded())
            QFAIL(qPrintable(QStringLiteral("cycle %1: exit did not leave the calculator").arg(cycle)));
        // The first round may set up what Qt keeps for good.
        if (cycle == 0)
            first = WidgetCount::now();
    }

    const WidgetCount last = WidgetCount::now();
    QCOMPARE(last.topLevel, first.topLevel);
    QCOMPARE(last.all, first.all);
    QVERIFY(!fx.ended());
    QVERIFY(fx.host.fatalReports.isEmpty());
    QVERIFY(fx.host.messages.isEmpty());
}

void TestLeaks::pickBandColours()
{
    ProgramFixture fx;
    fx.start();
    click(front::form1().Command2());
    calculator::Dumo& dumo = calculator::dumo();
    QVERIFY(dumo.loaded());

    WidgetCount first{};
    for (int pick = 0; pick < cycles; ++pick) {
        // The band changes with every pick, the digit index once in five: pick 7 gives band 2 and
        // index 7 / 5 = 1, pick 10 gives band 0 and index 2. The modulo below starts the list
        // again when it runs out.
        const int band = pick % 5;
        click(dumo.Label1(band));
        calculator::Picker& picker = calculator::pickerOfBand(band);
        if (!picker.loaded())
            QFAIL(qPrintable(QStringLiteral("pick %1: band %2 opened no picker").arg(pick).arg(band)));

        // Every digit the picker offers comes up in turn.
        const std::vector<int>& digits = picker.designed().digits;
        const int digit = digits[static_cast<size_t>(pick / 5) % digits.size()];
        forms::Label* swatch = picker.Label1(digit);
        // Read before the click, because the click is expected to close the picker this swatch
        // belongs to.
        const forms::Colour colour = swatch->backColor();
        click(swatch);
        if (picker.loaded())
            QFAIL(qPrintable(QStringLiteral("pick %1: picker of band %2 stayed open").arg(pick).arg(band)));
        if (dumo.Label1(band)->backColor() != colour)
            QFAIL(qPrintable(QStringLiteral("pick %1: band %2 did not take the colour of digit %3")
                                 .arg(pick).arg(band).arg(digit)));
        // Counted with the picker closed and the calculator open, the same state as after the last
        // pick, so the two counts must be equal.
        if (pick == 0)
            first = WidgetCount::now();
    }

    const WidgetCount last = WidgetCount::now();
    QCOMPARE(last.topLevel, first.topLevel);
    QCOMPARE(last.all, first.all);
    QVERIFY(!fx.ended());
    QVERIFY(fx.host.fatalReports.isEmpty());
}

QTEST_MAIN(TestLeaks)
#include "tst_leaks.moc"
