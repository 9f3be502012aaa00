// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/applications/frmMeanShift.h"

#include "common/helpwindow.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/regression/regression_hub.h"
#include "doreridoz/app/report_copy.h"
#include "doreridoz/regression/model_form.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "forms/processes.h"
#include "runtime/numtext.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace doreridoz {

namespace {

// Runs mean-shift tests that compare the current calibration's field means with prior values typed
// by the user, one column per depth plus one for a bulk average. The constructor builds seven
// columns; formLoad fills the current half and blanks the prior half. Calculate goes through
// CheckShiftInputs, CalcShiftTests and WriteShiftReport, which share ShiftTab and must succeed in
// that order. The report goes to mtstats.tmp in the hub's output directory, and that file is what
// the viewer opens and what the save frame copies under a chosen name.
constexpr const char* Title = "TAVO-Doreridoz";

// Builds names such as fDpth(2). The result is a temporary, so callers take constData() inside the
// same full expression that uses it.
QByteArray indexed(const char* name, int i) {
    return QString("%1(%2)").arg(name).arg(i).toLatin1();
}

// Tops of the eight box rows within a column: the current four, a line, the prior four.
constexpr int BoxTop[8] = {660, 1050, 1440, 1830, 2430, 2820, 3210, 3600};

} // namespace

// Creates the controls for the largest case, six depths and the bulk average; formLoad later
// blanks the columns that are not needed.
frmMeanShift::frmMeanShift(CalState& state, MainView& main, RegressionHub& hub)
    : forms::FormWindow(*hub.openerWidget()), st_(state), main_(main), hub_(hub) {
    setObjectName("frmMeanShift");
    // A stage of the hub's calibration: it works on the one it opened on.
    holdData(Calibration);
    closeWith(hub.openerWidget());
    setWindowTitle("Mean-shift Testing Procedure");

    const char* rowTitles[8] = {
        "Current mean:", "Current variance:", "Current # sam_sites:", "Current # free_dfs:",
        "Prior mean:",   "Prior variance:",   "Prior # sam_sites:",   "Prior # free_dfs:"};
    // Holds the addresses of the member pointers, so the loop can assign Label1 to Label8 by
    // index.
    QLabel** rowLabels[8] = {&Label1, &Label2, &Label3, &Label4,
                             &Label5, &Label6, &Label7, &Label8};
    // The labels sit on the form but the boxes sit in frames that start at 120, so 120 is added;
    // the further 30 centres a label 255 high on a box 315 high. The first row gives 120 + 660 +
    // 30 = 810.
    for (int k = 0; k < 8; ++k)
        *rowLabels[k] =
            place(new QLabel(rowTitles[k]), QString("Label%1").arg(k + 1).toLatin1().constData(),
                  120, 120 + BoxTop[k] + 30, 1980, 255);

    // The row order must match rowTitles, rowNames and boxes(), since k stands for the same
    // quantity in all of them.
    std::array<forms::TextBox*, 7>* rows[8] = {&txtmu1, &txtv1, &txtss1, &txtfdf1,
                                               &txtmu2, &txtv2, &txtss2, &txtfdf2};
    const char* rowNames[8] = {"txtmu1", "txtv1", "txtss1", "txtfdf1",
                               "txtmu2", "txtv2", "txtss2", "txtfdf2"};
    for (int i = 0; i < 7; ++i) {
        // Columns are 1500 apart and 1440 wide, so the last ends at 2160 + 9000 + 1440 = 12600,
        // inside the client width of 12720. The frame must exist before its children are placed in
        // it.
        fDpth[i] = place(new QGroupBox("Depth 1"), indexed("fDpth", i).constData(), 2160 + 1500 * i,
                         120, 1440, 4080);
        Check1[i] = place(new forms::CheckBox("enable test"), indexed("Check1", i).constData(), 90,
                          270, 1320, 285, fDpth[i]);
        for (int k = 0; k < 8; ++k) {
            (*rows[k])[i] = place(new forms::TextBox, indexed(rowNames[k], i).constData(), 120,
                                  BoxTop[k], 1200, 315, fDpth[i]);
            (*rows[k])[i]->setText("Text1");
            (*rows[k])[i]->setAccessibleName(rowTitles[k]);
        }
        // The fourth box ends at 1830 + 315 = 2145 and the fifth starts at 2430, so the line at
        // 2250 falls in the gap.
        Line1[i] =
            place(new QFrame, indexed("Line1", i).constData(), 120, 2250, 1200, 60, fDpth[i]);
        Line1[i]->setFrameShape(QFrame::HLine);
        // The lambda keeps its own copy of i, because it runs long after the loop variable is
        // gone.
        connect(Check1[i], &forms::CheckBox::Click, this, [this, i] { Check1_Click(i); });
    }

    cmdCalculate =
        place(new QPushButton("Calculate Mean-shift Tests"), "cmdCalculate", 2160, 4320, 2880, 495);
    cmdView = place(new QPushButton("View Test Results"), "cmdView", 5160, 4320, 2160, 495);
    cmdDone = place(new QPushButton("Cancel"), "cmdDone", 7440, 4320, 1440, 495);
    cmdHelp = place(new QPushButton("H"), "cmdHelp", 9000, 4320, 495, 495);

    frameSave =
        place(new QGroupBox("Save Results to ASCII Text File"), "frameSave", 2160, 4980, 6720, 900);
    optNo = place(new forms::OptionButton("no"), "optNo", 120, 390, 720, 285, frameSave);
    optYes = place(new forms::OptionButton("yes"), "optYes", 900, 390, 720, 285, frameSave);
    cmdSpecify = place(new QPushButton("Specify Output File Name"), "cmdSpecify", 1740, 330, 2880,
                       420, frameSave);
    cmdSave = place(new QPushButton("Save File"), "cmdSave", 4740, 330, 1800, 420, frameSave);
    // Enter typed on "yes" names the copy, and once named saves it.
    for (QPushButton* step : {cmdSpecify, cmdSave})
        forms::setFrameStep(step);
    setClientSizeTwips(12720, 6000);

    connect(cmdCalculate, &QPushButton::clicked, this, &frmMeanShift::cmdCalculate_Click);
    connect(cmdView, &QPushButton::clicked, this, &frmMeanShift::cmdView_Click);
    connect(cmdDone, &QPushButton::clicked, this, &frmMeanShift::cmdDone_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmMeanShift::cmdHelp_Click);
    connect(optNo, &forms::OptionButton::Click, this, &frmMeanShift::optNo_Click);
    connect(optYes, &forms::OptionButton::Click, this, &frmMeanShift::optYes_Click);
    connect(cmdSpecify, &QPushButton::clicked, this, &frmMeanShift::cmdSpecify_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmMeanShift::cmdSave_Click);
}

