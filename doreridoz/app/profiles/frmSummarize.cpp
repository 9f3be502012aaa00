// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/profiles/frmSummarize.h"

#include "common/helpwindow.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/profiles/frmDataEdit.h"
#include "doreridoz/app/profiles/frmRemoveSite.h"
#include "doreridoz/app/report_copy.h"
#include "doreridoz/data/profile_files.h"
#include "doreridoz/data/profile_reports.h"
#include "doreridoz/data/profile_validation.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "forms/processes.h"
#include "runtime/convert.h"
#include "runtime/overwrite_guard.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace doreridoz {

namespace {
constexpr const char* Title = "TAVO-Doreridoz";
const QColor LightBlue = forms::qbColor(9);
const QColor Black = forms::qbColor(0);

// Plain decimal notation with a set number of places, used for the salt factor: 720 / 100 at three
// places gives "7.200", 7.2 * 100 at one place gives "720.0".
QString fixed(double v, int decimals) {
    return QString::number(v, 'f', decimals);
}
} // namespace

// Builds the widgets and wires their signals, and fills in nothing that depends on the profile;
// formLoad does that. The connections come last, so the texts set during construction run none of
// the handlers below.
frmSummarize::frmSummarize(CalState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmSummarize");
    // It offers the conversions of the profile it opened on, for its depth count; it reads the
    // values when it computes, so the edits made from it leave it open (heldDataChanged).
    holdData(Profile);
    setWindowTitle("Summarize / Edit / Save Profile Data");

    Frame2 = place(new QGroupBox("Data File Information"), "Frame2", 240, 120, 6255, 1095);
    Label1 = place(new QLabel("Active Project:"), "Label1", 240, 360, 1335, 255, Frame2);
    Label3 = place(new QLabel, "Label3", 1680, 360, 2415, 255, Frame2);
    Label2 = place(new QLabel("File Type:"), "Label2", 240, 720, 1335, 255, Frame2);
    Label4 = place(new QLabel, "Label4", 1680, 720, 2415, 255, Frame2);
    // Progress display for a save: hidden here, shown by Command6_Click, and counted up by the row
    // callback in SaveProData.
    Label5 = place(new QLabel("Writing Line #"), "Label5", 4200, 360, 1335, 255, Frame2);
    Label6 = place(new QLabel("000"), "Label6", 5520, 360, 615, 255, Frame2);
    Label5->setVisible(false);
    Label6->setVisible(false);

    Frame1 = place(new QGroupBox("VUZE Profile Data Options"), "Frame1", 240, 1320, 6255, 3615);
    Check1 = place(new forms::CheckBox("convert % Clay to estimated SP"), "Check1", 240, 300, 5775,
                   255, Frame1);
    Check1->setToolTip(" check this box to convert your %Clay data to estimated SP data ");
    Check2 = place(new forms::CheckBox("convert gravimetric H2o to estimated volumetric H2o"),
                   "Check2", 240, 600, 5775, 255, Frame1);
    Check2->setToolTip(
        " check this box to convert your gravimetric H2o data to volumetric H2o data ");
    Check3 = place(new forms::CheckBox("estimate % H2o relative to FC (field capacity) "), "Check3",
                   240, 900, 5775, 255, Frame1);
    Check3->setToolTip(
        " check this box to estimate the % soil water content relative to field capacity ");
    chkTonsSalt = place(new forms::CheckBox("calculate Tons of Salt per acre/ft"), "chkTonsSalt",
                        240, 1200, 5775, 255, Frame1);
    frameTofS = place(new QGroupBox("Tons of Salt calculation method"), "frameTofS", 240, 1560,
                      5775, 1935, Frame1);
    lblTSmeth1 = place(new QLabel("Tons of Salt will be estimated from ECe data using a "
                                  "(dS/m->ppm) or (mS/m->ppm) conversion factor.  "),
                       "lblTSmeth1", 120, 240, 5535, 375, frameTofS);
    lblTSmeth2 = place(new QLabel("Tons of Salt will be calculated from Total Salt or TDS data, "
                                  "and stored into the TS/TDS data column."),
                       "lblTSmeth2", 120, 600, 5535, 375, frameTofS);
    lblTSmeth1->setWordWrap(true);
    lblTSmeth2->setWordWrap(true);
    lblTSest1 = place(new QLabel("Factor:"), "lblTSest1", 120, 1020, 615, 255, frameTofS);
    txtTSF = place(new forms::TextBox, "txtTSF", 780, 1000, 855, 285, frameTofS);
    optTSdsm = place(new forms::OptionButton("(dS/m, mS/cm): 550 to 950"), "optTSdsm", 1800, 900,
                     2535, 255, frameTofS);
    optTSmsm = place(new forms::OptionButton("(mS/m): 5.5 to 9.5"), "optTSmsm", 1800, 1180, 2535,
                     255, frameTofS);
    Label7 = place(new QLabel("SAF:"), "Label7", 120, 1500, 495, 255, frameTofS);
    // One label and one weight box for each possible depth, set 780 twips apart: k = 2 is "D3" at
    // 780 + 1560 = 2340. SetTSMethodControls later hides those beyond the profile's depth count.
    for (int k = 0; k < 6; ++k) {
        lbl_TSd[k] = place(new QLabel(QString("D%1").arg(k + 1)), "lbl_TSd", 780 + 780 * k, 1380,
                           375, 195, frameTofS);
        txt_TSw[k] = place(new forms::TextBox, "txt_TSw", 780 + 780 * k, 1580, 615, 285, frameTofS);
        txt_TSw[k]->setText("1.0");
        // A weight is named by its row and its column: "SAF:" stands by the first alone.
        txt_TSw[k]->setAccessibleName(Label7->text() + " " + lbl_TSd[k]->text());
    }
    frameTofS->setVisible(false);

    Frame3 = place(new QGroupBox("File Save Options"), "Frame3", 240, 5040, 6255, 855);
    Command4 =
        place(new QPushButton("Specify Output Filename"), "Command4", 240, 300, 2535, 375, Frame3);
    Command4->setToolTip(" specify an output file name for the *.pro profile data file ");
    Command6 = place(new QPushButton("Save Data"), "Command6", 3000, 300, 1575, 375, Frame3);
    Command6->setToolTip(" save the *.pro profile data file ");

    Command1 =
        place(new QPushButton("Compute Summary Statistics"), "Command1", 240, 6000, 2535, 375);
    Command1->setToolTip(" validate your input data and produce the data summary stats ");
    Command2 = place(new QPushButton("View Summary Statistics"), "Command2", 3000, 6000, 2535, 375);
    Command2->setToolTip(" view the data summary stats ");
    Command3 = place(new QPushButton("Edit Data"), "Command3", 240, 6480, 2535, 375);
    Command3->setToolTip(" click here only if you wish to edit your input data ");
    Command5 = place(new QPushButton("Cancel"), "Command5", 3000, 6480, 2535, 375);
    Command5->setToolTip(" exit without validating the profile data ");
    CHelp = place(new QPushButton("H"), "CHelp", 6240, 6600, 255, 255);
    CHelp->setToolTip(" OnLine Help... ");

    // The three plain options share one handler. The lambda copies the box pointer, since the loop
    // variable is gone by the time a click arrives.
    for (forms::CheckBox* box : {Check1, Check2, Check3})
        connect(box, &forms::CheckBox::Click, this, [this, box] { Check_Click(box); });
    connect(chkTonsSalt, &forms::CheckBox::Click, this, &frmSummarize::chkTonsSalt_Click);
    connect(optTSdsm, &forms::OptionButton::Click, this, &frmSummarize::optTSdsm_Click);
    connect(optTSmsm, &forms::OptionButton::Click, this, &frmSummarize::optTSmsm_Click);
    connect(Command1, &QPushButton::clicked, this, &frmSummarize::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmSummarize::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmSummarize::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmSummarize::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmSummarize::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &frmSummarize::Command6_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmSummarize::CHelp_Click);
}

