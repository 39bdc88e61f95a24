/*
 * Builds the title window from code on each load and connects its buttons and timer to the private
 * handlers. load() calls design() to make the controls, then onLoad() to give them their pictures.
 * The controls belong to the loaded window and go with it, while the Form1 instance stays, so the
 * stored pointers hold only until the next unload. Clicks and ticks go through handler(), which
 * drops those left over from an earlier load.
 */
#include "front/form1.h"

#include "calculator/dumo.h"
#include "front/moa1.h"

#include <cfenv>
#include <cmath>

namespace front {

using namespace forms;

Form1& form1()
{
    return Program::get().instance<Form1>(QStringLiteral("Form1"));
}

const QString& Form1::emailAddress()
{
    static const QString text = QStringLiteral("info@velmora.example");
    return text;
}

const QString& Form1::webAddress()
{
    static const QString text = QStringLiteral("www.velmora.example");
    return text;
}

// Calling an accessor on an unloaded window loads it. Fetch the pointer again after an unload
// instead of keeping it.
Label* Form1::Label1() { load(); return label1_; }
Label* Form1::Label2() { load(); return label2_; }
ImageBox* Form1::Image1() { load(); return image1_; }
CommandButton* Form1::Command1() { load(); return command1_; }
CommandButton* Form1::Command2() { load(); return command2_; }
CommandButton* Form1::Command3() { load(); return command3_; }
QTimer* Form1::Timer1() { load(); return timer1_; }

void Form1::design(FormWidget& form)
{
    // Twips, 15 to the pixel: a client area of 312 by 206 pixels at (361, 200).
    form.setDesign({QStringLiteral("Velmora"), 5415, 3000, 4680, 3090, Border::FixedSingle, true,
                    highlightText});
    form.setIcon(QIcon(designPicture(QStringLiteral(":/tolvaria/icon.png"))));

    image1_ = new ImageBox(&form);
    place(image1_, {120, 120, 4455, 735});
    image1_->setAccessibleName(QStringLiteral("Velmora Capacitor Colour Code")); // its lettering

    auto contactLabel = [&](const Geometry& g, const QString& text) {
        auto* label = new Label(&form);
        place(label, g);
        label->setFace(QStringLiteral("Times New Roman"), 18, true, true);
        label->setCentred(true);
        label->setBackColor(highlightText);
        label->setCaption(text);
        return label;
    };
    label2_ = contactLabel({120, 1200, 4455, 375}, webAddress());
    label1_ = contactLabel({120, 1680, 4455, 375}, emailAddress());

    // Each named by the word on its face.
    auto button = [&](const Geometry& g, const char* word, void (Form1::*click)()) {
        auto* b = new CommandButton(&form);
        place(b, g);
        b->setAccessibleName(QString::fromLatin1(word));
        b->setBackColor(highlightText);
        QObject::connect(b, &CommandButton::clicked, b, handler([this, click] { (this->*click)(); }));
        return b;
    };
    command2_ = button({240, 2520, 1095, 375}, "Enter", &Form1::Command2_Click);
    command1_ = button({1440, 2520, 1095, 375}, "About", &Form1::Command1_Click);
    command3_ = button({3360, 2520, 1095, 375}, "Exit", &Form1::Command3_Click);
    form.setCancelButton(command3_);
    // About comes first and so takes the focus at load if enabled, although Enter stands leftmost.
    form.setTabOrder({command1_, command2_, command3_});

    timer1_ = new QTimer(&form);
    timer1_->setInterval(200);
    // timer1_ must be set before this, since handler() copies it as the merge key.
    QObject::connect(timer1_, &QTimer::timeout, timer1_,
                     handler([this] { Timer1_Timer(); }, timer1_));
    timer1_->start();
}

// An exception here makes load() discard the window and rethrow.
void Form1::onLoad()
{
    command1_->setPicture(loadPicture(QStringLiteral("darbareh.bmp")));
    command2_->setPicture(loadPicture(QStringLiteral("vorod.bmp")));
    command3_->setPicture(loadPicture(QStringLiteral("khoroj.bmp")));
    image1_->setPicture(loadPicture(QStringLiteral("sher.bmp")));
}

// About: the about window first, so that a failure to open it leaves the
// title window on screen.
void Form1::Command1_Click()
{
    moa1().show();
    unload();
}

// The reverse order of About: if the calculator fails to open, the title window is already gone.
void Form1::Command2_Click()
{
    unload();
    calculator::dumo().show();
}

void Form1::Command3_Click()
{
    Program::get().endNow();
}

// 0.5 gives 127.5, which goes to the even 128. The largest float below 1 gives about 254.99998, so
// 255 can be reached.
int component(float draw)
{
    // A float times 255 is exact in double; nearbyint rounds half to even
    // under the default rounding mode.
    return static_cast<int>(std::nearbyint(static_cast<double>(draw) * 255.0));
}

// The first three draws colour Label1 and the next three Label2; scripted draws rely on that
// order.
void Form1::Timer1_Timer()
{
    Host& host = Program::get().host();
    int c[6];
    for (int& v : c)
        v = component(host.draw());
    Label1()->setForeColor(rgb(c[0], c[1], c[2]));
    Label2()->setForeColor(rgb(c[3], c[4], c[5]));
}

} // namespace front
