/*
 * Runs the calculator window, from a click on a band to the two result lines. The click marks its
 * band active and opens that band's picker; the picker puts the picked colour into Text1's
 * background, and onActivate paints it onto the active band. The labels' background colours then
 * hold the picks, and Command2_Click reads them back for decodeBands. Exit unloads the pickers and
 * this window and goes back to form1.
 */
#include "calculator/dumo.h"

#include "calculator/bands.h"
#include "calculator/pickers.h"
#include "front/form1.h"

namespace calculator {

using namespace forms;

Dumo& dumo()
{
    return Program::get().instance<Dumo>(QStringLiteral("dumo"));
}

// The control pointers are assigned in design(), so each accessor calls load() before it reads
// one.
Label* Dumo::Label1(int band) { load(); return label1_.at(static_cast<size_t>(band)); }
Label* Dumo::Label2() { load(); return label2_; }
Label* Dumo::Label3() { load(); return label3_; }
Label* Dumo::Label6() { load(); return label6_; }
TextBox* Dumo::Text1() { load(); return text1_; }
CommandButton* Dumo::Command1() { load(); return command1_; }
CommandButton* Dumo::Command2() { load(); return command2_; }

namespace {

Label* resultLabel(QWidget* form, const Geometry& g)
{
    auto* label = new Label(form);
    place(label, g);
    label->setBackColor(highlightText);
    label->setForeColor(buttonText);
    label->setFace(QStringLiteral("Tahoma"), 9.75, true);
    label->setCentred(true);
    label->setAutoSize(true);
    return label;
}

} // namespace

void Dumo::design(FormWidget& form)
{
    form.setDesign({QStringLiteral("Velmora"), 4965, 3285, 5160, 4920, Border::FixedSingle, true,
                    highlightText});
    form.setPicture(designPicture(QStringLiteral(":/tolvaria/capacitor.jpg")));

    for (int band = 0; band < 5; ++band) {
        auto* label = new Label(&form, band);
        // The tops run from 720 for the first band to 1680 for the fifth.
        place(label, {1305, 720 + 240 * band, 2625, 135});
        label->setBackColor(unpaintedBand);
        // The label is also the context object, so Qt drops the connection when the label is
        // destroyed.
        QObject::connect(label, &Label::clicked, label,
                         handler([this](int index) { Label1_Click(index); }));
        label1_[static_cast<size_t>(band)] = label;
    }
    label2_ = resultLabel(&form, {2550, 2640, 75, 240});
    label3_ = resultLabel(&form, {2520, 3120, 75, 240});

    // Covers a stray stroke of the drawing.
    label6_ = new Label(&form);
    place(label6_, {3960, 480, 135, 255});
    label6_->setBackColor(highlightText);

    // Below the client area: never seen, but it takes the focus and keys.
    text1_ = new TextBox(&form);
    place(text1_, {960, 6000, 615, 285});
    text1_->setText(QStringLiteral("Text1"));

    // The buttons are named by the words on their faces.
    command2_ = new CommandButton(&form);
    place(command2_, {1800, 4320, 735, 375});
    command2_->setAccessibleName(QStringLiteral("Show"));
    command2_->setBackColor(highlightText);
    QObject::connect(command2_, &CommandButton::clicked, command2_,
                     handler([this] { Command2_Click(); }));

    command1_ = new CommandButton(&form);
    place(command1_, {2640, 4320, 735, 375});
    command1_->setAccessibleName(QStringLiteral("Exit"));
    command1_->setBackColor(highlightText);
    QObject::connect(command1_, &CommandButton::clicked, command1_,
                     handler([this] { Command1_Click(); }));

    form.setDefaultButton(command2_);
    form.setCancelButton(command1_);
    form.setTabOrder({command1_, command2_, text1_});
}

void Dumo::onLoad()
{
    command2_->setPicture(loadPicture(QStringLiteral("namayesh.bmp")));
    command1_->setPicture(loadPicture(QStringLiteral("khoroj.bmp")));
}

void Dumo::onUnload()
{
    front::form1().show();
}

// Paints the active band with the colour in the mailbox, unchanged, and
// names it by that colour for a screen reader.
void Dumo::onActivate()
{
    // Nothing here tests for a new colour: active stays set until the next click on a band, so a
    // later activation paints the same band again from whatever the mailbox holds.
    for (int band = 0; band < 5; ++band) {
        if (active[static_cast<size_t>(band)]) {
            const Colour colour = Text1()->backColor();
            Label1(band)->setBackColor(colour);
            Label1(band)->setAccessibleName(colourName(colour));
        }
    }
}

void Dumo::Label1_Click(int index)
{
    // The index goes unchecked into both arrays, so it must be 0 to 4, the numbers design() gives
    // the labels.
    const auto k = static_cast<size_t>(index);
    // Clearing first keeps a single band active, so a picked colour lands on one label: a click on
    // the third band leaves only active[2] set.
    active.fill(false);
    active[k] = true;
    chosen[k] = true;
    Picker& picker = pickerOfBand(index);
    picker.show();
    // Mode 3 makes the picker send its colour to this window. With 1 or 2 a pick would only close
    // the picker, and with no mode it would do nothing.
    picker.Text1()->setText(QStringLiteral("3"));
}

void Dumo::Command1_Click()
{
    // onUnload does not touch the pickers, so they are unloaded here.
    unloadPickers();
    unload();
    front::form1().show();
}

void Dumo::Command2_Click()
{
    // The first band not yet clicked ends the attempt, so one message appears however many are
    // missing, and the result lines stay as they were.
    for (bool c : chosen) {
        if (!c) {
            Program::get().messageBox(QStringLiteral("Please Select The Lines Color !"));
            return;
        }
    }

    std::array<Colour, 5> colours{};
    for (int band = 0; band < 5; ++band)
        colours[static_cast<size_t>(band)] = Label1(band)->backColor();

    const Result result = decodeBands(colours);
    // Brown, black and orange make 10 * 1000 = 10000 pF, which is just enough for the smaller
    // font.
    if (result.smallFont)
        Label2()->setFontSize(8.5);
    Label2()->setCaption(result.capacitance);
    Label3()->setCaption(result.voltage);
}

} // namespace calculator
