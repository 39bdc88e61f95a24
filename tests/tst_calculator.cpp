// The calculator window and its five pickers, driven through their widgets
// from the title window on, as a user would.

#include "bandtable.h"
#include "testhost.h"

#include "calculator/dumo.h"
#include "calculator/pickers.h"
#include "forms/colour.h"
#include "forms/controls.h"
#include "forms/program.h"
#include "forms/window.h"
#include "front/form1.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <array>
#include <cmath>

using calculator::dumo;
using calculator::Picker;
using forms::Colour;
using forms::Program;
using testing::bandPickers;
using testing::BandPicker;
using testing::colourOf;
using testing::Fault;
using testing::mailboxStart;
using testing::nameOf;
using testing::pleaseSelect;
using testing::ProgramFixture;
using testing::unpainted;
using enum testing::Digit;

namespace {

constexpr int none = -1; // the band is clicked, nothing is picked for it

Picker& pickerOf(int band) { return bandPickers()[size_t(band)].get(); }

// Finds a picker by its name, so that a test can write down which one it expects without relying
// on the order of bandPickers(). An unknown name ends the test process, which is why nothing is
// returned after the loop.
Picker& pickerNamed(const QString& name)
{
    for (const BandPicker& p : bandPickers())
        if (name == QLatin1String(p.name))
            return p.get();
    qFatal("no picker %s", qPrintable(name));
}

bool offers(int band, int digit) { return bandPickers()[size_t(band)].digits.contains(digit); }

// Names come in the order of bandPickers(), whatever the order of opening. It asks loaded() and
// touches no control, because touching a control of a picker loads it and would change the answer.
// Comparing the list with a single name also proves the other pickers closed.
QStringList loadedPickers()
{
    QStringList names;
    for (const BandPicker& p : bandPickers())
        if (p.get().loaded())
            names << QLatin1String(p.name);
    return names;
}

Colour band(int k) { return dumo().Label1(k)->backColor(); }
Colour mailbox() { return dumo().Text1()->backColor(); }

QList<int> bandColours()
{
    QList<int> c;
    for (int k = 0; k < 5; ++k)
        c << band(k);
    return c;
}

QList<bool> flags(const std::array<bool, 5>& a) { return QList<bool>(a.begin(), a.end()); }

// Builds the expected flags for the five bands: only({0, 3}) gives true, false, false, true,
// false, and only({}) gives five times false. An index must lie in 0 to 4.
QList<bool> only(std::initializer_list<int> bands)
{
    QList<bool> f(5, false);
    for (int k : bands)
        f[k] = true;
    return f;
}

forms::Window* activeWindow() { return Program::get().activeWindow(); }

// Needs a started program with the title window up. The click replaces that window by the
// calculator, so form1() is no longer loaded afterwards.
void enter() { testing::click(front::form1().Command2()); }
void clickBand(int k) { testing::click(dumo().Label1(k)); }
// Back to the calculator with the picker left open: a click on the drawing.
void backToCalculator() { testing::click(dumo().Label6()); }

// The digit must be one that the band's own picker offers; paintBands takes the detour through the
// mailbox for the rest. The swatch click closes the picker and hands its colour to the mailbox,
// and the calculator, coming forward again, paints the active band with it.
void pick(int k, int digit)
{
    clickBand(k);
    testing::click(pickerOf(k).Label1(digit));
}

// Gives every band the colour of its digit. A colour that a band's own picker
// does not offer goes the only other way there is: picked for a band that
// offers it, then carried onto the band through the mailbox by going back to
// the calculator with the band's picker open.
void paintBands(const QList<int>& digits)
{
    // Carried colours go first, because the carrier band is left with the wrong colour. If band 1
    // carries black for band 0, it stays black until the second loop picks its own digit.
    for (int k = 0; k < 5; ++k) {
        const int d = digits[k];
        if (d == none || offers(k, d))
            continue;
        int carrier = -1;
        // A carrier must offer the wanted colour and also its own digit, or the second loop could
        // not repaint it. A band without a digit of its own is ruled out for the same reason.
        for (int j = 0; j < 5 && carrier < 0; ++j)
            if (j != k && offers(j, d) && digits[j] != none && offers(j, digits[j]))
                carrier = j;
        QVERIFY2(carrier >= 0, "no band can carry that colour");
        pick(carrier, d);
        // The click makes k the active band and opens its picker. Going back without a pick
        // activates the calculator, which paints band k with the colour still in the mailbox.
        clickBand(k);
        backToCalculator();
    }
    // Bands painted by the first loop match neither branch and keep their colour. A band without a
    // digit is only clicked, so its picker stays open and the next click on the calculator paints
    // it with whatever the mailbox holds. When no band has a digit, that is the start colour,
    // which is no colour of the table.
    for (int k = 0; k < 5; ++k) {
        if (digits[k] == none)
            clickBand(k);
        else if (offers(k, digits[k]))
            pick(k, digits[k]);
    }
}

void showResult() { testing::click(dumo().Command2()); }

bool near(double value, double target) { return std::fabs(value - target) <= 0.5; }

} // namespace

// Each test builds its own ProgramFixture, so no test relies on the one before. Qt Test runs the
// slots in the order declared and calls a test once per row of its _data function. A rule that
// many of the tests turn on: when the calculator is activated, it paints the active band with the
// mailbox's colour.
class TestCalculator : public QObject {
    Q_OBJECT
private slots:
    void firstEntry();
    void patchHidesOnlyTheStroke();
    void keyboard_data();
    void keyboard();
    void mailboxTakesKeysButChangesNothing();
    void exitClosesOpenPicker_data();
    void exitClosesOpenPicker();
    void closeBoxLeavesPickerUsable();
    void reentry_data();
    void reentry();

    void bandOpensItsPicker_data();
    void bandOpensItsPicker();
    void switchingBands_data();
    void switchingBands();
    void sameBandAgainRewritesMode();
    void pressActivatesBeforeClick();
    void backWithoutPicking_data();
    void backWithoutPicking();

