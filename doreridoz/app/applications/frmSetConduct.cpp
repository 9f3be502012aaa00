// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/applications/frmSetConduct.h"

#include "common/helpwindow.h"
#include "common/soil_relations.h"
#include "doreridoz/app/applications/frmConvertMain.h"
#include "doreridoz/app/main_view.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/screen_reader.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace doreridoz {

namespace {

// Collects the settings that turn survey signals into ECa and keeps them in the shared ConvParam
// slots. formLoad resets the window for one or two signals; after that the option handlers keep
// formulaType_, eqnType_ and vantryOn_ in step with the chosen buttons and decide which boxes
// show. OK runs ValidateInput, which works on a copy of ConvParam and writes it back once the last
// check has passed. Command1_Click then copies the entries into the conversion window's summary,
// closes this window and enables the soil menu there. A refused entry leaves the window open and
// the summary untouched.
constexpr const char* Title = "TAVO-Doreridoz";

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Gives an empty optional for text that does not parse, so callers can tell a blank or mistyped
// box from a real zero.
std::optional<double> number(const forms::TextBox* t) {
    return rt::parseNumber(t->text().toStdString());
}

} // namespace

frmSetConduct::frmSetConduct(CalState& state, MainView& main, frmConvertMain& conv)
    : forms::FormWindow(conv), st_(state), main_(main), conv_(conv) {
    setObjectName("frmSetConduct");
    // It writes its parameters into the conversion window.
    closeWith(&conv);
    setWindowTitle("Set Conductivity to ECa Parameters");

    Frame1 = place(new QGroupBox("Temperature Factor"), "Frame1", 120, 120, 8040, 720);
    Frame1->setToolTip(" specify the soil temperature here ");
    Label1 = place(new QLabel("Soil Temperature (Degrees Celsius):"), "Label1", 120, 330, 3360, 255,
                   Frame1);
    HScroll1 =
        place(new forms::ScrollBar(Qt::Horizontal), "HScroll1", 3600, 330, 3000, 255, Frame1);
    // The bar counts tenths of a degree: 100 to 350 stands for 10.0 to 35.0 degrees Celsius.
    HScroll1->setRange(100, 350);
    Text1 = place(new forms::TextBox, "Text1", 6720, 300, 1080, 315, Frame1);
    // The user cannot type here, so the temperature stays within the bar's range; HScroll1_Change
    // supplies the text.
    Text1->setLocked(true);
    Text1->setAccessibleName(Label1->text());
    forms::setReadOut(HScroll1, Text1);

    Frame2 = place(new QGroupBox("Signal Factors"), "Frame2", 120, 960, 3600, 2040);
    Frame2->setToolTip(" specify the appropriate signal correction factors here ");
    Option1 = place(new forms::OptionButton("EM-38"), "Option1", 240, 330, 1440, 255, Frame2);
    Option2 = place(new forms::OptionButton("Other"), "Option2", 1800, 330, 1440, 255, Frame2);
    Frame3 = place(new QGroupBox("Height Above Ground (meters)"), "Frame3", 120, 720, 3360, 1200,
                   Frame2);
    Label2 = place(new QLabel("s1:"), "Label2", 120, 390, 360, 255, Frame3);
    Text2 = place(new forms::TextBox, "Text2", 540, 360, 960, 315, Frame3);
    Label3 = place(new QLabel("s2:"), "Label3", 120, 780, 360, 255, Frame3);
    Text3 = place(new forms::TextBox, "Text3", 540, 750, 960, 315, Frame3);
    Option7 = place(new forms::OptionButton("s1=EMv"), "Option7", 1800, 390, 1440, 255, Frame3);
    Option8 = place(new forms::OptionButton("s1=EMh"), "Option8", 1800, 780, 1440, 255, Frame3);

    Frame4 = place(new QGroupBox("Conversion Formula Type"), "Frame4", 3840, 960, 4320, 2040);
    Frame4->setToolTip(" specify the conversion formula type here ");
    Option3 = place(new forms::OptionButton("Linear "), "Option3", 240, 330, 1680, 255, Frame4);
    Option4 = place(new forms::OptionButton("Log Linear"), "Option4", 2040, 330, 1680, 255, Frame4);
    Label4 = place(new QLabel, "Label4", 240, 690, 3960, 255, Frame4);
    Label12 = place(new QLabel("Depth Prediction Range:"), "Label12", 240, 1110, 2160, 255, Frame4);
    Text6 = place(new forms::TextBox, "Text6", 2460, 1080, 1680, 315, Frame4);
    Label13 = place(new QLabel("Range Midpoint:"), "Label13", 240, 1530, 2160, 255, Frame4);
    Text7 = place(new forms::TextBox, "Text7", 2460, 1500, 960, 315, Frame4);

    Frame5 = place(new QGroupBox("Conversion Parameter Values"), "Frame5", 120, 3120, 8040, 2520);
    Frame5->setToolTip(" specify the conversion parameter values here ");
    Option5 = place(new forms::OptionButton("Single Eqn"), "Option5", 240, 330, 1680, 255, Frame5);
    Option6 = place(new forms::OptionButton("Vantry Eqn"), "Option6", 2040, 330, 1680, 255, Frame5);
    Label8 = place(new QLabel("a0"), "Label8", 1320, 720, 1080, 255, Frame5);
    Label9 = place(new QLabel("a1"), "Label9", 2520, 720, 1080, 255, Frame5);
    Label10 = place(new QLabel("a2"), "Label10", 3720, 720, 1080, 255, Frame5);
    Label5 = place(new QLabel("s1 > s2"), "Label5", 240, 1050, 1020, 255, Frame5);
    Label6 = place(new QLabel("s1 < s2"), "Label6", 240, 1440, 1020, 255, Frame5);
    Label11 = place(new QLabel("s1 = s2"), "Label11", 240, 1830, 1020, 255, Frame5);
    const char* rowNames[3] = {"Text4", "Text5", "Text8"};
    std::array<forms::TextBox*, 3>* rows[3] = {&Text4, &Text5, &Text8};
    const QLabel* rowCaptions[3] = {Label5, Label6, Label11};
    const QLabel* columnCaptions[3] = {Label8, Label9, Label10};
    // Builds a 3 by 3 grid, one row per s1/s2 case and one column per coefficient. The offsets
    // match the captions and buttons around it: k = 2 gives 1320 + 2400 = 3720, the left edge of
    // Label10, and r = 2 gives 1020 + 780 = 1800, the top of Command6.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            auto* t =
                place(new forms::TextBox, "", 1320 + 1200 * k, 1020 + 390 * r, 1080, 315, Frame5);
            // place() was given an empty name, so each box gets its own here, such as Text5(1) for
            // the a1 box of the s1 < s2 row.
            t->setObjectName(QString("%1(%2)").arg(rowNames[r]).arg(k));
            t->setAccessibleName(rowCaptions[r]->text() + " " + columnCaptions[k]->text());
            (*rows[r])[static_cast<std::size_t>(k)] = t;
        }
    Label7 = place(new QLabel("use Vantry 1992 parameter values:"), "Label7", 4620, 720, 3300, 255,
                   Frame5);
    Command4 = place(new QPushButton("0.0-0.3m"), "Command4", 5400, 1020, 1560, 315, Frame5);
    Command4->setToolTip(" use the Vantry EM eqns to estimate the ECa level in the 0.0-0.3 m "
                         "sampling depth ");
    Command5 = place(new QPushButton("0.3-0.6m"), "Command5", 5400, 1410, 1560, 315, Frame5);
    Command5->setToolTip(
        " use the Vantry eqns to estimate the ECa level in the 0.3-0.6 m sampling depth ");
    Command6 = place(new QPushButton("0.6-0.9m"), "Command6", 5400, 1800, 1560, 315, Frame5);
    Command6->setToolTip(" use the Vantry EM eqns to estimate the ECa level in the 0.6-0.9 m "
                         "sampling depth ");
    Chk_mSdS = place(new forms::CheckBox("Convert mS/m to dS/m"), "Chk_mSdS", 240, 2190, 3000, 255,
                     Frame5);

    Command1 = place(new QPushButton("OK"), "Command1", 120, 5820, 1320, 435);
    Command1->setDefault(true); // Enter accepts what the window shows
    Command1->setToolTip(" invoke the above specified conductivity factors ");
    Command2 = place(new QPushButton("Cancel"), "Command2", 1560, 5820, 1320, 435);
    Command2->setToolTip(" exit without invoking any conductivity factors ");
    CHelp = place(new QPushButton("H"), "CHelp", 7800, 5880, 360, 315);
    CHelp->setToolTip(" OnLine Help... ");

    // Both signals lead to one handler, so the read-out follows the bar during a drag as well as
    // after it.
    connect(HScroll1, &forms::ScrollBar::Change, this, &frmSetConduct::HScroll1_Change);
    connect(HScroll1, &forms::ScrollBar::Scroll, this, &frmSetConduct::HScroll1_Change);
    connect(Option1, &forms::OptionButton::Click, this, &frmSetConduct::Option1_Click);
    connect(Option2, &forms::OptionButton::Click, this, &frmSetConduct::Option2_Click);
    connect(Option3, &forms::OptionButton::Click, this, &frmSetConduct::Option3_Click);
    connect(Option4, &forms::OptionButton::Click, this, &frmSetConduct::Option4_Click);
    connect(Option5, &forms::OptionButton::Click, this, &frmSetConduct::Option5_Click);
    connect(Option6, &forms::OptionButton::Click, this, &frmSetConduct::Option6_Click);
    connect(Option7, &forms::OptionButton::Click, this, &frmSetConduct::Option7_Click);
    connect(Option8, &forms::OptionButton::Click, this, &frmSetConduct::Option8_Click);
    connect(Command4, &QPushButton::clicked, this, &frmSetConduct::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmSetConduct::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &frmSetConduct::Command6_Click);
    connect(Chk_mSdS, &forms::CheckBox::Click, this, &frmSetConduct::Chk_mSdS_Click);
    connect(Command1, &QPushButton::clicked, this, &frmSetConduct::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSetConduct::Command2_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmSetConduct::CHelp_Click);
}