// Indexes 0 to 3 are the current values and 4 to 7 the prior ones. The locking in formLoad and the
// texts passed to the input check rely on this order.
std::array<forms::TextBox*, 8> frmMeanShift::boxes(int i) const {
    return {txtmu1[i], txtv1[i], txtss1[i], txtfdf1[i], txtmu2[i], txtv2[i], txtss2[i], txtfdf2[i]};
}

void frmMeanShift::formLoad() {
    placeFrom(hub_.openerWidget(), 500, 250);
    cmdView->setVisible(false);
    frameSave->setVisible(false);

    // At most six depths are used, so the bulk average still fits in the seventh column.
    const int d = std::clamp<int>(st_.calibration.depths, 0, 6);
    const bool bulk = hub_.BulkFit == -1;
    // With three depths and a bulk fit TestRows is 4, and column 3 is the bulk one. The input
    // check and enabledRows run over these columns alone.
    TestRows = static_cast<std::int16_t>(d + (bulk ? 1 : 0));
    const auto& t = st_.regression;
    const int p = regression::parameterCount(t);
    const int n = st_.calibration.sites;

    const QColor white = forms::qbColor(15);
    for (int i = 0; i < 7; ++i) {
        const auto b = boxes(i);
        // Columns past TestRows keep their empty frame but lose title, check box and texts, and
        // their boxes are disabled.
        if (i >= TestRows) {
            fDpth[i]->setTitle(QString());
            Check1[i]->setVisible(false);
            for (forms::TextBox* box : b) {
                box->clear();
                box->setEnabled(false);
            }
            continue;
        }
        // Entry 8 + i of MLRInfo holds the depth of column i; WriteShiftReport reads the same
        // entries with an index that starts at 1.
        fDpth[i]->setTitle(bulk && i == TestRows - 1
                               ? QString("Bulk ave")
                               : "Depth " + QString::fromStdString(rt::shortNumber(
                                                t.MLRInfo[static_cast<std::size_t>(8 + i)])));
        // Ticking runs the column's click, which opens all eight boxes; the current four
        // are then locked again as loaded.
        Check1[i]->setChecked(true);
        forms::markChosen(Check1[i], true);
        const auto& mean = t.FieldMeanTab[static_cast<std::size_t>(i)];
        b[0]->setText(QString::fromStdString(rt::format(mean.estimate, "0.00000")));
        b[1]->setText(QString::fromStdString(rt::format(mean.variance, "0.00000")));
        b[2]->setText(QString::fromStdString(rt::format(n, "0")));
        // The free degrees are the sites less the fitted parameters: 12 sites and 4 parameters
        // would leave 8.
        b[3]->setText(QString::fromStdString(rt::format(n - p, "0")));
        for (int k = 0; k < 8; ++k) {
            forms::setBackColour(b[k], white);
            // Must come after the tick above, whose click handler sets the locks of the whole
            // column.
            if (k < 4) {
                forms::setForeColour(b[k], forms::qbColor(4));
                b[k]->setLocked(true);
            } else {
                b[k]->clear();
                forms::setForeColour(b[k], forms::qbColor(9));
                b[k]->setLocked(false);
            }
        }
    }
}