    void pickerDesign_data();
    void pickerDesign();
    void swatchHandsOverItsColour_data();
    void swatchHandsOverItsColour();
    void returnMode_data();
    void returnMode();
    void keysInPickerDoNothing_data();
    void keysInPickerDoNothing();

    void workedResults_data();
    void workedResults();
    void incompleteBands_data();
    void incompleteBands();
    void smallFontStays();

    void pictureFaults_data();
    void pictureFaults();
    void firstFaceFailsFirst();
};

// ---- The window

void TestCalculator::firstEntry()
{
    ProgramFixture fx;
    fx.start();
    enter();

    // Entering swaps the windows: the title window is unloaded while the calculator takes its
    // place as the active one.
    QVERIFY(!front::form1().loaded());
    QVERIFY(dumo().loaded());
    forms::FormWidget* form = dumo().form();
    QVERIFY(form->isVisible());
    QCOMPARE(activeWindow(), &dumo());
    QCOMPARE(form->windowTitle(), QStringLiteral("Velmora"));
    QCOMPARE(form->size(), QSize(344, 328));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QCOMPARE(form->windowType(), Qt::Window); // a taskbar entry
    QVERIFY(form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    for (int k = 0; k < 5; ++k) {
        QCOMPARE(dumo().Label1(k)->geometry(), QRect(87, 48 + 16 * k, 175, 9));
        QCOMPARE(dumo().Label1(k)->backColor(), unpainted);
        QVERIFY(dumo().Label1(k)->caption().isEmpty());
    }
    QCOMPARE(dumo().Label6()->geometry(), QRect(264, 32, 9, 17));

    // Both result lines start empty and 5 pixels wide. Their centres, 170 + 2.5 = 172.5 and 168 +
    // 2.5 = 170.5, are what workedResults checks once they hold text.
    const std::pair<forms::Label*, QRect> results[] = {
        {dumo().Label2(), QRect(170, 176, 5, 16)},
        {dumo().Label3(), QRect(168, 208, 5, 16)},
    };
    for (const auto& [label, rect] : results) {
        QVERIFY(label->caption().isEmpty());
        QCOMPARE(label->geometry(), rect);
        QCOMPARE(label->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(label->font().pointSizeF(), 9.75);
        QVERIFY(label->font().bold());
    }

    forms::TextBox* text1 = dumo().Text1();
    QCOMPARE(text1->backColor(), mailboxStart);
    QCOMPARE(text1->text(), QStringLiteral("Text1"));
    QCOMPARE(text1->geometry(), QRect(64, 400, 41, 19));
    // The mailbox lies below the window's lower edge, 400 against a height of 328, so the user
    // does not see it. It stays enabled, though, so Tab still stops there.
    QVERIFY(text1->geometry().top() >= form->height());
    QVERIFY(text1->isEnabled());

    QCOMPARE(dumo().Command2()->geometry(), QRect(120, 288, 49, 25));
    QCOMPARE(dumo().Command1()->geometry(), QRect(176, 288, 49, 25));
    // Named by the words on their faces.
    QCOMPARE(dumo().Command2()->accessibleName(), QStringLiteral("Show"));
    QCOMPARE(dumo().Command1()->accessibleName(), QStringLiteral("Exit"));
    QCOMPARE(dumo().Command2()->picture().size(), QImage(fx.path("namayesh.bmp")).size());
    QCOMPARE(dumo().Command1()->picture().size(), QImage(fx.path("khoroj.bmp")).size());

    QCOMPARE(flags(dumo().active), only({}));
    QCOMPARE(flags(dumo().chosen), only({}));
    QVERIFY(loadedPickers().isEmpty());

    // Focus starts on the exit button; Tab goes on to the show-result button,
    // the mailbox and round again.
    QCOMPARE(testing::focusIn(dumo()), dumo().Command1());
    // Three Tabs make one full round and end on the exit button again. The keyboard test counts on
    // this order for its number of Tabs.
    const QWidget* order[] = {dumo().Command2(), dumo().Text1(), dumo().Command1()};
    for (const QWidget* next : order) {
        testing::key(dumo(), Qt::Key_Tab);
        QCOMPARE(testing::focusIn(dumo()), next);
    }
}

// Label6 covers the drawing's stray stroke beyond the body's top-right
// corner, and nothing of the body's outline.
void TestCalculator::patchHidesOnlyTheStroke()
{
    ProgramFixture fx;
    fx.start();
    enter();
    // Taken from the form's picture and not from the screen, where the patch would already cover
    // the ink.
    const QImage drawing = dumo().form()->picture().toImage();
    // 9 by 17 pixels from (264, 32), so the loops run over x 264 to 272 and y 32 to 48, both ends
    // included.
    const QRect patch = dumo().Label6()->geometry();
    const QRect stroke(265, 36, 3, 10); // x 265..267, y 36..45
    const auto dark = [&](int x, int y) { return qGray(drawing.pixel(x, y)) < 160; };
    int strokePixels = 0;
    for (int y = patch.top(); y <= patch.bottom(); ++y) {
        for (int x = patch.left(); x <= patch.right(); ++x) {
            if (!dark(x, y))
                continue;
            QVERIFY2(stroke.contains(x, y), qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
            ++strokePixels;
        }
    }
    // Without a minimum the test would also pass if the drawing had no ink under the patch at all.
    QVERIFY(strokePixels >= 8);
    // On screen the patch shows the window's background alone.
    const QImage shown = dumo().form()->grab(patch).toImage();
    const QColor background = forms::toQColor(forms::highlightText);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            QCOMPARE(shown.pixelColor(x, y), background);
}

enum class Outcome { Exit, ShowResult, Nothing };

void TestCalculator::keyboard_data()
{
    QTest::addColumn<int>("tabs"); // from the exit button, where the focus starts
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("outcome");
    const int exit = int(Outcome::Exit), result = int(Outcome::ShowResult),
              nothing = int(Outcome::Nothing);
    // Esc leaves from any of the three stops. Enter works the button that has the focus, and from
    // the mailbox it works the show-result button. Space presses a focused button, but in the
    // mailbox it is only a character.
    QTest::newRow("exit button, Enter") << 0 << int(Qt::Key_Return) << exit;
    QTest::newRow("exit button, keypad Enter") << 0 << int(Qt::Key_Enter) << exit;
    QTest::newRow("exit button, Space") << 0 << int(Qt::Key_Space) << exit;
    QTest::newRow("exit button, Esc") << 0 << int(Qt::Key_Escape) << exit;
    QTest::newRow("show-result button, Enter") << 1 << int(Qt::Key_Return) << result;
    QTest::newRow("show-result button, Space") << 1 << int(Qt::Key_Space) << result;
    QTest::newRow("show-result button, Esc") << 1 << int(Qt::Key_Escape) << exit;
    QTest::newRow("mailbox, Enter") << 2 << int(Qt::Key_Return) << result;
    QTest::newRow("mailbox, Space") << 2 << int(Qt::Key_Space) << nothing;
    QTest::newRow("mailbox, Esc") << 2 << int(Qt::Key_Escape) << exit;
}

void TestCalculator::keyboard()
{
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(int, outcome);
    ProgramFixture fx;
    fx.start();
    enter();
    for (int i = 0; i < tabs; ++i)
        testing::key(dumo(), Qt::Key_Tab);

    testing::key(dumo(), Qt::Key(key));

    QVERIFY(!fx.ended());
    switch (Outcome(outcome)) {
    case Outcome::Exit:
        QVERIFY(!dumo().loaded());
        QVERIFY(front::form1().loaded());
        QVERIFY(front::form1().form()->isVisible());
        QCOMPARE(activeWindow(), &front::form1());
        QVERIFY(fx.host.messages.isEmpty());
        break;
    case Outcome::ShowResult:
        // No band chosen yet, so the show-result button answers with its box.
        QVERIFY(dumo().loaded());
        QCOMPARE(fx.host.messages, QStringList{pleaseSelect});
        break;
    case Outcome::Nothing:
        QVERIFY(dumo().loaded());
        QVERIFY(fx.host.messages.isEmpty());
        QCOMPARE(testing::focusIn(dumo()), dumo().Text1());
        break;
    }
}

void TestCalculator::mailboxTakesKeysButChangesNothing()
{
    ProgramFixture fx;
    fx.start();
    enter();
    pick(0, yellow);
    testing::key(dumo(), Qt::Key_Tab);
    testing::key(dumo(), Qt::Key_Tab);
    QCOMPARE(testing::focusIn(dumo()), dumo().Text1());

    // 255 is the value of red as text. The mailbox's background is what carries a colour to the
    // bands, so typing it must not turn anything red.
    testing::type(dumo().Text1(), QStringLiteral("255 hello"));

    // Only the end is compared, so the check holds whether the typing replaces the old text or is
    // added to it.
    QVERIFY(dumo().Text1()->text().endsWith(QStringLiteral("255 hello")));
    QCOMPARE(mailbox(), colourOf[yellow]);
    QCOMPARE(bandColours(),
             (QList<int>{colourOf[yellow], unpainted, unpainted, unpainted, unpainted}));
    QVERIFY(dumo().Label2()->caption().isEmpty());
    QVERIFY(loadedPickers().isEmpty());
    QVERIFY(fx.host.messages.isEmpty());
}

void TestCalculator::exitClosesOpenPicker_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("exit button clicked") << false;
    QTest::newRow("back to the calculator, then Esc") << true;
}

void TestCalculator::exitClosesOpenPicker()
{
    QFETCH(bool, byKey);
    ProgramFixture fx;
    fx.start();
    enter();
    clickBand(2);
    // Turns null if the window is deleted. The check after leaving accepts a deleted window as
    // well as a hidden one.
    QPointer<forms::FormWidget> picker = calculator::rang5().form();
    QVERIFY(picker->isVisible());

    // An open picker does nothing on Esc, as keysInPickerDoNothing shows, so the calculator has to
    // come forward before the key can close it.
    if (byKey) {
        backToCalculator();
        testing::key(dumo(), Qt::Key_Escape);
    } else {
        testing::click(dumo().Command1());
    }

    QVERIFY(loadedPickers().isEmpty());
    QVERIFY(picker.isNull() || !picker->isVisible());
    QVERIFY(!dumo().loaded());
    QVERIFY(front::form1().loaded());
    QVERIFY(front::form1().form()->isVisible());
    QCOMPARE(activeWindow(), &front::form1());
    QVERIFY(!fx.ended());
}

void TestCalculator::closeBoxLeavesPickerUsable()
{
    ProgramFixture fx;
    fx.start();
    enter();
    pick(0, yellow);
    clickBand(3);

    testing::closeBox(dumo());

    QVERIFY(!dumo().loaded());
    QVERIFY(front::form1().loaded());
    QVERIFY(front::form1().form()->isVisible());
    // Unlike the exit button and Esc, the close box unloads the calculator alone and leaves the
    // picker open.
    QCOMPARE(loadedPickers(), QStringList{"rang6"});
    QVERIFY(calculator::rang6().form()->isVisible());
    QVERIFY(!fx.ended());

    // A pick from the picker left behind brings the calculator back, newly
    // loaded, with only that band painted.
    testing::click(calculator::rang6().Label1(white));

    QVERIFY(loadedPickers().isEmpty());
    QVERIFY(dumo().loaded());
    QVERIFY(dumo().form()->isVisible());
    QCOMPARE(activeWindow(), &dumo());
    QCOMPARE(mailbox(), colourOf[white]);
    QCOMPARE(bandColours(),
             (QList<int>{unpainted, unpainted, unpainted, colourOf[white], unpainted}));
    QVERIFY(dumo().Label2()->caption().isEmpty());
    // Band 0 was picked before the window closed. Its chosen flag outlives the window, but its
    // yellow went with the labels.
    QCOMPARE(flags(dumo().chosen), only({0, 3}));
    QCOMPARE(flags(dumo().active), only({3}));
    QVERIFY(front::form1().loaded());
    QVERIFY(front::form1().form()->isVisible());
    QVERIFY(!fx.ended());

    // With no picker left, closing both windows ends the program.
    testing::closeBox(dumo());
    QVERIFY(!fx.ended());
    testing::closeBox(front::form1());
    QVERIFY(fx.ended());
    QCOMPARE(fx.host.ends, QList<int>{0});
}

enum class Leave { ExitButton, Esc, CloseBox };

void TestCalculator::reentry_data()
{
    QTest::addColumn<int>("leave");
    QTest::newRow("exit button") << int(Leave::ExitButton);
    QTest::newRow("Esc") << int(Leave::Esc);
    QTest::newRow("close box") << int(Leave::CloseBox);
}

void TestCalculator::reentry()
{
    QFETCH(int, leave);
    ProgramFixture fx;
    fx.start();
    enter();
    paintBands({yellow, violet, orange, white, red});
    showResult();
    // Shows that the small font was in use, so that the 9.75 after the return proves a reset.
    QCOMPARE(dumo().Label2()->font().pointSizeF(), 8.5);
    clickBand(1); // the active band on leaving, its picker open
    backToCalculator();

    switch (Leave(leave)) {
    case Leave::ExitButton: testing::click(dumo().Command1()); break;
    case Leave::Esc: testing::key(dumo(), Qt::Key_Escape); break;
    case Leave::CloseBox: testing::closeBox(dumo()); break;
    }
    QVERIFY(!dumo().loaded());
    enter();

    QVERIFY(dumo().loaded());
    // The flags survive the window; the colours, captions and fonts do not. All bands count as
    // chosen, band 1 is still the active one, and the mailbox has forgotten the red picked last.
    QCOMPARE(flags(dumo().chosen), only({0, 1, 2, 3, 4}));
    QCOMPARE(flags(dumo().active), only({1}));
    QCOMPARE(mailbox(), mailboxStart);
    // The active band took the mailbox's start colour at the activation.
    QCOMPARE(bandColours(), (QList<int>{unpainted, mailboxStart, unpainted, unpainted, unpainted}));
    for (int k = 0; k < 5; ++k) // no colour of the table, so no colour name
        QCOMPARE(dumo().Label1(k)->accessibleName(), QString());
    QVERIFY(dumo().Label2()->caption().isEmpty());
    QVERIFY(dumo().Label3()->caption().isEmpty());
    QCOMPARE(dumo().Label2()->font().pointSizeF(), 9.75);
    QCOMPARE(testing::focusIn(dumo()), dumo().Command1());

    // Every band still counts as chosen, none has a colour of the table.
    showResult();
    // The check for missing bands goes by the chosen flags and not by the colours, so no box comes
    // up. Decoding then falls back to digits 00 with no multiplier, tolerance or voltage.
    QVERIFY(fx.host.messages.isEmpty());
    QCOMPARE(dumo().Label2()->caption(), QStringLiteral("0 () P.F"));
    QCOMPARE(dumo().Label2()->font().pointSizeF(), 9.75);
    QCOMPARE(dumo().Label3()->caption(), QString());
}

// ---- Band selection

void TestCalculator::bandOpensItsPicker_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("picker");
    QTest::newRow("first digit") << 0 << "rang0";
    QTest::newRow("second digit") << 1 << "rang";
    QTest::newRow("multiplier") << 2 << "rang5";
    QTest::newRow("tolerance") << 3 << "rang6";
    QTest::newRow("voltage") << 4 << "rang7";
}

void TestCalculator::bandOpensItsPicker()
{
    QFETCH(int, k);
    QFETCH(QString, picker);
    ProgramFixture fx;
    fx.start();
    enter();

    // The calculator is already active here, so the press causes no activation and paints nothing;
    // switchingBands shows the other case.
    clickBand(k);

    Picker& p = pickerNamed(picker);
    QCOMPARE(loadedPickers(), QStringList{picker});
    QVERIFY(p.form()->isVisible());
    QCOMPARE(activeWindow(), &p);
    // The band click writes "3", the return mode with which a swatch hands over its colour;
    // returnMode tries other texts.
    QCOMPARE(p.Text1()->text(), QStringLiteral("3"));
    QCOMPARE(testing::focusIn(p), p.Text1());
    QCOMPARE(flags(dumo().active), only({k}));
    QCOMPARE(flags(dumo().chosen), only({k}));
    // The click paints nothing.
    QCOMPARE(bandColours(), QList<int>(5, unpainted));
    QCOMPARE(mailbox(), mailboxStart);
    QVERIFY(dumo().form()->isVisible());
}

void TestCalculator::switchingBands_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("0 to 3") << 0 << 3;
    QTest::newRow("4 to 1") << 4 << 1;
    QTest::newRow("2 to 0") << 2 << 0;
    QTest::newRow("1 to 2") << 1 << 2;
    QTest::newRow("3 to 4") << 3 << 4;
}

