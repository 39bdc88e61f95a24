#pragma once
// Runs the whole program inside a test process: a host that records what
// would block or end the process, and a program folder of its own.

#include "forms/controls.h"
#include "forms/host.h"
#include "forms/program.h"
#include "forms/window.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>

namespace testing {

class TestHost : public forms::Host {
public:
    QStringList messages;       // texts of message boxes, in order
    QStringList captions;       // their captions
    QStringList fatalReports;   // texts of fatal error reports
    QStringList fatalCaptions;
    QList<int> ends;            // every status the program ended with
    QString folder;
    std::deque<float> scripted; // draws to hand out before the real host's generator's
    int drawsTaken = 0;
    // Runs while a message box would be on screen.
    std::function<void()> whileMessageBox;

    void messageBox(const QString& text, const QString& caption) override;
    void fatalReport(const QString& text, const QString& caption) override;
    void endProgram(int status) override;
    QString programFolder() override { return folder; }
    float draw() override;
};

enum class Fault { Missing, Empty, Truncated, NotAPicture, Directory };
const char* faultName(Fault f);

// A fresh program per test: its own host, a copy of the program folder, no
// window instances left over from earlier tests.
class ProgramFixture {
public:
    ProgramFixture();
    ~ProgramFixture();

    TestHost host;
    QString folder() const { return dir_.path(); }
    QString path(const QString& file) const;

    // Starts the program as main does (the title window comes up) and lets
    // the event loop settle.
    void start();
    // Lets the event loop run until nothing is queued.
    static void pump();

    void spoil(const QString& file, Fault fault);

    bool ended() const { return forms::Program::get().ended(); }

private:
    QTemporaryDir dir_;
};

// The names of the program's windows that the window system is asked to
// show, in that order, while the watcher lives.
class ShowWatcher : public QObject {
public:
    QStringList shown;
    ShowWatcher();
    ~ShowWatcher() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

// User actions, each followed by a pump.
void click(QWidget* w);         // press and release of the left button
void press(QWidget* w);         // press only
void release(QWidget* w);
void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier);
// A key to where the window's focus is, as on a real keyboard; to the window
// itself when no control has the focus.
void key(forms::Window& w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier);
void type(QWidget* w, const QString& text);
void closeBox(forms::Window& w); // the window's close box
// The widget that has the keyboard focus in that window.
QWidget* focusIn(forms::Window& w);

} // namespace testing