// An unticked column is greyed and locked but keeps its texts, so ticking it again brings the
// typed values back into use.
void frmMeanShift::Check1_Click(int Index) {
    const bool on = Check1[Index]->isChecked();
    forms::markChosen(Check1[Index], on);
    for (forms::TextBox* box : boxes(Index)) {
        forms::setBackColour(box, forms::qbColor(on ? 15 : 7));
        box->setLocked(!on);
    }
}

// Entry i belongs to column i, and the length is TestRows, the same as the column list that
// CheckShiftInputs builds.
std::vector<bool> frmMeanShift::enabledRows() const {
    std::vector<bool> on;
    for (int i = 0; i < TestRows; ++i)
        on.push_back(Check1[i]->isChecked());
    return on;
}

bool frmMeanShift::CheckShiftInputs() {
    std::vector<applications::ShiftColumnInput> cols;
    for (int i = 0; i < TestRows; ++i) {
        applications::ShiftColumnInput c;
        // Unticked columns are passed along with enabled = false instead of being skipped, which
        // keeps the indexes in step with enabledRows.
        c.enabled = Check1[i]->isChecked();
        const auto b = boxes(i);
        for (std::size_t k = 0; k < 8; ++k)
            c.texts[k] = b[k]->text().toStdString();
        cols.push_back(std::move(c));
    }
    applications::ShiftCheck r = applications::CheckShiftInputs(cols);
    if (!r.ok) {
        st_.dialogs().beep();
        st_.dialogs().msgBox(r.message, forms::Buttons::OK, Title);
        return false;
    }
    // Replaced after a successful check alone; refused input leaves the previous table as it was.
    ShiftTab = std::move(r.tab);
    return true;
}

bool frmMeanShift::CalcShiftTests() {
    // The user gets one warning per entry in the list of failures. A non-empty list makes this
    // return false, so cmdCalculate_Click stops before a report is written.
    const std::vector<int> failed = applications::CalcShiftTests(ShiftTab, enabledRows());
    for (std::size_t k = 0; k < failed.size(); ++k) {
        st_.dialogs().beep();
        st_.dialogs().msgBox("Warning!  Possible F-Prob calculation error!", forms::Buttons::OK,
                             Title);
    }
    return failed.empty();
}

