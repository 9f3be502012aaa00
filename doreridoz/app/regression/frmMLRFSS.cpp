// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/regression/frmMLRFSS.h"

#include "common/helpwindow.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/regression/regression_hub.h"
#include "doreridoz/app/report_copy.h"
#include "doreridoz/regression/reports.h"
#include "doreridoz/regression/survey_prediction.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "forms/processes.h"
#include "forms/screen_reader.h"
#include "runtime/convert.h"
#include "runtime/syserror.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace doreridoz {

namespace {

constexpr const char* Title = "TAVO-Doreridoz";

// The level boxes' defaults by SetDefCuts code; code 0 leaves them empty.
constexpr const char* DefaultCuts[7][4] = {{"", "", "", ""},
                                           {"2.0", "4.0", "8.0", "16.0"},
                                           {"200.0", "400.0", "800.0", "1600.0"},
                                           {"1.5", "3.0", "6.0", "12.0"},
                                           {"0.05", "0.10", "0.20", "0.40"},
                                           {"40", "55", "70", "85"},
                                           {"15", "35", "55", "75"}};

std::string text(const QLineEdit* t) {
    return t->text().toStdString();
}

} // namespace

// Builds the controls and connects their signals; the starting choices are made in formLoad. The
// window then works in one direction: choose the variable and levels, calculate with
// Command2_Click, then view or copy the report. The positions passed to place are in the units of
// the parent frame's own corner, so a control moved to another frame needs new coordinates.
frmMLRFSS::frmMLRFSS(CalState& state, MainView& main, RegressionHub& hub)
    : forms::FormWindow(*hub.openerWidget()), st_(state), main_(main), hub_(hub) {
    setObjectName("frmMLRFSS");
    // A stage of the hub's calibration: it works on the one it opened on.
    holdData(Calibration);
    closeWith(hub.openerWidget());
    setWindowTitle("Calculate Field Summary Statistics");

    frameVtype = place(new QGroupBox("Specify Soil Variable:"), "frameVtype", 60, 60, 3300, 2340);
    const char* soilCaptions[6] = {
        "Salinity (ECe)", "Tons_Salt (TS/acre-ft)", "Leaching Fraction (LF)", "Saturation % (SP)",
        "% Clay",         "Other soil variable"};
    const char* soilNames[6] = {"optSalinity", "optTSalt", "optLF", "optSP", "optClay", "optGSV"};
    // Holds the addresses of the member pointers, so the loop below fills the members themselves.
    // The three arrays run in parallel, and their order is also the order of the SoilVarType
    // numbers 1 to 6.
    forms::OptionButton** soil[6] = {&optSalinity, &optTSalt, &optLF, &optSP, &optClay, &optGSV};
    for (int i = 0; i < 6; ++i)
        *soil[i] = place(new forms::OptionButton(soilCaptions[i]), soilNames[i], 120, 300 + 330 * i,
                         3060, 285, frameVtype);

    frameAddInfo =
        place(new QGroupBox("Additional ECe or LF Info:"), "frameAddInfo", 3480, 60, 3420, 2340);
    lblECeU = place(new QLabel("ECe units:"), "lblECeU", 120, 330, 1140, 255, frameAddInfo);
    optECeU1 = place(new forms::OptionButton("dS/m, mS/cm"), "optECeU1", 1320, 300, 1980, 285,
                     frameAddInfo);
    optECeU2 =
        place(new forms::OptionButton("mS/m"), "optECeU2", 1320, 630, 1980, 285, frameAddInfo);
    lblLFv = place(new QLabel("Calculate LF values using:"), "lblLFv", 120, 1080, 3180, 255,
                   frameAddInfo);
    optECiw =
        place(new forms::OptionButton("EC(iw):"), "optECiw", 120, 1440, 1140, 285, frameAddInfo);
    txtECiw = place(new forms::TextBox, "txtECiw", 1320, 1425, 1080, 315, frameAddInfo);
    optCLiw =
        place(new forms::OptionButton("Cl(iw):"), "optCLiw", 120, 1860, 1140, 285, frameAddInfo);
    txtCLiw = place(new forms::TextBox, "txtCLiw", 1320, 1845, 1080, 315, frameAddInfo);
    // These boxes have no label of their own, only the option button beside them, so they borrow
    // its caption as the name for assistive tools.
    txtECiw->setAccessibleName(optECiw->text());
    txtCLiw->setAccessibleName(optCLiw->text());

    Frame2 = place(new QGroupBox("Range Interval Cut-off Levels"), "Frame2", 60, 2520, 6840, 2100);
    Label1 = place(new QLabel("Please specify the # of cut-off levels:"), "Label1", 120, 330, 3300,
                   255, Frame2);
    const char* tips[4] = {"use 1 cut-off level ", " use 2 cut-off levels ",
                           " use 3 cut-off levels ", " use 4 cut-off levels "};
    const char* ordinals[4] = {"1st", "2nd", "3rd", "4th"};
    // Lays the four levels out in two columns, filled row by row: i = 3 gives column 1, row 1, so
    // its label stands at 3480, 1230 and its box at 5040, 1200. Arrays count from 0 while the
    // captions and the Option names count from 1.
    for (int i = 0; i < 4; ++i) {
        Option[i] = place(new forms::OptionButton(QString("%1  ").arg(i + 1)),
                          QString("Option%1").arg(i + 1).toUtf8().constData(), 3840 + 720 * i, 300,
                          660, 285, Frame2);
        Option[i]->setToolTip(tips[i]);
        const int col = i % 2, row = i / 2;
        LblCut[i] = place(new QLabel(QString("Cut-off level %1:").arg(i + 1)),
                          QString("LblCut(%1)").arg(i).toUtf8().constData(), 120 + 3360 * col,
                          810 + 420 * row, 1500, 255, Frame2);
        TxtCut[i] = place(new forms::TextBox, QString("TxtCut(%1)").arg(i).toUtf8().constData(),
                          1680 + 3360 * col, 780 + 420 * row, 1200, 315, Frame2);
        TxtCut[i]->setToolTip(
            QString(" enter the value of the %1 cut-off level here ").arg(ordinals[i]));
    }
    Check2 = place(new forms::CheckBox("Log transform the above specified cut-off levels "),
                   "Check2", 120, 1680, 6600, 285, Frame2);
    Check2->setToolTip(" check this box if your prediction data are log transformed and your "
                       "input cut-off levels are not ");

    Frame1 = place(new QGroupBox("Field Average Estimates"), "Frame1", 60, 4740, 6840, 660);
    Check1 =
        place(new forms::CheckBox("Back transform field log mean estimates (into geometric means)"),
              "Check1", 120, 270, 6600, 285, Frame1);
    Check1->setToolTip(" check this box to back-transform the mean log field predictions into "
                       "field median predictions ");

    LblCS = place(new QLabel("processing survey site # xxx..."), "LblCS", 120, 5520, 6720, 255);

    Command2 = place(new QPushButton("Calculate Statistics"), "Command2", 120, 5880, 2040, 495);
    Command2->setToolTip(" calculate the field summary statistics ");
    Command1 = place(new QPushButton("Cancel"), "Command1", 2280, 5880, 1440, 495);
    Command1->setToolTip(" exit without calculating any summary statistics ");
    Command3 = place(new QPushButton("View Output"), "Command3", 3840, 5880, 1440, 495);
    Command3->setToolTip(" display the calculated field summary statistics ");
    CHelp = place(new QPushButton(" OnLine Help... "), "CHelp", 5400, 5880, 1500, 495);

    Frame3 = place(new QGroupBox("Save Results to ASCII text file"), "Frame3", 60, 6480, 6840, 780);
    Option5 = place(new forms::OptionButton("no"), "Option5", 120, 330, 660, 285, Frame3);
    Option6 = place(new forms::OptionButton("yes"), "Option6", 840, 330, 660, 285, Frame3);
    Command4 = place(new QPushButton("Specify Output File Name"), "Command4", 1680, 240, 2700, 420,
                     Frame3);
    Command4->setToolTip(" specify the output file name for the output summary statistics file ");
    Command5 = place(new QPushButton("Save File"), "Command5", 4500, 240, 1800, 420, Frame3);
    // Enter typed on "yes" names the copy, and once named saves it.
    for (QPushButton* step : {Command4, Command5})
        forms::setFrameStep(step);
    Command5->setToolTip(" save the output summary statistics file ");
    setClientSizeTwips(6960, 7380);

    connect(optSalinity, &forms::OptionButton::Click, this, &frmMLRFSS::optSalinity_Click);
    connect(optTSalt, &forms::OptionButton::Click, this, &frmMLRFSS::optTSalt_Click);
    connect(optLF, &forms::OptionButton::Click, this, &frmMLRFSS::optLF_Click);
    connect(optSP, &forms::OptionButton::Click, this, &frmMLRFSS::optSP_Click);
    connect(optClay, &forms::OptionButton::Click, this, &frmMLRFSS::optClay_Click);
    connect(optGSV, &forms::OptionButton::Click, this, &frmMLRFSS::optGSV_Click);
    connect(optECeU1, &forms::OptionButton::Click, this, &frmMLRFSS::optECeU1_Click);
    connect(optECeU2, &forms::OptionButton::Click, this, &frmMLRFSS::optECeU2_Click);
    connect(optECiw, &forms::OptionButton::Click, this, &frmMLRFSS::optECiw_Click);
    connect(optCLiw, &forms::OptionButton::Click, this, &frmMLRFSS::optCLiw_Click);
    // The lambda takes i by value, since the loop variable is gone when the click comes, and
    // passes on the number of levels, 1 to 4, not the index.
    for (int i = 0; i < 4; ++i)
        connect(Option[i], &forms::OptionButton::Click, this,
                [this, i] { OptionCuts_Click(i + 1); });
    connect(Check1, &forms::CheckBox::Click, this, &frmMLRFSS::Check1_Click);
    connect(Check2, &forms::CheckBox::Click, this, &frmMLRFSS::Check2_Click);
    connect(Command2, &QPushButton::clicked, this, &frmMLRFSS::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &frmMLRFSS::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &frmMLRFSS::Command3_Click);
    connect(Option5, &forms::OptionButton::Click, this, &frmMLRFSS::Option5_Click);
    connect(Option6, &forms::OptionButton::Click, this, &frmMLRFSS::Option6_Click);
    connect(Command4, &QPushButton::clicked, this, &frmMLRFSS::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmMLRFSS::Command5_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmMLRFSS::CHelp_Click);
}

