// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/profiles/frmRemoveSite.h"

#include "common/helpwindow.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/data/profile_files.h"
#include "doreridoz/data/profile_tools.h"
#include "forms/controls.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"
#include "runtime/overwrite_guard.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace doreridoz {

namespace {
// Takes whole sites out of the loaded profile and writes the reduced data to a .pro file. The
// window works on the CalState it shares with the main window: a confirmed removal replaces the
// data there, moves the site count with it and refreshes the main window's labels. Only then does
// the save frame appear, where a file name has to be chosen before the save button shows. The free
// functions hold the naming and saving steps, and report a cancelled or failed step through their
// return value.
constexpr const char* Title = "TAVO-Doreridoz";
constexpr const char* SaveNote = "Note: you only need to create and save a new output file if "
                                 "you wish to permanently save a new profile data file.";
} // namespace

std::optional<rt::Path> pickProfileOutput(CalState& st) {
    forms::FileDialogOptions opts;
    opts.filter = "Profile Files (*.pro)|*.pro";
    opts.folder = rt::joinPath(st.appDir, "\\data\\" + st.profileInfo.project);
    opts.mustExist = false;
    std::optional<rt::Path> chosen = st.dialogs().saveFile(opts);
    // An accepted dialog with an empty path counts as cancelled, so callers need only test for a
    // value.
    if (chosen && chosen->empty())
        chosen.reset();
    // Saved later, by its own button: a file another program writes there meanwhile is asked
    // about then.
    if (chosen)
        rt::takeAsChosen(*chosen);
    return chosen;
}

SaveOne projectSave(forms::Dialogs& dialogs, const std::string& unsaved, forms::Saved& saved) {
    // The returned callback keeps references to `dialogs` and `saved`, so both must outlive it.
    return [&dialogs, &saved, step = forms::SaveStep{Title, unsaved}](const rt::Path& p,
                                                                      std::string_view bytes) {
        saved = forms::saveFile(dialogs, p, bytes, step);
        return saved.error();
    };
}

bool saveProfileAs(CalState& st, MainView& main, const rt::Path& path) {
    ProfileFile f;
    // The counts come from profileInfo, not from the number of rows, so they must already agree
    // with st.profile.
    f.type = st.ProType;
    f.sites = st.profileInfo.sites;
    f.depths = st.profileInfo.depths;
    f.data = st.profile;
    forms::Saved saved;
    const ProWriteResult r = writeProFile(
        path, f, {}, projectSave(st.dialogs(), "The profile data have not been saved.", saved));
    if (!r.ok) {
        // The user has already heard why nothing was saved, for example after answering No, so a
        // second message is skipped.
        if (saved.told())
            return false;
        st.dialogs().beep();
        st.dialogs().msgBox(r.message, forms::Buttons::OK, Title);
        return false;
    }
    st.profileInfo.saved = ProfileSave::Saved;
    main.ShowProfileSaveStatus();
    st.profileInfo.file = path.string();
    main.ShowProfileInfo();
    // The message comes last: the window that saved may be closed while it is up.
    st.dialogs().msgBox(path.string() + " created and saved.", forms::Buttons::OK, Title);
    return true;
}

// Positions and sizes are in twips, and controls inside a frame are placed relative to it. The
// frames end at 240 + 5880 = 6120, which leaves a margin of 240 in the 6360 wide window.
frmRemoveSite::frmRemoveSite(CalState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmRemoveSite");
    // It lists the sites of the profile it opened on, by its depth count, and removes them.
    holdData(Profile);
    setWindowTitle("Remove one or more calibration sites from the current Profile data file");

    Frame1 = place(new QGroupBox("Select a site to Remove"), "Frame1", 240, 120, 5880, 975);
    comboSite = place(new forms::ComboBox, "comboSite", 240, 420, 2175, 315, Frame1);
    comboSite->setPlaceholderText("(none)");
    comboSite->setAccessibleName(Frame1->title());
    cmdRemoveS = place(new QPushButton("Remove Site"), "cmdRemoveS", 2640, 390, 1815, 375, Frame1);
    forms::setFrameStep(cmdRemoveS); // Enter on the chosen site removes it, as the frame asks

    frameFS = place(new QGroupBox("Save a new Profile Data File (optional)"), "frameFS", 240, 1260,
                    5880, 1695);
    Label1 = place(new QLabel(SaveNote), "Label1", 240, 300, 5400, 615, frameFS);
    Label1->setWordWrap(true);
    cmdSpecName = place(new QPushButton("Specify Output File Name"), "cmdSpecName", 240, 1080, 2655,
                        375, frameFS);
    cmdFSave = place(new QPushButton("Save File"), "cmdFSave", 3120, 1080, 1575, 375, frameFS);

    cmdDone = place(new QPushButton("Cancel"), "cmdDone", 240, 3120, 1575, 375);
    Command5 = place(new QPushButton("H"), "Command5", 5865, 3180, 255, 255);

    connect(comboSite, &forms::ComboBox::Click, this, &frmRemoveSite::comboSite_Click);
    connect(cmdRemoveS, &QPushButton::clicked, this, &frmRemoveSite::cmdRemoveS_Click);
    connect(cmdSpecName, &QPushButton::clicked, this, &frmRemoveSite::cmdSpecName_Click);
    connect(cmdFSave, &QPushButton::clicked, this, &frmRemoveSite::cmdFSave_Click);
    connect(cmdDone, &QPushButton::clicked, this, &frmRemoveSite::cmdDone_Click);
    connect(Command5, &QPushButton::clicked, this, &frmRemoveSite::Command5_Click);
}

