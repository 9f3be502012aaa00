// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculator/frmEccupmth.h"

#include "calculator/frmAboutVUZE.h"
#include "calculator/frmPara.h"
#include "common/helpwindow.h"
#include "common/settings.h"
#include "forms/screen_reader.h"
#include "runtime/convert.h"
#include "runtime/files.h"
#include "runtime/numtext.h"
#include "runtime/textfile.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace calculator {

namespace {

// Turns a four-probe soil conductivity reading (ECa) into a salinity estimate (ECe), from input
// panel to result boxes and an optional text log. The constructor builds the widgets, Form_Load
// then sets the starting state, and Interactive Mode clears and opens the panel. Calculate
// validates the boxes, derives SP, then bulk density, then water content, since each step feeds
// the next, and passes them to the ordinary or the dynamic model. The model choice and its
// coefficients live in the shared st_.model, read again at each calculation. LogEnabled,
// LogFileName and log_ together hold the state of the log and change in the Enable and Disable
// handlers.
constexpr const char* OrdinaryModelText =
    "The ordinary VUZE Model is currently being used by the Calculator...";
constexpr const char* DynamicModelText =
    "The dynamic water content VUZE Model is currently being used by the Calculator...";

// A typed number, read with "." as the decimal point whatever the locale; nullopt when the
// text is not one number as a whole (an empty box included).
std::optional<double> number(const QLineEdit* box) {
    // A decimal comma ("12,5") and a value too large for a double ("1e999") both give nullopt, so
    // callers refuse them as invalid and no part of the text is used.
    return rt::parseNumber(box->text().toStdString());
}

} // namespace

// Only the widgets are made here; the model, the folder and the log state wait for Form_Load,
// which has to run before the first calculation. The state is kept by reference and must outlive
// the window.
frmEccupmth::frmEccupmth(CalcState& state) : forms::FormWindow(forms::programWindow), st_(state) {
    setObjectName("frmEccupmth");
    setWindowTitle("Norvik:  Estimation of Soil Salinity (ECe) from Insertion 4-Probe (ECa) Data");
    buildMenus();

    Line1 = place(new QFrame, "Line1", 0, 0, 9600, 30);
    Line1->setFrameShape(QFrame::HLine);
    lblTitle =
        place(new QLabel("TAVO Interactive Norvik Program"), "lblTitle", 120, 120, 9360, 450);
    QFont big = lblTitle->font();
    big.setPointSize(14);
    big.setBold(true);
    lblTitle->setFont(big);
    lblTitle->setAlignment(Qt::AlignCenter);
    lblMIU = place(new QLabel, "lblMIU", 120, 600, 9360, 300);
    lblMIU->setAlignment(Qt::AlignCenter);

    buildPanel();
    // The width is the panel's 9360 plus a margin of 120 on each side, 9600; the height is the
    // panel's top 960 plus its height 5700 plus 120 below, 6780. A change to frameCalc's size has
    // to be carried over here.
    setClientSizeTwips(9600, 6780);
}

frmEccupmth::~frmEccupmth() = default;

void frmEccupmth::buildMenus() {
    mnuAnalysis = addMenu("mnuAnalysis", "Calculator");
    mnuInteractive_Field = addItem(mnuAnalysis, "mnuInteractive_Field", "Interactive Mode");
    mnusep = mnuAnalysis->addSeparator();
    mnusep->setObjectName("mnusep");
    mnuExit = addItem(mnuAnalysis, "mnuExit", "Exit");
    mnuFile = addMenu("mnuFile", "Output");
    // A submenu: mnuFile is passed as its parent, so it must have been made first.
    mnuFLog = addMenu("mnuFLog", "Log Calculator results", mnuFile);
    mnuFileOpen = addItem(mnuFLog, "mnuFileOpen", "Enable");
    mnuFileClose = addItem(mnuFLog, "mnuFileClose", "Disable");
    mnuSettings = addMenu("mnuSettings", "Settings");
    mnuAdjust = addItem(mnuSettings, "mnuAdjust", "Adjust VUZE model parameters");
    mnuHelp = addMenu("mnuHelp", "Help");
    mnuAbout = addItem(mnuHelp, "mnuAbout", "About Norvik");
    mnuDirections = addItem(mnuHelp, "mnuDirections", "Online Help Documentation");

    // QAction::triggered carries a bool that these handlers do not take; Qt drops the surplus
    // argument. A disabled action does not trigger, which is how Enable and Disable under the log
    // menu shut each other out.
    connect(mnuInteractive_Field, &QAction::triggered, this,
            &frmEccupmth::mnuInteractive_Field_Click);
    connect(mnuExit, &QAction::triggered, this, &frmEccupmth::mnuExit_Click);
    connect(mnuFileOpen, &QAction::triggered, this, &frmEccupmth::mnuFileOpen_Click);
    connect(mnuFileClose, &QAction::triggered, this, &frmEccupmth::mnuFileClose_Click);
    connect(mnuAdjust, &QAction::triggered, this, &frmEccupmth::mnuAdjust_Click);
    connect(mnuAbout, &QAction::triggered, this, &frmEccupmth::mnuAbout_Click);
    connect(mnuDirections, &QAction::triggered, this, &frmEccupmth::mnuDirections_Click);
}

