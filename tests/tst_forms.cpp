// The forms layer on its own, with small windows made for the purpose.

#include "testhost.h"

#include "forms/controls.h"
#include "forms/convert.h"
#include "forms/program.h"
#include "forms/window.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QFile>
#include <QPointer>
#include <QTest>

using namespace forms;
using testing::ProgramFixture;

namespace {

QStringList journal;

// A window with two buttons (the second the default), a cancel button, a
// label and a text box below the client area. Every handler writes to the
// journal; tests plug extra work in through the std::function members.
class Probe : public Window {
public:
    int visits = 0; // instance state: outlives unload
    std::function<void()> onA, onLoadExtra, onUnloadExtra, onActivateExtra;

    CommandButton* A() { load(); return a_; }
    CommandButton* B() { load(); return b_; }
    CommandButton* Cancel() { load(); return cancel_; }
    Label* L() { load(); return label_; }
    TextBox* T() { load(); return text_; }

protected:
    void design(FormWidget& form) override
    {
        form.setDesign({name(), 1500, 1500, 3000, 1500, Border::FixedSingle, true, highlightText});
        a_ = button(form, {150, 150, 750, 375}, "A");
        b_ = button(form, {1050, 150, 750, 375}, "B");
        cancel_ = button(form, {1950, 150, 750, 375}, "Cancel");
        label_ = new Label(&form, 7);
        place(label_, {150, 900, 1500, 300});
        QObject::connect(label_, &Label::clicked, label_, handler([this](int i) {
            journal << QStringLiteral("click %1 label %2").arg(name()).arg(i);
        }));
        text_ = new TextBox(&form);
        place(text_, {150, 2400, 900, 285}); // below the 1500-twip client area
        form.setDefaultButton(b_);
        form.setCancelButton(cancel_);
        form.setTabOrder({a_, b_, text_, cancel_});
    }
    void onLoad() override
    {
        ++visits;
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
    CommandButton* button(FormWidget& form, const Geometry& g, const char* what)
    {
        auto* b = new CommandButton(&form);
        place(b, g);
        QObject::connect(b, &QPushButton::clicked, b, handler([this, what] {
            journal << QStringLiteral("click %1 %2").arg(name(), QLatin1String(what));
            if (qstrcmp(what, "A") == 0 && onA)
                onA();
        }));
        return b;
    }

    CommandButton* a_ = nullptr;
    CommandButton* b_ = nullptr;
    CommandButton* cancel_ = nullptr;
    Label* label_ = nullptr;
    TextBox* text_ = nullptr;
};

Probe& probe(const char* name)
{
    return Program::get().instance<Probe>(QString::fromLatin1(name));
}

// Runs `f` as a handler of the program, as an event would.
void asHandler(std::function<void()> f)
{
    Program::get().start(std::move(f));
    ProgramFixture::pump();
}

} // namespace

class TestForms : public QObject {
    Q_OBJECT
private slots:
    void init() { journal.clear(); }

    void showLoadsFirstAndOnlyOnce();
    void unloadRunsHandlerThenDestroys();
    void touchingAControlLoadsWithoutShowing();
    void unloadInsideOwnHandler();
    void activationWaitsForTheHandler();
    void activationOncePerChange();
    void pressActivatesBeforeClick();
    void leavingTheProgramIsNoActivation();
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
    void pictureButtonBevel();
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
    QCOMPARE(journal, QStringList({"load P", "after show", "activate P"}));
    QVERIFY(probe("P").form()->isVisible());
    QCOMPARE(probe("P").form()->windowTitle(), QStringLiteral("P"));
    QCOMPARE(probe("P").form()->size(), QSize(200, 100));
}

void TestForms::unloadRunsHandlerThenDestroys()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); probe("Q").show(); });
    probe("P").visits = 41;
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
    QPointer<CommandButton> sender = probe("P").A();
    bool senderAliveAfterUnload = false;
    probe("P").onA = [&] {
        probe("P").unload();
        senderAliveAfterUnload = !sender.isNull();
        journal << QStringLiteral("handler ran on");
    };
    journal.clear();
    testing::click(sender);
    QCOMPARE(journal, QStringList({"activate P", "click P A", "unload P", "handler ran on"}));
    QVERIFY(senderAliveAfterUnload);
    QVERIFY(sender.isNull()); // gone once the handler returned
    QVERIFY(!Program::get().ended());
}