// Puts the window into its starting state: 25 degrees, EM-38, linear formula, single equation, no
// scale change. The signal count has to be known before the options are selected, because their
// handlers read signals_ to choose the formula text and to enable the a2 boxes.
void frmSetConduct::formLoad() {
    setClientSizeTwips(8280, 6420);
    copyBackColour(main_.openerWidget());
    placeFrom(&conv_, 500, 150);
    HScroll1->setValue(250);
    // Called directly so that Text1 gets its text even if the bar already stood at 250.
    HScroll1_Change();
    // A survey with any count other than 2 is handled as one signal, so signals_ is 1 or 2
    // everywhere below. The slot arithmetic in ValidateInput depends on that.
    signals_ = st_.surveyInfo.signalCount == 2 ? 2 : 1;
    formulaType_ = 1;
    eqnType_ = 1;
    const bool two = signals_ == 2;
    Label3->setVisible(two);
    Text3->setVisible(two);
    Label10->setVisible(two);
    // The Vantry equations need both orientations, so with one signal the choice is not offered at
    // all.
    Option6->setEnabled(two);
    Label4->setText(two ? "ECa = a0 + a1(s1) + a2(s2)" : "ECa = a0 + a1(s1)");
    Text6->clear();
    Text7->clear();
    Option7->setVisible(true);
    Option8->setVisible(true);
    Option1->select();
    Option3->select();
    Option5->select();
    Chk_mSdS->setChecked(false);
    Chk_mSdS_Click();
    Vantry("off");
}