// Worked out afresh on each call from the application folder and the current project name. The
// summary report goes here and the save dialog starts here.
rt::Path frmSummarize::projectFolder() const {
    return rt::joinPath(st_.appDir, "\\data\\" + st_.profileInfo.project);
}

// The name is the same for every run in a project, so after a failed write the file on disk may
// still be that of an earlier run.
rt::Path frmSummarize::summaryFile() const {
    return projectFolder() / summaryReportFileName;
}

// Sets the window to its state before any Compute: viewing, naming an output file and saving are
// all hidden. Command1_Click and Command4_Click reveal them one step at a time.
void frmSummarize::formLoad() {
    setClientSizeTwips(6735, 7020);
    placeFrom(main_.openerWidget(), 500, 1000);
    Label3->setText(QString::fromStdString(st_.profileInfo.project));
    Label4->setText(st_.ProType == ProfileType::Generic ? "Profile (Generic)" : "Profile (VUZE)");
    Command2->setVisible(false);
    Command6->setVisible(false);
    Frame3->setVisible(false);
    // Conversions are offered only for a VUZE profile whose source is "pro"; in any other case the
    // four boxes stay unticked and disabled.
    resetOptions(st_.SumSource == "pro" && st_.ProType == ProfileType::Vuze);
    // Neutral weights, because SumProData hands this array over on each VUZE run, while
    // checkSaltInputs fills it only when the tons option is in use.
    SAFWeights.fill(1.0);
}