void frmEccupmth::buildPanel() {
    // Children of a frame are placed relative to that frame. Across its 9360, two columns of 4500
    // start at 120 and 4740, leaving 120 at the left, between them and at the right (4740 + 4500 =
    // 9240).
    frameCalc = place(new QGroupBox("Interactive ECa -> ECe Calculator "), "frameCalc", 120, 960,
                      9360, 5700);

    auto label = [this](const char* name, const char* text, int l, int t, int w, QWidget* in) {
        return place(new QLabel(text), name, l, t, w, 285, in);
    };
    // A text box named for screen readers by the caption in front of it.
    auto box = [this](const char* name, const QString& caption, int l, int t, int w, QWidget* in) {
        auto* b = place(new forms::TextBox, name, l, t, w, 315, in);
        b->setAccessibleName(caption);
        return b;
    };

    Frame2 = place(new QGroupBox("Sample / Conductivity Info: "), "Frame2", 120, 300, 4500, 2340,
                   frameCalc);
    chkID = place(new forms::CheckBox("Site ID Number:"), "chkID", 120, 330, 2280, 315, Frame2);
    // The caption control is created before its box, because the box copies the caption's text as
    // its accessible name at this moment; a caption changed later would not be followed.
    txtID = box("txtID", chkID->text(), 2520, 330, 1800, Frame2);
    chkDpth = place(new forms::CheckBox("Sample depth:"), "chkDpth", 120, 735, 2280, 315, Frame2);
    txtDpth = box("txtDpth", chkDpth->text(), 2520, 735, 1800, Frame2);
    Label3 = label("Label3", "ECa (dS/m):", 420, 1140, 2040, Frame2);
    txtECa = box("txtECa", Label3->text(), 2520, 1140, 1800, Frame2);
    Label4 = label("Label4", "Soil Temp (deg C):", 420, 1545, 2040, Frame2);
    txtTemp = box("txtTemp", Label4->text(), 2520, 1545, 1800, Frame2);
    chkTemp = place(new forms::CheckBox("temperature correct ECa to 25 deg C"), "chkTemp", 120,
                    1935, 4260, 315, Frame2);

    Frame3 =
        place(new QGroupBox("Texture / Bd Info: "), "Frame3", 4740, 300, 4500, 2340, frameCalc);
    // The options of one frame are read as a group with one of them chosen: cmdCalculate_Click
    // takes the clay box whenever optSP is off, and the volumetric box when neither optWCFC nor
    // optGWC is on. A new option needs its own branch there and in ValidateInputInfo.
    optSP = place(new forms::OptionButton("SP (%):"), "optSP", 120, 330, 2280, 315, Frame3);
    txtSP = box("txtSP", optSP->text(), 2520, 330, 1800, Frame3);
    optClay = place(new forms::OptionButton("% Clay"), "optClay", 120, 735, 2280, 315, Frame3);
    txtClay = box("txtClay", optClay->text(), 2520, 735, 1800, Frame3);
    chkBD = place(new forms::CheckBox("Estimate Bulk Density from soil texture"), "chkBD", 120,
                  1140, 4260, 315, Frame3);
    lblBD = label("lblBD", "Bulk Density:", 420, 1545, 2040, Frame3);
    txtBD = box("txtBD", lblBD->text(), 2520, 1545, 1800, Frame3);

    Frame4 =
        place(new QGroupBox("Water Content Info: "), "Frame4", 120, 2760, 4500, 1620, frameCalc);
    optWCFC =
        place(new forms::OptionButton("H2o | FC (%):"), "optWCFC", 120, 330, 2280, 315, Frame4);
    txtWCFC = box("txtWCFC", optWCFC->text(), 2520, 330, 1800, Frame4);
    optGWC =
        place(new forms::OptionButton("gravimetric (%):"), "optGWC", 120, 735, 2280, 315, Frame4);
    txtGWC = box("txtGWC", optGWC->text(), 2520, 735, 1800, Frame4);
    optVol =
        place(new forms::OptionButton("volumetric (Tw):"), "optVol", 120, 1140, 2280, 315, Frame4);
    txtVol = box("txtVol", optVol->text(), 2520, 1140, 1800, Frame4);

    cmdCalculate =
        place(new QPushButton("Calculate"), "cmdCalculate", 480, 4620, 1680, 480, frameCalc);
    cmdDone = place(new QPushButton("Done"), "cmdDone", 2580, 4620, 1680, 480, frameCalc);
    // The panel's one step: Enter typed in any of its boxes calculates, as a user who has just
    // typed the last value expects. Done, the other button of the panel, only leaves it.
    cmdCalculate->setDefault(true);

    frameOut =
        place(new QGroupBox("Norvik Output: "), "frameOut", 4740, 2760, 4500, 2820, frameCalc);
    // A result box: read-only, yet it can still take the focus, so its text can be reached by
    // keyboard and copied.
    auto out = [this](const char* name, QLabel* caption, int l, int t) {
        auto* b = place(new QLineEdit, name, l, t, 900, 315, frameOut);
        b->setReadOnly(true);
        b->setAccessibleName(caption->text());
        forms::setForeColour(b, forms::qbColor(9));
        return b;
    };
    Label6 = label("Label6", "Record #:", 120, 330, 1140, frameOut);
    txtOut1 = out("txtOut1", Label6, 1260, 330);
    Label7 = label("Label7", "Site ID #:", 120, 735, 1140, frameOut);
    txtOut2 = out("txtOut2", Label7, 1260, 735);
    Label8 = label("Label8", "Depth:", 120, 1140, 1140, frameOut);
    txtOut3 = out("txtOut3", Label8, 1260, 1140);
    Label9 = label("Label9", "ECe (dS/m):", 2220, 330, 1200, frameOut);
    txtOut4 = out("txtOut4", Label9, 3480, 330);
    Label10 = label("Label10", "SP (%):", 2220, 735, 1200, frameOut);
    txtOut5 = out("txtOut5", Label10, 3480, 735);
    Label11 = label("Label11", "Tw (ratio):", 2220, 1140, 1200, frameOut);
    txtOut6 = out("txtOut6", Label11, 3480, 1140);
    Label12 = label("Label12", "Warning Message(s):", 120, 1530, 4200, frameOut);
    txtError = place(new QPlainTextEdit, "txtError", 120, 1830, 4260, 870, frameOut);
    txtError->setReadOnly(true);
    txtError->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtError->setAccessibleName(Label12->text());
    forms::setForeColour(txtError, forms::qbColor(12));

    // Connected last, once the widgets exist: the handlers reach other boxes through member
    // pointers that have no value until place has returned them.
    connect(cmdCalculate, &QPushButton::clicked, this, &frmEccupmth::cmdCalculate_Click);
    connect(cmdDone, &QPushButton::clicked, this, &frmEccupmth::cmdDone_Click);
    connect(chkID, &forms::CheckBox::Click, this, &frmEccupmth::chkID_Click);
    connect(chkDpth, &forms::CheckBox::Click, this, &frmEccupmth::chkDpth_Click);
    connect(chkTemp, &forms::CheckBox::Click, this, &frmEccupmth::chkTemp_Click);
    connect(chkBD, &forms::CheckBox::Click, this, &frmEccupmth::chkBD_Click);
    connect(optSP, &forms::OptionButton::Click, this, &frmEccupmth::optSP_Click);
    connect(optClay, &forms::OptionButton::Click, this, &frmEccupmth::optClay_Click);
    connect(optWCFC, &forms::OptionButton::Click, this, &frmEccupmth::optWCFC_Click);
    connect(optGWC, &forms::OptionButton::Click, this, &frmEccupmth::optGWC_Click);
    connect(optVol, &forms::OptionButton::Click, this, &frmEccupmth::optVol_Click);
}