void frmSetConduct::markGroup(forms::OptionButton* chosen, forms::OptionButton* other) {
    forms::markChosen(chosen, true);
    forms::markChosen(other, false);
}

// Only reports the problem and changes no entry. A caller that must undo a choice does so itself,
// as Option6_Click does by going back to Option5.
void frmSetConduct::refuse(const std::string& text) {
    st_.dialogs().beep();
    st_.dialogs().msgBox(text, forms::Buttons::OK, Title);
}

void frmSetConduct::HScroll1_Change() {
    // Turns tenths into degrees: a bar value of 237 is shown as 23.7.
    Text1->setText(qs(rt::shortNumber(HScroll1->value() / 10.0)));
}

// For the EM-38 the two boxes hold instrument heights, so they start at 0 and the orientation
// buttons appear. Going back to the single equation drops Vantry values chosen under other
// settings.
void frmSetConduct::Option1_Click() {
    markGroup(Option1, Option2);
    Frame3->setTitle("Height Above Ground (meters)");
    Text2->setText("0");
    Text3->setText("0");
    Option7->setVisible(true);
    Option8->setVisible(true);
    Option7->select();
    Option5->select();
}

// For another instrument the same boxes hold plain multipliers, which start at the neutral value 1
// because ValidateInput refuses 0 here. Orientation has no meaning for them, and the Vantry
// equations are tied to the EM-38, so the single equation is selected.
void frmSetConduct::Option2_Click() {
    markGroup(Option2, Option1);
    Frame3->setTitle("Multiplicative Correction Factors");
    Text2->setText("1");
    Text3->setText("1");
    Option7->setVisible(false);
    Option8->setVisible(false);
    Option5->select();
}