// Clears and disables the four options, then enables those the profile's flags allow. It runs when
// the window loads and again after a validated Compute, when the flags may have changed. With vuze
// false it stops after the clearing.
void frmSummarize::resetOptions(bool vuze) {
    // The column mode goes first: while it is set, unticking the tons box ticks it again.
    TSColumnMode = false;
    TSColumn = 0;
    for (forms::CheckBox* box : {Check1, Check2, Check3, chkTonsSalt}) {
        box->setChecked(false);
        box->setEnabled(false);
    }
    frameTofS->setVisible(false);
    if (!vuze)
        return;
    Frame1->setVisible(true);
    const ProfileFlags& f = st_.profile.ProFlags;
    // Enabling is more than looks: SumProData ignores a box that is disabled, even a ticked one,
    // so these flag tests decide which conversions can be asked for.
    Check1->setEnabled(f.TextureKind == 2);
    if (f.WaterKind == 2) {
        Check2->setEnabled(true);
        // With this kind of bulk density the caption drops the word "estimated" from the
        // volumetric result.
        if (f.BulkDenKind == 1)
            Check2->setText("convert gravimetric H2o to volumetric H2o");
    }
    SetDerivedColumnOptions();
}

// Sets the field capacity and tons of salt options from TSaltCode. It relies on resetOptions
// having disabled both boxes first: a code not handled here changes nothing and so leaves them
// off.
void frmSummarize::SetDerivedColumnOptions() {
    const int code = st_.profile.ProFlags.TSaltCode;
    if (code >= 106 && code <= 110) {
        Check3->setEnabled(true);
        chkTonsSalt->setEnabled(true);
        // The mode must be set before the box is ticked, so that a click raised by the tick takes
        // the locked branch of chkTonsSalt_Click. That branch does not touch the frame, which is
        // why the frame is shown explicitly below.
        TSColumnMode = true;
        // The code carries the column number above 100: 108 selects column 8, and the accepted
        // codes give 6 to 10.
        TSColumn = code - 100;
        chkTonsSalt->setChecked(true);
        forms::markChosen(chkTonsSalt, true);
        frameTofS->setVisible(true);
        SetTSMethodControls(2);
        return;
    }
    // Codes 0 to 3 act as two independent bars: 1 closes the field capacity option, 2 closes the
    // tons of salt option, 3 closes both and 0 leaves both open.
    switch (code) {
    case 0:
    case 1:
        Check3->setEnabled(code == 0);
        chkTonsSalt->setEnabled(true);
        frameTofS->setVisible(false);
        SetTSMethodControls(1);
        break;
    case 2:
    case 3:
        Check3->setEnabled(code == 2);
        chkTonsSalt->setEnabled(false);
        frameTofS->setVisible(false);
        break;
    // Both options are open here, and the method frame shows at once instead of waiting for a
    // click on the tons box. The conversion itself still depends on the tick.
    case 200:
        Check3->setEnabled(true);
        chkTonsSalt->setEnabled(true);
        TSColumnMode = false;
        TSColumn = 0;
        frameTofS->setVisible(true);
        SetTSMethodControls(1);
        break;
    default:
        break;
    }
}