void TestCalculator::switchingBands()
{
    QFETCH(int, from);
    QFETCH(int, to);
    ProgramFixture fx;
    fx.start();
    enter();
    clickBand(from);
    QPointer<forms::FormWidget> old = pickerOf(from).form();

    clickBand(to);

    QVERIFY(old.isNull() || !old->isVisible());
    QCOMPARE(loadedPickers(), QStringList{QLatin1String(bandPickers()[size_t(to)].name)});
    QVERIFY(pickerOf(to).form()->isVisible());
    QCOMPARE(activeWindow(), &pickerOf(to));
    QCOMPARE(pickerOf(to).Text1()->text(), QStringLiteral("3"));
    QCOMPARE(flags(dumo().active), only({to}));
    QCOMPARE(flags(dumo().chosen), only({from, to}));
    // The press that brought the calculator forward painted the band that
    // was active then with the mailbox's colour.
    QList<int> expected(5, unpainted);
    // From 0 to 3, for example: the press gives band 0 the start colour, then the click makes band
    // 3 active. Band 3 stays unpainted until the calculator is next activated.
    expected[from] = mailboxStart;
    QCOMPARE(bandColours(), expected);
}

void TestCalculator::sameBandAgainRewritesMode()
{
    ProgramFixture fx;
    fx.start();
    enter();
    pick(4, red);
    clickBand(2);
    QPointer<forms::FormWidget> window = calculator::rang5().form();
    // Leaves "31" in the box, so that a "3" after the second click can only come from the click
    // itself.
    testing::type(calculator::rang5().Text1(), QStringLiteral("1"));
    QCOMPARE(calculator::rang5().Text1()->text(), QStringLiteral("31"));

    clickBand(2);

    QCOMPARE(calculator::rang5().form(), window.data()); // the same window, not a new one
    QVERIFY(window->isVisible());
    QCOMPARE(activeWindow(), &calculator::rang5());
    QCOMPARE(calculator::rang5().Text1()->text(), QStringLiteral("3"));
    QCOMPARE(loadedPickers(), QStringList{"rang5"});
    QCOMPARE(flags(dumo().active), only({2}));
    QCOMPARE(flags(dumo().chosen), only({2, 4}));
    QCOMPARE(band(2), colourOf[red]); // painted by the press, from the mailbox

    testing::click(calculator::rang5().Label1(green));
    QCOMPARE(band(2), colourOf[green]);
    QCOMPARE(band(4), colourOf[red]);
}

