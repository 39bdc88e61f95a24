// The title window and the about window, driven through their widgets and
// keys with the whole program running offscreen.

#include "testhost.h"

#include "calculator/dumo.h"
#include "calculator/pickers.h"
#include "forms/colour.h"
#include "forms/controls.h"
#include "forms/host.h"
#include "forms/program.h"
#include "forms/window.h"
#include "front/form1.h"
#include "front/moa1.h"
#include "front/start.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <random>
#include <vector>

using calculator::dumo;
using forms::Colour;
using forms::FormWidget;
using forms::Program;
using front::form1;
using front::moa1;
using testing::Fault;
using testing::ProgramFixture;
using testing::ShowWatcher;

// Lets a Fault travel through the columns of the test data. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(testing::Fault)

namespace {

// The order in which the title window reads them. picturesReadInOrder_data() cuts its rows out of
// this list by position, so the order matters.
const QStringList titlePictures = {"darbareh.bmp", "vorod.bmp", "khoroj.bmp", "sher.bmp"};
const QList<Fault> allFaults = {Fault::Missing, Fault::Empty, Fault::Truncated,
                                Fault::NotAPicture, Fault::Directory};

constexpr Colour buttonTextColour = Colour(0x80000012u); // system colour 18

// Ways of leaving the title window and coming back to it.
const QStringList routes = {"calculator exit button", "calculator close box",
                            "about window Esc"};

QSize fileSize(const QString& path)
{
    // Asks the file itself, apart from what the program has loaded.
    return QImageReader(path).size();
}

void writePicture(const QString& path, QSize size, QColor colour)
{
    QFile::remove(path);
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // A failed QVERIFY leaves this helper only; the calling test is marked as failed but runs on.
    QVERIFY(image.save(path, "BMP"));
}

QColor background()
{
    // The palette entry behind forms::highlightText, which the labels and buttons use as their
    // back colour.
    return QApplication::palette().color(QPalette::HighlightedText);
}

QWidget* titleControl(const QString& name)
{
    front::Form1& f = form1();
    if (name == "Image1") return f.Image1();
    if (name == "Label1") return f.Label1();
    if (name == "Label2") return f.Label2();
    if (name == "Command1") return f.Command1();
    if (name == "Command2") return f.Command2();
    if (name == "Command3") return f.Command3();
    qFatal("no control %s", qPrintable(name));
}

// What the title window shows of a picture file: the button faces as they
// are, the banner stretched to its box.
QPixmap titlePicture(const QString& file)
{
    front::Form1& f = form1();
    if (file == "darbareh.bmp") return f.Command1()->picture();
    if (file == "vorod.bmp") return f.Command2()->picture();
    if (file == "khoroj.bmp") return f.Command3()->picture();
    // This is the banner as stretched, so its size is that of the box; titlePictureSize() asks for
    // the size of the picture instead.
    return f.Image1()->shown();
}

// The size of the picture the title window read for a file.
QSize titlePictureSize(const QString& file)
{
    // The stretched banner is 297 by 49 for any file and would not show that another picture was
    // read.
    if (file == "sher.bmp")
        return form1().Image1()->pictureSize();
    return titlePicture(file).size();
}

// Leaves the title window by the button the route needs. Both calculator routes start with the
// same one and differ in comeBack().
void goAway(const QString& route)
{
    if (route.startsWith("calculator"))
        testing::click(form1().Command2());
    else
        testing::click(form1().Command1());
}

// Must get the route that goAway() got, since it acts on the window opened there.
void comeBack(const QString& route)
{
    if (route == "calculator exit button")
        testing::click(dumo().Command1());
    else if (route == "calculator close box")
        testing::closeBox(dumo());
    else
        testing::key(moa1(), Qt::Key_Escape);
}

bool visible(forms::Window& w)
{
    // The form is asked only when the window is loaded.
    return w.loaded() && w.form()->isVisible();
}

bool anyProgramWindowVisible()
{
    // Goes through Qt's own list of top-level widgets, so a form that the program has lost track
    // of would be found too.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<FormWidget*>(w) && w->isVisible())
            return true;
    return false;
}

Colour colourOf(float r, float g, float b)
{
    // Red is the lowest byte. Draws of 0.5, 0.25 and 0.75 give 128 + 256 * 64 + 65536 * 191 =
    // 12533888. The rounding comes from the program's own component(), which has a test of its
    // own.
    return front::component(r) + 256 * front::component(g) + 65536 * front::component(b);
}

// Looks for an exact match. Smoothed edges of letters do not count, so at least one pixel has to
// be fully covered.
bool hasPixel(const QImage& image, QColor colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

// What a tick must leave alone.
QStringList titleSnapshot()
{
    // The text colours are left out on purpose, as they are what a tick changes. Pictures go in by
    // cache key, which differs once a pixmap has been replaced, even by one that looks the same.
    front::Form1& f = form1();
    QStringList s;
    s << f.form()->windowTitle() << QString::number(f.form()->width())
      << QString::number(f.form()->height());
    for (forms::Label* l : {f.Label1(), f.Label2()})
        s << l->caption() << l->font().toString() << QString::number(l->backColor())
          << QString::number(l->geometry().x()) << QString::number(l->geometry().y())
          << QString::number(l->width()) << QString::number(l->height());
    for (forms::CommandButton* b : {f.Command1(), f.Command2(), f.Command3()})
        s << QString::number(b->picture().cacheKey()) << QString::number(b->x())
          << QString::number(b->y()) << QString::number(b->backColor());
    s << QString::number(f.Image1()->shown().cacheKey())
      << QString::number(f.Image1()->width()) << QString::number(f.Timer1()->interval());
    return s;
}

// The draws of a generator that is never seeded: the default-seeded
// std::mt19937, whose outputs the standard fixes, cut to 24 bits each.
std::vector<float> unseededDraws(size_t n)
{
    std::mt19937 engine;
    std::vector<float> draws(n);
    // 24 bits fit a float exactly, so nothing is rounded and the largest draw, (2^24 - 1) / 2^24,
    // stays below 1.
    for (float& d : draws)
        d = std::ldexp(float(engine() >> 8), -24);
    return draws;
}

// The colours of the last tick against draws n-6 .. n-1 of the sequence.
void checkLastTick(const std::vector<float>& seq, int n)
{
    // n is the number of draws taken so far. As a failure returns from this helper only, callers
    // ask currentTestFailed() before they go on.
    QVERIFY(n >= 6);
    QVERIFY(size_t(n) <= seq.size());
    const auto at = [&](int i) { return seq[size_t(i)]; };
    // With n = 12 the address in Label1 has draws 6, 7 and 8 and the one in Label2 draws 9, 10 and
    // 11.
    QCOMPARE(form1().Label1()->foreColor(), colourOf(at(n - 6), at(n - 5), at(n - 4)));
    QCOMPARE(form1().Label2()->foreColor(), colourOf(at(n - 3), at(n - 2), at(n - 1)));
}

} // namespace

// Each test sets up a program of its own in a ProgramFixture. Files are spoiled before the step
// that reads them, which for the title pictures at the start means before start(). The host
// records ends, fatal reports, message boxes and draws, and most checks look there as well as at
// the windows.
class TestTitle : public QObject {
    Q_OBJECT
private slots:
    // The window as designed
    void titleWindow();
    void controls_data();
    void controls();
    void contactLabels_data();
    void contactLabels();
    void titlePicturesFromFolder_data();
    void titlePicturesFromFolder();
    void focusAndTabOrder();