// Opens or greys the a2 boxes according to the signal count, since a2 multiplies the second
// signal. Option5_Click passes false because the Text5 row is hidden with a single equation.
void frmSetConduct::enableA2Boxes(bool bothRows) {
    const bool two = signals_ == 2;
    std::vector<forms::TextBox*> boxes{Text4[2]};
    if (bothRows)
        boxes.push_back(Text5[2]);
    for (auto* t : boxes) {
        t->setEnabled(two);
        forms::setBackColour(t, forms::qbColor(two ? 15 : 7));
    }
    forms::focusNextStep(Text4[0]);
}

void frmSetConduct::Option3_Click() {
    markGroup(Option3, Option4);
    formulaType_ = 1;
    Label4->setText(signals_ == 2 ? "ECa = a0 + a1(s1) + a2(s2)" : "ECa = a0 + a1(s1)");
    enableA2Boxes(true);
    // The Vantry sets are accepted with the log-linear formula only, so choosing linear must also
    // leave them.
    Option5->select();
}

// Unlike Option3_Click this leaves the equation choice alone: both the single equation and the
// Vantry sets can go with a log-linear formula.
void frmSetConduct::Option4_Click() {
    markGroup(Option4, Option3);
    formulaType_ = 2;
    Label4->setText(signals_ == 2 ? "ln(ECa) = a0 + a1(ln(s1)) + a2(ln(s2))"
                                  : "ln(ECa) = a0 + a1(ln(s1))");
    enableA2Boxes(true);
}

void frmSetConduct::Option5_Click() {
    markGroup(Option5, Option6);
    eqnType_ = 1;
    enableA2Boxes(false);
    Vantry("off");
}

// Accepts the Vantry equations only when the EM-38, the log-linear formula and two signals come
// together. Otherwise it explains why and returns to Option5, so eqnType_ does not become 2 under
// settings the sets cannot serve.
void frmSetConduct::Option6_Click() {
    if (Option1->isChecked() && formulaType_ == 2 && signals_ == 2) {
        markGroup(Option6, Option5);
        eqnType_ = 2;
        Vantry("on");
        return;
    }
    refuse("In order to use the Vantry Equations, you must have collected both horizontal\n"
           "and vertical EM-38 signal data, and request a Log Linear conversion formula type.");
    Option5->select();
}

void frmSetConduct::Option7_Click() {
    markGroup(Option7, Option8);
    // The boxes hold the other orientation's sets: a depth button must be pressed again.
    if (vantryOn_) {
        // Both calls are needed: "off" empties the range and midpoint, which "on" leaves alone,
        // while "on" empties the two lower rows and shows them again. With the midpoint blank,
        // ValidateInput refuses OK until a depth button has refilled the boxes.
        Vantry("off");
        Vantry("on");
    }
}

void frmSetConduct::Option8_Click() {
    markGroup(Option8, Option7);
    if (vantryOn_) {
        Vantry("off");
        Vantry("on");
    }
}