// Sets the state of a window on which nothing has been calculated: salinity in dS/m, four cut-off
// levels, and no viewing or saving, because sumstats.tmp may still hold an earlier run's report.
void frmMLRFSS::formLoad() {
    placeFrom(hub_.openerWidget(), 500, 250);
    copyBackColour(main_.openerWidget());
    Command3->setVisible(false);
    Frame3->setVisible(false);
    Command4->setVisible(false);
    Command5->setVisible(false);
    Option[3]->select();
    // A nonzero first term means the response was log transformed. Only then do the two log
    // options make sense, so otherwise they are both cleared and disabled; Command2_Click reads
    // their checked state without looking at the transform again.
    const bool logged = st_.regression.MLRTerms[0] != 0;
    for (forms::CheckBox* c : {Check1, Check2}) {
        c->setEnabled(logged);
        c->setChecked(logged);
        forms::markChosen(c, logged);
    }
    LblCS->setVisible(false);
    Option5->select();
    optSalinity->select();
    SoilVarType = 1;
    // Indexed by SoilVarType - 1. The sixth label is the calibration's own response name, as
    // "other" has no fixed one.
    SoilVarLabel = {
        "Salinity", "Tons of Salt per acre-ft", "Leaching Fraction", "Soil Saturation %",
        "% Clay",   st_.calibration.response};
    SetAddInfo("EC");
    SetDefCuts(1);
    // The field means stay the last run's, which the mean-shift test still offers, until a
    // run of this window replaces them.
}

