// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/profiles/frmCompressPro.h"

#include "common/helpwindow.h"
#include "doreridoz/data/profile_tools.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/profiles/frmRemoveSite.h"
#include "runtime/convert.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace doreridoz {

namespace {
// Averages the depths of the loaded profile into one bulk depth or into an upper and a lower zone,
// replacing the data in memory. The weight options fill the boxes through Compress_1 and
// Compress_2, and the user may then edit them. Compressing reads the boxes back: CheckMidpoints
// and AssignDWghts have to succeed before CompressProData runs, since it relies on the weights
// left in DWght. NumDepths, taken when the form loads, decides how many boxes are shown and read.
// Saving to a file is a separate, optional step offered afterwards.
constexpr const char* Title = "TAVO-Doreridoz";
// The same text is appended to the file name and searched for at its end, so its leading blank
// counts in both places.
constexpr const char* Compressed = " [cmprsd]";

// Reads the first n boxes from the left. The second bound keeps a count above 6 from reading past
// the array, and a count of 0 gives an empty list.
std::vector<std::string> texts(const std::array<forms::TextBox*, 6>& boxes, int n) {
    std::vector<std::string> t;
    for (int k = 0; k < n && k < 6; ++k)
        t.push_back(boxes[static_cast<std::size_t>(k)]->text().toStdString());
    return t;
}
} // namespace