    // Keyboard, buttons, ending
    void titleKeys_data();
    void titleKeys();
    void escapeEndsWithPickerOpen_data();
    void escapeEndsWithPickerOpen();
    void titleCloseBox_data();
    void titleCloseBox();
    void clicksChangeNothing_data();
    void clicksChangeNothing();
    void eachReturnReadsPicturesAgain_data();
    void eachReturnReadsPicturesAgain();
    void picturesReadInOrder_data();
    void picturesReadInOrder();

    // Colour cycling
    void component_data();
    void component();
    void scriptedTick();
    void sixDrawsPerTick();
    void noDrawsWhileAway_data();
    void noDrawsWhileAway();
    void sequenceCarriesAcrossVisits();
    void generator();
    void tickChangesOnlyTextColours();

    // About window
    void aboutWindow();
    void aboutPicture_data();
    void aboutPicture();
    void aboutKeys_data();
    void aboutKeys();
    void aboutIgnoresMouse_data();
    void aboutIgnoresMouse();
    void aboutCloseCommandEnds();

    // Faults
    void startUpFaults_data();
    void startUpFaults();
    void aboutPictureFaults_data();
    void aboutPictureFaults();
    void pictureGoneOnTheWayBack_data();
    void pictureGoneOnTheWayBack();
};

// ---- The window as designed

void TestTitle::titleWindow()
{
    ProgramFixture fx;
    fx.start();
    QVERIFY(visible(form1()));
    FormWidget* f = form1().form();
    QCOMPARE(f->windowTitle(), QStringLiteral("Velmora"));
    QCOMPARE(f->size(), QSize(312, 206));
    // Equal smallest and largest sizes keep the user from resizing the window.
    QCOMPARE(f->minimumSize(), QSize(312, 206));
    QCOMPARE(f->maximumSize(), QSize(312, 206));
    const Qt::WindowFlags flags = f->windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window); // a taskbar entry, not a tool window
    QVERIFY(!(flags & Qt::FramelessWindowHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // Without this attribute the icon could be the application's, which windowIcon() falls back
    // on.
    QVERIFY(f->testAttribute(Qt::WA_SetWindowIcon));
    QVERIFY(!f->windowIcon().isNull());
    // An icon made from an unreadable file is not null but offers no sizes, so the check above is
    // not enough by itself.
    QVERIFY(!f->windowIcon().availableSizes().isEmpty());
    // Between the banner and the first label the window's own background shows.
    QCOMPARE(f->grab().toImage().pixelColor(150, 68), background());
    QCOMPARE(f->cancelButton(), form1().Command3());
    // Return therefore acts on the focused button alone, which the rows of titleKeys_data() rely
    // on.
    QCOMPARE(f->defaultButton(), nullptr);
    QCOMPARE(form1().Timer1()->interval(), 200);
    QVERIFY(form1().Timer1()->isActive());
}

void TestTitle::controls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("takesFocus");
    QTest::addColumn<QString>("reads"); // what a screen reader reads
    QTest::newRow("banner") << "Image1" << QRect(8, 8, 297, 49) << false
                            << "Velmora Capacitor Colour Code";
    QTest::newRow("web address") << "Label2" << QRect(8, 80, 297, 25) << false
                                 << "www.velmora.example";
    QTest::newRow("e-mail address") << "Label1" << QRect(8, 112, 297, 25) << false
                                    << "info@velmora.example";
    QTest::newRow("enter") << "Command2" << QRect(16, 168, 73, 25) << true << "Enter";
    QTest::newRow("about") << "Command1" << QRect(96, 168, 73, 25) << true << "About";
    QTest::newRow("exit") << "Command3" << QRect(224, 168, 73, 25) << true << "Exit";
}

void TestTitle::controls()
{
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    QFETCH(bool, takesFocus);
    QFETCH(QString, reads);
    ProgramFixture fx;
    fx.start();
    QWidget* w = titleControl(control);
    QCOMPARE(w->geometry(), geometry);
    // The buttons show pictures and, as checked below, have no text, so their names for a screen
    // reader must have been set separately.
    QCOMPARE(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name), reads);
    QVERIFY(w->isVisible());
    // Buttons can be reached with Tab; the labels and the banner must not be, or the tab order
    // would grow.
    QCOMPARE(bool(w->focusPolicy() & Qt::TabFocus), takesFocus);
    // Null for the labels and the banner, which skip this part.
    if (auto* b = qobject_cast<forms::CommandButton*>(w)) {
        QVERIFY(b->text().isEmpty());
        QCOMPARE(b->backColor(), forms::highlightText);
        QVERIFY(form1().form()->defaultButton() != b);
    }
}

void TestTitle::contactLabels_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("pattern");
    // Both patterns are anchored at each end, because match() would otherwise accept an address
    // inside a longer text.
    QTest::newRow("e-mail address") << "Label1" << R"(^[\w.+-]+@[\w-]+(\.[\w-]+)+$)";
    QTest::newRow("web address") << "Label2" << R"(^(https?://|www\.)[\w-]+(\.[\w-]+)+/?$)";
}