void frmMLRFSS::paintSoilOptions() {
    for (forms::OptionButton* o : {optSalinity, optTSalt, optLF, optSP, optClay, optGSV})
        forms::markChosen(o, o->isChecked());
}

// The soil handlers share one pattern: repaint the six options, set the type that Command2_Click
// sends to the calculation, show or hide the extra information, and load the variable's default
// levels. Loading the defaults overwrites levels the user has typed, so the variable has to be
// chosen before the levels.
void frmMLRFSS::optSalinity_Click() {
    paintSoilOptions();
    SoilVarType = 1;
    SetAddInfo("EC");
    SetDefCuts(1);
}
void frmMLRFSS::optTSalt_Click() {
    paintSoilOptions();
    frameAddInfo->setVisible(false);
    SetDefCuts(3);
    SoilVarType = 2;
}
// The only variable that needs an irrigation water value. Type 3 set here is what makes
// Command2_Click call ValIWInfo and convert the levels for the report.
void frmMLRFSS::optLF_Click() {
    paintSoilOptions();
    SetAddInfo("LF");
    SetDefCuts(4);
    SoilVarType = 3;
}
void frmMLRFSS::optSP_Click() {
    paintSoilOptions();
    frameAddInfo->setVisible(false);
    SetDefCuts(5);
    SoilVarType = 4;
}
void frmMLRFSS::optClay_Click() {
    paintSoilOptions();
    frameAddInfo->setVisible(false);
    SetDefCuts(6);
    SoilVarType = 5;
}
// No default levels suit an unknown variable, so the boxes are emptied and ValCutLevels refuses
// the run until the user fills the ones in use.
void frmMLRFSS::optGSV_Click() {
    paintSoilOptions();
    frameAddInfo->setVisible(false);
    SetDefCuts(0);
    SoilVarType = 6;
}
// The unit is not passed to the calculation. It acts only through the cut-off levels it loads, so
// typed levels are replaced when the unit changes.
void frmMLRFSS::optECeU1_Click() {
    forms::markChosen(optECeU1, true);
    forms::markChosen(optECeU2, false);
    SetDefCuts(1);
}
void frmMLRFSS::optECeU2_Click() {
    forms::markChosen(optECeU1, false);
    forms::markChosen(optECeU2, true);
    SetDefCuts(2);
}
// Just one of the two value boxes is visible at a time, the one that belongs to the chosen option.
void frmMLRFSS::optECiw_Click() {
    forms::markChosen(optECiw, true);
    forms::markChosen(optCLiw, false);
    txtECiw->setVisible(true);
    txtCLiw->setVisible(false);
}
void frmMLRFSS::optCLiw_Click() {
    forms::markChosen(optECiw, false);
    forms::markChosen(optCLiw, true);
    txtECiw->setVisible(false);
    txtCLiw->setVisible(true);
}
// Keeps the number of levels for Command2_Click, which checks and uses only that many boxes. A box
// hidden here keeps its text, so raising the number again brings its value back.
void frmMLRFSS::OptionCuts_Click(int n) {
    for (int i = 0; i < 4; ++i)
        forms::markChosen(Option[i], i + 1 == n);
    NumCuts = static_cast<std::int16_t>(n);
    SetCuts(n);
}
void frmMLRFSS::Check1_Click() {
    forms::markChosen(Check1, Check1->isChecked());
}
void frmMLRFSS::Check2_Click() {
    forms::markChosen(Check2, Check2->isChecked());
}