// Switches the salt frame between its two methods: mode 2 converts an existing Total Salt / TDS
// column and needs no factor, any other mode estimates from ECe with one. Either way the weights
// go back to 1.0, so whatever was typed in them is lost.
void frmSummarize::SetTSMethodControls(int mode) {
    if (mode == 2) {
        lblTSmeth2->setEnabled(true);
        forms::setForeColour(lblTSmeth2, LightBlue);
        for (QWidget* w :
             std::initializer_list<QWidget*>{lblTSmeth1, lblTSest1, txtTSF, optTSdsm, optTSmsm})
            w->setEnabled(false);
        // The factor has no meaning in this mode; checkSaltInputs skips it there, so the empty
        // text is not refused.
        txtTSF->clear();
        forms::setBackColour(txtTSF, forms::qbColor(7));
        optTSdsm->clear();
    } else {
        lblTSmeth2->setEnabled(false);
        lblTSmeth1->setEnabled(true);
        forms::setForeColour(lblTSmeth1, LightBlue);
        lblTSest1->setEnabled(true);
        txtTSF->setEnabled(true);
        forms::setForeColour(txtTSF, LightBlue);
        // The default is on the dS/m scale and goes in before that option is selected. As 720 is
        // not below 10, optTSdsm_Click would leave it as it is.
        txtTSF->setText("720.0");
        optTSdsm->setEnabled(true);
        optTSmsm->setEnabled(true);
        optTSdsm->select();
        forms::markChosen(optTSdsm, true);
        forms::markChosen(optTSmsm, false);
    }
    const int depths = st_.profileInfo.depths;
    for (int k = 0; k < 6; ++k) {
        txt_TSw[k]->setText("1.0");
        // A weight is named by its row and its column: "SAF:" stands by the first alone.
        txt_TSw[k]->setAccessibleName(Label7->text() + " " + lbl_TSd[k]->text());
        // With 4 depths, D1 to D4 show and D5 and D6 hide. The hidden boxes still hold 1.0, which
        // passes the check in checkSaltInputs.
        txt_TSw[k]->setVisible(k < depths);
        lbl_TSd[k]->setVisible(k < depths);
    }
}

// Only the look of the box changes here; SumProData reads the tick itself when it computes.
void frmSummarize::Check_Click(forms::CheckBox* box) {
    forms::markChosen(box, box->isChecked());
}

// In column mode the tick is forced back on; otherwise the method frame opens and closes with the
// box. Should setting the tick raise another click, the nested call finds the box ticked and goes
// no further.
void frmSummarize::chkTonsSalt_Click() {
    if (TSColumnMode) {
        // A Total Salt / TDS column is always converted: the box cannot be unticked.
        if (!chkTonsSalt->isChecked())
            chkTonsSalt->setChecked(true);
        forms::markChosen(chkTonsSalt, true);
        return;
    }
    const bool on = chkTonsSalt->isChecked();
    frameTofS->setVisible(on);
    forms::markChosen(chkTonsSalt, on);
}

// Rescales the factor only when it looks like an mS/m value, below 10: 7.2 becomes "720.0", and a
// further click leaves 720.0 alone. The limit lies just above 9.5, the top of the mS/m range.
void frmSummarize::optTSdsm_Click() {
    forms::markChosen(optTSdsm, true);
    forms::markChosen(optTSmsm, false);
    // A factor typed for mS/m is carried over to the dS/m scale; text that is not a number
    // is left for the check of Compute to refuse.
    const auto v = rt::parseNumber(txtTSF->text().toStdString());
    if (v && *v < 10)
        txtTSF->setText(fixed(*v * 100, 1));
}

