#pragma once
// The program as the windows see it: one thread, handlers run one at a time,
// activation and the end of the program decided once the running handler has
// returned to the event loop.

#include "forms/host.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace forms {

class Window;
class FormWidget;

// A failure that no handler catches: it ends the program with the fatal
// error report.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Program : public QObject {
    Q_OBJECT
public:
    static Program& get();

    // The program-wide instance of a window, created on first use.
    template <class T, class... Args>
    T& instance(const QString& name, Args&&... args)
    {
        if (Window* w = find(name))
            return static_cast<T&>(*w);
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *made;
        adopt(name, std::move(made));
        return ref;
    }

    void setTitle(const QString& title) { title_ = title; }
    const QString& title() const { return title_; }

    Host& host() { return *host_; }
    void setHost(Host* host); // nullptr puts the default back

    // Watches input and runs `first` as the first handler once the event loop
    // is running.
    void start(std::function<void()> first);

    // Runs a handler of the program. One that arrives while another runs (from
    // inside a modal box) waits until that one has returned; with a merge key,
    // a second one with the same key merges into the waiting one.
    void run(std::function<void()> handler, const void* mergeKey = nullptr);
    bool busy() const { return depth_ > 0; }

    // Ends the program at once: nothing of the program runs after it.
    [[noreturn]] void endNow();
    // The modal message box, captioned with the application title.
    void messageBox(const QString& text);

    bool ended() const { return ended_; }
    int exitStatus() const { return exitStatus_; }

    Window* activeWindow() const { return active_; }
    bool anyLoaded() const;
    const std::vector<Window*>& windows() const { return order_; }

    // Destroys every window without running handlers. shutdown() before the
    // application object goes; reset() also forgets the instances (tests).
    void shutdown();
    void reset();

    // Called by Window.
    void shown(Window* w);
    void unloaded(Window* w, FormWidget* form);
    void systemActivated(Window* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ProgramEnd {};
    struct Deferred {
        std::function<void()> handler;
        const void* key;
    };

    Program();
    Window* find(const QString& name) const;
    void adopt(const QString& name, std::unique_ptr<Window> w);
    void scheduleSettle();
    void settle();
    void activate(Window* w);
    void expect(Window* w);
    static Window* windowOf(QObject* o);

    Host defaultHost_;
    Host* host_ = &defaultHost_;
    QString title_;
    std::vector<std::pair<QString, std::unique_ptr<Window>>> instances_;
    std::vector<Window*> order_;
    std::vector<QPointer<FormWidget>> graveyard_;
    std::deque<Deferred> deferred_;
    Window* active_ = nullptr;
    Window* pending_ = nullptr;
    // The window the program last asked the window system to activate; until
    // that is confirmed, reports about other windows are stale.
    Window* expected_ = nullptr;
    int depth_ = 0;
    bool settleQueued_ = false;
    quint64 generation_ = 0; // reset() makes queued settles stale
    bool filtering_ = false;
    bool ended_ = false;
    int exitStatus_ = 0;
};

} // namespace forms
