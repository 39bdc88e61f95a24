// The forms layer on its own, with small windows made for the purpose.

#include "testhost.h"

#include "forms/controls.h"
#include "forms/convert.h"
#include "forms/program.h"
#include "forms/window.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QFile>
#include <QPointer>
#include <QTest>

using namespace forms;
using testing::ProgramFixture;

namespace {

// One list shared by the Probe handlers and the test bodies, so a single comparison checks both
// what ran and in which order. Entries have the forms "load P", "unload P", "activate P", "click P
// A" and "click P label 7"; tests add free text of their own between them. It outlives each test,
// so init() empties it.
QStringList journal;

// A window with two buttons (the second the default), a cancel button, a
// label and a text box below the client area. Every handler writes to the
// journal; tests plug extra work in through the std::function members.
class Probe : public Window {
public:
    // Counts loads, as onLoad() adds one each time. A test that sets it to 41, unloads and shows
    // again reads 42, which proves the same Probe object was used.
    int visits = 0; // instance state: outlives unload
    // An empty member means no extra work. Each is tested before the call, because calling an
    // empty std::function throws. Setting one does not load the window, so a test can plug in its
    // work before the first load.
    std::function<void()> onA, onLoadExtra, onUnloadExtra, onActivateExtra;

    // The accessors call load() first, so merely asking for a control loads an unloaded window and
    // writes "load P" to the journal. A test that wants to look at an unloaded window must use
    // loaded() or a QPointer taken earlier.
    CommandButton* A() { load(); return a_; }
    CommandButton* B() { load(); return b_; }
    CommandButton* Cancel() { load(); return cancel_; }
    Label* L() { load(); return label_; }
    TextBox* T() { load(); return text_; }

protected:
    // Builds the controls anew for each load and stores their addresses in the members below. The
    // form is the parent of each control, so the controls are destroyed with it.
    void design(FormWidget& form) override
    {
        // The sizes are in twips, 15 to a pixel: 3000 by 1500 gives the 200 by 100 pixel client
        // area that showLoadsFirstAndOnlyOnce() expects. The caption is the instance name, which
        // the title and accessibility checks rely on.
        form.setDesign({name(), 1500, 1500, 3000, 1500, Border::FixedSingle, true, highlightText});
        a_ = button(form, {150, 150, 750, 375}, "A");
        b_ = button(form, {1050, 150, 750, 375}, "B");
        cancel_ = button(form, {1950, 150, 750, 375}, "Cancel");
        label_ = new Label(&form, 7);
        place(label_, {150, 900, 1500, 300});
        // The label is its own context object, so the connection ends with it. The signal carries
        // the index given to the constructor, hence "label 7" in the expected journals.
        QObject::connect(label_, &Label::clicked, label_, handler([this](int i) {
            journal << QStringLiteral("click %1 label %2").arg(name()).arg(i);
        }));
        text_ = new TextBox(&form);
        place(text_, {150, 2400, 900, 285}); // below the 1500-twip client area
        form.setDefaultButton(b_);
        form.setCancelButton(cancel_);
        // The focus tests depend on this order: A gets the focus at load, and two Tabs from A
        // reach the text box by way of B.
        form.setTabOrder({a_, b_, text_, cancel_});
    }
    void onLoad() override
    {
        ++visits;
        // Written before the extra work runs, so a load that fails in onLoadExtra still leaves its
        // "load" entry. The unload and activate handlers keep the same order.
        journal << QStringLiteral("load %1").arg(name());
        if (onLoadExtra)
            onLoadExtra();
    }
    void onUnload() override
    {
        journal << QStringLiteral("unload %1").arg(name());
        if (onUnloadExtra)
            onUnloadExtra();
    }
    void onActivate() override
    {
        journal << QStringLiteral("activate %1").arg(name());
        if (onActivateExtra)
            onActivateExtra();
    }

private:
    // Makes one button whose click is journalled under `what`. The lambda keeps the bare pointer,
    // so `what` must outlive the button; the string literals passed by design() do.
    CommandButton* button(FormWidget& form, const Geometry& g, const char* what)
    {
        auto* b = new CommandButton(&form);
        place(b, g);
        // The wrapper from handler() makes the click a handler of the program: a Failure thrown
        // from onA ends up as a fatal report, and an unload inside it leaves the button alive
        // until it returns.
        QObject::connect(b, &CommandButton::clicked, b, handler([this, what] {
            journal << QStringLiteral("click %1 %2").arg(name(), QLatin1String(what));
            // Button A alone has a hook. The journal entry comes first, so whatever onA writes
            // follows "click P A".
            if (qstrcmp(what, "A") == 0 && onA)
                onA();
        }));
        return b;
    }