void TestCalculator::pressActivatesBeforeClick()
{
    ProgramFixture fx;
    fx.start();
    enter();
    pick(0, yellow);
    clickBand(1);
    QCOMPARE(activeWindow(), &calculator::rang());

    // Press without release: the window is activated, but a click is complete only on release.
    // Band 1 is still the active band at that moment and takes yellow from the mailbox, although
    // the pointer is on band 3.
    testing::press(dumo().Label1(3));

    // Activated and painted; the click itself has not been handled yet.
    QCOMPARE(activeWindow(), &dumo());
    QCOMPARE(bandColours(),
             (QList<int>{colourOf[yellow], colourOf[yellow], unpainted, unpainted, unpainted}));
    QCOMPARE(loadedPickers(), QStringList{"rang"});
    QCOMPARE(flags(dumo().active), only({1}));
    QCOMPARE(flags(dumo().chosen), only({0, 1}));

    // The release completes the click: rang closes, rang6 opens and band 3 becomes active. The
    // calculator was already in front, so nothing more is painted.
    testing::release(dumo().Label1(3));

    QCOMPARE(loadedPickers(), QStringList{"rang6"});
    QCOMPARE(activeWindow(), &calculator::rang6());
    QCOMPARE(flags(dumo().active), only({3}));
    QCOMPARE(flags(dumo().chosen), only({0, 1, 3}));
    QCOMPARE(bandColours(),
             (QList<int>{colourOf[yellow], colourOf[yellow], unpainted, unpainted, unpainted}));
}

