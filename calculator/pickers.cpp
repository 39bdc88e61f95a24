/*
 * Builds the five colour pickers from one table and sends a picked colour to the calculator
 * window. A row of the table fixes a picker's band, swatches and geometry, and picker() finds the
 * instance by the row's name. A picker that loads unloads the other four. What a click on a swatch
 * does depends on the number in the hidden Text1, which the caller sets after showing the picker.
 */
#include "calculator/pickers.h"

#include "calculator/bands.h"
#include "calculator/dumo.h"
#include "forms/convert.h"

namespace calculator {

using namespace forms;

const std::vector<PickerDesign>& pickerDesigns()
{
    // Pickers keep references to these rows, so the table must outlive them and never change. The
    // digits of the last three rows are the ones tr3, toler4 and volt accept, and rang0 offers no
    // 0 as a first digit. Each text1 top lies below the window's height, as 3960 against 3795 for
    // rang.
    static const std::vector<PickerDesign> designs = {
        {"rang", 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1395, 3795, 7830, 5445, {480, 3960, 495, 285}},
        {"rang0", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1380, 3390, 7830, 5610, {240, 4200, 735, 375}},
        {"rang5", 2, {3, 4, 5}, 1410, 1260, 7980, 6540, {240, 1440, 855, 285}},
        {"rang6", 3, {0, 9}, 1425, 930, 8145, 6540, {240, 960, 615, 375}},
        {"rang7", 4, {2, 4}, 1410, 945, 8145, 6540, {120, 1080, 1095, 285}},
    };
    return designs;
}

namespace {

Picker& picker(const char* name)
{
    for (const PickerDesign& d : pickerDesigns())
        if (qstrcmp(d.name, name) == 0)
            return Program::get().instance<Picker>(QString::fromLatin1(d.name), d);
    // A name without a row is undefined behaviour, so a new accessor needs its row first.
    Q_UNREACHABLE();
}

} // namespace

Picker& rang0() { return picker("rang0"); }
Picker& rang() { return picker("rang"); }
Picker& rang5() { return picker("rang5"); }
Picker& rang6() { return picker("rang6"); }
Picker& rang7() { return picker("rang7"); }

Picker& pickerOfBand(int band)
{
    for (const PickerDesign& d : pickerDesigns())
        if (d.band == band)
            return picker(d.name);
    Q_UNREACHABLE();
}

void unloadPickers()
{
    for (const PickerDesign& d : pickerDesigns())
        picker(d.name).unload();
}

Picker::Picker(const PickerDesign& design)
    : design_(design)
{
}

Label* Picker::Label1(int digit)
{
    load();
    // Throws for a digit this picker does not offer, such as 0 in rang0.
    return label1_.at(digit);
}

TextBox* Picker::Text1()
{
    load();
    return text1_;
}

void Picker::design(FormWidget& form)
{
    form.setDesign({QStringLiteral("Form2"), design_.left, design_.top, design_.width,
                    design_.height, Border::None, false, highlightText});

    label1_.clear();
    int row = 0;
    for (int digit : design_.digits) {
        const BandColour& colour = bandColours.at(static_cast<size_t>(digit));
        auto* swatch = new Label(&form, digit);
        // Rows count swatches, not digits: in rang7 the digit 4 comes second, at 120 + 360 = 480.
        place(swatch, {120, 120 + 360 * row++, 1095, 255});
        swatch->setBackColor(colour.value);
        swatch->setAccessibleName(QString::fromLatin1(colour.name));
        swatch->setForeColor(colour.swatchText);
        swatch->setBorder(true);
        swatch->setCentred(true);
        QObject::connect(swatch, &Label::clicked, swatch,
                         handler([this](int index) { Label1_Click(index); }));
        label1_[digit] = swatch;
    }

    // Below the window's edge: never seen, yet it holds the focus and
    // takes typed keys.
    text1_ = new TextBox(&form);
    place(text1_, design_.text1);
    form.setTabOrder({text1_});
}

void Picker::onLoad()
{
    // The names are compared by address, which works because design_ refers to a row of this same
    // table.
    for (const PickerDesign& d : pickerDesigns())
        if (d.name != design_.name)
            picker(d.name).unload();
}

int Picker::returnMode()
{
    // The match is exact: 2.5 or 4 gives 0.
    const double mode = readNumber(Text1()->text());
    for (int m : {1, 2, 3})
        if (mode == m)
            return m;
    return 0;
}

void Picker::Label1_Click(int index)
{
    switch (returnMode()) {
    case 3: {
        // Read before unload(), because Label1() calls load() and would bring the picker back
        // afterwards.
        const Colour colour = Label1(index)->backColor();
        unload();
        dumo().show();
        // Dumo::onActivate takes the colour for the active band from here.
        dumo().Text1()->setBackColor(colour);
        break;
    }
    case 1:
    case 2:
        // Nothing in the program receives these; the pick only closes.
        unload();
        break;
    // Without a mode the picker stays open and the click has no effect.
    default:
        break;
    }
}

} // namespace calculator