    // These are assigned in design() and nowhere else, so after an unload they hold old addresses
    // until the next load. Go through the accessors, which load first.
    CommandButton* a_ = nullptr;
    CommandButton* b_ = nullptr;
    CommandButton* cancel_ = nullptr;
    Label* label_ = nullptr;
    TextBox* text_ = nullptr;
};

// The same name gives the same Probe for as long as the program lives, so tests call this again
// and again instead of keeping a reference. Different names give separate windows of one class.
Probe& probe(const char* name)
{
    return Program::get().instance<Probe>(QString::fromLatin1(name));
}

// Runs `f` as a handler of the program, as an event would.
void asHandler(std::function<void()> f)
{
    // Pumping afterwards lets the work that waits for the handler's end, such as activation and
    // the destruction of unloaded forms, finish before the test looks at the results. Locals
    // captured by reference are therefore still alive when `f` runs.
    Program::get().start(std::move(f));
    ProgramFixture::pump();
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot named with _data fills a table
// first, and the test of the same name then runs once per row. Nearly every test makes its own
// ProgramFixture first, drives the windows through asHandler() or the testing helpers, and then
// compares the journal or the host's records.
class TestForms : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test and every data row, so no entry leaks from one run into
    // the next.
    void init() { journal.clear(); }

    void showLoadsFirstAndOnlyOnce();
    void unloadRunsHandlerThenDestroys();
    void touchingAControlLoadsWithoutShowing();
    void unloadInsideOwnHandler();
    void activationWaitsForTheHandler();
    void activationOncePerChange();
    void pressActivatesBeforeClick();
    void leavingTheProgramIsNoActivation();
    void reportsOnTheWayAreStale();
    void nothingAwaitedForTheActiveWindow();
    void endsWhenNoWindowIsLeft();
    void unloadLastThenShowDoesNotEnd();
    void immediateEnd();
    void failureBecomesFatalReport();
    void failedLoadLeavesNothing();
    void eventsDuringMessageBoxWait();
    void keyboardRoles_data();
    void keyboardRoles();
    void hiddenTextBoxTakesFocusAndKeys();
    void focusStartsOnFirstControlAtEachLoad();
    void systemColours_data();
    void systemColours();
    void pictureButton();
    void accessibleControls();
    void twips();
    void autoSizeKeepsCentre();
    void programFolderAtRoot();
    void picturesCutShort_data();
    void picturesCutShort();
    void bmpKinds_data();
    void bmpKinds();
};

void TestForms::showLoadsFirstAndOnlyOnce()
{
    ProgramFixture fx;
    asHandler([] {
        probe("P").show();
        journal << QStringLiteral("after show");
        probe("P").show();
    });
    // "after show" stands before "activate P" because loading happens inside show() while
    // activation waits for the handler to return. The second show() adds neither a load nor an
    // activation.
    QCOMPARE(journal, QStringList({"load P", "after show", "activate P"}));
    QVERIFY(probe("P").form()->isVisible());
    QCOMPARE(probe("P").form()->windowTitle(), QStringLiteral("P"));
    QCOMPARE(probe("P").form()->size(), QSize(200, 100));
}

void TestForms::unloadRunsHandlerThenDestroys()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); probe("Q").show(); });
    // The first load made this 1. An unlikely value shows that the member was kept and not merely
    // counted up again from zero.
    probe("P").visits = 41;
    // A QPointer turns null when its object is deleted, so it can tell a destroyed form from one
    // that is just hidden.
    QPointer<FormWidget> old = probe("P").form();
    journal.clear();
    asHandler([] {
        probe("P").unload();
        journal << QStringLiteral("after unload");
        probe("P").unload(); // not loaded: nothing
    });
    QCOMPARE(journal, QStringList({"unload P", "after unload"}));
    QVERIFY(!probe("P").loaded());
    QVERIFY(old.isNull());
    // Instance members stay; controls come back from the design.
    QCOMPARE(probe("P").visits, 41);
    asHandler([] { probe("P").show(); });
    QCOMPARE(probe("P").visits, 42);
}

void TestForms::touchingAControlLoadsWithoutShowing()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); });
    journal.clear();
    // T() loads Q as a side effect. Loading alone neither shows nor activates, so the journal gets
    // "load Q" and nothing else, and P stays the active window.
    asHandler([] { probe("Q").T()->setText(QStringLiteral("3")); });
    QCOMPARE(journal, QStringList({"load Q"}));
    QVERIFY(probe("Q").loaded());
    QVERIFY(!probe("Q").form()->isVisible());
    QCOMPARE(Program::get().activeWindow(), &probe("P"));
}

void TestForms::unloadInsideOwnHandler()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); probe("Q").show(); });
    // Taken before the click, since calling A() after the unload would load the window again and
    // spoil both the journal and the check.
    QPointer<CommandButton> sender = probe("P").A();
    bool senderAliveAfterUnload = false;
    probe("P").onA = [&] {
        probe("P").unload();
        // Qt is still inside the button's signal here, so the button must outlive the handler that
        // unloads its window. The journal entry after it shows that unload() returns normally to
        // its caller.
        senderAliveAfterUnload = !sender.isNull();
        journal << QStringLiteral("handler ran on");
    };
    journal.clear();
    testing::click(sender);
    // Q was shown last and is active, so pressing a button on P activates P before the click is
    // delivered.
    QCOMPARE(journal, QStringList({"activate P", "click P A", "unload P", "handler ran on"}));
    QVERIFY(senderAliveAfterUnload);
    QVERIFY(sender.isNull()); // gone once the handler returned
    QVERIFY(!Program::get().ended());
}