// Builds and connects the controls only; the depth count and the first choices wait for formLoad.
// The opener widget is dereferenced here, so the main view must already have one.
frmCompressPro::frmCompressPro(CalState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmCompressPro");
    // It lays out its weights for the depth count it opened on; the sites and values it reads
    // when it compresses.
    holdData(ProfileDepths);
    setWindowTitle("Profile Data Compression");

    Frame1 = place(new QGroupBox("Compress Profile Data into:"), "Frame1", 240, 120, 8280, 660);
    Option1 = place(new forms::OptionButton("1 depth"), "Option1", 240, 300, 1935, 255, Frame1);
    Option2 = place(new forms::OptionButton("2 depths"), "Option2", 2400, 300, 1935, 255, Frame1);

    // The bulk frame and the two-zone frame share one place; one shows at a time.
    const int labelX = 120, boxX = 2280, step = 960, boxW = 855;
    frameD1 =
        place(new QGroupBox("Compress data from multiple depths into 1 depth (bulk average):"),
              "frameD1", 240, 900, 8280, 2655);
    optD1equal =
        place(new forms::OptionButton("equal weights"), "optD1equal", 240, 300, 1935, 255, frameD1);
    optD1linear = place(new forms::OptionButton("linear weights"), "optD1linear", 2400, 300, 1935,
                        255, frameD1);
    optD1custom = place(new forms::OptionButton("custom weights"), "optD1custom", 4560, 300, 1935,
                        255, frameD1);
    Label1 = place(new QLabel("weights (average):"), "Label1", labelX, 1035, 2055, 255, frameD1);
    const char* d1Names[6] = {"depth 1", "depth 2", "depth 3", "depth4", "depth 5", "depth 6"};
    for (int k = 0; k < 6; ++k) {
        lblAveD[k] =
            place(new QLabel(d1Names[k]), "lblAveD", boxX + step * k, 720, boxW, 255, frameD1);
        lblAveD[k]->setAlignment(Qt::AlignCenter);
        txtAveD[k] =
            place(new forms::TextBox, "txtAveD", boxX + step * k, 1020, boxW, 285, frameD1);
        // The box has no caption of its own, so its accessible name joins row and column, as in
        // "weights (average): depth 1".
        txtAveD[k]->setAccessibleName(Label1->text() + " " + d1Names[k]);
    }
    Label5 = place(new QLabel("New bulk midpoint:"), "Label5", labelX, 1620, 2055, 255, frameD1);
    txtMP1 = place(new forms::TextBox, "txtMP1", boxX, 1605, boxW, 285, frameD1);
    txtMP1->setAccessibleName(Label5->text());

    frameD2 = place(new QGroupBox("Compress data from multiple depths into 2 depths (upper v.s. "
                                  "lower root zones):"),
                    "frameD2", 240, 900, 8280, 2655);
    optD2equal =
        place(new forms::OptionButton("equal weights"), "optD2equal", 240, 300, 1935, 255, frameD2);
    optD2custom = place(new forms::OptionButton("custom weights"), "optD2custom", 2400, 300, 1935,
                        255, frameD2);
    Label2 = place(new QLabel("weights (upper zone):"), "Label2", labelX, 1035, 2055, 255, frameD2);
    Label3 = place(new QLabel("weights (lower zone):"), "Label3", labelX, 1395, 2055, 255, frameD2);
    for (int k = 0; k < 6; ++k) {
        const QString name = QString("depth %1").arg(k + 1);
        lbl2D[k] = place(new QLabel(name), "lbl2D", boxX + step * k, 720, boxW, 255, frameD2);
        lbl2D[k]->setAlignment(Qt::AlignCenter);
        txtUD[k] = place(new forms::TextBox, "txtUD", boxX + step * k, 1020, boxW, 285, frameD2);
        txtLD[k] = place(new forms::TextBox, "txtLD", boxX + step * k, 1380, boxW, 285, frameD2);
        // Both zones share one row of depth captions, so the row label is needed to tell the upper
        // box of a depth from the lower one.
        txtUD[k]->setAccessibleName(Label2->text() + " " + name);
        txtLD[k]->setAccessibleName(Label3->text() + " " + name);
    }
    Label6 = place(new QLabel("New upper midpoint:"), "Label6", labelX, 1860, 2055, 255, frameD2);
    txtMP2a = place(new forms::TextBox, "txtMP2a", boxX, 1845, boxW, 285, frameD2);
    Label7 = place(new QLabel("New lower midpoint:"), "Label7", labelX, 2220, 2055, 255, frameD2);
    txtMP2b = place(new forms::TextBox, "txtMP2b", boxX, 2205, boxW, 285, frameD2);
    txtMP2a->setAccessibleName(Label6->text());
    txtMP2b->setAccessibleName(Label7->text());

    cmdCompress = place(new QPushButton("Compress Data"), "cmdCompress", 240, 3720, 1935, 375);
    // The caption changes to "Done" once the data are compressed, because closing the window no
    // longer cancels anything.
    cmdDone = place(new QPushButton("Cancel"), "cmdDone", 2400, 3720, 1575, 375);
    cmdHelp = place(new QPushButton("H"), "cmdHelp", 8265, 3780, 255, 255);

    frameFS = place(new QGroupBox("Save a new Profile Data File (optional)"), "frameFS", 240, 4260,
                    8280, 1455);
    Label4 = place(new QLabel("Note: you only need to create and save a new output file if you "
                              "wish to permanently save a new profile data file."),
                   "Label4", 240, 300, 7800, 495, frameFS);
    Label4->setWordWrap(true);
    cmdSpecName = place(new QPushButton("Specify Output File Name"), "cmdSpecName", 240, 900, 2655,
                        375, frameFS);
    cmdFSave = place(new QPushButton("Save File"), "cmdFSave", 3120, 900, 1575, 375, frameFS);

    connect(Option1, &forms::OptionButton::Click, this, &frmCompressPro::Option1_Click);
    connect(Option2, &forms::OptionButton::Click, this, &frmCompressPro::Option2_Click);
    connect(optD1equal, &forms::OptionButton::Click, this, &frmCompressPro::optD1equal_Click);
    connect(optD1linear, &forms::OptionButton::Click, this, &frmCompressPro::optD1linear_Click);
    connect(optD1custom, &forms::OptionButton::Click, this, &frmCompressPro::optD1custom_Click);
    connect(optD2equal, &forms::OptionButton::Click, this, &frmCompressPro::optD2equal_Click);
    connect(optD2custom, &forms::OptionButton::Click, this, &frmCompressPro::optD2custom_Click);
    connect(cmdCompress, &QPushButton::clicked, this, &frmCompressPro::cmdCompress_Click);
    connect(cmdSpecName, &QPushButton::clicked, this, &frmCompressPro::cmdSpecName_Click);
    connect(cmdFSave, &QPushButton::clicked, this, &frmCompressPro::cmdFSave_Click);
    connect(cmdDone, &QPushButton::clicked, this, &frmCompressPro::cmdDone_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmCompressPro::cmdHelp_Click);
}

void frmCompressPro::formLoad() {
    setClientSizeTwips(8760, 5880);
    placeFrom(main_.openerWidget(), 1000, 500);
    copyBackColour(main_.openerWidget());
    frameD1->setVisible(true);
    frameD2->setVisible(false);
    frameFS->setVisible(false);
    // The depth count first: choosing the weight options fills the boxes for it.
    NumDepths = st_.profileInfo.depths;
    Option1->select();
    optD1equal->select();
    optD2equal->select();
    // The main choice starts at one depth, in step with frameD1 being the visible frame.
    forms::markChosen(Option2, false);
    Compress_1(NumDepths, 1);
    // A profile that already has two depths gains nothing from being compressed into two, so that
    // choice is disabled instead of filled.
    if (NumDepths != 2)
        Compress_2(NumDepths, 1);
    else
        Option2->setEnabled(false);
}