enum class Before { NothingPicked, Picked, PickedBeforeLeaving };

void TestCalculator::backWithoutPicking_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("expected");
    QTest::newRow("nothing picked yet") << int(Before::NothingPicked) << int(mailboxStart);
    QTest::newRow("grey picked for band 0") << int(Before::Picked) << int(colourOf[grey]);
    QTest::newRow("grey picked on an earlier visit")
        << int(Before::PickedBeforeLeaving) << int(mailboxStart);
}

void TestCalculator::backWithoutPicking()
{
    QFETCH(int, before);
    QFETCH(int, expected);
    ProgramFixture fx;
    fx.start();
    enter();
    if (Before(before) != Before::NothingPicked)
        pick(0, grey);
    if (Before(before) == Before::PickedBeforeLeaving) {
        // Leaving and entering again gives the mailbox its start colour back, so the grey is gone
        // and the row expects mailboxStart.
        testing::click(dumo().Command1());
        enter();
    }
    // Read instead of assumed, as it differs by row: unpainted, grey, or the start colour that
    // band 0 took as the active band when the calculator was entered again.
    const Colour band0 = band(0);
    clickBand(3);

    backToCalculator();

    QCOMPARE(activeWindow(), &dumo());
    QCOMPARE(band(3), Colour(expected));
    QCOMPARE(band(0), band0);
    QCOMPARE(mailbox(), Colour(expected));
    QCOMPARE(loadedPickers(), QStringList{"rang6"});
    QVERIFY(calculator::rang6().form()->isVisible());
    QVERIFY(dumo().chosen[3]);

    // The picker left open still picks.
    testing::click(calculator::rang6().Label1(white));
    QCOMPARE(band(3), colourOf[white]);
    QVERIFY(loadedPickers().isEmpty());
}

// ---- Pickers

void TestCalculator::pickerDesign_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("text1");
    QTest::newRow("rang0") << 0 << QSize(92, 226) << QRect(16, 280, 49, 25);
    QTest::newRow("rang") << 1 << QSize(93, 253) << QRect(32, 264, 33, 19);
    QTest::newRow("rang5") << 2 << QSize(94, 84) << QRect(16, 96, 57, 19);
    QTest::newRow("rang6") << 3 << QSize(95, 62) << QRect(16, 64, 41, 25);
    QTest::newRow("rang7") << 4 << QSize(94, 63) << QRect(8, 72, 73, 19);
}