void TestForms::activationWaitsForTheHandler()
{
    ProgramFixture fx;
    // The three values tell the cases apart: -1 means no activation ran, 0 that it ran inside
    // show(), and 5 that it ran after the handler had stored its value.
    int seen = -1;
    int value = 0;
    probe("Q").onActivateExtra = [&] { seen = value; };
    asHandler([&] {
        probe("Q").show();
        value = 5; // stored after the show, seen by the activation
        journal << QStringLiteral("handler end");
    });
    QCOMPARE(journal, QStringList({"load Q", "handler end", "activate Q"}));
    QCOMPARE(seen, 5);
}

void TestForms::activationOncePerChange()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); });
    asHandler([] { probe("P").show(); });
    QCOMPARE(journal.count(QStringLiteral("activate P")), 1);
    asHandler([] { probe("Q").show(); });
    asHandler([] { probe("P").show(); });
    // filter() keeps the entries containing "activate", which drops the two loads and leaves just
    // the changes of active window.
    QCOMPARE(journal.filter(QStringLiteral("activate")),
             QStringList({"activate P", "activate Q", "activate P"}));
    // Unloading the active window and showing it again is a new activation.
    journal.clear();
    // P is active both before and after this handler, yet its form is a new one. The unload must
    // therefore make the program forget it as the active window, or the second show would count as
    // no change.
    asHandler([] { probe("P").unload(); probe("P").show(); });
    QCOMPARE(journal, QStringList({"unload P", "load P", "activate P"}));
}

void TestForms::pressActivatesBeforeClick()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); probe("Q").show(); });
    QCOMPARE(Program::get().activeWindow(), &probe("Q"));
    journal.clear();
    // Press and release are sent separately to show that activation belongs to the press and the
    // click to the release.
    testing::press(probe("P").L());
    QCOMPARE(journal, QStringList({"activate P"}));
    testing::release(probe("P").L());
    QCOMPARE(journal, QStringList({"activate P", "click P label 7"}));
    // A press on the window that is already active activates nothing.
    journal.clear();
    testing::click(probe("P").L());
    QCOMPARE(journal, QStringList({"click P label 7"}));
}

void TestForms::leavingTheProgramIsNoActivation()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); });
    journal.clear();
    // A plain QWidget that the program did not create. Moving to it and back to P leaves the
    // program's own active window unchanged, so nothing is journalled.
    QWidget other; // another application's window, as far as the program knows
    other.show();
    other.activateWindow();
    ProgramFixture::pump();
    probe("P").form()->activateWindow();
    ProgramFixture::pump();
    QCOMPARE(journal, QStringList());
    // The window system activating another window of the program is a change.
    asHandler([] { probe("Q").show(); });
    // Drops the entries from showing Q, so that what is left comes from the window system's switch
    // back to P.
    journal.clear();
    probe("P").form()->activateWindow();
    ProgramFixture::pump();
    QCOMPARE(journal, QStringList({"activate P"}));
}

// The window system may report a window of its own choosing before the one
// the program asked for; that report changes nothing.
void TestForms::reportsOnTheWayAreStale()
{
    ProgramFixture fx;
    // The window system reports R, then P.
    asHandler([] { probe("R").show(); probe("P").show(); });
    asHandler([] {
        probe("Q").show();
        // sendEvent() delivers at once, so the event can live on the stack. It reaches R while the
        // handler that asked for Q is still running, which is when a report must not replace the
        // request.
        QEvent report(QEvent::WindowActivate);
        QCoreApplication::sendEvent(probe("R").form(), &report);
    });
    // R and P were shown in one handler and only P was activated: the last window asked for wins.
    // R's report adds no entry.
    QCOMPARE(journal, QStringList({"load R", "load P", "activate P", "load Q", "activate Q"}));
    QCOMPARE(Program::get().activeWindow(), &probe("Q"));
}

// Showing the window that is active already brings no report, so the user's
// next move through the window system counts at once.
void TestForms::nothingAwaitedForTheActiveWindow()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); probe("Q").show(); });
    // Waits until the window system has really made Q active. Otherwise the next show() might
    // still have a report on its way, which is a different case from the one tested here.
    QTRY_VERIFY(probe("Q").form()->isActiveWindow());
    asHandler([] { probe("Q").show(); });
    journal.clear();
    probe("P").form()->activateWindow();
    ProgramFixture::pump();
    QCOMPARE(journal, QStringList({"activate P"}));
}