// Marks one option of the group and clears the others. The caller lists the whole group, since an
// option left out keeps its old mark.
void frmCompressPro::chooseOnly(forms::OptionButton* chosen,
                                std::initializer_list<forms::OptionButton*> group) {
    for (forms::OptionButton* o : group)
        forms::markChosen(o, o == chosen);
}

// Only swaps the frames. Weights and midpoints typed for the other choice stay in their hidden
// boxes and are there again on return.
void frmCompressPro::Option1_Click() {
    chooseOnly(Option1, {Option1, Option2});
    frameD1->setVisible(true);
    frameD2->setVisible(false);
}

void frmCompressPro::Option2_Click() {
    chooseOnly(Option2, {Option1, Option2});
    frameD1->setVisible(false);
    frameD2->setVisible(true);
}

// Picking a weight option rewrites the boxes, so weights typed by hand are lost, and so is the
// midpoint, which goes back to "1".
void frmCompressPro::optD1equal_Click() {
    chooseOnly(optD1equal, {optD1equal, optD1linear, optD1custom});
    Compress_1(NumDepths, 1);
}

void frmCompressPro::optD1linear_Click() {
    chooseOnly(optD1linear, {optD1equal, optD1linear, optD1custom});
    // The mode numbers are cast to WeightMode in Compress_1 and Compress_2: 1 for equal, 2 for
    // linear, 3 for custom. They must keep matching that enumeration.
    Compress_1(NumDepths, 2);
}

void frmCompressPro::optD1custom_Click() {
    chooseOnly(optD1custom, {optD1equal, optD1linear, optD1custom});
    Compress_1(NumDepths, 3);
}

void frmCompressPro::optD2equal_Click() {
    chooseOnly(optD2equal, {optD2equal, optD2custom});
    Compress_2(NumDepths, 1);
}

void frmCompressPro::optD2custom_Click() {
    chooseOnly(optD2custom, {optD2equal, optD2custom});
    // Custom is 3 here as well; 2 is skipped because the two-zone frame has no linear option.
    Compress_2(NumDepths, 3);
}

// Shows as many boxes as bulkWeightTexts returns texts. With four texts, boxes 1 to 4 are filled
// and shown, while 5 and 6 are set to "0.0" and hidden with their captions, so nothing from an
// earlier choice remains in them.
void frmCompressPro::Compress_1(int n, int mode) {
    const std::vector<std::string> w = bulkWeightTexts(n, static_cast<WeightMode>(mode));
    for (std::size_t k = 0; k < 6; ++k) {
        const bool used = k < w.size();
        txtAveD[k]->setText(used ? QString::fromStdString(w[k]) : QString("0.0"));
        txtAveD[k]->setVisible(used);
        lblAveD[k]->setVisible(used);
    }
    txtMP1->setText("1");
}

void frmCompressPro::Compress_2(int n, int mode) {
    const ZoneWeightTexts w = zoneWeightTexts(n, static_cast<WeightMode>(mode));
    for (std::size_t k = 0; k < 6; ++k) {
        // The length of the upper list decides for both zones, so the lower list must be at least
        // as long.
        const bool used = k < w.upper.size();
        txtUD[k]->setText(used ? QString::fromStdString(w.upper[k]) : QString("0.0"));
        txtLD[k]->setText(used ? QString::fromStdString(w.lower[k]) : QString("0.0"));
        for (QWidget* c : {static_cast<QWidget*>(txtUD[k]), static_cast<QWidget*>(txtLD[k]),
                           static_cast<QWidget*>(lbl2D[k])})
            c->setVisible(used);
    }
    // The midpoints start out different, 1 for the upper zone and 2 for the lower, and are reset
    // with each choice of weights.
    txtMP2a->setText("1");
    txtMP2b->setText("2");
}

bool frmCompressPro::refuse(const char* message) {
    // Error boxes of the program are preceded by a beep.
    st_.dialogs().beep();
    st_.dialogs().msgBox(message, forms::Buttons::OK, Title);
    return false;
}

// Looks only at the midpoint boxes of the chosen depth count, so a bad entry in the hidden frame
// does not block the run. With two zones both must be numeric, and one message covers either
// fault.
void frmCompressPro::CheckMidpoints(bool& dataOK) {
    dataOK = true;
    if (Option1->isChecked())
        dataOK = midpointValue(txtMP1->text().toStdString()).has_value();
    else
        dataOK = midpointValue(txtMP2a->text().toStdString()).has_value() &&
                 midpointValue(txtMP2b->text().toStdString()).has_value();
    if (!dataOK)
        refuse(midpointNonNumericMessage);
}