void frmEccupmth::Form_Load() {
    // Replaces the whole model, so parameters chosen earlier in the shared state are lost. It must
    // come before showModelInUse, which reads the model for its label.
    st_.model = ModelParameters{};
    LogEnabled = false;
    showModelInUse();
    mnuFileClose->setEnabled(false);
    st_.appDir = rt::currentDir();
    // Looks in st_.appDir, so the folder has to be set on the line before.
    st_.textEditor = common::readEditorOnly(st_.appDir);
    frameCalc->hide();
}

void frmEccupmth::showModelInUse() {
    // Any value other than 1 counts as the dynamic model, the same test as in cmdCalculate_Click.
    // The label does not follow st_.model by itself: code that changes VUZEModel has to call this
    // method.
    const bool ordinary = st_.model.VUZEModel == 1;
    lblMIU->setText(ordinary ? OrdinaryModelText : DynamicModelText);
    forms::setForeColour(lblMIU, forms::qbColor(ordinary ? 2 : 1));
}

void frmEccupmth::say(const std::string& text) {
    st_.dialogs().msgBox(text);
}

// ---------------------------------------------------------------------------------------
// The input panel.

void frmEccupmth::mnuInteractive_Field_Click() {
    // Ticks, texts and visibility are each set outright, so the outcome does not depend on whether
    // setting a tick that is already there runs its Click handler.
    chkID->setChecked(true);
    txtID->clear();
    txtID->show();
    chkDpth->setChecked(true);
    txtDpth->clear();
    txtDpth->show();

    txtECa->clear();
    txtTemp->clear();
    // If the tick was off, setting it runs chkTemp_Click, which unlocks the temperature box and
    // removes the fixed 25.0.
    chkTemp->setChecked(true);

    // Choosing the option brings its own box forward and hides the other two. All three are
    // emptied below, the hidden ones as well, or an old value would reappear when the user
    // switches option.
    optWCFC->select();
    txtWCFC->clear();
    txtGWC->clear();
    txtVol->clear();

    optClay->select();
    txtClay->clear();
    txtSP->clear();

    chkBD->setChecked(true);
    txtBD->clear();
    lblBD->hide();
    txtBD->hide();

    for (QLineEdit* o : {txtOut1, txtOut2, txtOut3, txtOut4, txtOut5, txtOut6})
        o->clear();
    txtError->clear();
    // Stays hidden until a calculation succeeds, so a refused first input shows no empty results.
    frameOut->hide();

    // Numbering restarts but an open log is left alone, so one log can hold records 1, 2 and then
    // 1 again.
    RecordCount = 0;
    frameCalc->show();
    // The panel opens on its first value, as it is read: the site ID when it is asked for.
    forms::focusNextStep(txtID);
}