void TestForms::endsWhenNoWindowIsLeft()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); probe("Q").show(); });
    testing::closeBox(probe("Q"));
    // The host records one exit code for each end. With P still loaded the list must stay empty.
    QCOMPARE(fx.host.ends, QList<int>());
    // Starts as true so that the check below also fails if the unload handler never runs.
    bool endedInside = true;
    probe("P").onUnloadExtra = [&] { endedInside = Program::get().ended(); };
    testing::closeBox(probe("P"));
    QVERIFY(!endedInside);
    QCOMPARE(fx.host.ends, QList<int>({0}));
    // Nothing of the program runs after the end.
    journal.clear();
    // Once the program has ended, start() accepts the work but never runs it.
    asHandler([] { journal << QStringLiteral("too late"); });
    QCOMPARE(journal, QStringList());
}

void TestForms::unloadLastThenShowDoesNotEnd()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); });
    // For a moment no window is loaded. The program does not end, because the question is settled
    // after the handler has returned, when Q is there.
    asHandler([] { probe("P").unload(); probe("Q").show(); });
    QCOMPARE(fx.host.ends, QList<int>());
    QVERIFY(probe("Q").form()->isVisible());
}

void TestForms::immediateEnd()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); probe("Q").show(); });
    journal.clear();
    asHandler([] {
        journal << QStringLiteral("before");
        // Control does not come back from this call, so "after" is never written. The end code is
        // still 0, as for a normal end.
        Program::get().endNow();
        journal << QStringLiteral("after");
    });
    QCOMPARE(journal, QStringList({"before"})); // no unload handler either
    QCOMPARE(fx.host.ends, QList<int>({0}));
    // Neither a mouse click nor the Escape key, which would normally click Cancel, reaches a
    // handler after the end.
    testing::click(probe("P").A());
    testing::key(probe("P").A(), Qt::Key_Escape);
    QCOMPARE(journal, QStringList({"before"}));
}

void TestForms::failureBecomesFatalReport()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); });
    probe("P").onA = [] {
        journal << QStringLiteral("before");
        // The exception does not reach the test. The click's wrapper hands the text to the host as
        // a fatal report, and the program ends with code 1 instead of 0.
        throw Failure("the reason");
    };
    testing::click(probe("P").A());
    QCOMPARE(fx.host.fatalReports, QStringList({"the reason"}));
    QCOMPARE(fx.host.fatalCaptions, QStringList({"Tolvaria"}));
    QCOMPARE(fx.host.ends, QList<int>({1}));
    QCOMPARE(journal.last(), QStringLiteral("before"));
    testing::click(probe("P").B());
    QVERIFY(!journal.contains(QStringLiteral("click P B")));
}

void TestForms::failedLoadLeavesNothing()
{
    ProgramFixture fx;
    fx.spoil(QStringLiteral("sher.bmp"), testing::Fault::Missing);
    // The picture file is gone, so loadPicture() throws in the middle of the load. The failure
    // also leaves the handler that called show(), which is why "after" is missing from the
    // journal.
    probe("P").onLoadExtra = [] { loadPicture(QStringLiteral("sher.bmp")); };
    asHandler([] { probe("P").show(); journal << QStringLiteral("after"); });
    QCOMPARE(fx.host.fatalReports.size(), 1);
    QVERIFY(fx.host.fatalReports[0].contains(fx.path(QStringLiteral("sher.bmp"))));
    QVERIFY(!probe("P").loaded());
    QVERIFY(!journal.contains(QStringLiteral("after")));
    // Looks at all top-level widgets, since the Probe no longer has a form to ask; this catches a
    // half-built window left on screen.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!w->isVisible());
}

void TestForms::eventsDuringMessageBoxWait()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); });
    // An event that the modal box lets through (a timer, say) waits until the
    // handler that opened the box has returned.
    fx.host.whileMessageBox = [] {
        // run() is called while the click handler is still waiting in messageBox(), so the work is
        // queued. Even pumping events right away must not start it, and its entry comes after "box
        // closed".
        Program::get().run([] { journal << QStringLiteral("waiting event"); });
        ProgramFixture::pump();
    };
    probe("P").onA = [] {
        Program::get().messageBox(QStringLiteral("Hello"));
        journal << QStringLiteral("box closed");
    };
    journal.clear();
    testing::click(probe("P").A());
    QCOMPARE(journal, QStringList({"click P A", "box closed", "waiting event"}));
    QCOMPARE(fx.host.messages, QStringList({"Hello"}));
    QCOMPARE(fx.host.captions, QStringList({"Tolvaria"}));
}

void TestForms::keyboardRoles_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    // Holds the button expected to be clicked; an empty text means none. B is the default button,
    // so Enter in the text box clicks B, while Enter on A clicks A itself.
    QTest::addColumn<QString>("clicked");
    QTest::newRow("enter on a button") << "A" << int(Qt::Key_Return) << "A";
    QTest::newRow("keypad enter on a button") << "A" << int(Qt::Key_Enter) << "A";
    QTest::newRow("enter in the text box") << "T" << int(Qt::Key_Return) << "B";
    QTest::newRow("space on a button") << "A" << int(Qt::Key_Space) << "A";
    QTest::newRow("space in the text box") << "T" << int(Qt::Key_Space) << "";
    QTest::newRow("esc on a button") << "A" << int(Qt::Key_Escape) << "Cancel";
    QTest::newRow("esc in the text box") << "T" << int(Qt::Key_Escape) << "Cancel";
}

