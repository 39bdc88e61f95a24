#include "forms/window.h"

#include "forms/controls.h"
#include "forms/x11.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QPainter>

namespace forms {

Window::~Window()
{
    // Instances go with the program; their windows are normally gone by then.
    delete form_;
}

void Window::load()
{
    if (form_)
        return;
    ++loadId_;
    form_ = new FormWidget(this);
    try {
        design(*form_);
        onLoad();
    } catch (...) {
        // A load that fails leaves nothing half-built behind.
        discard();
        throw;
    }
}

FormWidget* Window::form()
{
    load();
    return form_;
}

void Window::show()
{
    load();
    form_->showActive();
    Program::get().shown(this);
}

void Window::unload()
{
    if (!form_ || unloading_)
        return;
    unloading_ = true;
    try {
        onUnload();
    } catch (...) {
        unloading_ = false;
        throw;
    }
    unloading_ = false;
    FormWidget* f = form_;
    form_ = nullptr;
    Program::get().unloaded(this, f);
}

void Window::discard()
{
    if (!form_)
        return;
    FormWidget* f = form_;
    form_ = nullptr;
    Program::get().unloaded(this, f);
}

namespace {

// Qt shows a plain top-level widget to assistive technology as a filler; a
// window of the program is a window, named by its caption.
QAccessibleInterface* accessibleForm(const QString& className, QObject* object)
{
    if (className == QLatin1String(FormWidget::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

FormWidget::FormWidget(Window* owner)
    : QWidget(nullptr)
    , owner_(owner)
{
    static const bool accessible = (QAccessible::installFactory(accessibleForm), true);
    Q_UNUSED(accessible);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FormWidget::setDesign(const FormDesign& d)
{
    design_ = d;
    // A window without a taskbar entry is a tool window to the window system.
    Qt::WindowFlags flags = d.taskbar ? Qt::Window : Qt::Tool;
    if (d.border == Border::None)
        flags |= Qt::FramelessWindowHint;
    else
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowTitle(d.caption);
    setFont(designFont(d.font, d.fontSize));
    const QRect r(d.left / 15, d.top / 15, d.width / 15, d.height / 15);
    setFixedSize(r.size());
    setGeometry(r);
}

void FormWidget::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    update();
}

void FormWidget::setTabOrder(const std::vector<QWidget*>& order)
{
    tabOrder_ = order;
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void FormWidget::showActive()
{
    if (!isVisible()) {
        if (!design_.taskbar)
            keepOffTaskbar(this);
        show();
    }
    raise();
    activateWindow();
    if (focusPending_) {
        focusPending_ = false;
        for (QWidget* w : tabOrder_) {
            if (w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
}

void FormWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), toQColor(design_.backColour));
    // At its own pixel size from the top-left corner; cut off, never scaled.
    if (!picture_.isNull())
        p.drawPixmap(0, 0, picture_);
}

void FormWidget::closeEvent(QCloseEvent* event)
{
    // Closing a window is unloading it; the window goes when that is done.
    event->ignore();
    Window* w = owner_;
    if (w && w->form_ == this) {
        const quint64 id = w->loadId_;
        Program::get().run([w, id] {
            if (w->form_ && w->loadId_ == id)
                w->unload();
        });
    }
}

bool FormWidget::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && owner_ && owner_->form_ == this)
        Program::get().systemActivated(owner_);
    return QWidget::event(event);
}

} // namespace forms