void frmRemoveSite::formLoad() {
    setClientSizeTwips(6360, 3600);
    placeFrom(main_.openerWidget(), 1000, 500);
    copyBackColour(main_.openerWidget());
    NumSites = st_.profileInfo.sites;
    NumDepths = st_.profileInfo.depths;
    NumCols = st_.profileInfo.columns;
    fillSites();
    cmdRemoveS->setEnabled(false);
    // Hidden separately from its frame, so that showing the frame after a removal does not reveal
    // it before a name is chosen.
    cmdFSave->setVisible(false);
    frameFS->setVisible(false);
}

// "none", then the site IDs in data order; "none" chosen.
void frmRemoveSite::fillSites() {
    comboSite->clear();
    // This entry takes index 0, so a site's list index is also its position in the data, counted
    // from 1.
    comboSite->addItem("none");
    for (const std::string& id : siteIdTexts(st_.profile.ProData, NumSites, NumDepths))
        comboSite->addItem(QString::fromStdString(id));
    comboSite->setListIndex(0);
}

void frmRemoveSite::comboSite_Click() {
    SelIndex = comboSite->currentIndex();
    SelSiteID = 0;
    // Both "none" (0) and an empty list (-1) fail this test and leave nothing to remove.
    if (SelIndex >= 1) {
        const double id = rt::leadingValue(comboSite->currentText().toStdString());
        // The ID only words the question; the removal goes by SelIndex. An ID that does not
        // convert becomes 0.
        SelSiteID = rt::toInt32(id).value_or(0);
    }
    cmdRemoveS->setEnabled(SelIndex >= 1);
}

void frmRemoveSite::cmdRemoveS_Click() {
    if (SelIndex < 1)
        return;
    if (st_.dialogs().msgBox("Please confirm.  Delete site " + rt::displayNumber(SelSiteID) + "?",
                             forms::Buttons::YesNo, Title) != forms::Answer::Yes)
        return;
    // Rows are dropped by position, not by ID. With 2 depths, site 3 starts at row (3 - 1) * 2 =
    // 4, so rows 4 and 5 go, counting from 0.
    std::optional<ProfileMatrix> left =
        withoutSite(st_.profile.ProData, NumSites, NumDepths, SelIndex);
    // Nothing shared has been changed yet, so returning here leaves data, counts and labels as
    // they were.
    if (!left) {
        st_.dialogs().beep();
        st_.dialogs().msgBox("Error!  The profile data hold fewer rows than the main window "
                             "shows: no site was removed.",
                             forms::Buttons::OK, Title);
        return;
    }
    st_.profile.ProData = std::move(*left);
    comboSite->clear();
    // The count has to follow the data at once: 6 sites of 2 depths are 12 rows, and 5 sites are
    // 10.
    --NumSites;
    st_.profileInfo.sites = NumSites;
    main_.ShowProfileInfo();
    st_.profileInfo.saved = ProfileSave::Modified;
    main_.ShowProfileSaveStatus();
    // Sent after data and counts agree again. An open editing window closes on it, while this
    // window, passed as the sender, stays.
    st_.dataChanged(ProfileSites, this);
    frameFS->setVisible(true);
    // Closing does not bring removed sites back, so the button stops reading "Cancel" after the
    // first removal.
    cmdDone->setText("Finished");
    // Sites go one at a time, so a count that starts above 5 cannot skip past it. The list stays
    // empty and its frame is hidden, but saving remains possible.
    if (NumSites == 5) {
        st_.dialogs().beep();
        st_.dialogs().msgBox("Note. Profile data files must contain 5 or more sites.\n"
                             "No additional sites can be deleted from this file.",
                             forms::Buttons::OK, Title);
        Frame1->setVisible(false);
        return;
    }
    fillSites();
    cmdRemoveS->setEnabled(false);
}

void frmRemoveSite::cmdSpecName_Click() {
    // A cancelled dialog leaves no name behind, so Save cannot write to an earlier one.
    const std::optional<rt::Path> chosen = pickProfileOutput(st_);
    OutPath = chosen.value_or(rt::Path{});
    cmdFSave->setVisible(chosen.has_value());
    if (chosen)
        forms::focusNextStep(cmdFSave);
}

// The window can be closed while the saved message is up, so isUnloaded() is checked after the
// save and before the button is touched.
void frmRemoveSite::cmdFSave_Click() {
    // A file that was not written is not named in the main window, and Save stays offered.
    if (SaveProData(OutPath) && !isUnloaded())
        cmdFSave->setVisible(false);
}

bool frmRemoveSite::SaveProData(const rt::Path& fnn) {
    return saveProfileAs(st_, main_, fnn);
}

void frmRemoveSite::cmdDone_Click() {
    close();
}

void frmRemoveSite::Command5_Click() {
    common::ShowHelpDoc(st_, "88");
}

} // namespace doreridoz