void TestTitle::contactLabels()
{
    QFETCH(QString, control);
    QFETCH(QString, pattern);
    ProgramFixture fx;
    fx.start();
    // The design colours checked below last until the first tick, 200 ms after the timer starts.
    QCOMPARE(fx.host.drawsTaken, 0); // before the first tick
    auto* l = static_cast<forms::Label*>(titleControl(control));
    QVERIFY2(QRegularExpression(pattern).match(l->caption()).hasMatch(), qPrintable(l->caption()));
    QCOMPARE(l->font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(l->font().pointSizeF(), 18.0);
    QVERIFY(l->font().bold());
    QVERIFY(l->font().italic());
    QCOMPARE(l->foreColor(), buttonTextColour);
    QCOMPARE(l->backColor(), forms::highlightText);

    // On screen: the text in button-text colour, centred on the background.
    const QImage image = l->grab().toImage();
    QCOMPARE(image.pixelColor(0, 0), background());
    // The colour property may be right while the painting is not, so the drawn text is looked at
    // as well.
    QVERIFY(hasPixel(image, QApplication::palette().color(QPalette::ButtonText)));
    // Start values beyond the opposite edges: an empty label leaves right at -1 and fails the
    // check after the loop.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background()) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    QVERIFY(right >= 0);
    // In a label 297 wide with text in columns 60 to 235 the margins are 60 and 297 - 1 - 235 =
    // 61. The few pixels allowed below make up for slanted letters, which do not fill their cells
    // evenly.
    const int leftMargin = left, rightMargin = image.width() - 1 - right;
    QVERIFY(leftMargin > 10); // there is room either side, so a left-aligned text would show
    QVERIFY2(qAbs(leftMargin - rightMargin) <= 3,
             qPrintable(QStringLiteral("margins %1 and %2").arg(leftMargin).arg(rightMargin)));
}

void TestTitle::titlePicturesFromFolder_data()
{
    QTest::addColumn<QString>("file");
    for (const QString& file : titlePictures)
        QTest::newRow(qPrintable(file)) << file;
}

void TestTitle::titlePicturesFromFolder()
{
    QFETCH(QString, file);
    ProgramFixture fx;
    fx.start();
    const QPixmap picture = titlePicture(file);
    QVERIFY(!picture.isNull());
    // The size is compared with the file's own, before any stretching.
    QCOMPARE(titlePictureSize(file), fileSize(fx.path(file)));
    QImage expected(fx.path(file));
    QCOMPARE(form1().Image1()->size(), QSize(297, 49));
    // Has to use the same scaling mode as the window, as the result is compared pixel by pixel.
    if (file == "sher.bmp") // the banner is stretched to its box
        expected = expected.scaled(297, 49, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Both sides are brought to one format first, because images of different formats do not
    // compare as equal.
    QCOMPARE(picture.toImage().convertToFormat(QImage::Format_RGB32),
             expected.convertToFormat(QImage::Format_RGB32));
}

void TestTitle::focusAndTabOrder()
{
    ProgramFixture fx;
    fx.start();
    front::Form1& f = form1();
    // The focus starts on the about button, though the enter button stands to its left: on screen
    // the order is Command2, Command1, Command3, with Tab it is Command1, Command2, Command3.
    QCOMPARE(testing::focusIn(f), f.Command1());
    // The third step comes back to the start, so the three buttons form a ring.
    const QList<QWidget*> forward = {f.Command2(), f.Command3(), f.Command1()};
    for (QWidget* next : forward) {
        testing::key(f, Qt::Key_Tab);
        QCOMPARE(testing::focusIn(f), next);
    }
    const QList<QWidget*> backward = {f.Command3(), f.Command2(), f.Command1()};
    for (QWidget* next : backward) {
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift held.
        testing::key(f, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(testing::focusIn(f), next);
    }
    QVERIFY(fx.host.ends.isEmpty());
}

// ---- Keyboard, buttons, ending

void TestTitle::titleKeys_data()
{
    QTest::addColumn<int>("tabs"); // below zero: Shift+Tab
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("outcome");
    // The outcomes follow from the tab order about, enter, exit. No tab presses about, one tab the
    // calculator, two the end, and three are back at about.
    QTest::newRow("enter at once") << 0 << int(Qt::Key_Return) << "about";
    QTest::newRow("keypad enter at once") << 0 << int(Qt::Key_Enter) << "about";
    QTest::newRow("space at once") << 0 << int(Qt::Key_Space) << "about";
    QTest::newRow("tab, enter") << 1 << int(Qt::Key_Return) << "calculator";
    QTest::newRow("tab, space") << 1 << int(Qt::Key_Space) << "calculator";
    QTest::newRow("two tabs, enter") << 2 << int(Qt::Key_Return) << "end";
    QTest::newRow("two tabs, space") << 2 << int(Qt::Key_Space) << "end";
    QTest::newRow("three tabs, enter") << 3 << int(Qt::Key_Return) << "about";
    // Backwards from the about button the exit button comes first, then the enter button.
    QTest::newRow("shift+tab, enter") << -1 << int(Qt::Key_Return) << "end";
    QTest::newRow("two shift+tabs, enter") << -2 << int(Qt::Key_Return) << "calculator";
    // Escape presses the exit button wherever the focus is, as the next two rows confirm.
    QTest::newRow("esc at once") << 0 << int(Qt::Key_Escape) << "end";
    QTest::newRow("esc on the enter button") << 1 << int(Qt::Key_Escape) << "end";
    QTest::newRow("esc on the exit button") << 2 << int(Qt::Key_Escape) << "end";
}

void TestTitle::titleKeys()
{
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(QString, outcome);
    ProgramFixture fx;
    fx.start();
    // The sign of tabs gives the direction and its size the number of presses; -2 presses
    // Shift+Tab twice.
    for (int i = 0; i < qAbs(tabs); ++i)
        testing::key(form1(), tabs > 0 ? Qt::Key_Tab : Qt::Key_Backtab,
                tabs > 0 ? Qt::NoModifier : Qt::ShiftModifier);
    testing::key(form1(), Qt::Key(key));
    QVERIFY(fx.host.fatalReports.isEmpty());

    if (outcome == "about") {
        QVERIFY(visible(moa1()));
        QVERIFY(!form1().loaded());
        QVERIFY(!dumo().loaded());
        // The new window must also be the active one, or the next key would not reach it.
        QCOMPARE(Program::get().activeWindow(), &moa1());
        QVERIFY(fx.host.ends.isEmpty());
    } else if (outcome == "calculator") {
        QVERIFY(visible(dumo()));
        QVERIFY(!form1().loaded());
        QVERIFY(!moa1().loaded());
        QCOMPARE(Program::get().activeWindow(), &dumo());
        QVERIFY(fx.host.ends.isEmpty()); // for a moment no window was loaded
    } else {
        QCOMPARE(fx.host.ends, QList<int>({0}));
        QVERIFY(form1().loaded()); // ended at once, nothing unloaded
        QVERIFY(!moa1().loaded());
        QVERIFY(!dumo().loaded());
        const int taken = fx.host.drawsTaken;
        // Longer than the timer's 200 ms, so a timer still running would have drawn again.
        QTest::qWait(250); // no tick after the end
        QCOMPARE(fx.host.drawsTaken, taken);
        QCOMPARE(fx.host.ends, QList<int>({0}));
    }
}

void TestTitle::escapeEndsWithPickerOpen_data()
{
    QTest::addColumn<bool>("pick");
    // The rows leave different windows open at the end: title and picker, or title and calculator.
    QTest::newRow("picker left open") << false;
    QTest::newRow("calculator shown again by a pick") << true;
}

void TestTitle::escapeEndsWithPickerOpen()
{
    QFETCH(bool, pick);
    ProgramFixture fx;
    fx.start();
    testing::click(form1().Command2());
    QVERIFY(visible(dumo()));
    testing::click(dumo().Label1(0));
    // A click on a band opens its picker, which stays when the calculator is closed by its close
    // box. That is how a picker and the title window come to be open together.
    calculator::Picker& picker = calculator::pickerOfBand(0);
    QVERIFY(visible(picker));
    testing::closeBox(dumo()); // its unload handler shows the title window
    QVERIFY(!dumo().loaded());
    QVERIFY(visible(form1()));
    QVERIFY(visible(picker));
    if (pick) {
        // The pick closes the picker and shows the calculator again, now beside the title window,
        // which nobody has closed.
        testing::click(picker.Label1(2));
        QVERIFY(!picker.loaded());
        QVERIFY(visible(dumo()));
        QVERIFY(visible(form1()));
    }

    testing::key(form1(), Qt::Key_Escape);
    QCOMPARE(fx.host.ends, QList<int>({0}));
    ProgramFixture::pump();
    // Gives a late timer tick or a second report of the end time to arrive; the list must still
    // hold a single 0.
    QTest::qWait(250);
    QCOMPARE(fx.host.ends, QList<int>({0}));
    QVERIFY(fx.host.fatalReports.isEmpty());
    // No unload handler ran: every window is as it was.
    QVERIFY(form1().loaded());
    // Without a pick the picker is still loaded and the calculator is not; with one it is the
    // other way round.
    QCOMPARE(picker.loaded(), !pick);
    QCOMPARE(dumo().loaded(), pick);
}

void TestTitle::titleCloseBox_data()
{
    QTest::addColumn<bool>("pickerOpen");
    QTest::newRow("title window alone") << false;
    QTest::newRow("picker left open") << true;
}

void TestTitle::titleCloseBox()
{
    QFETCH(bool, pickerOpen);
    ProgramFixture fx;
    fx.start();
    // Band 3 shows the tolerance, and its picker offers the swatch for 9 that is clicked at the
    // end.
    calculator::Picker& picker = calculator::pickerOfBand(3);
    if (pickerOpen) {
        testing::click(form1().Command2());
        testing::click(dumo().Label1(3));
        QVERIFY(visible(picker));
        // The calculator's close box rather than its exit button, because the exit button would
        // close the picker too.
        testing::closeBox(dumo());
        QVERIFY(visible(form1()));
    }
    testing::closeBox(form1());
    QVERIFY(!form1().loaded());
    QVERIFY(fx.host.fatalReports.isEmpty());
    if (!pickerOpen) {
        // Closing the last window ends the program with status 0.
        QCOMPARE(fx.host.ends, QList<int>({0}));
        return;
    }
    // With a picker still open the title window closes like any other and the program stays alive.
    QVERIFY(fx.host.ends.isEmpty());
    QVERIFY(visible(picker));
    // The program goes on: the picker still works.
    testing::click(picker.Label1(9));
    QVERIFY(visible(dumo()));
    QVERIFY(fx.host.ends.isEmpty());
}

void TestTitle::clicksChangeNothing_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("banner") << "Image1";
    QTest::newRow("web address") << "Label2";
    QTest::newRow("e-mail address") << "Label1";
}

void TestTitle::clicksChangeNothing()
{
    QFETCH(QString, control);
    ProgramFixture fx;
    fx.start();
    QWidget* w = titleControl(control);
    // The banner has no caption. Its null string makes the last check skip it, and the cast to a
    // label is never made for it.
    const QString caption = control.startsWith("Label")
                                ? static_cast<forms::Label*>(w)->caption()
                                : QString();
    // Clicked twice, so that an effect of a second click would show too.
    testing::click(w);
    testing::click(w);
    QVERIFY(visible(form1()));
    QVERIFY(!moa1().loaded());
    QVERIFY(!dumo().loaded());
    QVERIFY(fx.host.ends.isEmpty());
    QVERIFY(fx.host.messages.isEmpty());
    // Clicking a label must not take the focus away from the about button.
    QCOMPARE(testing::focusIn(form1()), form1().Command1());
    QCOMPARE(w->geometry(), titleControl(control)->geometry());
    if (!caption.isNull())
        QCOMPARE(static_cast<forms::Label*>(w)->caption(), caption);
}

void TestTitle::eachReturnReadsPicturesAgain_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("route");
    // Three ways back times four pictures make twelve rows, each replacing a single file.
    for (const QString& route : routes)
        for (const QString& file : titlePictures)
            QTest::newRow(qPrintable(file + ", " + route)) << file << route;
}

void TestTitle::eachReturnReadsPicturesAgain()
{
    QFETCH(QString, file);
    QFETCH(QString, route);
    ProgramFixture fx;
    fx.start();
    QCOMPARE(titlePictureSize(file), fileSize(fx.path(file)));
    goAway(route);
    // The file may be replaced only now: the test is about the load that follows, not about the
    // pictures read at the start.
    QVERIFY(!form1().loaded());
    const QSize other(31, 17);
    writePicture(fx.path(file), other, Qt::blue);
    // Counted after leaving. The same number further down proves that no tick has come since, so
    // the design colours can still be expected.
    const int taken = fx.host.drawsTaken;
    comeBack(route);

    QVERIFY(fx.host.fatalReports.isEmpty());
    QVERIFY(fx.host.ends.isEmpty());
    QVERIFY(visible(form1()));
    QCOMPARE(titlePictureSize(file), other);
    // The other three must still come from their own files, so a mix-up between pictures would be
    // noticed.
    for (const QString& unchanged : titlePictures)
        if (unchanged != file)
            QCOMPARE(titlePictureSize(unchanged), fileSize(fx.path(unchanged)));
    QCOMPARE(form1().Image1()->size(), QSize(297, 49));
    if (file == "sher.bmp") {
        // Stretched over the whole box, corner to corner.
        const QImage banner = form1().Image1()->grab().toImage();
        QCOMPARE(banner.pixelColor(0, 0), QColor(Qt::blue));
        // Columns run from 0 to 296 and rows from 0 to 48, so this is the last pixel of the box.
        QCOMPARE(banner.pixelColor(296, 48), QColor(Qt::blue));
    }
    // A fresh load: focus on the about button, design colours until a tick.
    QCOMPARE(testing::focusIn(form1()), form1().Command1());
    QCOMPARE(fx.host.drawsTaken, taken);
    QCOMPARE(form1().Label1()->foreColor(), buttonTextColour);
    QCOMPARE(form1().Label2()->foreColor(), buttonTextColour);
    QVERIFY(form1().Timer1()->isActive());
}

void TestTitle::picturesReadInOrder_data()
{
    QTest::addColumn<QStringList>("spoiled");
    QTest::addColumn<QString>("named");
    // Reading stops at the first picture that is missing, so with all four gone the about face is
    // the one reported.
    QTest::newRow("all four") << titlePictures << "darbareh.bmp";
    QTest::newRow("all but the about face") << titlePictures.mid(1) << "vorod.bmp";
    QTest::newRow("exit face and banner") << titlePictures.mid(2) << "khoroj.bmp";
    // Two files that are not neighbours in the order: the enter and exit faces between them are
    // intact and must not be named.
    QTest::newRow("about face and banner") << QStringList{"darbareh.bmp", "sher.bmp"}
                                           << "darbareh.bmp";
    QTest::newRow("enter face and banner") << QStringList{"vorod.bmp", "sher.bmp"} << "vorod.bmp";
}

void TestTitle::picturesReadInOrder()
{
    QFETCH(QStringList, spoiled);
    QFETCH(QString, named);
    ProgramFixture fx;
    // Done before start(), which reads the pictures while it loads the title window.
    for (const QString& file : spoiled)
        fx.spoil(file, Fault::Missing);
    fx.start();
    QCOMPARE(fx.host.fatalReports.size(), 1);
    QVERIFY2(fx.host.fatalReports[0].contains(fx.path(named)), qPrintable(fx.host.fatalReports[0]));
    // A single report must not mention the later files, even though they are missing as well.
    for (const QString& file : spoiled)
        if (file != named)
            QVERIFY(!fx.host.fatalReports[0].contains(file));
    QCOMPARE(fx.host.ends, QList<int>({1}));
}

// ---- Colour cycling

void TestTitle::component_data()
{
    // The value is the draw times 255, rounded to the nearest whole number, with a half going to
    // the even one. 0.25 gives 63.75 and so 64; 0.75 gives 191.25 and so 191.
    QTest::addColumn<float>("draw");
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << 0.0f << 0;
    QTest::newRow("smallest draw") << 0x1p-24f << 0;
    QTest::newRow("quarter") << 0.25f << 64;
    QTest::newRow("just below half") << 0x1.fffffep-2f << 127;
    // 0.5 * 255 = 127.5 is the one exact tie a float below 1 can give, since (k + 0.5) / 255 has
    // no exact binary form for other k. The rows on either side are the neighbouring floats.
    QTest::newRow("half goes to the even 128") << 0.5f << 128;
    QTest::newRow("just above half") << 0x1.000002p-1f << 128;
    QTest::newRow("three quarters") << 0.75f << 191;
    QTest::newRow("largest below one") << 0.99999994f << 255;
    // Floats nearest (k + 0.5) / 255: the exact product lies just off the
    // halfway point, on the side noted, and a product cut back to single
    // precision would land on the halfway point or past it.
    QTest::newRow("nearest 0.5/255, above") << 0x1.010102p-9f << 1;
    QTest::newRow("float below 0.5/255") << 0x1.0100fep-9f << 0;
    QTest::newRow("nearest 1.5/255, above") << 0x1.818182p-8f << 2;
    QTest::newRow("nearest 2.5/255, above") << 0x1.414142p-7f << 3;
    QTest::newRow("nearest 63.5/255, above") << 0x1.fdfdfep-3f << 64;
    QTest::newRow("nearest 126.5/255, above") << 0x1.fbfbfcp-2f << 127;
    QTest::newRow("nearest 128.5/255, below") << 0x1.020202p-1f << 128;
    QTest::newRow("nearest 191.5/255, below") << 0x1.80808p-1f << 191;
    QTest::newRow("nearest 253.5/255, below") << 0x1.fcfcfcp-1f << 253;
    QTest::newRow("nearest 254.5/255, below") << 0x1.fefefep-1f << 254;
    // The float nearest 0.3 is slightly above it. Rounding 76.5 itself to even would give 76, so
    // this row tells the two apart.
    QTest::newRow("0.3 gives 76.500003") << 0.3f << 77;
}

void TestTitle::component()
{
    QFETCH(float, draw);
    QFETCH(int, value);
    QCOMPARE(front::component(draw), value);
}

void TestTitle::scriptedTick()
{
    ProgramFixture fx;
    // The same six draws for every tick, so the check holds however many
    // ticks have come by the time it looks.
    for (int i = 0; i < 50; ++i)
        for (float d : {0.5f, 0.25f, 0.75f, 0.0f, 0.5f, 0.25f})
            fx.host.scripted.push_back(d);
    fx.start();
    QCOMPARE(fx.host.drawsTaken, 0);
    QTRY_VERIFY_WITH_TIMEOUT(fx.host.drawsTaken >= 6, 3000);
    // A tick takes its six draws in one go, so a count that is not a multiple of six would mean a
    // tick of another length.
    QCOMPARE(fx.host.drawsTaken % 6, 0);
    // 0.5, 0.25 and 0.75 become 128, 64 and 191 as red, green and blue of the first label; the
    // second gets 0, 128 and 64 from the other three.
    QCOMPARE(form1().Label1()->foreColor(), 128 + 256 * 64 + 65536 * 191);
    QCOMPARE(form1().Label2()->foreColor(), 0 + 256 * 128 + 65536 * 64);
    // Red is the low byte on screen too.
    QVERIFY(hasPixel(form1().Label1()->grab().toImage(), QColor(128, 64, 191)));
    QVERIFY(hasPixel(form1().Label2()->grab().toImage(), QColor(0, 128, 64)));
}

void TestTitle::sixDrawsPerTick()
{
    ProgramFixture fx;
    fx.start();
    QTimer* timer = form1().Timer1();
    int ticks = 0;
    // Counts the timer's own signals, so the number of ticks does not depend on the number of
    // draws it is compared with.
    QObject::connect(timer, &QTimer::timeout, timer, [&ticks] { ++ticks; });
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 3000);
    QCOMPARE(fx.host.drawsTaken, 6 * ticks);
}