void frmEccupmth::chkID_Click() {
    // Hiding keeps the text. An unticked ID is neither checked nor read, so whatever is left in
    // the box does no harm and is there again when the tick returns.
    txtID->setVisible(chkID->isChecked());
}

void frmEccupmth::chkDpth_Click() {
    txtDpth->setVisible(chkDpth->isChecked());
}

void frmEccupmth::chkTemp_Click() {
    // Ticked means the reading still needs correcting and a temperature must be typed. Unticked
    // means ECa is taken as it stands; the 25.0 then shown is for the eye, as neither the
    // validation nor the calculation reads it. Ticking again empties the box, so that 25.0 does
    // not pass for a measured value.
    if (chkTemp->isChecked()) {
        forms::setBackColour(txtTemp, forms::qbColor(15));
        txtTemp->setLocked(false);
        txtTemp->clear();
    } else {
        forms::setBackColour(txtTemp, forms::qbColor(8));
        txtTemp->setLocked(true);
        txtTemp->setText("25.0");
    }
    forms::repaintNow(txtTemp);
}

void frmEccupmth::chkBD_Click() {
    // The tick works the other way round from the site ID's: ticked hides the box, because the
    // density is then worked out from SP.
    const bool estimate = chkBD->isChecked();
    lblBD->setVisible(!estimate);
    txtBD->setVisible(!estimate);
}

