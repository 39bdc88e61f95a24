#pragma once
// The calculator window: the capacitor drawing with its five band labels, the
// two result lines, the show-result and exit buttons, and the colour mailbox
// through which a picker hands over a picked colour.

#include "forms/controls.h"
#include "forms/window.h"

#include <array>

namespace calculator {

class Dumo : public forms::Window {
public:
    // Kept by the instance across unload and load. active: the band the next
    // colour from the mailbox is painted onto; chosen: bands clicked at least
    // once.
    std::array<bool, 5> active{};
    std::array<bool, 5> chosen{};

    forms::Label* Label1(int band);
    forms::Label* Label2();
    forms::Label* Label3();
    forms::Label* Label6();
    forms::TextBox* Text1(); // the colour mailbox, in its background colour
    forms::CommandButton* Command1(); // exit
    forms::CommandButton* Command2(); // show result

protected:
    void design(forms::FormWidget& form) override;
    void onLoad() override;
    void onUnload() override;
    void onActivate() override;

private:
    void Label1_Click(int index);
    void Command1_Click();
    void Command2_Click();

    std::array<forms::Label*, 5> label1_{};
    forms::Label* label2_ = nullptr;
    forms::Label* label3_ = nullptr;
    forms::Label* label6_ = nullptr;
    forms::TextBox* text1_ = nullptr;
    forms::CommandButton* command1_ = nullptr;
    forms::CommandButton* command2_ = nullptr;
};

Dumo& dumo();

} // namespace calculator