void TestForms::activationWaitsForTheHandler()
{
    ProgramFixture fx;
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
    QCOMPARE(journal.filter(QStringLiteral("activate")),
             QStringList({"activate P", "activate Q", "activate P"}));
    // Unloading the active window and showing it again is a new activation.
    journal.clear();
    asHandler([] { probe("P").unload(); probe("P").show(); });
    QCOMPARE(journal, QStringList({"unload P", "load P", "activate P"}));
}

void TestForms::pressActivatesBeforeClick()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); probe("Q").show(); });
    QCOMPARE(Program::get().activeWindow(), &probe("Q"));
    journal.clear();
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
    QWidget other; // another application's window, as far as the program knows
    other.show();
    other.activateWindow();
    ProgramFixture::pump();
    probe("P").form()->activateWindow();
    ProgramFixture::pump();
    QCOMPARE(journal, QStringList());
    // The window system activating another window of the program is a change.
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
    QCOMPARE(fx.host.ends, QList<int>());
    bool endedInside = true;
    probe("P").onUnloadExtra = [&] { endedInside = Program::get().ended(); };
    testing::closeBox(probe("P"));
    QVERIFY(!endedInside);
    QCOMPARE(fx.host.ends, QList<int>({0}));
    // Nothing of the program runs after the end.
    journal.clear();
    asHandler([] { journal << QStringLiteral("too late"); });
    QCOMPARE(journal, QStringList());
}

void TestForms::unloadLastThenShowDoesNotEnd()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); });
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
        Program::get().endNow();
        journal << QStringLiteral("after");
    });
    QCOMPARE(journal, QStringList({"before"})); // no unload handler either
    QCOMPARE(fx.host.ends, QList<int>({0}));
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
    probe("P").onLoadExtra = [] { loadPicture(QStringLiteral("sher.bmp")); };
    asHandler([] { probe("P").show(); journal << QStringLiteral("after"); });
    QCOMPARE(fx.host.fatalReports.size(), 1);
    QVERIFY(fx.host.fatalReports[0].contains(fx.path(QStringLiteral("sher.bmp"))));
    QVERIFY(!probe("P").loaded());
    QVERIFY(!journal.contains(QStringLiteral("after")));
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
    asHandler([] { probe("P").show(); }); // loaded: focus stays
    QCOMPARE(testing::focusIn(probe("P")), probe("P").T());
    asHandler([] { probe("P").unload(); probe("P").show(); });
    QCOMPARE(testing::focusIn(probe("P")), probe("P").A());
}

void TestForms::systemColours_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("role");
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
    QCOMPARE(l->grab().toImage().pixelColor(5, 5), shown);
    // A plain colour value is 0x00BBGGRR.
    l->setBackColor(0x00209BFF);
    QCOMPARE(l->grab().toImage().pixelColor(5, 5), QColor(255, 155, 32));
}

void TestForms::pictureButtonBevel()
{
    ProgramFixture fx;
    asHandler([] { probe("P").show(); });
    CommandButton* b = probe("P").B();
    b->setBackColor(0x00209BFF);
    const auto pixels = [b] { return b->grab().toImage(); };
    // Compared as RGB values: a palette colour and a pixel colour are stored
    // in different QColor forms.
    const QColor face(255, 155, 32), highlight = toQColor(systemColour(20)),
        light = toQColor(systemColour(22)), shadow = toQColor(systemColour(16)),
        dark = toQColor(systemColour(21)), text = toQColor(systemColour(18));
    const int r = b->width() - 1, d = b->height() - 1;

    QImage up = pixels();
    QCOMPARE(up.pixel(r / 2, d / 2), face.rgb());
    QCOMPARE(up.pixel(r / 2, 0), highlight.rgb());
    QCOMPARE(up.pixel(0, d / 2), highlight.rgb());
    QCOMPARE(up.pixel(r / 2, 1), light.rgb());
    QCOMPARE(up.pixel(r / 2, d), dark.rgb());
    QCOMPARE(up.pixel(r, d / 2), dark.rgb());
    QCOMPARE(up.pixel(r / 2, d - 1), shadow.rgb());
    QCOMPARE(up.pixel(3, 3), face.rgb()); // no focus, no dotted frame

    b->setDown(true);
    QImage down = pixels();
    QCOMPARE(down.pixel(r / 2, 0), dark.rgb());
    QCOMPARE(down.pixel(r / 2, 1), shadow.rgb());
    QCOMPARE(down.pixel(r / 2, d), dark.rgb());
    b->setDown(false);

    b->setFocus();
    QTRY_VERIFY(b->hasFocus());
    QImage focused = pixels();
    QCOMPARE(focused.pixel(3, 3), text.rgb());
    QCOMPARE(focused.pixel(4, 3), face.rgb());
    QCOMPARE(focused.pixel(5, 3), text.rgb());
    QCOMPARE(focused.pixel(3, 4), face.rgb());
    QCOMPARE(focused.pixel(3, 5), text.rgb());
}