// Switches the coefficient grid between one row and three. The Text4 row serves both modes, so it
// stays visible but is emptied on every switch, and numbers from one mode cannot be taken for the
// other's.
void frmSetConduct::Vantry(const std::string& onoff) {
    const bool on = onoff != "off";
    vantryOn_ = on;
    for (QWidget* w : std::initializer_list<QWidget*>{Label5, Label6, Label11, Label7, Command4,
                                                      Command5, Command6})
        w->setVisible(on);
    for (auto* t : Text4) {
        t->setVisible(true);
        t->clear();
    }
    // When hidden, these rows keep their old text. That does no harm to the result, since
    // ValidateInput reads them in Vantry mode only and zeroes their slots otherwise.
    for (auto* row : {&Text5, &Text8})
        for (auto* t : *row) {
            t->setVisible(on);
            if (on)
                t->clear();
        }
    if (!on) {
        Text6->clear();
        Text7->clear();
    }
}

// Loads one built-in set into the nine boxes, along with its depth range and midpoint. The set
// depends on the depth index (0 to 2 from the shallowest button down) and on whether s1 is the
// vertical reading, so the orientation must be chosen first.
void frmSetConduct::fillDepth(int depth) {
    const auto set = applications::vantrySet(depth, Option7->isChecked());
    const std::array<std::array<forms::TextBox*, 3>*, 3> rows{&Text4, &Text5, &Text8};
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t k = 0; k < 3; ++k)
            (*rows[r])[k]->setText(qs(rt::shortNumber(set.rows[r][k])));
    Text6->setText(set.range);
    Text7->setText(qs(rt::shortNumber(set.midpoint)));
}

void frmSetConduct::Command4_Click() {
    fillDepth(0);
}

void frmSetConduct::Command5_Click() {
    fillDepth(1);
}

void frmSetConduct::Command6_Click() {
    fillDepth(2);
}

void frmSetConduct::Chk_mSdS_Click() {
    forms::markChosen(Chk_mSdS, Chk_mSdS->isChecked());
}

// Sets flag to false on a refusal and leaves it alone otherwise, so the caller must pass it in as
// true. The first failed check ends the method with one message.
void frmSetConduct::ValidateInput(bool& flag) {
    // Checked into a copy: a refused entry leaves the stored settings whole, so that the next
    // conversion never mixes old and new ones.
    applications::ConvParamVec p = st_.ConvParam;
    auto fail = [&](const std::string& text) {
        refuse(text);
        flag = false;
    };
    p[0] = common::temperatureFactor(number(Text1).value_or(25));

    const bool two = signals_ == 2;
    const auto s1 = number(Text2);
    const auto s2 = number(Text3);
    if (!s1 || (two && !s2))
        return fail("Error! Non-numeric signal factor(s) detected.");
    const double v1 = *s1;
    // With one signal Text3 is hidden, so a value that does not parse is replaced by the default
    // of the chosen instrument: height 0 for the EM-38, factor 1 otherwise. With two signals the
    // check above has already made sure that s2 holds a number.
    const double v2 = s2.value_or(two ? 0 : Option1->isChecked() ? 0 : 1);
    if (Option2->isChecked()) {
        if (v1 <= 0 || (two && v2 <= 0))
            return fail("Error! Non-positive multiplicative signal factor(s) detected.");
        p[1] = v1;
        p[2] = two ? v2 : 0;
    } else {
        const bool hv1 = v1 >= 0 && v1 <= 1.0;
        const bool hv2 = v2 >= 0 && v2 <= 1.0;
        if (!hv1 || !hv2)
            return fail("Error! Input instrument height(s) are out of range.\nAcceptable "
                        "value(s) are 0.0 <= height <= 1.0 meters.");
        // The two signals have opposite orientations, so choosing one for s1 settles s2. With
        // s1=EMv, slot 1 gets the vertical factor of the first height and slot 2 the horizontal
        // factor of the second.
        const bool s1Vertical = Option7->isChecked();
        p[1] = s1Vertical ? applications::verticalHeightFactor(v1)
                          : applications::horizontalHeightFactor(v1);
        p[2] = s1Vertical ? applications::horizontalHeightFactor(v2)
                          : applications::verticalHeightFactor(v2);
    }
    p[3] = Option4->isChecked() ? 1 : 0;
    p[4] = Option6->isChecked() ? 2 : 1;

    if (Text7->text().trimmed().isEmpty() || !number(Text7))
        return fail("Error! Range midpoint value is either missing or non-numeric.");
    if (*number(Text7) <= 0)
        return fail("Error! Range midpoint value must be a positive number.");
    p[11] = *number(Text7);

    // Numbers the cases by signals and equation type: one signal with a single equation gives 0 +
    // 1 = 1, two signals give 2 + 1 = 3, and two signals with the Vantry sets give 2 + 2 = 4. Each
    // case lists the boxes it needs, so unused boxes may stay blank.
    const int k = (signals_ - 1) * 2 + static_cast<int>(p[4]);
    std::vector<std::pair<forms::TextBox*, int>> boxes; // box and its slot
    if (k == 1)
        boxes = {{Text4[0], 5}, {Text4[1], 6}};
    else if (k == 3)
        boxes = {{Text4[0], 5}, {Text4[1], 6}, {Text4[2], 7}};
    else if (k == 4)
        boxes = {{Text4[0], 5},  {Text4[1], 6},  {Text4[2], 7},  {Text5[0], 8}, {Text5[1], 9},
                 {Text5[2], 10}, {Text8[0], 15}, {Text8[1], 16}, {Text8[2], 17}};
    for (const auto& [box, slot] : boxes)
        if (!number(box))
            return fail("Error! 1 or more parameter values are either missing or non-numeric.");
    for (const auto& [box, slot] : boxes)
        p[static_cast<std::size_t>(slot)] = *number(box);
    // Without a second signal a2 is stored as 0, so no coefficient from an earlier two-signal
    // setup survives.
    if (k == 1)
        p[7] = 0;
    // Slot 18 records the orientation behind the Vantry sets: 1 when s1 is EMv, 2 when it is EMh.
    // For a single equation it is zeroed with the two lower rows, which clears what an earlier
    // Vantry choice stored.
    if (k == 4) {
        p[18] = Option7->isChecked() ? 1 : 2;
    } else {
        for (std::size_t slot : {8u, 9u, 10u, 15u, 16u, 17u, 18u})
            p[slot] = 0;
    }
    st_.ConvParam = p;
}