void frmEccupmth::optSP_Click() {
    // Swaps the visible box without clearing either; the validation and the calculation read the
    // box of the chosen option.
    txtSP->show();
    txtClay->hide();
}

void frmEccupmth::optClay_Click() {
    txtClay->show();
    txtSP->hide();
}

void frmEccupmth::optWCFC_Click() {
    txtWCFC->show();
    txtGWC->hide();
    txtVol->hide();
}

void frmEccupmth::optGWC_Click() {
    txtGWC->show();
    txtWCFC->hide();
    txtVol->hide();
}

void frmEccupmth::optVol_Click() {
    txtVol->show();
    txtWCFC->hide();
    txtGWC->hide();
}

void frmEccupmth::cmdDone_Click() {
    // Inputs, record count and log are left as they are. The way back in is Interactive Mode,
    // which clears the inputs and the count.
    frameCalc->hide();
}

// ---------------------------------------------------------------------------------------
// Validation and calculation.

bool frmEccupmth::ValidateInputInfo() {
    // Each check in turn: a box that must hold a number, then the range that number must lie in.
    // A refused box takes the focus, its text chosen, for the user to put right.
    auto refuse = [this](QLineEdit* box, const char* text) {
        say(text);
        forms::focusNextStep(box);
        return false;
    };
    if (chkID->isChecked()) {
        // A site ID is kept as a whole number; one beyond the 32-bit range cannot be.
        auto id = number(txtID);
        // A fraction passes here and is rounded later, while 3e9 is refused.
        if (!id || !rt::toInt32(*id))
            return refuse(txtID, "Error! Invalid Site ID.");
    }
    if (chkDpth->isChecked() && !number(txtDpth))
        return refuse(txtDpth, "Error! Invalid sample depth.");
    auto eca = number(txtECa);
    if (!eca)
        return refuse(txtECa, "Error!  Invalid ECa data.");
    // Written as "not greater than" so that a NaN would be refused along with zero and negatives.
    if (!(*eca > 0))
        return refuse(txtECa, "Error! ECa value must be > 0.");
    if (chkTemp->isChecked()) {
        auto t = number(txtTemp);
        if (!t)
            return refuse(txtTemp, "Error! Invalid soil temperature.");
        // Both ends belong to the range, here and in the other range checks: 5 and 45 pass, 4.9
        // and 45.1 are refused.
        if (*t < 5 || *t > 45)
            return refuse(txtTemp, "Error! Input temperature is out of range.");
    }
    // A typed percentage of field capacity can be checked against 25 to 150 at once. For the other
    // two options that percentage depends on SP, and for the volumetric one on bulk density too,
    // so cmdCalculate_Click checks it after deriving them.
    if (optWCFC->isChecked()) {
        auto fc = number(txtWCFC);
        if (!fc)
            return refuse(txtWCFC, "Error! Invalid water content.");
        if (*fc < 25 || *fc > 150)
            return refuse(txtWCFC, "Error! H2o|FC level is out of range.");
    }
    if (optGWC->isChecked()) {
        auto g = number(txtGWC);
        if (!g)
            return refuse(txtGWC, "Error! Invalid water content.");
        if (!(*g > 0))
            return refuse(txtGWC, "Error! Water content value must be > 0.");
    }
    if (optVol->isChecked()) {
        auto v = number(txtVol);
        if (!v)
            return refuse(txtVol, "Error! Invalid water content.");
        if (!(*v > 0))
            return refuse(txtVol, "Error! Water content value must be > 0.");
    }
    if (optSP->isChecked()) {
        auto sp = number(txtSP);
        if (!sp)
            return refuse(txtSP, "Error! Invalid SP.");
        if (*sp < 15 || *sp > 115)
            return refuse(txtSP, "Error! Input SP is out of range.");
    }
    if (optClay->isChecked()) {
        auto clay = number(txtClay);
        if (!clay)
            return refuse(txtClay, "Error! Invalid % Clay.");
        if (*clay < 0 || *clay > 100)
            return refuse(txtClay, "Error! Input % Clay is out of range.");
    }
    // Read only when the density is not estimated; an estimated density is not held to these
    // limits.
    if (!chkBD->isChecked()) {
        auto bd = number(txtBD);
        if (!bd)
            return refuse(txtBD, "Error! Invalid Bulk Density.");
        if (*bd < 0.8 || *bd > 1.9)
            return refuse(txtBD, "Error! Input Bulk Density is out of range.");
    }
    return true;
}

