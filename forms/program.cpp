#include "forms/program.h"

#include "forms/controls.h"
#include "forms/window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>

namespace forms {

Program& Program::get()
{
    static Program program;
    return program;
}

Program::Program() = default;

void Program::setHost(Host* host)
{
    host_ = host ? host : &defaultHost_;
}

Window* Program::find(const QString& name) const
{
    for (const auto& [n, w] : instances_)
        if (n == name)
            return w.get();
    return nullptr;
}

void Program::adopt(const QString& name, std::unique_ptr<Window> w)
{
    w->name_ = name;
    order_.push_back(w.get());
    instances_.emplace_back(name, std::move(w));
}

void Program::start(std::function<void()> first)
{
    if (!filtering_) {
        qApp->installEventFilter(this);
        filtering_ = true;
    }
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(false);
    QMetaObject::invokeMethod(
        this,
        [this, g = generation_, first = std::move(first)] {
            if (g == generation_)
                run(first);
        },
        Qt::QueuedConnection);
}

void Program::run(std::function<void()> handler, const void* mergeKey)
{
    if (ended_)
        return;
    if (depth_ > 0) {
        // Only a modal box lets an event in while a handler runs; it waits.
        if (mergeKey
            && std::any_of(deferred_.begin(), deferred_.end(),
                           [mergeKey](const Deferred& d) { return d.key == mergeKey; }))
            return;
        deferred_.push_back({std::move(handler), mergeKey});
        return;
    }

    QString failure;
    bool failed = false;
    ++depth_;
    try {
        handler();
    } catch (const ProgramEnd&) {
        // The end has already been made; nothing more of the handler runs.
    } catch (const Failure& f) {
        failed = true;
        failure = QString::fromUtf8(f.what());
    } catch (const std::exception& e) {
        failed = true;
        failure = QStringLiteral("The program failed: %1").arg(QString::fromUtf8(e.what()));
    } catch (...) {
        failed = true;
        failure = QStringLiteral("The program failed.");
    }
    --depth_;

    if (failed && !ended_) {
        ended_ = true;
        exitStatus_ = 1;
        host().fatalReport(failure, title_);
        host().endProgram(1);
        return;
    }
    if (!ended_)
        scheduleSettle();
}

void Program::endNow()
{
    if (!ended_) {
        ended_ = true;
        exitStatus_ = 0;
        host().endProgram(0);
    }
    throw ProgramEnd{};
}

void Program::messageBox(const QString& text)
{
    host().messageBox(text, title_);
    if (ended_)
        throw ProgramEnd{};
}

bool Program::anyLoaded() const
{
    return std::any_of(order_.begin(), order_.end(), [](Window* w) { return w->loaded(); });
}

void Program::scheduleSettle()
{
    if (settleQueued_)
        return;
    settleQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, g = generation_] {
            if (g == generation_)
                settle();
        },
        Qt::QueuedConnection);
}

// Runs from the event loop once the running handler has returned: destroys
// what was unloaded, ends the program when no window is left, then hands out
// the activation that is due and the events that had to wait.
void Program::settle()
{
    settleQueued_ = false;
    if (ended_ || depth_ > 0)
        return;

    for (auto& f : graveyard_)
        delete f.data();
    graveyard_.clear();

    if (!anyLoaded()) {
        ended_ = true;
        exitStatus_ = 0;
        deferred_.clear();
        host().endProgram(0);
        return;
    }

    Window* due = pending_;
    pending_ = nullptr;
    if (due && due->loaded() && due != active_) {
        activate(due);
        return;
    }
    if (!deferred_.empty()) {
        Deferred d = std::move(deferred_.front());
        deferred_.pop_front();
        run(std::move(d.handler));
    }
}

void Program::activate(Window* w)
{
    active_ = w;
    run([w] {
        if (w->loaded())
            w->onActivate();
    });
}

// The window system reports an activation some time after the program asked
// for it, and may report windows of its own choosing on the way. Until the
// report asked for arrives, or the user's next press or key shows where they
// are, reports of other windows are stale. A window that is already active
// gets no report, so nothing is awaited for it.
void Program::expect(Window* w)
{
    expected_ = w->form_->isActiveWindow() ? nullptr : w;
}

void Program::shown(Window* w)
{
    expect(w);
    pending_ = w;
    if (depth_ == 0)
        scheduleSettle();
}

void Program::unloaded(Window* w, FormWidget* form)
{
    if (active_ == w)
        active_ = nullptr;
    if (pending_ == w)
        pending_ = nullptr;
    if (expected_ == w)
        expected_ = nullptr;
    for (QTimer* t : form->findChildren<QTimer*>())
        t->stop();
    form->hide();
    // The widget may be the sender of the running handler: it goes once the
    // handler has returned.
    graveyard_.emplace_back(form);
    scheduleSettle();
}

void Program::systemActivated(Window* w)
{
    if (ended_ || (expected_ && expected_ != w))
        return;
    expected_ = nullptr;
    if (w == active_)
        return;
    pending_ = w;
    if (depth_ == 0)
        scheduleSettle();
}

Window* Program::windowOf(QObject* o)
{
    if (!o || !o->isWidgetType())
        return nullptr;
    auto* form = qobject_cast<FormWidget*>(static_cast<QWidget*>(o)->window());
    if (!form || !form->owner() || form->owner()->form_ != form)
        return nullptr;
    return form->owner();
}

bool Program::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress)
        return false;
    Window* w = windowOf(watched);
    if (!w)
        return false;
    if (ended_)
        return true;
    if (depth_ > 0)
        return false;
    expected_ = nullptr; // the user acts: any report from now on is news

    if (type == QEvent::MouseButtonPress) {
        // A press on a window that is not the active one activates it before
        // the click it begins is handled.
        if (w != active_) {
            pending_ = nullptr;
            expect(w); // the window system activates it too, a little later
            activate(w);
            return ended_ || !w->loaded();
        }
        return false;
    }

    auto* key = static_cast<QKeyEvent*>(event);
    FormWidget* form = w->form_;
    CommandButton* target = nullptr;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Keys arrive at the focused control first.
        target = qobject_cast<CommandButton*>(watched);
        if (!target)
            target = form->defaultButton();
    } else if (key->key() == Qt::Key_Escape) {
        target = form->cancelButton();
    }
    if (!target)
        return false;
    target->click();
    return true;
}

void Program::shutdown()
{
    for (Window* w : order_)
        w->discard();
    for (auto& f : graveyard_)
        delete f.data();
    graveyard_.clear();
    deferred_.clear();
    active_ = pending_ = expected_ = nullptr;
    forgetDesignPictures();
}

void Program::reset()
{
    shutdown();
    instances_.clear();
    order_.clear();
    depth_ = 0;
    ended_ = false;
    exitStatus_ = 0;
    settleQueued_ = false;
    ++generation_;
}

} // namespace forms