bool frmMeanShift::WriteShiftReport() {
    applications::ShiftReportInput in;
    in.header = hub_.reportHeader();
    in.responseScale = st_.calibration.transform;
    const int d = std::clamp<int>(st_.calibration.depths, 0, 6);
    // r starts at 1, so 7 + r begins at entry 8, the depth of the first column.
    for (int r = 1; r <= d; ++r)
        in.depthValues.push_back(st_.regression.MLRInfo[static_cast<std::size_t>(7 + r)]);
    in.bulkFit = hub_.BulkFit == -1;
    const applications::ShiftReport rep =
        applications::ShiftReportText(in, ShiftTab, enabledRows());
    // Nothing is written when the report text could not be built; the default Saved then stands in
    // for the result.
    const forms::Saved saved =
        rep.ok ? forms::saveFile(st_.dialogs(), hub_.OutDir / "mtstats.tmp", rep.text, {Title, {}})
               : forms::Saved();
    if (rep.ok && saved)
        return true;
    // The user has already been told of this failure, so the messages below would repeat it.
    if (saved.told())
        return false;
    auto& dlg = st_.dialogs();
    dlg.beep();
    dlg.msgBox("Warning! File Creation error encountered!", forms::Buttons::OK, Title);
    // The second message gives the reason: the system's error text if writing failed, or the
    // report's own message if building it failed.
    dlg.msgBox(rep.ok ? rt::sysErrorText(saved.error()) : rep.message, forms::Buttons::OK, Title);
    return false;
}

void frmMeanShift::cmdCalculate_Click() {
    // Evaluation stops at the first step that fails. Calculate then stays visible, so the user can
    // correct the boxes and try again.
    if (!CheckShiftInputs() || !CalcShiftTests() || !WriteShiftReport())
        return;
    // After a success the button goes away, so the window produces one report and the viewer and
    // save frame keep referring to it.
    cmdCalculate->setVisible(false);
    cmdView->setVisible(true);
    frameSave->setVisible(true);
    cmdDone->setText("Done");
    optNo->select();
    // Hidden explicitly as well, so the result does not depend on select() raising a click.
    cmdSpecify->setVisible(false);
    cmdSave->setVisible(false);
    // The same number 4 is passed to saveCopy, so both calls refer to the same item in the hub.
    hub_.markCreated(4);
}

void frmMeanShift::cmdView_Click() {
    // The button that leads here appears once WriteShiftReport has succeeded, so the file has been
    // written by then.
    forms::startEditorOnOwnFile(st_.platform.processes, st_.dialogs(), st_.textEditor,
                                hub_.OutDir / "mtstats.tmp", Title);
}

void frmMeanShift::optYes_Click() {
    forms::markChosen(optYes, true);
    forms::markChosen(optNo, false);
    cmdSpecify->setVisible(true);
}

// A declined save takes its Save File with it: left standing, it wrote the copy the user had
// just declined, Enter on "no" included. "yes" offers it again only once a name is chosen.
void frmMeanShift::optNo_Click() {
    forms::markChosen(optNo, true);
    forms::markChosen(optYes, false);
    cmdSpecify->setVisible(false);
    cmdSave->setVisible(false);
}

// A cancelled dialog leaves no name, so Save File cannot copy to an earlier or empty one.
void frmMeanShift::cmdSpecify_Click() {
    const auto chosen = pickCopyName(st_, hub_.OutDir, "ASCII text files (*.txt)|*.txt");
    // SaveName follows each choice, a cancelled one included, and the button's visibility follows
    // with it.
    SaveName = chosen.value_or(rt::Path{});
    cmdSave->setVisible(chosen.has_value());
    if (chosen)
        forms::focusNextStep(cmdSave);
}

void frmMeanShift::cmdSave_Click() {
    // The frame disappears once the copy is made; after a failure it stays, with the name still
    // set, for another attempt.
    if (saveCopy(st_, hub_, 4, hub_.OutDir / "mtstats.tmp", SaveName))
        frameSave->setVisible(false);
}

void frmMeanShift::cmdDone_Click() {
    close();
}

void frmMeanShift::cmdHelp_Click() {
    common::ShowHelpDoc(st_, "95");
}

} // namespace doreridoz