void TestCalculator::pickerDesign()
{
    QFETCH(int, k);
    QFETCH(QSize, size);
    QFETCH(QRect, text1);
    // Text colours of the swatches, by digit.
    constexpr std::array<Colour, 10> swatchText = {
        forms::systemColour(14), 0x00C0E0FF,           forms::systemColour(18),
        forms::systemColour(18), forms::systemColour(18), forms::systemColour(18),
        forms::systemColour(18), 0x00FFFFC0,           forms::systemColour(18),
        forms::systemColour(18),
    };
    ProgramFixture fx;
    fx.start();
    enter();
    // Getting the picker loads nothing by itself; the read of Text1 that follows does. That read
    // must come before clickBand, which writes "3" into the box.
    Picker& p = pickerOf(k);

    // Touching a control loads the picker without showing it: the return
    // mode starts empty.
    QCOMPARE(p.Text1()->text(), QString());
    QVERIFY(p.loaded());
    QVERIFY(!p.form()->isVisible());

    clickBand(k);
    forms::FormWidget* form = p.form();
    QVERIFY(form->isVisible());
    QCOMPARE(form->size(), size);
    QVERIFY(form->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(form->windowType(), Qt::Tool); // no taskbar entry

    QCOMPARE(p.Text1()->geometry(), text1);
    // The box lies below the picker's lower edge, as in rang0 with 280 against a height of 226:
    // out of sight, yet it holds the focus.
    QVERIFY(p.Text1()->geometry().top() >= form->height());

    const QList<int>& digits = bandPickers()[size_t(k)].digits;
    QCOMPARE(form->findChildren<forms::Label*>().size(), digits.size());
    // Here n is the place in the picker and d the digit. Swatches are stacked 24 pixels apart by
    // place, so digits 3, 4 and 5 alone would stand at y 8, 32 and 56.
    for (int n = 0; n < digits.size(); ++n) {
        const int d = digits[n];
        forms::Label* swatch = p.Label1(d);
        QCOMPARE(swatch->index(), d);
        QCOMPARE(swatch->geometry(), QRect(8, 8 + 24 * n, 73, 17));
        QCOMPARE(swatch->backColor(), colourOf[size_t(d)]);
        QCOMPARE(swatch->foreColor(), swatchText[size_t(d)]);
        QVERIFY(swatch->caption().isEmpty());
        // A swatch must not take the focus, or a click on it would draw the keyboard away from the
        // return mode box.
        QCOMPARE(swatch->focusPolicy(), Qt::NoFocus);
        // A single black border around the swatch's colour.
        const QImage face = swatch->grab().toImage();
        QCOMPARE(face.pixelColor(face.width() / 2, face.height() / 2),
                 forms::toQColor(colourOf[size_t(d)]));
        QCOMPARE(face.pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(face.pixelColor(face.width() - 1, face.height() - 1), QColor(Qt::black));
    }

    // The return mode goes with the picker: typed into, closed, loaded again.
    testing::type(p.Text1(), QStringLiteral("7"));
    testing::click(dumo().Command1());
    QVERIFY(!p.loaded());
    // Reading Text1 loads the picker anew, and the "37" left by the typing is gone.
    QCOMPARE(p.Text1()->text(), QString());
}

void TestCalculator::swatchHandsOverItsColour_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("digit");
    QTest::addColumn<int>("colour");
    for (int k = 0; k < 5; ++k)
        for (int d : bandPickers()[size_t(k)].digits)
            QTest::addRow("%s swatch %d", bandPickers()[size_t(k)].name, d)
                << k << d << int(colourOf[size_t(d)]);
}

void TestCalculator::swatchHandsOverItsColour()
{
    QFETCH(int, k);
    QFETCH(int, digit);
    QFETCH(int, colour);
    ProgramFixture fx;
    fx.start();
    enter();

    clickBand(k);
    // The name is read before the click, since the click closes the picker and asking for its
    // label later would load it again.
    QCOMPARE(pickerOf(k).Label1(digit)->accessibleName(), QLatin1String(nameOf[size_t(digit)]));
    testing::click(pickerOf(k).Label1(digit));

    QVERIFY(loadedPickers().isEmpty());
    QCOMPARE(activeWindow(), &dumo());
    QCOMPARE(mailbox(), Colour(colour));
    QVERIFY(!forms::isSystemColour(mailbox())); // black too is a plain colour
    QList<int> expected(5, unpainted);
    expected[k] = colour;
    QCOMPARE(bandColours(), expected);
    // The painted band is named by its colour for a screen reader, the others not.
    for (int j = 0; j < 5; ++j)
        QCOMPARE(dumo().Label1(j)->accessibleName(),
                 j == k ? QLatin1String(nameOf[size_t(digit)]) : QString());
    QCOMPARE(dumo().Text1()->text(), QStringLiteral("Text1"));
    QCOMPARE(flags(dumo().chosen), only({k}));
}

// What a swatch click does for the number in Text1: 3 hands over the colour and closes the picker,
// 1 and 2 close it without handing over, and the other numbers tried do nothing.
enum class Mode { Picks, Nothing, Closes };

void TestCalculator::returnMode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed"); // typed after rubbing out the "3"; else set whole
    QTest::addColumn<int>("mode");
    const int picks = int(Mode::Picks), nothing = int(Mode::Nothing), closes = int(Mode::Closes);

    QTest::newRow("3 as written") << "3" << false << picks;
    QTest::newRow("3 typed") << "3" << true << picks;
    QTest::newRow("blank before") << " 3" << true << picks;
    QTest::newRow("blank after") << "3 " << true << picks;
    QTest::newRow("leading zero") << "03" << true << picks;
    QTest::newRow("3.0") << "3.0" << true << picks;
    // The number is read from the start of the text and ends at the first character that cannot
    // belong to it: "3,5" and "3a" both give 3.
    QTest::newRow("comma ends the number") << "3,5" << true << picks;
    QTest::newRow("letter after") << "3a" << true << picks;
    QTest::newRow("5000 zeros then 3")
        << QString(4999, QLatin1Char('0')) + QLatin1Char('3') << false << picks;

    QTest::newRow("empty") << "" << true << nothing;
    QTest::newRow("0") << "0" << true << nothing;
    QTest::newRow("13") << "13" << true << nothing;
    // The blank is skipped, not taken as the end: "1 3" reads as 13 and does nothing. Read as 1 it
    // would close the picker, as the row for mode 1 does.
    QTest::newRow("1 blank 3") << "1 3" << true << nothing;
    QTest::newRow("31") << "31" << true << nothing;
    QTest::newRow("minus 3") << "-3" << true << nothing;
    QTest::newRow("letter before") << "a3" << true << nothing;
    // The text starts with 3, but the exponent belongs to the number and carries it far out of
    // range, so it must not pass for 3.
    QTest::newRow("huge exponent") << "3e999999" << true << nothing;
    QString noise;
    // Gives the characters from '!' to 'z', all 90 of them before any repeats, as 37 and 90 have
    // no common factor. The text begins "!Fk6", so no number stands at its start.
    for (int i = 0; i < 5000; ++i)
        noise += QChar(u'!' + (i * 37) % 90);
    QTest::newRow("5000 characters of noise") << noise << false << nothing;

    QTest::newRow("mode 1") << "1" << true << closes;
    QTest::newRow("mode 2") << "2" << false << closes;
}