// Nothing in the conversion window changes until ValidateInput has accepted the entries. The plain
// dereferences of Text2 and Text3 below rely on that check, and Text3 is read only when there are
// two signals.
void frmSetConduct::Command1_Click() {
    bool ok = true;
    ValidateInput(ok);
    if (!ok)
        return;
    const bool two = signals_ == 2;
    const bool single = eqnType_ == 1;
    // The summary loop below copies text that is not a number as it stands, so this is how the
    // unused a2 comes to show as n/a.
    if (single && !two)
        Text4[2]->setText("n/a");
    auto& c = conv_;
    c.Frame1->setVisible(true);
    c.Label2->setText(qs(rt::format(number(Text1).value_or(25), "0.0")));
    c.Label4->setText(Option1->isChecked() ? "EM-38" : "Other");
    c.Label5->setText(Option1->isChecked() ? "Height above ground" : "Correction factors");
    c.Label7->setText(qs(rt::format(*number(Text2), "0.000")));
    c.Label9->setText(two ? qs(rt::format(*number(Text3), "0.000")) : "n/a");
    c.Label11->setText(formulaType_ == 2 ? "Log Linear" : "Linear");
    c.Label14->setText(single ? "Single Eqn" : "Vantry Eqn");
    for (std::size_t k = 0; k < 3; ++k) {
        const auto v = number(Text4[k]);
        c.Label22[k]->setText(v ? qs(rt::format(*v, "0.0000")) : Text4[k]->text());
        c.Label22[k]->setVisible(single);
    }
    for (QLabel* l : {c.Label17, c.Label18, c.Label19})
        l->setVisible(single);
    c.LblVantry->setVisible(!single);
    c.Label24->setText(Text6->text());
    c.Label25->setText(Text7->text());
    // The scale follows the box at every accepted OK: an unticked box means dS/m.
    c.q_ChangeScale = Chk_mSdS->isChecked();
    close();
    // Soil parameters become available only after conductivity settings have been accepted; Cancel
    // does not reach this line.
    c.mnuSetSoil->setEnabled(true);
}

void frmSetConduct::Command2_Click() {
    close();
}

void frmSetConduct::CHelp_Click() {
    common::ShowHelpDoc(st_, "51");
}

} // namespace doreridoz
