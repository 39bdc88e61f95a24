#pragma once
// The about window: one picture, closed from the keyboard only.

#include "forms/controls.h"
#include "forms/window.h"

namespace front {

class Moa1 : public forms::Window {
public:
    forms::CommandButton* Command1();

protected:
    void design(forms::FormWidget& form) override;
    void onLoad() override;

private:
    void Command1_Click();

    forms::CommandButton* command1_ = nullptr;
};

Moa1& moa1();

} // namespace front