void TestForms::keyboardRoles()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, clicked);
    ProgramFixture fx;
    asHandler([] { probe("P").show(); });
    // Only "A" and "T" occur in the focus column; anything but "A" means the text box. The cast
    // gives both branches a common pointer type.
    QWidget* target = focus == QLatin1String("A") ? static_cast<QWidget*>(probe("P").A())
                                                  : probe("P").T();
    target->setFocus();
    journal.clear();
    testing::key(target, Qt::Key(key));
    const QStringList expected =
        clicked.isEmpty() ? QStringList() : QStringList({QStringLiteral("click P ") + clicked});
    QCOMPARE(journal, expected);
}

void TestForms::hiddenTextBoxTakesFocusAndKeys()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); });
    TextBox* t = probe("P").T();
    // At 15 twips to a pixel the box starts at y = 160, under a client area 100 pixels high. It is
    // out of sight but not hidden in Qt's sense, so it can still take the focus.
    QVERIFY(!probe("P").form()->rect().intersects(t->geometry()));
    QCOMPARE(testing::focusIn(probe("P")), probe("P").A());
    testing::key(probe("P").A(), Qt::Key_Tab);
    testing::key(probe("P").B(), Qt::Key_Tab);
    QCOMPARE(testing::focusIn(probe("P")), t);
    testing::type(t, QStringLiteral("13"));
    QCOMPARE(t->text(), QStringLiteral("13"));
}

void TestForms::focusStartsOnFirstControlAtEachLoad()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); });
    probe("P").T()->setFocus();
    // Showing a loaded window must not reset the focus; the new form after an unload starts again
    // at A, the first in the tab order.
    asHandler([] { probe("P").show(); }); // loaded: focus stays
    QCOMPARE(testing::focusIn(probe("P")), probe("P").T());
    asHandler([] { probe("P").unload(); probe("P").show(); });
    QCOMPARE(testing::focusIn(probe("P")), probe("P").A());
}

void TestForms::systemColours_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("role");
    // The top bit marks a system colour and the low byte is its index, so 0x8000000E is number 14
    // and 0x80000012 number 18. As an int the value is negative.
    QTest::newRow("5 window background") << int(0x80000005u) << int(QPalette::Base);
    QTest::newRow("14 highlighted text") << int(0x8000000Eu) << int(QPalette::HighlightedText);
    QTest::newRow("18 button text") << int(0x80000012u) << int(QPalette::ButtonText);
}

void TestForms::systemColours()
{
    QFETCH(int, value);
    QFETCH(int, role);
    ProgramFixture fx;
    asHandler([] { probe("P").show(); });
    Label* l = probe("P").L();
    l->setBackColor(value);
    QCOMPARE(l->backColor(), value); // the stored value stays a system colour
    QCOMPARE(intToText(l->backColor()), intToText(value));
    const QColor shown = QApplication::palette().color(QPalette::ColorRole(role));
    QCOMPARE(toQColor(value), shown);
    // The label is 100 by 20 pixels, so the point (5, 5) lies inside it and shows the painted
    // background, not just the stored value.
    QCOMPARE(l->grab().toImage().pixelColor(5, 5), shown);
    // A plain colour value is 0x00BBGGRR.
    l->setBackColor(0x00209BFF);
    // Red is the lowest byte: 0x00209BFF splits into blue 0x20, green 0x9B and red 0xFF, which is
    // 255, 155, 32 in Qt's order.
    QCOMPARE(l->grab().toImage().pixelColor(5, 5), QColor(255, 155, 32));
}

// The face is the picture, centred on the back colour inside a bevel that
// sinks while the button is held down, moving the picture with it.
void TestForms::pictureButton()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); });
    CommandButton* b = probe("P").B();
    b->setBackColor(0x00209BFF);
    QPixmap picture(9, 5);
    picture.fill(Qt::blue);
    b->setPicture(picture);
    // The button is 50 by 25 pixels, so the 9 by 5 picture starts at (20, 10) and its middle pixel
    // is (24, 12). It covers x 20 to 28 and y 10 to 14.
    const QPoint centre((b->width() - 9) / 2 + 4, (b->height() - 5) / 2 + 2);

    const QImage up = b->grab().toImage();
    QCOMPARE(up.pixelColor(centre), QColor(Qt::blue));
    QCOMPARE(up.pixelColor(centre + QPoint(6, 0)), QColor(255, 155, 32)); // beside the picture
    QVERIFY(up.pixelColor(0, 0) != up.pixelColor(b->width() - 1, b->height() - 1)); // raised

    b->setDown(true);
    const QImage down = b->grab().toImage();
    // Released before the later checks, so that the focus comparison with `up` differs by the
    // focus alone.
    b->setDown(false);
    QVERIFY(down != up);
    // Held down, the picture covers x 21 to 29 and y 11 to 15. The point (29, 15) is its new last
    // pixel, and (20, 10), formerly its first, now shows the back colour.
    QCOMPARE(down.pixelColor(centre + QPoint(5, 3)), QColor(Qt::blue)); // one pixel down and right
    QCOMPARE(down.pixelColor(centre - QPoint(4, 2)), QColor(255, 155, 32));

    // Reached from the keyboard, it shows that it has the focus.
    b->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(b->hasFocus());
    QVERIFY(b->grab().toImage() != up);

    // A user who clicks anywhere on the bevel clicks the button.
    journal.clear();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(0, 0));
    ProgramFixture::pump();
    QCOMPARE(journal, QStringList({"click P B"}));
}