void frmEccupmth::cmdCalculate_Click() {
    // A refusal leaves before anything is counted, shown or logged, so results of an earlier
    // calculation stay as they were.
    if (!ValidateInputInfo())
        return;
    const ModelParameters& m = st_.model;
    // Halves round to even, so 2.5 becomes 2. An unticked ID becomes 0, which is what the log
    // receives, while the window shows "n/a"; depth is treated alike. The fallbacks in value_or
    // only satisfy the types, as ValidateInputInfo has already refused unreadable boxes.
    const std::int32_t siteId =
        chkID->isChecked() ? rt::toInt32(number(txtID).value_or(0)).value_or(0) : 0;
    const double depth = chkDpth->isChecked() ? number(txtDpth).value_or(0) : 0;

    const double eca = number(txtECa).value_or(0);
    // The models take conductivity as at 25 degrees. An ECa of 1 measured at 5 degrees becomes
    // about 1.604; without the tick it stays 1.
    const double eca25 =
        chkTemp->isChecked() ? TempCorrectECa(eca, number(txtTemp).value_or(25)) : eca;
    // With 30 % clay the first SP equation gives 50.05 and the second 45.0. SP must be settled
    // first, since the density estimate and the water content conversions use it.
    const double sp = optSP->isChecked() ? number(txtSP).value_or(0)
                                         : EstimateSP(number(txtClay).value_or(0), m.SPEquation);
    const double bd = chkBD->isChecked() ? EstimateBD(sp) : number(txtBD).value_or(0);

    // Each branch must fill both values: theta, the volumetric ratio, goes to both models, and fc,
    // the percentage of field capacity, decides the range check, the low-water warning and the
    // dynamic model's result.
    double fc = 0;
    double theta = 0;
    if (optWCFC->isChecked()) {
        fc = number(txtWCFC).value_or(0);
        // With SP 40, density 1.462 and 100 % of field capacity, theta is 40 * 1.462 / 200 =
        // 0.2924; at 60 % it is 0.1754.
        theta = VolFromFCPct(sp, bd, fc);
    } else if (optGWC->isChecked()) {
        const double grav = number(txtGWC).value_or(0);
        fc = FCPctFromGrav(sp, grav);
        // Field capacity is taken as half of SP: at SP 100 a gravimetric 10 % is 20 % of field
        // capacity and is refused, although the typed value passed validation.
        if (fc < 25 || fc > 150) {
            say("Error! The input gravimetric (%) is resulting in a calculated H2o|FC that is "
                "out of range.");
            forms::focusNextStep(txtGWC);
            return;
        }
        theta = VolFromGrav(grav, bd);
    } else {
        theta = number(txtVol).value_or(0);
        fc = FCPctFromVol(sp, bd, theta);
        // At SP 40 and density 1.462, a typed 0.5 is about 171 % of field capacity and is refused,
        // while 0.2924 is 100 %. Asking whether the value is not inside the range refuses a NaN
        // too.
        if (!(fc >= 25 && fc <= 150)) {
            say("Error! The input volumetric (Tw) is resulting in a calculated H2o|FC that is "
                "out of range.");
            forms::focusNextStep(txtVol);
            return;
        }
    }

    // The ordinary model needs neither fc nor the two coefficients. For SP 40, density 1.462, 100
    // % of field capacity and a corrected ECa of 2 it gives 8.83, the dynamic model 9.25.
    const Solution s = m.VUZEModel == 1 ? SolveVUZE(sp, bd, theta, eca25)
                                        : SolveDyVUZE(sp, bd, theta, fc, eca25, m.Beta0, m.Beta1);
    // Counted after the last refusal, so record numbers have no gaps. A run for which the model
    // finds no solution still counts and is still logged.
    ++RecordCount;

    std::string warning = "none";
    // 65 itself draws no warning, 60 does. The limit concerns the ordinary model alone.
    if (m.VUZEModel == 1 && fc < 65)
        warning = "Warning: H2o|FC < 65%, ordinary VUZE model may be unreliable.";
    // Added on a new line, not assigned, so that the low-water warning is kept: at 25 % of field
    // capacity the ordinary model can show both.
    if (s.status == SolveStatus::NoSolution)
        warning += "\nWarning: negative square root encountered, no solution returned.";
    else if (s.status == SolveStatus::NegativeECe)
        warning += "\nWarning: negative ECe computed, ECe set to 0.";

    txtOut1->setText(QString::number(RecordCount));
    txtOut2->setText(chkID->isChecked() ? QString::number(siteId) : QString("n/a"));
    txtOut3->setText(chkDpth->isChecked() ? QString::fromStdString(rt::shortNumber(depth))
                                          : QString("n/a"));
    // Rounding is for display; the model was given the full values. An SP of 50.05 appears as
    // 50.1.
    txtOut4->setText(QString::fromStdString(rt::format(s.ECe, "0.00")));
    txtOut5->setText(QString::fromStdString(rt::format(sp, "0.0")));
    txtOut6->setText(QString::fromStdString(rt::format(theta, "0.000")));
    txtError->setPlainText(QString::fromStdString(warning));

    if (LogEnabled) {
        // The line is put together in memory and appended in one call, which lets a failed write
        // drop it whole. The tab stops 11, 21, 31, 41 and 51 must match those of the headings in
        // mnuFileOpen_Click. Depth gets two decimals here, so 12.345 is logged as 12.35 although
        // the window shows it as typed.
        rt::TextWriter w;
        w.printText(rt::format(RecordCount, "0"));
        w.tab(11);
        w.printText(rt::format(siteId, "0"));
        w.tab(21);
        w.printText(rt::format(depth, "0.00"));
        w.tab(31);
        w.printText(rt::format(s.ECe, "0.00"));
        w.tab(41);
        w.printText(rt::format(sp, "0.0"));
        w.tab(51);
        w.printText(rt::format(theta, "0.000"));
        w.endLine();
        // After a failed write logging stays enabled and the result is still shown; the next
        // calculation tries the file again.
        if (!appendToLog(w.text()))
            say("Error! The results log could not be written: " + LogFileName);
    }
    frameOut->show();
    // The results appear while the focus stays on Calculate: a screen reader is told them.
    forms::announce(this, QStringList{Label9->text() + " " + txtOut4->text(),
                                      Label10->text() + " " + txtOut5->text(),
                                      Label11->text() + " " + txtOut6->text()}
                              .join(", "));
}

