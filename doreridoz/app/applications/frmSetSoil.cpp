// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/applications/frmSetSoil.h"

#include "common/helpwindow.h"
#include "common/soil_relations.h"
#include "forms/controls.h"
#include "forms/screen_reader.h"
#include "doreridoz/app/applications/frmConvertMain.h"
#include "doreridoz/app/main_view.h"
#include "runtime/numtext.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace doreridoz {

namespace {

// Collects average soil texture, bulk density and relative water content from sliders and turns
// them into three of the shared conversion parameters. Each bar writes its value through showValue
// into a locked box, and Command1_Click later reads the boxes rather than the bars. The option
// handlers swap the texture bars and show or hide the density bar. On OK, saturation percentage
// comes first, since density may be estimated from it and water content needs both. The results go
// to ConvParam slots 12 to 14 and the conversion window's summary, and the convert menu is
// enabled.
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

frmSetSoil::frmSetSoil(CalState& state, MainView& main, frmConvertMain& conv)
    : forms::FormWindow(conv), st_(state), main_(main), conv_(conv) {
    setObjectName("frmSetSoil");
    // It writes its parameters into the conversion window.
    closeWith(&conv);
    setWindowTitle("Set Secondary Soil Parameters");

    // Makes one slider tied to showValue. An arrow click moves it by 1 and a page click by 5,
    // which means 0.01 and 0.05 for bulk density, as that bar counts hundredths.
    auto bar = [this](const char* name, int min, int max, int left, int top, QWidget* parent) {
        auto* b = place(new forms::ScrollBar(Qt::Horizontal), name, left, top, 3480, 255, parent);
        b->setRange(min, max);
        b->setSingleStep(1);
        b->setPageStep(5);
        connect(b, &forms::ScrollBar::Change, this, [this, b] { showValue(b); });
        connect(b, &forms::ScrollBar::Scroll, this, [this, b] { showValue(b); });
        return b;
    };
    auto box = [this](const char* name, int left, int top, QWidget* parent) {
        auto* t = place(new forms::TextBox, name, left, top, 960, 315, parent);
        // Locked, so the text can come only from showValue. That is why Command1_Click converts it
        // without checking for bad input.
        t->setLocked(true);
        return t;
    };

    Frame1 = place(new QGroupBox("Soil Texture (SP: 25 to 105 or %C: 0% to 100%)"), "Frame1", 120,
                   120, 6180, 1320);
    Frame1->setToolTip(" specify the average soil texture level here ");
    Option1 = place(new forms::OptionButton("SP"), "Option1", 240, 360, 1200, 255, Frame1);
    Option2 = place(new forms::OptionButton("% Clay"), "Option2", 1560, 360, 1440, 255, Frame1);
    // Both texture bars and their boxes share one position, so exactly one pair may be visible at
    // a time; the option handlers see to that.
    HScroll1 = bar("HScroll1", 25, 105, 240, 840, Frame1);
    Text1 = box("Text1", 3960, 810, Frame1);
    HScroll2 = bar("HScroll2", 0, 100, 240, 840, Frame1);
    Text2 = box("Text2", 3960, 810, Frame1);
    // Each bar and its read-out are named by their frame and the option that shows them.
    for (QWidget* w : {static_cast<QWidget*>(HScroll1), static_cast<QWidget*>(Text1)})
        w->setAccessibleName("Soil Texture: " + Option1->text());
    for (QWidget* w : {static_cast<QWidget*>(HScroll2), static_cast<QWidget*>(Text2)})
        w->setAccessibleName("Soil Texture: " + Option2->text());

    Frame2 = place(new QGroupBox("Bulk Density (0.95 to 1.95)"), "Frame2", 120, 1560, 6180, 1320);
    Frame2->setToolTip(" specify the average bulk density level here ");
    Option3 = place(new forms::OptionButton("Estimate from SP or % Clay"), "Option3", 240, 360,
                    3240, 255, Frame2);
    Option4 = place(new forms::OptionButton("Specify"), "Option4", 3600, 360, 1440, 255, Frame2);
    HScroll3 = bar("HScroll3", 95, 195, 240, 840, Frame2);
    Text3 = box("Text3", 3960, 810, Frame2);
    HScroll3->setAccessibleName("Bulk Density");
    Text3->setAccessibleName("Bulk Density");

    Frame3 = place(new QGroupBox("% Water Content | Relative to FC (50% to 125%)"), "Frame3", 120,
                   3000, 6180, 960);
    Frame3->setToolTip(" specify the average % water content relative to FC here ");
    HScroll4 = bar("HScroll4", 50, 125, 240, 450, Frame3);
    Text4 = box("Text4", 3960, 420, Frame3);
    HScroll4->setAccessibleName("% Water Content | Relative to FC");
    Text4->setAccessibleName("% Water Content | Relative to FC");
    for (auto [bar, box] : {std::pair{HScroll1, Text1}, std::pair{HScroll2, Text2},
                            std::pair{HScroll3, Text3}, std::pair{HScroll4, Text4}})
        forms::setReadOut(bar, box);
    Label1 = place(new QLabel("% H2o | FC"), "Label1", 5040, 450, 1020, 255, Frame3);

    Command1 = place(new QPushButton("OK"), "Command1", 120, 4320, 1320, 435);
    Command1->setDefault(true); // Enter accepts what the window shows
    Command1->setToolTip(" invoke the above specified soil factors ");
    Command2 = place(new QPushButton("Cancel"), "Command2", 1560, 4320, 1320, 435);
    Command2->setToolTip(" exit without invoking any soil factors ");
    CHelp = place(new QPushButton("H"), "CHelp", 5940, 4380, 360, 315);
    CHelp->setToolTip(" OnLine Help... ");

    connect(Option1, &forms::OptionButton::Click, this, &frmSetSoil::Option1_Click);
    connect(Option2, &forms::OptionButton::Click, this, &frmSetSoil::Option2_Click);
    connect(Option3, &forms::OptionButton::Click, this, &frmSetSoil::Option3_Click);
    connect(Option4, &forms::OptionButton::Click, this, &frmSetSoil::Option4_Click);
    connect(Command1, &QPushButton::clicked, this, &frmSetSoil::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSetSoil::Command2_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmSetSoil::CHelp_Click);
}

// Copies a bar's value into its own box. The density bar holds whole hundredths, so 133 is written
// as 1.33; the others are shown unscaled. The final branch serves HScroll4, so a further bar would
// need a branch of its own.
void frmSetSoil::showValue(forms::ScrollBar* b) {
    const double v = b->value();
    if (b == HScroll1)
        Text1->setText(qs(rt::shortNumber(v)));
    else if (b == HScroll2)
        Text2->setText(qs(rt::shortNumber(v)));
    else if (b == HScroll3)
        Text3->setText(qs(rt::shortNumber(v / 100)));
    else
        Text4->setText(qs(rt::shortNumber(v)));
}

void frmSetSoil::formLoad() {
    placeFrom(&conv_, 500, 250);
    copyBackColour(main_.openerWidget());
    setClientSizeTwips(6420, 4950);
    const std::pair<forms::ScrollBar*, int> starts[] = {
        {HScroll1, 60}, {HScroll2, 43}, {HScroll3, 133}, {HScroll4, 75}};
    // showValue is called as well as setValue, so each box is filled even if its bar already stood
    // at the starting value.
    for (const auto& [b, v] : starts) {
        b->setValue(v);
        showValue(b);
    }
    HScroll2->setVisible(false);
    Text2->setVisible(false);
    HScroll3->setVisible(false);
    Text3->setVisible(false);
    TextureIsSP = true;
    Option1->select();
    Option3->select();
}

// Switches the texture entry to SP and puts its bar back to 60, so an earlier SP setting is not
// kept when the user goes to % Clay and back. TextureIsSP tells Command1_Click which box to read.
void frmSetSoil::Option1_Click() {
    TextureIsSP = true;
    forms::markChosen(Option1, true);
    forms::markChosen(Option2, false);
    HScroll1->setVisible(true);
    HScroll1->setValue(60);
    showValue(HScroll1);
    Text1->setVisible(true);
    HScroll2->setVisible(false);
    Text2->setVisible(false);
}

void frmSetSoil::Option2_Click() {
    TextureIsSP = false;
    forms::markChosen(Option1, false);
    forms::markChosen(Option2, true);
    HScroll1->setVisible(false);
    Text1->setVisible(false);
    HScroll2->setVisible(true);
    HScroll2->setValue(43);
    showValue(HScroll2);
    Text2->setVisible(true);
}

// Hides the density bar without resetting it. Its value no longer counts, because Command1_Click
// checks Option3 before it would read Text3.
void frmSetSoil::Option3_Click() {
    forms::markChosen(Option3, true);
    forms::markChosen(Option4, false);
    HScroll3->setVisible(false);
    Text3->setVisible(false);
}

// Each switch to a typed density starts again from 1.33, whatever was set before.
void frmSetSoil::Option4_Click() {
    forms::markChosen(Option3, false);
    forms::markChosen(Option4, true);
    HScroll3->setVisible(true);
    Text3->setVisible(true);
    HScroll3->setValue(133);
    showValue(HScroll3);
}

// Works in a fixed order: SPValue, then BulkDensity, then ThetaW, each using the ones before it.
// There is no refusal path, because the bars limit every input to its range.
void frmSetSoil::Command1_Click() {
    auto& c = conv_;
    c.Frame2->setVisible(true);
    c.mnuConvert->setEnabled(true);
    if (!TextureIsSP) {
        ClayPct = Text2->text().toDouble();
        c.Label27->setText("% Clay");
        c.Label28->setText(qs(rt::format(ClayPct, "0.0")));
        // Clay is converted to a saturation percentage here, so everything after this branch works
        // from SPValue whichever texture option was chosen. The summary still shows the clay
        // figure the user entered.
        SPValue = common::saturationPercentFromClay(ClayPct);
    } else {
        SPValue = Text1->text().toDouble();
        c.Label27->setText("SP");
        c.Label28->setText(qs(rt::format(SPValue, "0.0")));
    }
    st_.ConvParam[12] = SPValue;
    // The estimate uses SPValue even when clay was entered, so it has to follow the conversion
    // above.
    BulkDensity =
        Option3->isChecked() ? common::bulkDensityFromSP(SPValue) : Text3->text().toDouble();
    c.Label30->setText(qs(rt::format(BulkDensity, "0.000")));
    st_.ConvParam[13] = BulkDensity;
    FCPercent = Text4->text().toDouble();
    // Water content as a volume fraction. Dividing by 200 applies the percentage to half of SP:
    // with 75 percent, SP 60 and density 1.33, 75 * 60 / 200 = 22.5, times 1.33 is 29.925, and
    // dividing by 100 gives 0.29925.
    ThetaW = ((FCPercent * SPValue) / 200 * BulkDensity) / 100;
    st_.ConvParam[14] = ThetaW;
    c.Label33->setText(qs(rt::format(FCPercent, "0.0")));
    close();
}

void frmSetSoil::Command2_Click() {
    // Leaves ConvParam and the conversion window's summary as they were, since both are written by
    // Command1_Click alone in this window.
    close();
}

void frmSetSoil::CHelp_Click() {
    common::ShowHelpDoc(st_, "52");
}

} // namespace doreridoz
