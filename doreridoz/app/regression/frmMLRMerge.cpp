// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/regression/frmMLRMerge.h"
#include "doreridoz/app/regression/frmMLRMergeSubD.h"
#include "doreridoz/app/regression/frmRegYPlot.h"

#include "common/helpwindow.h"
#include "doreridoz/regression/merge.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/processes.h"
#include "forms/screen_reader.h"
#include "doreridoz/app/regression/regression_hub.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/report_copy.h"
#include "runtime/numtext.h"
#include "runtime/overwrite_guard.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <utility>

namespace doreridoz {

namespace {

// Builds the window that pairs profile sites with survey sites and holds the result until the user
// accepts it. formLoad starts an empty pending merge and offers the response columns. Merge Data
// works on a copy, writes the log and then moves the copy into pending_, which the plot and site
// deletion windows reach through pending(). Accept Results moves pending_ into the shared
// regression state, fills in the calibration record and advances the hub. Closing by the other
// button leaves that state alone. Changing the response makes the pending merge unusable, so a new
// merge has to follow.
constexpr const char* Title = "TAVO-Doreridoz";

// Hands back the same pointer with its own type, so a control can be placed, given its tip and
// assigned to its typed member in one expression.
template <class W> W* tipped(W* w, const char* tip) {
    w->setToolTip(tip);
    return w;
}

} // namespace

frmMLRMerge::frmMLRMerge(CalState& state, MainView& main, RegressionHub& hub)
    : forms::FormWindow(*hub.openerWidget()), st_(state), main_(main), hub_(hub) {
    setObjectName("frmMLRMerge");
    // It merges the survey and profile as loaded, for the hub that opened it.
    holdData(Survey | Profile);
    closeWith(hub.openerWidget());
    setWindowTitle("Response Variable Specification");

    // The four numbers are x, y, width and height in twips. A last argument names the frame that
    // holds the control, and the position then counts from that frame's corner, so a frame has to
    // exist before its contents are placed.
    Frame1 = place(new QGroupBox("Set Active Project Directory (for output prediction file)"),
                   "Frame1", 120, 120, 7020, 1110);
    Label1 = place(new QLabel("Active Survey Project:"), "Label1", 120, 330, 1980, 255, Frame1);
    Label3 = place(new QLabel, "Label3", 2160, 330, 2160, 255, Frame1);
    Label2 = place(new QLabel("Active Profile Project:"), "Label2", 120, 720, 1980, 255, Frame1);
    Label4 = place(new QLabel, "Label4", 2160, 720, 2160, 255, Frame1);
    // These two are value boxes with no caption of their own; formLoad writes the project names
    // into them.
    for (QLabel* l : {Label3, Label4})
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Option1 = tipped(place(new forms::OptionButton("use Survey project"), "Option1", 4500, 300,
                           2400, 315, Frame1),
                     " place all output MLR text files into the survey project directory ");
    Option2 = tipped(place(new forms::OptionButton("use Profile project"), "Option2", 4500, 690,
                           2400, 315, Frame1),
                     " place all output MLR text files into the profile project directory ");

    Frame2 = place(new QGroupBox("Select Response Variable"), "Frame2", 120, 1320, 7020, 795);
    Combo1 = tipped(place(new forms::ComboBox, "Combo1", 120, 330, 3840, 315, Frame2),
                    " select the response variable from this list ");
    Check1 =
        tipped(place(new forms::CheckBox("log transform"), "Check1", 4500, 330, 2400, 315, Frame2),
               " log transform the response variable ");

    Frame3 = place(new QGroupBox("Merge Data Files"), "Frame3", 120, 2205, 7020, 795);
    Command1 = tipped(place(new QPushButton("Merge Data"), "Command1", 120, 300, 1800, 375, Frame3),
                      " combine (merge) the survey and profile data files ");

    Frame4 = place(new QGroupBox("File Merge Results"), "Frame4", 120, 3090, 7020, 3300);
    Label12 = place(new QLabel("Sampling Design"), "Label12", 240, 300, 2160, 255, Frame4);
    Label13 = place(new QLabel("Matches"), "Label13", 2520, 300, 1080, 255, Frame4);
    // The five arrays below run in step: slot i gives the caption, object names and members of
    // result row i, and row i shows DesignCounts[i]. A change of order here has to be made in
    // Command1_Click too, which lists the same labels again.
    const char* heads[8] = {"RSD-1",          "RSD-2",        "RSD-3",
                            "RSD-4",          "RSD-5",        "User Specified SD",
                            "Unmarked Sites", "Invaild Sites"};
    // The names do not run in number order: Label22 holds row 6, Unmarked Sites, and Label11 holds
    // row 7.
    const char* headNames[8] = {"Label5", "Label6",  "Label7",  "Label8",
                                "Label9", "Label10", "Label22", "Label11"};
    const char* countNames[8] = {"Label14", "Label15", "Label16", "Label17",
                                 "Label18", "Label19", "Label20", "Label21"};
    // The addresses of the members are kept, not their values, because the loop below is what
    // assigns the labels to them.
    QLabel** headLabels[8] = {&Label5, &Label6,  &Label7,  &Label8,
                              &Label9, &Label10, &Label22, &Label11};
    QLabel** countLabels[8] = {&Label14, &Label15, &Label16, &Label17,
                               &Label18, &Label19, &Label20, &Label21};
    for (int i = 0; i < 8; ++i) {
        // Rows stand 315 twips apart: row 0 lies at 630 and row 7 at 630 + 2205 = 2835, which ends
        // at 3090 inside the frame's height of 3300.
        const int y = 630 + 315 * i;
        *headLabels[i] = place(new QLabel(heads[i]), headNames[i], 240, y, 2160, 255, Frame4);
        *countLabels[i] = place(new QLabel, countNames[i], 2520, y, 1080, 255, Frame4);
        (*countLabels[i])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    Command3 =
        tipped(place(new QPushButton("View Log File"), "Command3", 4320, 600, 2460, 375, Frame4),
               " view the log file (which documents merging results) ");
    Command4 =
        tipped(place(new QPushButton("Accept Results"), "Command4", 4320, 1140, 2460, 375, Frame4),
               " accept and save the merged survey / profile data files ");
    Command5 =
        tipped(place(new QPushButton("Plot Data"), "Command5", 4320, 1680, 2460, 375, Frame4),
               " plot the response variable against the z1 signal data ");
    Command6 =
        tipped(place(new QPushButton("Delete a Site"), "Command6", 4320, 2220, 2460, 375, Frame4),
               " remove response variable data associated with a specific sample site ");

    Command2 = tipped(place(new QPushButton("Cancel"), "Command2", 120, 6510, 2460, 375),
                      " exit the file merging process without combining any survey / profile "
                      "data files ");
    CHelp = tipped(place(new QPushButton("H"), "CHelp", 6885, 6570, 255, 255), " OnLine Help... ");
    setClientSizeTwips(7260, 7005);

    // The handlers are connected before formLoad runs, because selecting an option there relies on
    // its click handler to paint the pair.
    connect(Option1, &forms::OptionButton::Click, this, &frmMLRMerge::Option1_Click);
    connect(Option2, &forms::OptionButton::Click, this, &frmMLRMerge::Option2_Click);
    connect(Combo1, &forms::ComboBox::Click, this, &frmMLRMerge::Combo1_Click);
    connect(Check1, &forms::CheckBox::Click, this, &frmMLRMerge::Check1_Click);
    // The handlers take no argument, so Qt drops the checked flag that the clicked signal carries.
    const std::pair<QPushButton*, void (frmMLRMerge::*)()> buttons[] = {
        {Command1, &frmMLRMerge::Command1_Click}, {Command2, &frmMLRMerge::Command2_Click},
        {Command3, &frmMLRMerge::Command3_Click}, {Command4, &frmMLRMerge::Command4_Click},
        {Command5, &frmMLRMerge::Command5_Click}, {Command6, &frmMLRMerge::Command6_Click},
        {CHelp, &frmMLRMerge::CHelp_Click}};
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);
}

// Puts the window into its starting state: no merge, output to the survey project, no log
// transform, the first response column chosen and the results hidden.
void frmMLRMerge::formLoad() {
    placeFrom(hub_.openerWidget(), 750, 250);
    copyBackColour(main_.openerWidget());
    // Until a merge is accepted the hub keeps showing, and serving, the calibration it has.
    // The depths past a smaller new d keep an earlier merge's values, as they always have.
    pending_ = regression::RegressionTables{};
    // MLRInfo is the one part carried over from the calibration in use; the rest of pending_
    // starts as a fresh set of tables.
    pending_.MLRInfo = st_.regression.MLRInfo;

    Label3->setText(QString::fromStdString(st_.surveyInfo.project));
    Label4->setText(QString::fromStdString(st_.profileInfo.project));
    Option1->select();
    Check1->setChecked(false);
    forms::markChosen(Check1, false);

    hideResults();

    const int columns = st_.profileInfo.columns;
    // The profile data hold one row for each site and depth, so 12 sites with 4 depths are tested
    // over 48 rows.
    LogAllowed = regression::logAllowed(
        st_.profile.ProData, st_.profileInfo.sites * st_.profileInfo.depths,
        columns);
    Combo1->clear();
    // Response columns start at profile column 3, and labels are stored from index 0, so column c
    // takes label c - 1. Five columns with five labels give three entries, from ProLabel[2] to
    // ProLabel[4]. The second bound stops the list at the last label when there are fewer labels
    // than columns.
    for (int c = 3; c <= columns && c <= static_cast<int>(st_.profile.ProLabel.size()); ++c)
        Combo1->addItem(
            QString::fromStdString(st_.profile.ProLabel[static_cast<std::size_t>(c - 1)]));
    if (Combo1->count() > 0)
        Combo1->setListIndex(0);
    // Column 3 belongs to list entry 0, and its log flag is LogAllowed[0]. Setting it here gives
    // RespCol a defined value even when the list is empty.
    RespCol = 3;
    Check1->setEnabled(LogAllowed[0] == 1);
}

// Hides the result panel and its four buttons together, so a merge that no longer fits the choices
// on show can not be accepted, plotted or thinned from here. It does not touch pending_.
void frmMLRMerge::hideResults() {
    // The casts give the list one element type, since a frame and push buttons share no type that
    // the compiler would deduce.
    for (QWidget* w : {static_cast<QWidget*>(Frame4), static_cast<QWidget*>(Command3),
                       static_cast<QWidget*>(Command4), static_cast<QWidget*>(Command5),
                       static_cast<QWidget*>(Command6)})
        w->setVisible(false);
}

// Switches the response column and drops what was merged for the earlier one. Entry 2, for
// example, means column 5, label ProLabel[4] and log flag LogAllowed[2].
void frmMLRMerge::Combo1_Click() {
    const int index = Combo1->currentIndex();
    // The index is negative when no entry is current, as in an empty list.
    if (index < 0)
        return;
    RespCol = index + 3;
    // The name travels with the tables: Command1_Click copies it with pending_, and Command4_Click
    // reads it back as the calibration's response.
    pending_.RespVarName = st_.profile.ProLabel[static_cast<std::size_t>(RespCol - 1)];
    // A log choice belongs to one column, so it is cleared before the box is enabled or disabled
    // for the new one. This also reopens a box that a finished merge had locked.
    Check1->setChecked(false);
    forms::markChosen(Check1, false);
    Check1->setEnabled(LogAllowed[static_cast<std::size_t>(RespCol - 3)] == 1);
    Frame3->setVisible(true);
    hideResults();
    // The tables still hold the earlier column's values while RespVarName already names the new
    // one, so they are marked before anything can take them for a merge of this response.
    pending_.markUnusable();
}

// The click changes the box's look and nothing else. Its state is read when the data are merged
// and again when the merge is accepted.
void frmMLRMerge::Check1_Click() {
    forms::markChosen(Check1, Check1->isChecked());
}

// Paints the pair of options. The choice itself is read in Command4_Click, so it can be changed
// freely before or after the merge.
void frmMLRMerge::Option1_Click() {
    forms::markChosen(Option1, true);
    forms::markChosen(Option2, false);
}

void frmMLRMerge::Option2_Click() {
    forms::markChosen(Option2, true);
    forms::markChosen(Option1, false);
}

// Shows a text with an OK button under the window's title, after a beep when one is asked for.
void frmMLRMerge::message(const std::string& text, bool beep) {
    if (beep)
        st_.dialogs().beep();
    st_.dialogs().msgBox(text, forms::Buttons::OK, Title);
}

// Merges the loaded survey and profile for the chosen response. The order is merge, averages, log
// transform, log file, and then the handover to pending_ and the labels. The returns before that
// handover leave pending_ and the stored counts unchanged.
void frmMLRMerge::Command1_Click() {
    // The counts stay local until the log is written, so SampleCount, DepthCount and SurveyCount
    // keep describing the tables in pending_.
    const int sampleCount = st_.profileInfo.sites;
    const int depthCount = st_.profileInfo.depths;
    const int surveyCount = st_.surveyInfo.sites;
    // The merge is made on a copy: the window's merge, counts and labels change only once the
    // new merge's log is written, so a failure leaves the last merge as it was shown.
    regression::RegressionTables t = pending_;
    const regression::MergeOutcome r = regression::MergeSigPro(
        t, {st_.surveyInfo.type, st_.surveyInfo.signalCount, sampleCount, depthCount, surveyCount,
            RespCol, st_.SvyData, st_.profile.ProData});
    // The first three outcomes produce no merge to look at: they hide the results, explain why and
    // return. The last two go on, because an unmatched merge still has a log that names the sites
    // at fault.
    switch (r.status) {
    case regression::MergeStatus::UnknownSurveyType:
        hideResults();
        message("Error!  Unknown x/y loc: Survey data file mis-specified.", false);
        return;
    case regression::MergeStatus::NoSpread:
        hideResults();
        message("Error!  All survey sites share one location: their coordinates can not be "
                "scaled, and the data files can not be merged.",
                true);
        return;
    case regression::MergeStatus::ShortData:
        hideResults();
        message("Error!  The survey or profile data hold fewer sites, depths or columns than "
                "their counts: the data files can not be merged.",
                true);
        return;
    case regression::MergeStatus::Merged:
    case regression::MergeStatus::Unmatched:
        break;
    }
    const bool merged = r.status == regression::MergeStatus::Merged;
    // True means that no transform failed, not that a log was taken: it stays true when the box is
    // unchecked.
    bool transformed = true;
    if (merged) {
        // The averages are worked out before the log transform changes the response.
        regression::CalcAveVal(t, sampleCount, depthCount);
        // The data were edited since the log box was offered.
        transformed = !Check1->isChecked() || regression::logTransformResponse(t);
        // The failed copy still replaces pending_ below, so it has to carry the mark that keeps it
        // from being used.
        if (!transformed)
            t.markUnusable();
    }
    // This is the last step that can fail. Up to here only the copy has changed, so returning
    // keeps the earlier merge together with its log and counts.
    if (!ShowMergeFileInfo(t))
        return;

    // The copy is given up here; the counts used below come from r and the local variables.
    pending_ = std::move(t);
    SampleCount = sampleCount;
    DepthCount = depthCount;
    SurveyCount = surveyCount;
    DesignCounts = r.counts;
    // The labels stand in the order of the constructor's rows, so slot 6 is the unmarked count and
    // slot 7 the count of sites that could not be placed.
    QLabel* counts[8] = {Label14, Label15, Label16, Label17, Label18, Label19, Label20, Label21};
    for (int i = 0; i < 8; ++i)
        counts[i]->setText(QString::number(DesignCounts[static_cast<std::size_t>(i)]));
    Frame4->setVisible(true);
    Command3->setVisible(true);
    // The counts appear while the focus stays on Merge Data: a screen reader is told them.
    QLabel* heads[8] = {Label5, Label6, Label7, Label8, Label9, Label10, Label22, Label11};
    // Each row is read as caption and number, so the spoken text runs like "File Merge Results:
    // Matches RSD-1 4, RSD-2 3" and on through the eight rows.
    QStringList told;
    for (int i = 0; i < 8; ++i)
        told << heads[i]->text() + " " + counts[i]->text();
    forms::announce(this, Frame4->title() + ": " + Label13->text() + " " + told.join(", "));

    // The counts and the log stay in view so that the user can find the bad site numbers, but the
    // merge can not be accepted.
    if (!merged) {
        message("FileMerge Error!  1 or more INVALID Profile site ID numbers were detected!  "
                "Please view Log File!",
                true);
        // The button may still be showing from an earlier merge that succeeded.
        Command4->setVisible(false);
        forms::focusNextStep(Command3);
        return;
    }
    // A value of 0 or less has no logarithm. Accept is withheld, and the return comes before the
    // log box is locked below.
    if (!transformed) {
        Command4->setVisible(false);
        message("Error!  The response variable holds a value of 0 or less and can not be log "
                "transformed.",
                true);
        return;
    }
    // These three need a finished merge, so this is the one place that shows them.
    for (QPushButton* b : {Command4, Command5, Command6})
        b->setVisible(true);
    // Command4_Click reads the box again to record the transform. Locking it keeps that record in
    // agreement with the data just merged; choosing a response from the list opens it again where
    // a log is allowed.
    Check1->setEnabled(false);
    // Slot 6 counts the calibration sites that match no marked sampling site. They bring a warning
    // but do not block acceptance.
    const int u = DesignCounts[6];
    if (u > 0)
        message("Warning! " + rt::displayNumber(u) +
                    (u == 1 ? " calibration site does not correspond to any marked sampling sites!"
                            : " calibration sites do not correspond to any marked sampling sites!"),
                true);
    // The button keeps its handler: under either caption it closes the window and the pending
    // merge goes with it.
    Command2->setText("Reject Results");
    Command2->setToolTip(" reject the combined survey / profile data file ");
    // The merge is shown: accepting it is the next step.
    forms::focusNextStep(Command4);
}

// The folder is the profile project's, even when the survey project is chosen for the output.
rt::Path frmMLRMerge::logFile() const {
    return rt::joinPath(st_.appDir,
                        "\\data\\" + st_.profileInfo.project + "\\summary.tmp");
}

// Despite its name it writes the log and opens no viewer. log_ is replaced after the file is
// written, so a failed write leaves the text of the earlier merge for Command3_Click.
bool frmMLRMerge::ShowMergeFileInfo(const regression::RegressionTables& merge) {
    std::string log = regression::mergeLogText(merge.MLRSiteTab);
    if (!writeReport(st_, logFile(), log, "merge log"))
        return false;
    log_ = std::move(log);
    return true;
}

// Does nothing before the first log exists. The kept text is passed along with the path so that
// the report shown is this window's own.
void frmMLRMerge::Command3_Click() {
    if (!log_.empty())
        showReport(st_, logFile(), log_, "merge log");
}

// The plot window is given this window, through which it reaches the pending merge instead of the
// accepted calibration.
void frmMLRMerge::Command5_Click() {
    st_.windows.show<frmRegYPlot>([this] { return new frmRegYPlot(st_, main_, *this); });
}

// The warning has a single OK button, so the deletion window opens after it in any case; the way
// out is that window's Cancel.
void frmMLRMerge::Command6_Click() {
    message("Warning!  In general, you should NOT delete a sample site\n"
            "unless you have confirmed that it is a serious outlier and\n"
            "you have reason to believe that it's presence in the data\n"
            "set is significantly corrupting the model fitting process.",
            false);
    st_.windows.show<frmMLRMergeSubD>([this] { return new frmMLRMergeSubD(st_, main_, *this); });
}

// Makes the pending merge the calibration in use. The tables go first, then the record that
// describes them, then the hub's display, and the window closes last because pending_ has been
// given away.
void frmMLRMerge::Command4_Click() {
    st_.regression.takeMerge(std::move(pending_));
    // The windows opened on the calibration this one replaces stop before anything reads it.
    st_.calibrationChanged();
    regression::CalibrationInfo& c = st_.calibration;
    // SampleCount is the number left after site deletions: seven merged sites with one removed are
    // recorded as 6.
    c.sites = SampleCount;
    c.depths = DepthCount;
    c.surveySites = SurveyCount;
    // The chosen project also decides the output folder on the next line, where later stages such
    // as the model search put their reports.
    c.project = Option1->isChecked() ? st_.surveyInfo.project : st_.profileInfo.project;
    hub_.OutDir = rt::joinPath(st_.appDir, "\\data\\" + c.project);
    // The files there now are the ones the user set out from; any another program makes or
    // changes from now on is asked about before this program saves over it.
    rt::takeFolderAsFound(hub_.OutDir, "", rt::FoundFiles::Unasked);
    // The name is read from the accepted tables, since pending_ was moved from above.
    c.response = st_.regression.RespVarName;
    const bool logged = Check1->isChecked();
    c.transform = logged ? "log" : "none";
    // Entry 0 of the terms marks a logged response. The model window tests it for 1 when it writes
    // the left side of the equation as ln(...).
    st_.regression.MLRTerms[0] = logged ? 1 : 0;
    // The hub is refreshed after the record is complete, so that it shows the new calibration and
    // not a mixture of both.
    hub_.ShowCalibration();
    hub_.showStageFrames(RegressionHub::Stage::MergeAccepted);
    hub_.ResetFrame4();
    hub_.setMenus(RegressionHub::Stage::MergeAccepted);
    close();
}

// Reject Results and Cancel: the merge goes with the window, the calibration stays.
void frmMLRMerge::Command2_Click() {
    close();
}

void frmMLRMerge::CHelp_Click() {
    common::ShowHelpDoc(st_, "66");
}

} // namespace doreridoz