void TestForms::twips()
{
    QWidget parent;
    QWidget child(&parent);
    place(&child, {1305, 720, 2625, 135});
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
    for (const char* text : {"0 () P.F", "47000 (+/-10%) P.F = 47 N.F", "x"}) {
        l.setCaption(QString::fromLatin1(text));
        QVERIFY(l.width() > 0);
        QVERIFY(qAbs(l.geometry().x() + l.width() / 2.0 - 172.5) <= 0.5);
        QCOMPARE(l.geometry().y(), 176);
    }
    l.setFontSize(8.5);
    QCOMPARE(l.fontSize(), 8.5);
    QVERIFY(l.font().bold());
    QVERIFY(qAbs(l.geometry().x() + l.width() / 2.0 - 172.5) <= 0.5);
}

void TestForms::programFolderAtRoot()
{
    ProgramFixture fx;
    fx.host.folder = QStringLiteral("/");
    QCOMPARE(programPath(QStringLiteral("sher.bmp")), QStringLiteral("/sher.bmp"));
    fx.host.folder = QStringLiteral("/opt/tolvaria");
    QCOMPARE(programPath(QStringLiteral("sher.bmp")), QStringLiteral("/opt/tolvaria/sher.bmp"));
}

void TestForms::picturesCutShort_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("keep"); // bytes kept; 0 keeps the whole file
    QTest::addColumn<bool>("loads");
    QTest::newRow("whole bmp") << "untitled.bmp" << 0 << true;
    QTest::newRow("bmp one byte short") << "untitled.bmp" << -1 << false;
    QTest::newRow("bmp header only") << "untitled.bmp" << 54 << false;
    QTest::newRow("whole jpeg under another name") << "capacitor.jpg" << 0 << true;
    QTest::newRow("jpeg cut in half") << "capacitor.jpg" << 4000 << false;
}

void TestForms::picturesCutShort()
{
    QFETCH(QString, source);
    QFETCH(int, keep);
    QFETCH(bool, loads);
    ProgramFixture fx;
    QFile in(QStringLiteral(TOLVARIA_ASSETS "/") + source);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    if (keep != 0)
        bytes = keep < 0 ? bytes.chopped(-keep) : bytes.left(keep);
    QFile out(fx.path(QStringLiteral("picture.bmp")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    bool loaded = false;
    try {
        loaded = !loadPicture(QStringLiteral("picture.bmp")).isNull();
    } catch (const Failure& f) {
        QVERIFY(QString::fromUtf8(f.what()).contains(fx.path(QStringLiteral("picture.bmp"))));
    }
    QCOMPARE(loaded, loads);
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
    const int rowBytes = (width * bits + 31) / 32 * 4;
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
    QVERIFY2(!expected.isNull(), qPrintable(qt.errorString()));
    const QImage loaded = loadPicture(QStringLiteral("picture.bmp")).toImage();
    QCOMPARE(loaded.size(), expected.size());
    QCOMPARE(loaded.hasAlphaChannel(), expected.hasAlphaChannel());
    // A pixmap holds alpha premultiplied; so the two are compared.
    QCOMPARE(loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied),
             expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