// A screen reader reads each control as a sighted user sees it: the window
// by its caption, a label by its caption, a button by the name its window
// gives it, a picture as a graphic.
void TestForms::accessibleControls()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); });
    probe("P").L()->setCaption(QStringLiteral("47 N.F"));
    probe("P").A()->setAccessibleName(QStringLiteral("Show"));
    // The form is the parent and deletes it, so the test must not.
    auto* image = new ImageBox(probe("P").form());
    image->resize(20, 10);
    QPixmap picture(40, 20);
    picture.fill(Qt::red);
    image->setPicture(picture);

    // Qt caches and owns the interfaces returned here; they are not to be deleted.
    const auto read = [](QObject* o) { return QAccessible::queryAccessibleInterface(o); };
    QAccessibleInterface* window = read(probe("P").form());
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("P"));
    QCOMPARE(read(probe("P").L())->role(), QAccessible::StaticText);
    QCOMPARE(read(probe("P").L())->text(QAccessible::Name), QStringLiteral("47 N.F"));
    QCOMPARE(read(probe("P").A())->role(), QAccessible::Button);
    QCOMPARE(read(probe("P").A())->text(QAccessible::Name), QStringLiteral("Show"));
    QCOMPARE(read(image)->role(), QAccessible::Graphic);
    QCOMPARE(read(probe("P").T())->role(), QAccessible::EditableText);
    // The controls are the window's children, as on screen.
    QVERIFY(window->indexOfChild(read(probe("P").L())) >= 0);
}

void TestForms::twips()
{
    QWidget parent;
    // Declared after its parent, so it is destroyed first and the parent does not try to delete an
    // object on the stack.
    QWidget child(&parent);
    place(&child, {1305, 720, 2625, 135});
    // Fifteen twips make a pixel: 1305 / 15 = 87, 720 / 15 = 48, 2625 / 15 = 175 and 135 / 15 = 9.
    QCOMPARE(child.geometry(), QRect(87, 48, 175, 9));
}

void TestForms::autoSizeKeepsCentre()
{
    QWidget parent;
    Label l(&parent);
    place(&l, {2550, 2640, 75, 240});
    l.setFace(QStringLiteral("Tahoma"), 9.75, true);
    l.setAutoSize(true);
    QCOMPARE(l.geometry(), QRect(170, 176, 5, 16)); // the design size until a change
    // A long caption between two short ones makes the label grow and then shrink. The centre must
    // stay at 170 + 5 / 2 = 172.5 each time, without drifting from one change to the next.
    for (const char* text : {"0 () P.F", "47000 (+/-10%) P.F = 47 N.F", "x"}) {
        l.setCaption(QString::fromLatin1(text));
        QVERIFY(l.width() > 0);
        // Positions and widths are whole pixels, so an even width cannot be centred on 172.5
        // exactly; half a pixel of difference is allowed.
        QVERIFY(qAbs(l.geometry().x() + l.width() / 2.0 - 172.5) <= 0.5);
        QCOMPARE(l.geometry().y(), 176);
    }
    l.setFontSize(8.5);
    QCOMPARE(l.fontSize(), 8.5);
    // Changing the size must keep the rest of the face set earlier, and must resize about the same
    // centre.
    QVERIFY(l.font().bold());
    QVERIFY(qAbs(l.geometry().x() + l.width() / 2.0 - 172.5) <= 0.5);
}

void TestForms::programFolderAtRoot()
{
    ProgramFixture fx;
    fx.host.folder = QStringLiteral("/");
    // The root folder already ends in a slash, so the join must not add a second one.
    QCOMPARE(programPath(QStringLiteral("sher.bmp")), QStringLiteral("/sher.bmp"));
    fx.host.folder = QStringLiteral("/opt/tolvaria");
    QCOMPARE(programPath(QStringLiteral("sher.bmp")), QStringLiteral("/opt/tolvaria/sher.bmp"));
}

