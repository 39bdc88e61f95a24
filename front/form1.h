#pragma once
// The title window: banner, two contact labels whose colours cycle, and the
// about, enter and exit buttons.

#include "forms/controls.h"
#include "forms/window.h"

#include <QTimer>

namespace front {

class Form1 : public forms::Window {
public:
    forms::Label* Label1();   // e-mail address
    forms::Label* Label2();   // web address
    forms::ImageBox* Image1();
    forms::CommandButton* Command1(); // about
    forms::CommandButton* Command2(); // enter
    forms::CommandButton* Command3(); // exit
    QTimer* Timer1();

    static const QString& emailAddress();
    static const QString& webAddress();

protected:
    void design(forms::FormWidget& form) override;
    void onLoad() override;

private:
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Timer1_Timer();

    forms::Label* label1_ = nullptr;
    forms::Label* label2_ = nullptr;
    forms::ImageBox* image1_ = nullptr;
    forms::CommandButton* command1_ = nullptr;
    forms::CommandButton* command2_ = nullptr;
    forms::CommandButton* command3_ = nullptr;
    QTimer* timer1_ = nullptr;
};

Form1& form1();

// One colour component from a draw in [0, 1): d x 255, formed exactly in
// double precision and rounded to the nearest integer, halves to even.
int component(float draw);

} // namespace front
