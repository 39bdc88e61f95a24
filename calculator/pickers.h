#pragma once
// The band colour pickers: one small borderless window per band, all built
// from one design and differing only in the member table.

#include "forms/controls.h"
#include "forms/window.h"

#include <map>
#include <vector>

namespace calculator {

struct PickerDesign {
    const char* name;
    int band;
    std::vector<int> digits; // swatches top to bottom; index = digit
    int width, height;       // twips
    int left, top;           // twips, on screen
    forms::Geometry text1;
};

// In the order in which a loading picker unloads the others.
const std::vector<PickerDesign>& pickerDesigns();

class Picker : public forms::Window {
public:
    explicit Picker(const PickerDesign& design);

    int band() const { return design_.band; }
    const PickerDesign& designed() const { return design_; }

    forms::Label* Label1(int digit); // the swatch of that digit
    forms::TextBox* Text1();        // return mode

    // What the text of Text1 reads as: 1, 2 or 3, or 0 for no mode.
    int returnMode();

protected:
    void design(forms::FormWidget& form) override;
    void onLoad() override;

private:
    void Label1_Click(int index);

    const PickerDesign& design_;
    std::map<int, forms::Label*> label1_;
    forms::TextBox* text1_ = nullptr;
};

Picker& rang0();
Picker& rang();
Picker& rang5();
Picker& rang6();
Picker& rang7();
Picker& pickerOfBand(int band);

// rang, rang0, rang5, rang6, rang7, in that order.
void unloadPickers();

} // namespace calculator