void TestCalculator::returnMode()
{
    QFETCH(QString, text);
    QFETCH(bool, typed);
    QFETCH(int, mode);
    ProgramFixture fx;
    fx.start();
    enter();
    clickBand(2);
    Picker& p = calculator::rang5();
    if (typed) {
        // The click on band 2 left "3" in the box with the caret behind it, so one Backspace
        // empties it.
        testing::key(p.Text1(), Qt::Key_Backspace);
        testing::type(p.Text1(), text);
    } else {
        p.Text1()->setText(text);
    }
    QCOMPARE(p.Text1()->text(), text);

    testing::click(p.Label1(yellow));

    switch (Mode(mode)) {
    case Mode::Picks:
        QVERIFY(!p.loaded());
        QCOMPARE(activeWindow(), &dumo());
        QCOMPARE(mailbox(), colourOf[yellow]);
        QCOMPARE(band(2), colourOf[yellow]);
        break;
    case Mode::Nothing:
        QVERIFY(p.loaded());
        QVERIFY(p.form()->isVisible());
        QCOMPARE(activeWindow(), &p);
        QCOMPARE(p.Text1()->text(), text);
        QCOMPARE(mailbox(), mailboxStart);
        QCOMPARE(band(2), unpainted);
        break;
    case Mode::Closes:
        QVERIFY(!p.loaded());
        QCOMPARE(mailbox(), mailboxStart);
        // Not even the start colour is on band 2, so this way of closing did not bring the
        // painting that a return to the calculator brings.
        QCOMPARE(band(2), unpainted);
        break;
    }
    QCOMPARE(flags(dumo().chosen), only({2}));
    QVERIFY(!fx.ended());
}

void TestCalculator::keysInPickerDoNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("Tab") << int(Qt::Key_Tab);
}

void TestCalculator::keysInPickerDoNothing()
{
    QFETCH(int, key);
    ProgramFixture fx;
    fx.start();
    enter();
    clickBand(4);
    Picker& p = calculator::rang7();

    testing::key(p, Qt::Key(key));

    QVERIFY(p.loaded());
    QVERIFY(p.form()->isVisible());
    QCOMPARE(activeWindow(), &p);
    QCOMPARE(testing::focusIn(p), p.Text1());
    QCOMPARE(p.Text1()->text(), QStringLiteral("3"));
    QCOMPARE(bandColours(), QList<int>(5, unpainted));
    QCOMPARE(mailbox(), mailboxStart);
    QVERIFY(dumo().loaded());
    QVERIFY(fx.host.messages.isEmpty());

    testing::click(p.Label1(yellow));
    QCOMPARE(band(4), colourOf[yellow]);
}

// ---- Results

void TestCalculator::workedResults_data()
{
    QTest::addColumn<QList<int>>("digits");
    QTest::addColumn<QString>("line2");
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("line3");
    const QString v250 = QStringLiteral(" 250 VOLT - DC ");

    // The decoding itself is tried row by row in tst_bands; these go through
    // real picks: the nanofarad branch, a result below 10000 with a colour
    // carried through the mailbox, and bands clicked with nothing picked.
    QTest::newRow("47000")
        << QList<int>{yellow, violet, orange, white, red}
        << "47000 (+/-10%) P.F = 47 N.F" << 8.5 << v250;
    // 09 x 1000 = 9000 stays below 10000, so the nanofarad part is missing and the font keeps its
    // 9.75 points.
    QTest::newRow("9000, black first digit")
        << QList<int>{black, white, orange, white, red} << "9000 (+/-10%) P.F" << 9.75 << v250;
    // Each band is clicked, so all count as chosen, but they end up with the mailbox's start
    // colour, which decodes to nothing.
    QTest::newRow("no colour picked")
        << QList<int>{none, none, none, none, none} << "0 () P.F" << 9.75 << QString();
}

void TestCalculator::workedResults()
{
    QFETCH(QList<int>, digits);
    QFETCH(QString, line2);
    QFETCH(double, points);
    QFETCH(QString, line3);
    ProgramFixture fx;
    fx.start();
    enter();
    paintBands(digits);
    // Confirms the painting before the result is judged. Bands without a digit are left out, since
    // moving from band to band paints them with the mailbox's colour.
    for (int k = 0; k < 5; ++k)
        if (digits[k] != none)
            QCOMPARE(band(k), colourOf[size_t(digits[k])]);

    showResult();

    QVERIFY(fx.host.messages.isEmpty());
    forms::Label* label2 = dumo().Label2();
    forms::Label* label3 = dumo().Label3();
    QCOMPARE(label2->caption(), line2);
    QCOMPARE(label2->font().pointSizeF(), points);
    QCOMPARE(label2->font().family(), QStringLiteral("Tahoma"));
    QVERIFY(label2->font().bold());
    QCOMPARE(label3->caption(), line3);
    QCOMPARE(label3->font().pointSizeF(), 9.75);

    // The lines fit their text and keep their designed centre and top.
    const std::tuple<forms::Label*, double, int> lines[] = {{label2, 172.5, 176},
                                                            {label3, 170.5, 208}};
    for (const auto& [label, centre, top] : lines) {
        const QRect g = label->geometry();
        QVERIFY2(near(g.x() + g.width() / 2.0, centre),
                 qPrintable(QStringLiteral("centre %1").arg(g.x() + g.width() / 2.0)));
        QCOMPARE(g.y(), top);
        QVERIFY(g.width() >= QFontMetrics(label->font()).horizontalAdvance(label->caption()));
    }
}