void TestTitle::noDrawsWhileAway_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("calculator") << "calculator exit button";
    QTest::newRow("about window") << "about window Esc";
}

void TestTitle::noDrawsWhileAway()
{
    QFETCH(QString, route);
    ProgramFixture fx;
    fx.start();
    QTRY_VERIFY_WITH_TIMEOUT(fx.host.drawsTaken >= 6, 3000);
    goAway(route);
    // Taken after leaving, because a tick may still come while the click is being handled.
    const int taken = fx.host.drawsTaken;
    // Time for about three ticks, had the timer gone on.
    QTest::qWait(600);
    QCOMPARE(fx.host.drawsTaken, taken);
    comeBack(route);
    QVERIFY(visible(form1()));
    // The timer runs again after the return, and the count goes on from where it stood.
    QTRY_VERIFY_WITH_TIMEOUT(fx.host.drawsTaken > taken, 3000);
    QCOMPARE(fx.host.drawsTaken % 6, 0);
}

void TestTitle::sequenceCarriesAcrossVisits()
{
    // Enough for 500 ticks, or 100 seconds; checkLastTick() fails if the run should ever get
    // further.
    const std::vector<float> seq = unseededDraws(3000);

    ProgramFixture fx;
    fx.start();
    QTRY_VERIFY_WITH_TIMEOUT(fx.host.drawsTaken >= 12, 3000);
    checkLastTick(seq, fx.host.drawsTaken);
    if (QTest::currentTestFailed())
        return;

    for (const QString& route : {QStringLiteral("calculator exit button"),
                                 QStringLiteral("about window Esc")}) {
        goAway(route);
        // The position in the sequence before the second visit. If the generator started afresh
        // with the window, the colours checked after the next tick would belong to draws 0 to 5.
        const int taken = fx.host.drawsTaken;
        QTest::qWait(250);
        comeBack(route);
        QVERIFY(visible(form1()));
        QCOMPARE(fx.host.drawsTaken, taken);
        // The labels are loaded anew with their design colours, while the generator keeps its
        // place.
        QCOMPARE(form1().Label1()->foreColor(), buttonTextColour);
        QCOMPARE(form1().Label2()->foreColor(), buttonTextColour);
        QTRY_VERIFY_WITH_TIMEOUT(fx.host.drawsTaken > taken, 3000);
        checkLastTick(seq, fx.host.drawsTaken);
        if (QTest::currentTestFailed())
            return;
    }
}