// Shows the first n label and box pairs: n = 2 leaves indices 0 and 1 visible and hides 2 and 3.
void frmMLRFSS::SetCuts(int n) {
    for (int i = 0; i < 4; ++i) {
        LblCut[i]->setVisible(i + 1 <= n);
        TxtCut[i]->setVisible(i + 1 <= n);
    }
}

// Prepares the extra information frame for salinity when kind is "EC"; any other text is taken as
// leaching fraction. The pair of options that does not apply is disabled rather than hidden.
void frmMLRFSS::SetAddInfo(const QString& kind) {
    const bool ec = kind == "EC";
    optECeU1->setEnabled(ec);
    optECeU2->setEnabled(ec);
    optECiw->setEnabled(!ec);
    optCLiw->setEnabled(!ec);
    if (ec) {
        optECeU1->select();
        txtECiw->setVisible(false);
        txtCLiw->setVisible(false);
    } else {
        // Both boxes start empty for leaching fraction, so a value from an earlier choice cannot
        // slip into the run; ValIWInfo insists on a new one.
        optECiw->select();
        txtECiw->clear();
        txtECiw->setVisible(true);
        txtCLiw->clear();
        txtCLiw->setVisible(false);
    }
    frameAddInfo->setVisible(true);
}

// The code is used as an index without a check and must be 0 to 6. All four boxes are written,
// hidden ones too, so that a later increase in the number of levels uncovers defaults for the
// current variable.
void frmMLRFSS::SetDefCuts(std::int16_t code) {
    for (int i = 0; i < 4; ++i) {
        TxtCut[i]->setText(DefaultCuts[code][i]);
        forms::repaintNow(TxtCut[i]);
    }
}

void frmMLRFSS::message(const std::string& text) {
    st_.dialogs().beep();
    st_.dialogs().msgBox(text, forms::Buttons::OK, Title);
}