// ---------------------------------------------------------------------------------------
// The results log.

bool frmEccupmth::appendToLog(const std::string& bytes) {
    // Each line reaches the file at once, so a crash of the desktop loses nothing logged; a
    // failed line leaves nothing of itself and the next one is tried afresh.
    return log_.append(bytes) == rt::SysError::None;
}

void frmEccupmth::closeLogFile() {
    // LogEnabled is not touched here; both callers clear it themselves.
    log_.close();
}

void frmEccupmth::mnuFileOpen_Click() {
    // The menu item is disabled while a log is open, but a direct call could still come; without
    // this check it would start a second log over the open one.
    if (LogEnabled)
        return;
    forms::FileDialogOptions opts;
    opts.filter = "ASCII Text (*.txt)|*.txt";
    opts.folder = st_.appDir;
    opts.mustExist = false;
    // A save dialog: it asks before an existing file is emptied and replaced.
    const std::optional<rt::Path> chosen = st_.dialogs().saveFile(opts);
    // Becomes true only when the heading lines have reached the file. A cancelled dialog, a file
    // that cannot be created and a failed first write all end in the same branch below.
    bool ok = false;
    if (chosen && !chosen->empty()) {
        LogFileName = chosen->string();
        if (log_.create(*chosen) == rt::SysError::None) {
            rt::TextWriter w;
            w.printText("Norvik Results");
            w.endLine();
            w.printText("Logging Initialized: " + rt::generalDate(st_.platform.clock));
            w.endLine();
            w.printText("  ");
            w.endLine();
            w.printText("Rec_#");
            w.tab(11);
            w.printText("Site");
            w.tab(21);
            w.printText("Depth");
            w.tab(31);
            w.printText("ECe");
            w.tab(41);
            w.printText("SP");
            w.tab(51);
            w.printText("Vol H2o");
            w.endLine();
            w.printText("   ");
            w.endLine();
            ok = appendToLog(w.text());
        }
    }
    if (!ok) {
        // Also reached when no file was opened, as after a cancelled dialog, so closing must be
        // harmless then.
        closeLogFile();
        LogEnabled = false;
        say("Note: logging file not initialized...");
        mnuFileOpen->setEnabled(true);
        mnuFileClose->setEnabled(false);
        return;
    }
    LogEnabled = true;
    say("File initialized: logging to " + LogFileName);
    mnuFileOpen->setEnabled(false);
    mnuFileClose->setEnabled(true);
}