// The program never seeds its generator.
void TestTitle::generator()
{
    forms::Random random;
    // Throws away 9999 draws, so that the next one is the 10000th.
    for (int i = 1; i < 10000; ++i)
        random.next();
    // The standard fixes the 10000th output of a default-seeded mt19937.
    // Compared exactly: QCOMPARE would let a neighbouring float pass.
    const float draw = random.next();
    // The output is cut to its upper 24 bits and scaled to lie below 1, as in unseededDraws();
    // here that is about 0.9601.
    QVERIFY2(draw == std::ldexp(float(4123659995u >> 8), -24),
             qPrintable(QString::number(draw, 'g', 9)));

    // The running program's draws, from the first tick on, through the
    // generator of a real run (TestHost hands on to it).
    ProgramFixture fx;
    front::startProgram(); // as fx.start(), but no tick can come before the listener
    QList<std::pair<Colour, Colour>> ticks; // the text colours after each tick
    // Declared after the list it fills, so it is destroyed first and the connection ends while the
    // list still exists.
    QObject listener;
    // Qt calls slots in the order they were connected, so this one, added last, reads the colours
    // the tick has just set.
    QObject::connect(form1().Timer1(), &QTimer::timeout, &listener, [&ticks] {
        ticks.append({form1().Label1()->foreColor(), form1().Label2()->foreColor()});
    });
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 3, 3000);
    QCOMPARE(fx.host.drawsTaken, 6 * int(ticks.size()));
    const std::vector<float> seq = unseededDraws(size_t(fx.host.drawsTaken));
    for (qsizetype t = 0; t < ticks.size(); ++t) {
        // Tick t owns draws 6t to 6t + 5: the third tick, t = 2, has 12 to 14 for the first label
        // and 15 to 17 for the second.
        const auto at = [&](int i) { return seq[size_t(6 * t + i)]; };
        QCOMPARE(ticks[t].first, colourOf(at(0), at(1), at(2)));
        QCOMPARE(ticks[t].second, colourOf(at(3), at(4), at(5)));
    }
}

