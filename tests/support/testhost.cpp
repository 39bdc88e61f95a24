/*
 * Runs the program in tests against a host that records message boxes, fatal reports and exit
 * codes instead of acting on them. The fixture gives that host a folder with copies of the bitmaps
 * and resets the shared Program before and after a test. The input helpers send an event straight
 * to a widget and then pump the event loop, so that work the event posted can run before the test
 * looks at the result.
 */
#include "testhost.h"

#include "front/start.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QTest>

namespace testing {

void TestHost::messageBox(const QString& text, const QString& caption)
{
    messages << text;
    captions << caption;
    // Runs while the caller is still inside the message box call, with the text already recorded,
    // so a test can act as if the box were open.
    if (whileMessageBox)
        whileMessageBox();
}

void TestHost::fatalReport(const QString& text, const QString& caption)
{
    fatalReports << text;
    fatalCaptions << caption;
}

// Returns to the caller, so program code after the call still runs.
void TestHost::endProgram(int status)
{
    ends << status;
}

// Scripted values are used up front to back, then the base class draws; both kinds count in
// drawsTaken.
float TestHost::draw()
{
    ++drawsTaken;
    if (!scripted.empty()) {
        const float d = scripted.front();
        scripted.pop_front();
        return d;
    }
    return forms::Host::draw();
}

const char* faultName(Fault f)
{
    switch (f) {
    case Fault::Missing: return "missing";
    case Fault::Empty: return "empty";
    case Fault::Truncated: return "truncated";
    case Fault::NotAPicture: return "not a picture";
    case Fault::Directory: return "directory";
    }
    return "?";
}

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform has no stacking order; its complaint about raise()
// says nothing about the program.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("This plugin does not support raise()"))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        qt_message_output(type, context, message);
}

} // namespace

ProgramFixture::ProgramFixture()
{
    // Installed once per process: a second install would return quietHandler as the previous
    // handler, and it would then call itself without end.
    static const bool quiet = [] {
        previousHandler = qInstallMessageHandler(quietHandler);
        return true;
    }();
    Q_UNUSED(quiet);
    const QDir assets(QStringLiteral(TOLVARIA_ASSETS));
    for (const QString& name : assets.entryList({QStringLiteral("*.bmp")}, QDir::Files))
        QFile::copy(assets.filePath(name), dir_.filePath(name));
    host.folder = dir_.path();
    auto& program = forms::Program::get();
    program.reset();
    program.setHost(&host);
    program.setTitle(QStringLiteral("Tolvaria"));
}

ProgramFixture::~ProgramFixture()
{
    auto& program = forms::Program::get();
    // Reset while the host is still attached, then detach it, because host is a member and dies
    // with the fixture.
    program.reset();
    program.setHost(nullptr);
    pump();
}

QString ProgramFixture::path(const QString& file) const
{
    return dir_.filePath(file);
}

void ProgramFixture::start()
{
    front::startProgram();
    pump();
}

// Handling one event may post another, hence the repeated rounds. processEvents() does not wait,
// so a timer that is not yet due stays silent.
void ProgramFixture::pump()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Works on the fixture's copy, never the asset. The contents are read first because the file is
// removed before its replacement is written.
void ProgramFixture::spoil(const QString& file, Fault fault)
{
    const QString p = path(file);
    QByteArray bytes;
    {
        QFile f(p);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    QFile::remove(p);
    QFile out(p);
    switch (fault) {
    case Fault::Missing:
        break;
    case Fault::Empty:
        out.open(QIODevice::WriteOnly);
        break;
    case Fault::Truncated:
        // The header survives, most of the pixels do not.
        out.open(QIODevice::WriteOnly);
        // Keeps a third but at least 60 bytes: 90000 bytes become 30000, while 150 become 60
        // rather than 50.
        out.write(bytes.left(qMax<qsizetype>(60, bytes.size() / 3)));
        break;
    case Fault::NotAPicture:
        out.open(QIODevice::WriteOnly);
        out.write("This is a text file, not a picture.\n");
        break;
    case Fault::Directory:
        QDir().mkdir(p);
        break;
    }
}

ShowWatcher::ShowWatcher()
{
    qApp->installEventFilter(this);
}

ShowWatcher::~ShowWatcher()
{
    qApp->removeEventFilter(this);
}

// Returns false so that the window still gets its event. A window shown twice is listed twice.
bool ShowWatcher::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::Show)
        if (auto* f = qobject_cast<forms::FormWidget*>(o); f && f->owner())
            shown << f->owner()->name();
    return false;
}

void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    ProgramFixture::pump();
}

void press(QWidget* w)
{
    QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
    ProgramFixture::pump();
}

void release(QWidget* w)
{
    QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
    ProgramFixture::pump();
}

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m)
{
    QTest::keyClick(w, k, m);
    ProgramFixture::pump();
}

// With no focus widget the key goes to the form itself. An unloaded window is loaded by this.
void key(forms::Window& w, Qt::Key k, Qt::KeyboardModifiers m)
{
    QWidget* target = focusIn(w);
    key(target ? target : w.form(), k, m);
}

void type(QWidget* w, const QString& text)
{
    QTest::keyClicks(w, text);
    ProgramFixture::pump();
}

// FormWidget::closeEvent() ignores the event and hands the unload to Program::run(), so check
// whether the window is loaded, not whether the event was accepted.
void closeBox(forms::Window& w)
{
    QCloseEvent e;
    QCoreApplication::sendEvent(w.form(), &e);
    ProgramFixture::pump();
}

QWidget* focusIn(forms::Window& w)
{
    return w.form()->focusWidget();
}

} // namespace testing