void frmEccupmth::mnuFileClose_Click() {
    // Without an open log there is nothing to end, and no closing note is shown.
    if (!LogEnabled)
        return;
    rt::TextWriter w;
    w.printText("  ");
    w.endLine();
    w.printText("Logging stopped at " + rt::generalDate(st_.platform.clock));
    w.endLine();
    // The closing lines have to be written before the file is closed. If that fails the user is
    // told, and the log is switched off all the same.
    if (!appendToLog(w.text()))
        say("Error! The results log could not be written: " + LogFileName);
    closeLogFile();
    LogEnabled = false;
    say("Note: current logging file has been deactivated.");
    mnuFileOpen->setEnabled(true);
    mnuFileClose->setEnabled(false);
}

// ---------------------------------------------------------------------------------------
// Other windows and the end of the program.

void frmEccupmth::mnuAdjust_Click() {
    // The parameters window is given the shared state; what it sets in st_.model counts from the
    // next Calculate.
    st_.windows.show<frmPara>([this] { return new frmPara(st_, *this); });
}

void frmEccupmth::mnuAbout_Click() {
    st_.windows.show<frmAboutVUZE>([this] { return new frmAboutVUZE(st_, *this); });
}

void frmEccupmth::mnuDirections_Click() {
    const rt::Path path = rt::joinPath(st_.appDir, "\\helpdocs\\hdoc_norvik.rtf");
    // A missing file gives nullopt without a read, and the read is limited to
    // MaxHelpDocumentBytes.
    std::optional<std::string> bytes =
        rt::fileExists(path) ? rt::readFile(path, common::MaxHelpDocumentBytes) : std::nullopt;
    // The length is passed explicitly, so a zero byte inside the document does not cut it short.
    const QByteArray rtf =
        bytes ? QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())) : QByteArray();
    // A file that is missing, empty or does not begin as RTF gets the same message, and the help
    // window is not opened for it.
    if (!bytes || !rtf.startsWith("{\\rtf")) {
        st_.dialogs().beep();
        say("Warning!  File resource error.  The following help file could not be found:\n" +
            path.string());
        return;
    }
    // The pointer is tested because the document can be handed over only if a window came back.
    if (auto* help =
            st_.windows.show<common::frmHelp>([this] { return new common::frmHelp(st_, *this); }))
        help->showDocument(rtf);
}

bool frmEccupmth::askExit() {
    // Asked first: a user who stays keeps logging on.
    if (st_.dialogs().msgBox("Do You Really Wish to Exit?", forms::Buttons::YesNo) !=
        forms::Answer::Yes)
        return false;
    // The log gets its closing lines before endNow, after which no further write can be counted
    // on.
    if (LogEnabled)
        mnuFileClose_Click();
    // endNow may come back, as it does under the tests, so the answer for the caller is still
    // returned.
    st_.platform.endNow();
    return true;
}

void frmEccupmth::mnuExit_Click() {
    askExit();
}

bool frmEccupmth::formUnload() {
    // The two results have opposite senses: askExit gives true when the program has ended, while
    // true here keeps the window open.
    return !askExit();
}

} // namespace calculator