void TestTitle::tickChangesOnlyTextColours()
{
    ProgramFixture fx;
    fx.start();
    QCOMPARE(fx.host.drawsTaken, 0);
    // Has to be taken before the first tick, which the check above makes sure of.
    const QStringList before = titleSnapshot();
    QTRY_VERIFY_WITH_TIMEOUT(fx.host.drawsTaken >= 6, 3000);
    QCOMPARE(titleSnapshot(), before);
    for (forms::Label* l : {form1().Label1(), form1().Label2()}) {
        QVERIFY(!forms::isSystemColour(l->foreColor()));
        // A system colour has its top bit set; a plain one, made of three bytes, leaves the whole
        // top byte at zero.
        QCOMPARE(quint32(l->foreColor()) & 0xFF000000u, 0u);
    }
    QCOMPARE(testing::focusIn(form1()), form1().Command1());
}

// ---- About window

void TestTitle::aboutWindow()
{
    ProgramFixture fx;
    fx.start();
    testing::click(form1().Command1());
    QVERIFY(visible(moa1()));
    FormWidget* f = moa1().form();
    const Qt::WindowFlags flags = f->windowFlags();
    QVERIFY(flags & Qt::FramelessWindowHint);
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool); // no taskbar entry
    QCOMPARE(f->size(), QSize(595, 585));
    // The about window brings no icon of its own, in contrast to the title window.
    QVERIFY(!f->testAttribute(Qt::WA_SetWindowIcon));

    forms::CommandButton* button = moa1().Command1();
    // The button lies below the window's lower edge, 664 against a height of 585. It cannot be
    // seen or clicked, yet it has the focus and so receives the keys.
    QCOMPARE(button->geometry(), QRect(448, 664, 49, 13));
    QVERIFY(!f->rect().intersects(button->geometry()));
    QCOMPARE(testing::focusIn(moa1()), button);
    QCOMPARE(f->cancelButton(), button);
    QCOMPARE(f->defaultButton(), nullptr);

    // The shipped picture at its own size from the top-left: its last column
    // is cut off and the window's lowest row shows the background.
    const QString file = fx.path("untitled.bmp");
    QCOMPARE(f->picture().size(), fileSize(file));
    const QImage shown = f->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(595, 585));
    const QImage picture = QImage(file).convertToFormat(QImage::Format_RGB32);
    // The first 584 rows, cut to the window's width; the row left over is checked next.
    QCOMPARE(shown.copy(0, 0, 595, 584), picture.copy(0, 0, 595, 584));
    for (int x = 0; x < 595; ++x)
        QCOMPARE(shown.pixelColor(x, 584), background());
}