void TestCalculator::incompleteBands_data()
{
    QTest::addColumn<int>("missing"); // -1: no band chosen at all
    QTest::newRow("no band chosen") << -1;
    for (int k = 0; k < 5; ++k)
        QTest::addRow("band %d not chosen", k) << k;
}

void TestCalculator::incompleteBands()
{
    QFETCH(int, missing);
    ProgramFixture fx;
    fx.start();
    enter();
    const QList<int> digits = {yellow, violet, orange, white, red};
    // With missing at -1 the loop does not run, so no band is chosen. Otherwise four bands are
    // picked and only the chosen flag of the missing one is unset.
    for (int k = 0; k < 5 && missing >= 0; ++k)
        if (k != missing)
            pick(k, digits[k]);
    const QList<int> colours = bandColours();
    const QList<bool> chosen = flags(dumo().chosen);
    const QList<bool> active = flags(dumo().active);

    showResult();
    // The second click gets the same box again, so the first one has not marked anything as
    // chosen.
    showResult();

    QCOMPARE(fx.host.messages, (QStringList{pleaseSelect, pleaseSelect}));
    QCOMPARE(fx.host.captions, (QStringList{"Tolvaria", "Tolvaria"}));
    QVERIFY(dumo().Label2()->caption().isEmpty());
    QVERIFY(dumo().Label3()->caption().isEmpty());
    QCOMPARE(dumo().Label2()->font().pointSizeF(), 9.75);
    QCOMPARE(bandColours(), colours);
    QCOMPARE(flags(dumo().chosen), chosen);
    QCOMPARE(flags(dumo().active), active);
    QVERIFY(loadedPickers().isEmpty());
    QCOMPARE(activeWindow(), &dumo());

    // The band that was missing is all it takes.
    if (missing >= 0) {
        pick(missing, digits[missing]);
        showResult();
        QCOMPARE(fx.host.messages.size(), 2);
        QCOMPARE(dumo().Label2()->caption(), QStringLiteral("47000 (+/-10%) P.F = 47 N.F"));
    }
}

void TestCalculator::smallFontStays()
{
    ProgramFixture fx;
    fx.start();
    enter();
    paintBands({yellow, violet, orange, white, red});
    showResult();
    QCOMPARE(dumo().Label2()->font().pointSizeF(), 8.5);

    // Black onto the first digit through the mailbox: 07 x 1000.
    pick(3, black);
    // Band 0 becomes the active band, and going back paints it with the black that the pick for
    // band 3 left in the mailbox.
    clickBand(0);
    backToCalculator();
    QCOMPARE(band(0), colourOf[black]);
    showResult();

    // Band 3 carried the black and was not repainted, so the tolerance is now 20% instead of 10%.
    QCOMPARE(dumo().Label2()->caption(), QStringLiteral("7000 (+/-20%) P.F"));
    // The font is not set back for a value below 10000; reentry shows that 9.75 returns when the
    // calculator is loaded anew.
    QCOMPARE(dumo().Label2()->font().pointSizeF(), 8.5);
    QCOMPARE(dumo().Label3()->caption(), QStringLiteral(" 250 VOLT - DC "));
    const QRect g = dumo().Label2()->geometry();
    QVERIFY(near(g.x() + g.width() / 2.0, 172.5));
}

// ---- Faults

void TestCalculator::pictureFaults_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fault");
    for (const char* file : {"namayesh.bmp", "khoroj.bmp"})
        for (Fault f : {Fault::Missing, Fault::Empty, Fault::Truncated, Fault::NotAPicture,
                        Fault::Directory})
            QTest::addRow("%s %s", file, testing::faultName(f))
                << QString::fromLatin1(file) << int(f);
}

void TestCalculator::pictureFaults()
{
    QFETCH(QString, file);
    QFETCH(int, fault);
    ProgramFixture fx;
    fx.start();
    QVERIFY(front::form1().loaded());
    // Spoiled after the start, so the title window comes up as usual and the fault is met when the
    // calculator is entered.
    fx.spoil(file, Fault(fault));
    // Must exist before enter(), as it records shows only while it lives. It can tell a window
    // that never appeared from one that came up and was closed again, which loaded() cannot.
    testing::ShowWatcher watch;

    enter();

    QCOMPARE(fx.host.fatalReports.size(), 1);
    const QString path = QDir::toNativeSeparators(fx.path(file));
    QVERIFY2(fx.host.fatalReports.first().contains(path), qPrintable(fx.host.fatalReports.first()));
    QCOMPARE(fx.host.fatalCaptions, QStringList{"Tolvaria"});
    // A failed load ends the program once, with status 1, and takes the title window down as well.
    QCOMPARE(fx.host.ends, QList<int>{1});
    QVERIFY(fx.ended());
    QCOMPARE(Program::get().exitStatus(), 1);
    QVERIFY(fx.host.messages.isEmpty());
    QVERIFY(!watch.shown.contains("dumo"));
    QVERIFY(!dumo().loaded());
    QVERIFY(!front::form1().loaded());
}

void TestCalculator::firstFaceFailsFirst()
{
    ProgramFixture fx;
    fx.start();
    fx.spoil(QStringLiteral("namayesh.bmp"), Fault::Missing);
    fx.spoil(QStringLiteral("khoroj.bmp"), Fault::NotAPicture);

    // Both pictures are spoiled, but loading stops at namayesh.bmp, the first one read, so
    // khoroj.bmp is not reported and the program ends once.
    enter();

    QCOMPARE(fx.host.fatalReports.size(), 1);
    const QString report = fx.host.fatalReports.first();
    QVERIFY(report.contains(QDir::toNativeSeparators(fx.path("namayesh.bmp"))));
    QVERIFY(!report.contains(QStringLiteral("khoroj.bmp")));
    QCOMPARE(fx.host.ends, QList<int>{1});
}

QTEST_MAIN(TestCalculator)
#include "tst_calculator.moc"