namespace {

// Returns an empty array when the file cannot be opened; the caller checks for that before
// building rows from it.
QByteArray asset(const char* name)
{
    QFile in(QStringLiteral(TOLVARIA_ASSETS "/") + QLatin1String(name));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Overwrites four bytes at `at`, lowest byte first, as BMP fields are stored: 4096 becomes 00 10
// 00 00. The array is taken by value, so the caller's copy stays as it was. All four bytes must
// lie inside the array.
QByteArray withLe32(QByteArray bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i) & 0xff);
    return bytes;
}

// Makes a JPEG whose image data is spread over several scans, so a file can be cut cleanly between
// two of them. The largest colour values are 4 * 63 = 252 and 5 * 47 = 235, so none overflows a
// byte.
QByteArray progressiveJpeg()
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(4 * x, 5 * y, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return bytes;
}

} // namespace

// A picture is refused as cut short when the file ends before its pixels do,
// judged from where the pixels lie, not from what the header says of the
// file's length; whatever follows a whole picture does not count.
void TestForms::picturesCutShort_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("outcome"); // "loads", "cut short" or "refused"
    const QByteArray bmp = asset("untitled.bmp");
    const QByteArray jpeg = asset("capacitor.jpg");
    QVERIFY(!bmp.isEmpty() && !jpeg.isEmpty());
    const auto size = [](const QByteArray& b) { return quint32(b.size()); };

    QTest::newRow("whole bmp") << bmp << "loads";
    QTest::newRow("bmp with bytes after it") << bmp + QByteArray(100, 'x') << "loads";
    // Offset 2 is the file length in the header and offset 34 the size of the image data. Wrong
    // values in either must not matter as long as the pixels are all there.
    QTest::newRow("bmp claiming a longer file") << withLe32(bmp, 2, size(bmp) + 4096) << "loads";
    QTest::newRow("bmp claiming no length") << withLe32(bmp, 2, 0) << "loads";
    QTest::newRow("bmp claiming more image bytes") << withLe32(bmp, 34, size(bmp)) << "loads";
    QTest::newRow("bmp one byte short") << bmp.chopped(1) << "cut short";
    QTest::newRow("bmp one byte short, length field matching")
        << withLe32(bmp.chopped(1), 2, size(bmp) - 1) << "cut short";
    // Offset 22 is the height. A negative one means that the top row is stored first, and the
    // length check has to use its absolute value.
    QTest::newRow("top-down bmp one byte short")
        << withLe32(bmp, 22, quint32(-584)).chopped(1) << "cut short";
    // The file header of 14 bytes and an info header of 40 make 54, so no pixel data is left at
    // all. This is expected to fail with a report that does not say "cut short".
    QTest::newRow("bmp header only") << bmp.left(54) << "refused";

    QTest::newRow("whole jpeg") << jpeg << "loads";
    QTest::newRow("jpeg with bytes after it") << jpeg + QByteArray(100, 'x') << "loads";
    QTest::newRow("jpeg followed by another") << jpeg + jpeg.left(jpeg.size() / 2) << "loads";
    QTest::newRow("jpeg cut in half") << jpeg.left(jpeg.size() / 2) << "cut short";
    QTest::newRow("jpeg without its end marker") << jpeg.chopped(2) << "cut short";
    // An end marker inside a segment belongs to the segment.
    const QByteArray comment = QByteArray("\xFF\xFE\x00\x06\xFF\xD9\xFF\xD9", 8);
    QTest::newRow("cut jpeg with an end marker in a comment")
        << jpeg.left(2) + comment + jpeg.mid(2, jpeg.size() / 2) << "cut short";
    const QByteArray progressive = progressiveJpeg();
    QTest::newRow("whole progressive jpeg") << progressive << "loads";
    // FF DA starts a scan. The search for the second begins two bytes past the first, and the cut
    // falls just before it, so the first scan is whole but the file has no end marker.
    const qsizetype secondScan = progressive.indexOf("\xFF\xDA", progressive.indexOf("\xFF\xDA") + 2);
    QVERIFY(secondScan > 0);
    QTest::newRow("progressive jpeg cut between scans") << progressive.left(secondScan) << "cut short";
}

void TestForms::picturesCutShort()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, outcome);
    ProgramFixture fx;
    QFile out(fx.path(QStringLiteral("picture.bmp"))); // the name says nothing of the format
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    // Stands unless loadPicture() throws. A Failure is then sorted by its text into "cut short" or
    // "refused", and in both cases the report must name the file.
    QString result = QStringLiteral("loads");
    try {
        QVERIFY(!loadPicture(QStringLiteral("picture.bmp")).isNull());
    } catch (const Failure& f) {
        const QString report = QString::fromUtf8(f.what());
        QVERIFY(report.contains(fx.path(QStringLiteral("picture.bmp"))));
        result = report.contains(QLatin1String("cut short")) ? QStringLiteral("cut short")
                                                              : QStringLiteral("refused");
    }
    QCOMPARE(result, outcome);
}

