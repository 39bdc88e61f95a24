#pragma once
// A window of the program: a program-wide instance whose loaded window (the
// widget and its controls) is built from the design on every load and
// destroyed on unload. Members of the instance outlive an unload.

#include "forms/colour.h"
#include "forms/program.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <type_traits>
#include <vector>

namespace forms {

class CommandButton;

enum class Border { FixedSingle, None };

struct FormDesign {
    QString caption;
    int left = 0, top = 0;      // twips, top-left of the client area on screen
    int width = 0, height = 0;  // twips, client area
    Border border = Border::FixedSingle;
    bool taskbar = true;
    Colour backColour = highlightText;
    QString font = QStringLiteral("Tahoma"); // the window's font, which controls take
    double fontSize = 8.25;
};

class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const QString& name() const { return name_; }
    bool loaded() const { return form_ != nullptr; }

    // Loads when needed (the load handler runs inside), then shows the
    // window in front and makes it the program's active window.
    void show();
    // Runs the unload handler, then destroys the loaded window. Nothing when
    // the window is not loaded.
    void unload();
    // Loads without showing; what touching a control of the window does.
    void load();
    // The loaded window; touching it loads the window.
    FormWidget* form();

protected:
    virtual void design(FormWidget& form) = 0;
    virtual void onLoad() {}
    virtual void onUnload() {}
    virtual void onActivate() {}

    // Wraps a handler for connecting to a control's signal: it runs through
    // the program, and only while the load that connected it is current.
    template <class F>
    auto handler(F f, const void* mergeKey = nullptr)
    {
        return [this, id = loadId_, f, mergeKey](auto... args) {
            Program::get().run(
                [this, id, f, args...] {
                    if (!form_ || loadId_ != id)
                        return;
                    callTaking(f, args...);
                },
                mergeKey);
        };
    }

private:
    friend class Program;
    friend class FormWidget;
    void discard();

    // Signals may carry more than the handler takes. The test sits in a
    // template of its own so that the branch not taken is never compiled:
    // inside handler() the call without arguments would not depend on the
    // signal's arguments, and a compiler may reject it there.
    template <class F, class... A>
    static void callTaking(const F& f, const A&... args)
    {
        if constexpr (std::is_invocable_v<const F&, const A&...>)
            f(args...);
        else
            f();
    }

    QString name_;
    FormWidget* form_ = nullptr;
    quint64 loadId_ = 0;
    bool unloading_ = false;
};

// The top-level widget of a loaded window.
class FormWidget : public QWidget {
    Q_OBJECT
public:
    explicit FormWidget(Window* owner);
    Window* owner() const { return owner_; }
    // Caption, border, taskbar entry, place and size of the window.
    void setDesign(const FormDesign& design);
    const FormDesign& designed() const { return design_; }

    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }
    void setIcon(const QIcon& icon) { setWindowIcon(icon); }

    void setDefaultButton(CommandButton* b) { default_ = b; }
    void setCancelButton(CommandButton* b) { cancel_ = b; }
    CommandButton* defaultButton() const { return default_; }
    CommandButton* cancelButton() const { return cancel_; }

    // Controls that take the focus, by tab index; the first takes the focus
    // at each load.
    void setTabOrder(const std::vector<QWidget*>& order);

    void showActive();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    Window* owner_;
    FormDesign design_;
    QPixmap picture_;
    CommandButton* default_ = nullptr;
    CommandButton* cancel_ = nullptr;
    std::vector<QWidget*> tabOrder_;
    bool focusPending_ = true;
};

} // namespace forms