// The reverse of optTSdsm_Click: above 100 the factor is divided, so 720.0 becomes "7.200". Three
// decimals keep a dS/m value with one decimal exact, as 655.5 to "6.555". A value such as 50 fits
// neither scale and stays for checkSaltInputs to refuse.
void frmSummarize::optTSmsm_Click() {
    forms::markChosen(optTSmsm, true);
    forms::markChosen(optTSdsm, false);
    const auto v = rt::parseNumber(txtTSF->text().toStdString());
    if (v && *v > 100)
        txtTSF->setText(fixed(*v / 100, 3));
}

// The result is false in every case, so a check can show its message and fail in a single return
// statement.
bool frmSummarize::refuse(const char* message) {
    st_.dialogs().beep();
    st_.dialogs().msgBox(message, forms::Buttons::OK, Title);
    return false;
}

// Checks the factor and the weights, stopping at the first bad entry with a message. It also has
// an effect: the weights are copied into SAFWeights, where SumProData picks them up, so it has to
// run before a tons of salt computation.
bool frmSummarize::checkSaltInputs() {
    if (!TSColumnMode) {
        const auto f = rt::parseNumber(txtTSF->text().toStdString());
        if (!f)
            return refuse("Error!  Please enter a valid, numeric Tons of Salt conversion factor.");
        // The allowed range follows the chosen unit, and its ends are accepted: 550 and 950 pass
        // for dS/m, 5.5 and 9.5 for mS/m.
        if (optTSdsm->isChecked()) {
            if (*f < 550 || *f > 950)
                return refuse("Error!  Please enter a Tons of Salt factor value within the "
                              "range of [550 to 950].");
        } else if (*f < 5.5 || *f > 9.5) {
            return refuse("Error!  Please enter a Tons of Salt factor value within the range of "
                          "[5.5 to 9.5].");
        }
    }
    // Hidden boxes too: a depth count raised by a later edit must not meet a bad weight.
    for (int k = 0; k < 6; ++k) {
        const auto w = rt::parseNumber(txt_TSw[k]->text().toStdString());
        if (!w)
            return refuse(
                "Error!  Please enter a valid, numeric Tons of Salt scale adjustment factor.");
        SAFWeights[k] = *w;
        if (*w < 0.01 || *w > 100)
            return refuse("Error!  Please enter a Tons of Salt scale adjustment factor between "
                          "0.01 and 100.0");
    }
    return true;
}

// Checks the inputs, computes, then opens the next steps. Salt entries are checked only if the
// tons option will be used, so a bad factor does not block a run that ignores it.
void frmSummarize::Command1_Click() {
    if (chkTonsSalt->isChecked() && chkTonsSalt->isEnabled() && !checkSaltInputs())
        return;
    // A summary that could not be written is not offered: View would show an earlier one.
    const bool written = SumProData();
    // True means the report was written, not that the data passed: a profile with boundary errors
    // can still be viewed, so the user can read what was found.
    Command2->setVisible(written);
    if (!written)
        return;
    // From now on Command5_Click asks for confirmation if the profile is neither validated nor
    // summarized.
    finished_ = true;
    Command5->setText("Finished");
    Command5->setToolTip(" return to main program menu ");
    // A generic profile can be saved after any written summary; a VUZE profile must also have been
    // validated.
    if (st_.ProType == ProfileType::Generic || st_.ProValidated)
        Frame3->setVisible(true);
    // The statistics are read before the data are saved; the button that shows them, just
    // offered, tells a screen reader that the run is done.
    forms::focusNextStep(Command2);
}