void TestTitle::aboutPicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QPoint>("outside"); // (-1, -1): the picture covers everything
    // The last pixel of the window is (594, 584), so a picture of 700 by 700 leaves no background
    // to look for.
    QTest::newRow("larger") << QSize(700, 700) << QPoint(594, 584) << QPoint(-1, -1);
    QTest::newRow("smaller") << QSize(100, 100) << QPoint(50, 50) << QPoint(300, 300);
    // (99, 99) is the last pixel of the picture and (100, 100) the first beyond it, so a shift by
    // one or any stretching fails.
    QTest::newRow("edge of a smaller one") << QSize(100, 100) << QPoint(99, 99)
                                           << QPoint(100, 100);
    QTest::newRow("wide and short") << QSize(800, 40) << QPoint(594, 39) << QPoint(594, 40);
    // The picture is cut off at the bottom, and the background begins directly right of its last
    // column, 29.
    QTest::newRow("narrow and tall") << QSize(30, 900) << QPoint(29, 584) << QPoint(30, 0);
}

void TestTitle::aboutPicture()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, inside);
    QFETCH(QPoint, outside);
    ProgramFixture fx;
    fx.start();
    // A first visit with the shipped picture: the new one counts from the next.
    testing::click(form1().Command1());
    testing::key(moa1(), Qt::Key_Escape);
    QVERIFY(!moa1().loaded());
    writePicture(fx.path("untitled.bmp"), size, Qt::red);
    testing::click(form1().Command1());
    QVERIFY(visible(moa1()));
    FormWidget* f = moa1().form();
    // The window keeps its size whatever the picture measures.
    QCOMPARE(f->size(), QSize(595, 585));
    QCOMPARE(f->picture().size(), size);
    const QImage shown = f->grab().toImage();
    QCOMPARE(shown.size(), QSize(595, 585));
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(inside), QColor(Qt::red));
    // The marker (-1, -1) has no pixel to test.
    if (outside.x() >= 0)
        QCOMPARE(shown.pixelColor(outside), background());
}

void TestTitle::aboutKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("esc") << int(Qt::Key_Escape);
    QTest::newRow("enter") << int(Qt::Key_Return);
    QTest::newRow("keypad enter") << int(Qt::Key_Enter);
    QTest::newRow("space") << int(Qt::Key_Space);
}

void TestTitle::aboutKeys()
{
    QFETCH(int, key);
    ProgramFixture fx;
    fx.start();
    testing::click(form1().Command1());
    QVERIFY(visible(moa1()));
    // Escape works through the cancel button, the other keys through the focus on the same unseen
    // button.
    testing::key(moa1(), Qt::Key(key));
    QVERIFY(!moa1().loaded());
    // If one press acted on both windows, Return would have opened the about window again and
    // Escape would have ended the program.
    QVERIFY(visible(form1()));
    QCOMPARE(Program::get().activeWindow(), &form1());
    QCOMPARE(testing::focusIn(form1()), form1().Command1());
    QVERIFY(fx.host.ends.isEmpty());

    // The same key again, now on the title window.
    testing::key(form1(), Qt::Key(key));
    // On the title window Escape presses the exit button, while the other keys press the focused
    // about button and lead back here.
    if (key == Qt::Key_Escape) {
        QCOMPARE(fx.host.ends, QList<int>({0}));
        QVERIFY(!moa1().loaded());
    } else {
        QVERIFY(visible(moa1()));
        QVERIFY(!form1().loaded());
        QVERIFY(fx.host.ends.isEmpty());
    }
}

void TestTitle::aboutIgnoresMouse_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("button");
    QTest::newRow("centre") << QPoint(297, 292) << int(Qt::LeftButton);
    QTest::newRow("top-left corner") << QPoint(0, 0) << int(Qt::LeftButton);
    QTest::newRow("bottom-right corner") << QPoint(594, 584) << int(Qt::LeftButton);
    QTest::newRow("right button") << QPoint(297, 292) << int(Qt::RightButton);
}