// Passes one list of texts per zone to checkWeights: with 3 depths, the bulk choice gives one list
// of three, the two-zone choice two lists of three, upper first. DWght is replaced only when all
// is accepted; after a refusal it keeps its former content.
void frmCompressPro::AssignDWghts(int n, bool& dataOK) {
    std::vector<std::vector<std::string>> zones;
    if (Option1->isChecked())
        zones = {texts(txtAveD, n)};
    else
        zones = {texts(txtUD, n), texts(txtLD, n)};
    WeightCheck c = checkWeights(zones);
    dataOK = c.ok;
    if (!c.ok) {
        refuse(c.message.c_str());
        return;
    }
    // The zone order is kept, and CompressProData lists its midpoints in the same order, so
    // weights and midpoint of a zone share an index.
    DWght = std::move(c.weights);
}

// Expects the midpoints to be checked and DWght to be set for the option now chosen. The result is
// built apart from the profile, so a failed compression leaves data, depth count and file name as
// they were.
bool frmCompressPro::CompressProData() {
    const int sites = st_.profileInfo.sites;
    const int depths = st_.profileInfo.depths;
    const int columns = st_.profileInfo.columns;
    std::vector<double> midpoints;
    const std::vector<forms::TextBox*> boxes = Option1->isChecked()
                                                   ? std::vector<forms::TextBox*>{txtMP1}
                                                   : std::vector<forms::TextBox*>{txtMP2a, txtMP2b};
    // The fallback of 0 only satisfies the optional; CheckMidpoints has already turned down text
    // that gives no value.
    for (const forms::TextBox* box : boxes)
        midpoints.push_back(midpointValue(box->text().toStdString()).value_or(0));
    const CompressResult r =
        compressDepths(st_.profile.ProData, sites, depths, columns, DWght, midpoints);
    if (!r.ok) {
        st_.dialogs().beep();
        st_.dialogs().msgBox(r.message, forms::Buttons::OK, Title);
        return false;
    }
    // Data and depth count have to change together, because the count tells how the rows are read.
    // Sites and columns stay the same.
    st_.profile.ProData = r.data;
    ProfileInfo& info = st_.profileInfo;
    info.depths = Option1->isChecked() ? 1 : 2;
    // Compressed once is what the file name says, however often the data were compressed.
    if (!info.file.ends_with(Compressed))
        info.file += Compressed;
    main_.ShowProfileInfo();
    // Set before the save status is shown, so that the main window presents the data as modified.
    st_.profileInfo.saved = ProfileSave::Modified;
    main_.ShowProfileSaveStatus();
    // Told last, when the profile and its info agree again. Passing this names the window that
    // made the change, which itself holds ProfileDepths and whose controls cmdCompress_Click goes
    // on to use.
    st_.dataChanged(ProfileDepths | ProfileValues, this);
    return true;
}

// Midpoints are checked before weights, so one message appears at a time. After any failure the
// window stays as it is, and the entries can be corrected and tried again.
void frmCompressPro::cmdCompress_Click() {
    bool ok = false;
    CheckMidpoints(ok);
    if (ok)
        AssignDWghts(NumDepths, ok);
    if (!ok || !CompressProData())
        return;
    st_.dialogs().msgBox("Profile data compression completed.", forms::Buttons::OK, Title);
    // One run per window: NumDepths and the boxes still describe the depths from before, not the
    // one or two that the profile has now.
    cmdCompress->setEnabled(false);
    cmdDone->setText("Done");
    frameFS->setVisible(true);
    // Save stays hidden until cmdSpecName_Click has a file name for it.
    cmdFSave->setVisible(false);
}

void frmCompressPro::cmdSpecName_Click() {
    // A cancelled dialog leaves no name behind, so Save cannot write to an earlier one.
    const std::optional<rt::Path> chosen = pickProfileOutput(st_);
    OutPath = chosen.value_or(rt::Path{});
    cmdFSave->setVisible(chosen.has_value());
    if (chosen)
        forms::focusNextStep(cmdFSave);
}

void frmCompressPro::cmdFSave_Click() {
    // A file that was not written is not named in the main window, and Save stays offered.
    if (saveProfileAs(st_, main_, OutPath) && !isUnloaded())
        cmdFSave->setVisible(false);
}

void frmCompressPro::cmdDone_Click() {
    close();
}

void frmCompressPro::cmdHelp_Click() {
    common::ShowHelpDoc(st_, "89");
}

} // namespace doreridoz