// Works on a copy of the profile and replaces the shared one only after the report is on disk.
// Returns whether the report was written; a VUZE profile that fails validation still returns true,
// but is neither converted nor marked as validated.
bool frmSummarize::SumProData() {
    ProfileFile f;
    f.type = st_.ProType;
    f.sites = st_.profileInfo.sites;
    f.depths = st_.profileInfo.depths;
    f.data = st_.profile;
    std::vector<std::string> lines;
    bool boundaryErrors = false;
    bool validated = false;
    bool converted = false;
    if (st_.ProType != ProfileType::Generic) {
        VuzeConversions wanted;
        wanted.clayToSP = Check1->isChecked() && Check1->isEnabled();
        wanted.toVolumetric = Check2->isChecked() && Check2->isEnabled();
        wanted.fieldCapacity = Check3->isChecked() && Check3->isEnabled();
        wanted.tonsOfSalt = chkTonsSalt->isChecked() && chkTonsSalt->isEnabled();
        // In column mode the amounts come from the salt column, so no factor is passed. In the
        // other mode checkSaltInputs has already accepted the text, and the default only covers
        // text that does not parse.
        if (wanted.tonsOfSalt && !TSColumnMode) {
            // The factor applies to ECe in the unit the option names, so it goes over as typed.
            wanted.saltFactor =
                rt::parseNumber(txtTSF->text().toStdString()).value_or(DefaultSaltFactor);
        }
        for (int k = 0; k < MaxProfileDepths; ++k)
            wanted.depthScale[k] = SAFWeights[k];
        VuzeValidation v = validateVuzeProfile(st_.profile, f.depths, wanted);
        lines = std::move(v.lines);
        validated = v.validated;
        // The comparison has to come before the move below, which empties v.data. It records
        // whether validation changed any values, so that a run without conversions announces no
        // change.
        converted = validated && !(v.data == st_.profile);
        if (validated)
            f.data = std::move(v.data);
        // On failure f.data keeps the unconverted profile, and the summary then describes the data
        // as they were entered.
        boundaryErrors = !validated;
    }
    const std::string text = profileSummaryText(f, st_.profileInfo.file, lines);
    if (boundaryErrors)
        st_.dialogs().msgBox(boundaryErrorsMessage, forms::Buttons::OK, Title);
    // Dropped before the write, so that a failed write leaves no older text for Command2_Click to
    // show.
    summary_.clear();
    // The report comes first: a run the user is told failed converts and marks nothing.
    if (!writeReport(st_, summaryFile(), text, "summary"))
        return false;
    summary_ = text;
    // A generic profile has no validation step: it is marked as summarized, and its values stay as
    // they are.
    if (st_.ProType == ProfileType::Generic) {
        st_.ProSummarized = true;
    } else if (validated) {
        // Conversions hold from here on, in memory and in the main window's count.
        st_.profile = std::move(f.data);
        st_.ProValidated = true;
        // Conversions can add derived columns, so the count is taken from the new profile, and
        // before the main window shows it.
        st_.profileInfo.columns = st_.profile.columns();
        main_.ShowProfileInfo();
        if (converted)
            st_.dataChanged(ProfileValues, this);
        // The options now follow the converted flags, so a second run cannot convert a
        // column twice or add a derived column again.
        resetOptions(true);
    }
    return true;
}

// kinds is a set of bits. A change of sites or depths, alone or along with values, goes to the
// base class, because the options and weight boxes were laid out for the old depth count. Other
// changes only withdraw the results.
void frmSummarize::heldDataChanged(unsigned kinds) {
    if (kinds & (ProfileSites | ProfileDepths))
        return FormWindow::heldDataChanged(kinds);
    // Values edited under the window: its summary and its save describe the values as they
    // were computed, so they go until the next Compute, as when the edit starts from here.
    Command2->setVisible(false);
    Frame3->setVisible(false);
}

// Shows the text kept from the last successful Compute; with none kept, the click does nothing.
void frmSummarize::Command2_Click() {
    if (!summary_.empty())
        showReport(st_, summaryFile(), summary_, "summary");
}

void frmSummarize::Command3_Click() {
    // Asks whether the button itself has been hidden, whether or not the window is on screen. A
    // visible button means there are results to lose, and only then is the user asked.
    if (Command2->isVisibleTo(this)) {
        if (st_.dialogs().msgBox("Note: if you edit your data now, you will\nhave to re-compute "
                                 "the Profile Data Summary Statistics.\n\nDo you still want to "
                                 "edit your Profile data?",
                                 forms::Buttons::YesNo, Title) != forms::Answer::Yes)
            return;
        Command2->setVisible(false);
        Frame3->setVisible(false);
    }
    // The marks go before the editor opens, so a profile that may be changed does not count as
    // validated or summarized until Compute has run again.
    st_.ProValidated = false;
    st_.ProSummarized = false;
    st_.SumSource = "pro";
    st_.windows.show<frmDataEdit>([this] { return new frmDataEdit(st_, main_, *this); });
}