// Turns the water value into LFNumerator, which is half of it: an entry of 3 gives 1.5. A missing,
// unreadable, zero or negative value sets ok to false after a message. LFNumerator may then hold
// the refused value, so the caller must stop, as Command2_Click does.
void frmMLRFSS::ValIWInfo(bool& ok) {
    ok = true;
    // The chloride entry is copied into the EC box so that the parsing below has one place to
    // read, whichever option is chosen.
    if (optCLiw->isChecked())
        txtECiw->setText(txtCLiw->text());
    if (const std::optional<double> v = rt::parseNumber(text(txtECiw))) {
        LFNumerator = *v / 2;
        if (LFNumerator <= 0) {
            ok = false;
            message("Error! Valid ECiw or CLiw values must be > 0!");
        }
    } else {
        ok = false;
        message("Error! Please enter your ECiw or CLiw value!");
    }
}

// Checks the first n boxes in four steps: filled, numeric, increasing and, if logs are wanted,
// positive. Each step goes through all n boxes before it stops, so every offending label is
// coloured at once under a single message. On success CutLevels holds the count at index 0 and the
// levels at 1 to n, in log units when Check2 is checked.
void frmMLRFSS::ValCutLevels(int n, bool& ok) {
    // Takes off the marks of an earlier attempt, including those on boxes no longer in use.
    for (QLabel* l : LblCut)
        forms::setForeColour(l, forms::qbColor(0));
    ok = true;
    for (int i = 0; i < n; ++i)
        if (TxtCut[i]->text().isEmpty()) {
            forms::setForeColour(LblCut[i], forms::qbColor(12));
            ok = false;
        }
    if (!ok) {
        message("Error!  One or more cut-off values were not specified.");
        return;
    }
    for (int i = 0; i < n; ++i)
        if (!rt::isNumeric(text(TxtCut[i]))) {
            // Emptying the box means that another try without a new entry stops at the first check
            // instead of this one.
            TxtCut[i]->clear();
            forms::setForeColour(LblCut[i], forms::qbColor(12));
            ok = false;
        }
    if (!ok) {
        message("Error!  All specified cut-off values must be numeric.");
        return;
    }
    CutLevels[0] = n;
    for (int i = 1; i <= n; ++i)
        CutLevels[static_cast<std::size_t>(i)] = rt::parseNumber(text(TxtCut[i - 1])).value_or(0);
    // Equal neighbours are refused too, as the range between them would be empty. The later one of
    // a pair is marked: with 2, 8, 4 the third label is coloured, since 4 <= 8.
    for (int i = 2; i <= n; ++i)
        if (CutLevels[static_cast<std::size_t>(i)] <= CutLevels[static_cast<std::size_t>(i - 1)]) {
            forms::setForeColour(LblCut[i - 1], forms::qbColor(12));
            ok = false;
        }
    if (!ok) {
        message("Error!  Cut-off values must be entered in increasing order.");
        return;
    }
    // Runs after the order check and on the untransformed values. The logarithm is increasing, so
    // the order proved above still holds afterwards.
    if (Check2->isChecked()) {
        for (int i = 1; i <= n; ++i) {
            double& c = CutLevels[static_cast<std::size_t>(i)];
            if (c <= 0) {
                forms::setForeColour(LblCut[i - 1], forms::qbColor(12));
                ok = false;
            } else {
                // Replaces the level in place through the reference: 2.0 becomes about 0.693. When
                // another level fails, the rest are still transformed, but no harm follows,
                // because the next attempt reads all levels from the boxes again.
                c = std::log(c);
            }
        }
        if (!ok)
            message("Error!  Non-positive cut-off level(s) can not be log-transformed.");
    }
    CutLevels[0] = n;
}

