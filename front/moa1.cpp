#include "front/moa1.h"

#include "front/form1.h"

namespace front {

using namespace forms;

Moa1& moa1()
{
    return Program::get().instance<Moa1>(QStringLiteral("moa1"));
}

CommandButton* Moa1::Command1() { load(); return command1_; }

void Moa1::design(FormWidget& form)
{
    form.setDesign({QStringLiteral("Form2"), 2460, 750, 8925, 8775, Border::None, false,
                    highlightText});

    // Below the client area: never seen, never reached by the mouse, but it
    // holds the focus, so Esc, Enter and Space all close the window.
    command1_ = new CommandButton(&form);
    place(command1_, {6720, 9960, 735, 195});
    QObject::connect(command1_, &CommandButton::clicked, command1_,
                     handler([this] { Command1_Click(); }));
    form.setCancelButton(command1_);
    form.setTabOrder({command1_});
}

void Moa1::onLoad()
{
    form()->setPicture(loadPicture(QStringLiteral("untitled.bmp")));
}

void Moa1::Command1_Click()
{
    unload();
    form1().show();
}

} // namespace front