namespace {

// A small BMP written byte by byte, for the kinds Qt's writer does not make.
QByteArray bmpFile(int width, int height, int bits, quint32 infoSize, quint32 compression,
                   quint32 alphaMask)
{
    QByteArray out;
    auto u16 = [&out](quint32 v) { out.append(char(v & 0xff)).append(char(v >> 8 & 0xff)); };
    auto u32 = [&u16](quint32 v) { u16(v & 0xffff); u16(v >> 16); };
    const int rows = qAbs(height);
    // Rows are padded to a multiple of four bytes. Five pixels at 24 bits are 120 bits: (120 + 31)
    // / 32 * 4 = 16, which is 15 bytes of pixels and one of padding.
    const int rowBytes = (width * bits + 31) / 32 * 4;
    // Compression 3 means that colour masks are given. With a 40-byte header they follow it as 12
    // extra bytes, moving the pixels to 14 + 40 + 12 = 66; the longer headers have room for them
    // inside.
    const bool masksAfter = compression == 3 && infoSize == 40;
    const quint32 offset = 14 + infoSize + (masksAfter ? 12 : 0);
    out.append("BM");
    u32(offset + quint32(rowBytes * rows));
    u32(0);
    u32(offset);
    u32(infoSize);
    u32(quint32(width));
    u32(quint32(height));
    u16(1);
    u16(quint32(bits));
    u32(compression);
    u32(quint32(rowBytes * rows));
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    if (infoSize > 40 || masksAfter) {
        if (bits == 16) {
            u32(0xf800);
            u32(0x07e0);
            u32(0x001f);
        } else {
            u32(0x00ff0000);
            u32(0x0000ff00);
            u32(0x000000ff);
        }
    }
    // Versions 4 and 5 have the alpha mask straight after the three colour masks. The rest of the
    // header is filled with zeros, up to byte 138 for a size of 124, so that the pixels start at
    // `offset`.
    if (infoSize > 40) {
        u32(alphaMask);
        while (out.size() < qsizetype(14 + infoSize))
            out.append('\0');
    }
    for (int r = 0; r < rows; ++r) {
        const qsizetype start = out.size();
        for (int x = 0; x < width; ++x) {
            // Distinct values per pixel, alpha included, so any mix-up shows.
            const int v = 37 * r + 11 * x;
            for (int b = 0; b < bits / 8; ++b)
                out.append(char((v + 61 * b) & 0xff));
        }
        while (out.size() - start < rowBytes)
            out.append('\0');
    }
    return out;
}

} // namespace

void TestForms::bmpKinds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("24-bit, padded rows") << bmpFile(5, 3, 24, 40, 0, 0);
    QTest::newRow("24-bit, top row first") << bmpFile(5, -3, 24, 40, 0, 0);
    QTest::newRow("24-bit, version 5 header") << bmpFile(3, 2, 24, 124, 0, 0);
    QTest::newRow("32-bit") << bmpFile(4, 2, 32, 40, 0, 0);
    QTest::newRow("32-bit, masks after the header") << bmpFile(4, 2, 32, 40, 3, 0);
    QTest::newRow("32-bit with alpha, version 5") << bmpFile(4, 3, 32, 124, 3, 0xff000000);
    QTest::newRow("32-bit with alpha, version 4") << bmpFile(4, -3, 32, 108, 3, 0xff000000);
    QTest::newRow("32-bit, version 5, no alpha") << bmpFile(4, 3, 32, 124, 3, 0);
    QTest::newRow("16-bit") << bmpFile(6, 2, 16, 124, 3, 0);
    QImage indexed(7, 3, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 128, 255), qRgb(9, 9, 9)});
    // For an indexed image setPixel() takes a place in the colour table, and the remainder keeps
    // it within the three entries.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            indexed.setPixel(x, y, uint((x + y) % 3));
    QByteArray palette;
    QBuffer buffer(&palette);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && indexed.save(&buffer, "BMP"));
    QTest::newRow("8-bit with a palette") << palette;
}

// Every kind of BMP loads as Qt's own reader reads it.
void TestForms::bmpKinds()
{
    QFETCH(QByteArray, bytes);
    ProgramFixture fx;
    QFile out(fx.path(QStringLiteral("picture.bmp")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    QBuffer buffer(&bytes);
    QImageReader qt(&buffer, "bmp");
    const QImage expected = qt.read();
    // Guards the comparison: a kind that Qt cannot read would give a null image and nothing to
    // compare with.
    QVERIFY2(!expected.isNull(), qPrintable(qt.errorString()));
    const QImage loaded = loadPicture(QStringLiteral("picture.bmp")).toImage();
    QCOMPARE(loaded.size(), expected.size());
    // Checked apart from the pixels, because the conversion below gives both images an alpha
    // channel and would hide a difference.
    QCOMPARE(loaded.hasAlphaChannel(), expected.hasAlphaChannel());
    // A pixmap holds alpha premultiplied; so the two are compared.
    QCOMPARE(loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied),
             expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// Supplies main() with the QApplication that the widgets need. The moc include below it is
// required because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestForms)
#include "tst_forms.moc"