// Runs the whole calculation in the order check, compute, write, adopt. Up to the writing of the
// files every exit leaves the hub's tables, marks and menus as they were, so a refused or failed
// run can be repeated from the same window. Keep new changes to shared state below the point where
// the files have been saved.
void frmMLRFSS::Command2_Click() {
    bool ok = true;
    if (SoilVarType == 3) {
        ValIWInfo(ok);
        if (!ok)
            return;
    }
    ValCutLevels(NumCuts, ok);
    if (!ok)
        return;

    regression::RegressionTables& t = st_.regression;
    const int d = st_.calibration.depths;
    // The hub's flag uses -1 for yes and 0 for no, so it is compared with -1 and not merely
    // tested.
    const bool bulk = hub_.BulkFit == -1;
    regression::SurveyPassSettings s;
    s.soilVarType = SoilVarType;
    // Skips the count at index 0 and takes the levels in use: with NumCuts = 2, elements 1 and 2.
    s.levels.assign(CutLevels.begin() + 1, CutLevels.begin() + 1 + NumCuts);
    s.levelsLogged = Check2->isChecked();
    s.LFNumerator = LFNumerator;
    s.bulk = bulk;
    // Any survey type other than "Transect" is treated as "G".
    s.typeLetter = st_.surveyInfo.type == "Transect" ? "T" : "G";
    s.responseName = st_.calibration.response;
    s.N = st_.calibration.surveySites;
    // Has to be visible before the pass starts, because the callback below writes its progress
    // here. This handler is still running during the pass, so the label is repainted at once
    // instead of waiting for the event loop.
    LblCS->setVisible(true);
    regression::SurveyPassData pass =
        regression::computeSurveyPass(t, st_.SvyData, s, [this](const std::string& p) {
            LblCS->setText(QString::fromStdString(p));
            forms::repaintNow(LblCS);
        });
    const regression::SurveyPassResult& r = pass.result;
    // Shown before the error test, so the user hears of both when both occur. Warnings alone do
    // not stop the run.
    if (r.fprobWarnings > 0)
        message(regression::RangeFProbWarning);
    if (!r.error.empty()) {
        // Nothing was written: the window stays ready for another try.
        LblCS->setVisible(false);
        message(r.error);
        return;
    }

    // Collects what the report text needs from three sources: the settings just checked, the
    // calibration and the result of the pass. The result comes from pass and not from the hub's
    // tables, which still hold the previous run at this point.
    regression::SumStatsInput in;
    in.header = hub_.reportHeader();
    in.responseLogged = st_.calibration.logged();
    in.soilVarType = SoilVarType;
    in.soilVarLabel = SoilVarLabel[static_cast<std::size_t>(SoilVarType - 1)];
    in.N = s.N;
    in.sampleSites = std::to_string(st_.calibration.sites);
    in.d = d;
    in.bulk = bulk;
    // For leaching fraction the report gets levels converted with LFNumerator, while the pass
    // above was given them as entered or logged. The other variables use the same levels in both
    // places.
    in.levels = SoilVarType == 3
                    ? regression::leachingFractionLevels(s.levels, s.levelsLogged, LFNumerator)
                    : s.levels;
    in.levelsLogged = s.levelsLogged;
    in.backTransform = Check1->isChecked();
    in.ecIw = optECiw->isChecked();
    in.LFNumerator = LFNumerator;
    // One interval factor, read from the first depth's table, serves the whole report.
    in.ciFactor = regression::CIFactor(t.fit.MLRAovTab(2, 1, 1));
    in.FieldMean = r.FieldMean;
    in.RangePct = r.RangePct;
    in.ResetCount = r.ResetCount;
    // The predictions, their variances and the report are one run's: all three replace the
    // last run's or none does, and the hub takes the new run's type and menus only once they
    // have. Otherwise the hub would save and convert one run's predictions as another's.
    regression::SurveyPassFiles passFiles = regression::surveyPassFiles(pass, hub_.OutDir);
    if (!passFiles.ok) {
        LblCS->setVisible(false);
        message(passFiles.message);
        return;
    }
    std::vector<std::pair<rt::Path, std::string>>& files = passFiles.files;
    // The report must stay the last entry: the error branch below recognises it by its position
    // alone.
    files.emplace_back(hub_.OutDir / "sumstats.tmp", regression::SumStatsText(t, in));
    std::size_t failed = 0;
    if (const forms::Saved saved = forms::saveFiles(st_.dialogs(), files, {Title, {}}, &failed);
        !saved) {
        // View and Save would serve an earlier run's report: the window stays ready for
        // another try.
        LblCS->setVisible(false);
        const rt::Path& file = files[failed].first;
        const rt::SysError e = saved.error();
        // When saving ended without a failure, the window returns with no message from here.
        // Otherwise the index picks the text: with three files, failed = 2 is the report, and 0 or
        // 1 is one of the pass's own files.
        if (saved.failed())
            message(failed + 1 == files.size() ? "Error!  The report file " + file.string() +
                                                     " could not be written: " + rt::sysErrorText(e)
                                               : regression::passWriteError(file, e));
        return;
    }
    // From here on nothing can turn the run back. The tables take over the new results only now
    // that the matching files are on disk.
    regression::adoptSurveyPass(t, pass);
    // Row 2 is the report's: Command5_Click marks the same row as saved once a copy has been made.
    hub_.markCreated(3);
    hub_.markCreated(2);

    // The window changes from calculating to viewing and saving. With the Calculate button hidden,
    // another run needs the window opened again, which is why formLoad resets everything.
    Command1->setText("Finished");
    Command1->setToolTip(" return to the Stochastic Calibration Modeling menu ");
    Command3->setVisible(true);
    Frame3->setVisible(true);
    Command2->setVisible(false);
    // Salinity is the default and has no test of its own. The names come from the option buttons
    // and are separate from the labels in SoilVarLabel, which go into the report.
    QString type = "ECe";
    if (optTSalt->isChecked())
        type = "TonsSalt";
    else if (optLF->isChecked())
        type = "LF";
    else if (optSP->isChecked())
        type = "SP";
    else if (optClay->isChecked())
        type = "%Clay";
    else if (optGSV->isChecked())
        type = "other";
    hub_.PrdVarType = type;
    hub_.setMenus(RegressionHub::Stage::FieldStatsCalculated);
    // The pass ends with its count in the progress line while the road goes on with the report:
    // the count is heard, stays in reach, and the focus waits on View Output, not on Finished.
    forms::showResult(LblCS);
    forms::announce(this, LblCS->text());
    forms::focusNextStep(Command3);
}