void TestTitle::aboutIgnoresMouse()
{
    QFETCH(QPoint, at);
    QFETCH(int, button);
    ProgramFixture fx;
    fx.start();
    testing::click(form1().Command1());
    FormWidget* f = moa1().form();
    // Kept to notice a window that is dragged, as it has no frame of its own.
    const QRect where = f->geometry();
    QTest::mouseClick(f, Qt::MouseButton(button), {}, at);
    // A double click sends events of its own, so the single click before it does not cover this
    // case.
    QTest::mouseDClick(f, Qt::MouseButton(button), {}, at);
    ProgramFixture::pump();
    QVERIFY(visible(moa1()));
    // The same form object: the window was not closed and loaded again in between.
    QCOMPARE(moa1().form(), f);
    QCOMPARE(f->geometry(), where);
    QVERIFY(!form1().loaded());
    QVERIFY(fx.host.ends.isEmpty());
    QCOMPARE(testing::focusIn(moa1()), moa1().Command1());
}

void TestTitle::aboutCloseCommandEnds()
{
    ProgramFixture fx;
    fx.start();
    testing::click(form1().Command1());
    QVERIFY(visible(moa1()));
    // Created once the about window is up, so it records only what is shown from here on.
    ShowWatcher seen;
    testing::closeBox(moa1());
    QVERIFY(!moa1().loaded());
    QVERIFY(!form1().loaded());
    // Closing by the desktop does not go back to the title window as the button does; not even a
    // brief showing is accepted. With no window left the program ends with 0.
    QCOMPARE(seen.shown, QStringList());
    QCOMPARE(fx.host.ends, QList<int>({0}));
    QVERIFY(fx.host.fatalReports.isEmpty());
}

// ---- Faults

void TestTitle::startUpFaults_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Fault>("fault");
    // Four pictures times five kinds of damage make twenty rows.
    for (const QString& file : titlePictures)
        for (Fault fault : allFaults)
            QTest::newRow(qPrintable(file + ", " + testing::faultName(fault))) << file << fault;
}

void TestTitle::startUpFaults()
{
    QFETCH(QString, file);
    QFETCH(Fault, fault);
    ProgramFixture fx;
    // Watches from before the start, so that a window shown for a moment and hidden again is
    // recorded as well.
    ShowWatcher seen;
    fx.spoil(file, fault);
    fx.start();
    QCOMPARE(fx.host.fatalReports.size(), 1);
    QVERIFY2(fx.host.fatalReports[0].contains(fx.path(file)), qPrintable(fx.host.fatalReports[0]));
    for (const QString& other : titlePictures)
        if (other != file)
            QVERIFY(!fx.host.fatalReports[0].contains(other));
    QCOMPARE(fx.host.fatalCaptions, QStringList({"Tolvaria"}));
    // Status 1 marks the end after a fatal report; an ordinary end gives 0.
    QCOMPARE(fx.host.ends, QList<int>({1}));
    QVERIFY(!form1().loaded());
    QCOMPARE(seen.shown, QStringList());
    // Asks Qt directly, beside the program's own record that the title window is not loaded.
    QVERIFY(!anyProgramWindowVisible());
    QVERIFY(fx.host.messages.isEmpty());
}

void TestTitle::aboutPictureFaults_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("afterVisit");
    for (Fault fault : allFaults)
        QTest::newRow(testing::faultName(fault)) << fault << false;
    // An earlier visit has already read the intact picture, so these rows fail if it is kept from
    // one visit to the next.
    QTest::newRow("missing after a visit") << Fault::Missing << true;
    QTest::newRow("not a picture after a visit") << Fault::NotAPicture << true;
}

void TestTitle::aboutPictureFaults()
{
    QFETCH(Fault, fault);
    QFETCH(bool, afterVisit);
    ProgramFixture fx;
    fx.start();
    if (afterVisit) {
        testing::click(form1().Command1());
        testing::key(moa1(), Qt::Key_Escape);
        QVERIFY(visible(form1()));
    }
    // Spoiled after the start, which does not need this file; the click below is the first to read
    // it in its new state.
    fx.spoil("untitled.bmp", fault);
    ShowWatcher seen;
    testing::click(form1().Command1());
    QCOMPARE(fx.host.fatalReports.size(), 1);
    QVERIFY2(fx.host.fatalReports[0].contains(fx.path("untitled.bmp")),
             qPrintable(fx.host.fatalReports[0]));
    QCOMPARE(fx.host.fatalCaptions, QStringList({"Tolvaria"}));
    QCOMPARE(fx.host.ends, QList<int>({1}));
    // The show came before the unload: the title window is still there.
    QVERIFY(visible(form1()));
    QVERIFY(!moa1().loaded());
    QVERIFY(!seen.shown.contains("moa1"));
}

void TestTitle::pictureGoneOnTheWayBack_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("route");
    for (const QString& route : routes)
        for (const QString& file : titlePictures)
            QTest::newRow(qPrintable(file + ", " + route)) << file << route;
}

void TestTitle::pictureGoneOnTheWayBack()
{
    QFETCH(QString, file);
    QFETCH(QString, route);
    ProgramFixture fx;
    fx.start();
    goAway(route);
    // The removal itself is checked, or the test would go on with the picture still in place.
    QVERIFY(QFile::remove(fx.path(file)));
    QTest::qWait(50);
    QVERIFY(fx.host.fatalReports.isEmpty()); // nothing reads it while away
    // Set up after leaving, since the title window's first showing must not be in its record.
    ShowWatcher seen;
    comeBack(route);
    QCOMPARE(fx.host.fatalReports.size(), 1);
    QVERIFY2(fx.host.fatalReports[0].contains(fx.path(file)), qPrintable(fx.host.fatalReports[0]));
    QCOMPARE(fx.host.fatalCaptions, QStringList({"Tolvaria"}));
    QCOMPARE(fx.host.ends, QList<int>({1}));
    // The load fails part of the way, so the title window must be neither loaded nor, for a
    // moment, shown.
    QVERIFY(!form1().loaded());
    QVERIFY(!seen.shown.contains("Form1"));
}

// A class with Q_OBJECT in a .cpp file needs the moc output included below; without it the program
// does not link.
QTEST_MAIN(TestTitle)
#include "tst_title.moc"