void frmSummarize::Command4_Click() {
    forms::FileDialogOptions opts;
    opts.filter = "Profile Files (*.pro)|*.pro";
    opts.folder = projectFolder();
    opts.mustExist = false;
    // Proposes the file name of the previous choice without its folder; before any choice the path
    // is empty, and so is the proposal.
    opts.proposedName = ProOutName.filename().string();
    // A cancelled dialog leaves no name behind, so Save cannot write to an earlier one.
    const std::optional<rt::Path> chosen = st_.dialogs().saveFile(opts);
    ProOutName = chosen ? *chosen : rt::Path{};
    if (chosen)
        rt::takeAsChosen(*chosen);
    // Saving is offered only while there is a name to write to, so cancelling the dialog also
    // takes the button away.
    Command6->setVisible(chosen.has_value());
    if (chosen)
        forms::focusNextStep(Command6);
}

void frmSummarize::Command6_Click() {
    Label5->setVisible(true);
    Label6->setVisible(true);
    // The save runs inside this click handler, so an ordinary repaint could wait until the writing
    // is over; the counter has to be painted at once to be seen.
    forms::repaintNow(Label6);
    // The order matters: SaveProData ends with a message during which the window may be closed, so
    // isUnloaded is asked afterwards and before the frame is touched. After a failed save the
    // frame stays, ready for another try.
    if (SaveProData(ProOutName) && !isUnloaded())
        Frame3->setVisible(false);
}

// Writes the shared profile, which includes any conversions taken over by SumProData. Returns true
// only when the file was written; an empty name or a failed write returns false and leaves the
// saved status unchanged.
bool frmSummarize::SaveProData(const rt::Path& name) {
    if (name.empty()) {
        st_.dialogs().beep();
        st_.dialogs().msgBox("Error!  Please specify an output file name first.",
                             forms::Buttons::OK, Title);
        return false;
    }
    ProfileFile f;
    f.type = st_.ProType;
    f.sites = st_.profileInfo.sites;
    f.depths = st_.profileInfo.depths;
    f.data = st_.profile;
    forms::Saved saved;
    const ProWriteResult r = writeProFile(
        name, f,
        [this](int row) {
            Label6->setText(QString::number(row));
            forms::repaintNow(Label6);
        },
        projectSave(st_.dialogs(), {}, saved));
    if (!r.ok) {
        // When the user has already been told of the failure during the save, a second message is
        // left out.
        if (saved.told())
            return false;
        st_.dialogs().beep();
        st_.dialogs().msgBox(r.message, forms::Buttons::OK, Title);
        return false;
    }
    // Set only after a successful write, and before the main window is asked to show the new
    // status.
    st_.profileInfo.saved = ProfileSave::Saved;
    main_.ShowProfileSaveStatus();
    // The message comes last: the window may be closed while it is up.
    st_.dialogs().msgBox(name.string() + " created and saved.", forms::Buttons::OK, Title);
    return true;
}

void frmSummarize::Command5_Click() {
    // The question comes only after a Compute. A VUZE run with boundary errors sets neither mark
    // and so asks; a validated VUZE run or a generic summary closes directly, as does a window in
    // which nothing was computed. Editing from here clears both marks, which brings the question
    // back.
    if (finished_ && !st_.ProValidated && !st_.ProSummarized) {
        st_.dialogs().beep();
        if (st_.dialogs().msgBox(
                "Note: the current profile data file has not yet been validated\nand hence can "
                "NOT be used in any TAVO-Doreridoz modeling algorithms.\n\nAre you sure you wish "
                "to close down this Data Validation Window?",
                forms::Buttons::YesNo, Title) != forms::Answer::Yes)
            return;
    }
    close();
}

void frmSummarize::CHelp_Click() {
    common::ShowHelpDoc(st_, "79");
}

} // namespace doreridoz