void frmMLRFSS::Command1_Click() {
    close();
}

// Opens the file the last successful run wrote. The button appears only after such a run, so the
// report exists by then.
void frmMLRFSS::Command3_Click() {
    forms::startEditorOnOwnFile(st_.platform.processes, st_.dialogs(), st_.textEditor,
                                hub_.OutDir / "sumstats.tmp", Title);
}

// Reads the button's state instead of assuming it, so it handles both outcomes. Choosing "yes"
// offers only the naming step; Save File stays hidden until Command4_Click has a name, even if one
// was picked before.
void frmMLRFSS::Option5_Click() {
    forms::markChosen(Option5, Option5->isChecked());
    forms::markChosen(Option6, !Option5->isChecked());
    if (Option5->isChecked()) {
        Command4->setVisible(false);
        Command5->setVisible(false);
    } else {
        Command4->setVisible(true);
    }
}

// The mirror image of Option5_Click; a change to one of them has to be made in the other as well.
void frmMLRFSS::Option6_Click() {
    forms::markChosen(Option6, Option6->isChecked());
    forms::markChosen(Option5, !Option6->isChecked());
    if (Option6->isChecked()) {
        Command4->setVisible(true);
    } else {
        Command4->setVisible(false);
        Command5->setVisible(false);
    }
}

// The dialog is offered the file name of the previous choice, without its folder, so a second pick
// starts from the first.
void frmMLRFSS::Command4_Click() {
    // A cancelled dialog leaves no name, so Save File cannot copy to an earlier or empty one.
    OutputFileName = pickCopyName(st_, hub_.OutDir, "ASCII text files (*.txt)|*.txt",
                                  OutputFileName.filename().string())
                         .value_or(rt::Path{});
    Command5->setVisible(!OutputFileName.empty());
    if (!OutputFileName.empty())
        forms::focusNextStep(Command5);
}

// Copies the finished report to the chosen name. Every failure leaves the frame open, so that
// another name can be tried; only success marks the row and hides the frame.
void frmMLRFSS::Command5_Click() {
    const rt::Path report = hub_.OutDir / "sumstats.tmp";
    // An empty name is turned into an error code here and ends in the "could not be saved" message
    // below. A result with no value returns silently, which differs from SysError::None, the code
    // for a copy that was made.
    const std::optional<rt::SysError> copied =
        OutputFileName.empty() ? rt::SysError::BadFileName
                               : forms::copyOwnReport(st_.dialogs(), report, OutputFileName, Title);
    if (!copied)
        return;
    const rt::SysError e = *copied;
    if (e == rt::SysError::NotThisRun) {
        // Another program on the project has written its own report there since this run.
        message(forms::ownFileLostText(report));
        return;
    }
    if (e != rt::SysError::None) {
        message("Error!  The output file " + OutputFileName.string() + " could not be saved.");
        return;
    }
    hub_.markSaved(2);
    message(OutputFileName.string() + " output file saved.");
    Frame3->setVisible(false);
}

void frmMLRFSS::CHelp_Click() {
    common::ShowHelpDoc(st_, "71");
}

} // namespace doreridoz
