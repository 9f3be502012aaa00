// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmMask.h"

#include "common/helpwindow.h"
#include "design_files.h"
#include "forms/controls.h"
#include "forms/file_waits.h"
#include "main_view.h"
#include "runtime/convert.h"
#include "runtime/numtext.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace design {

// Builds a sample design by hand from site numbers typed one at a time. The selection has no list
// of its own: it is the status of each site in the shared survey, so a change counts at once and
// stays when the window closes without saving. Select and Unselect both look the number up, set
// the status and report in a label. Done writes the selected sites to a file if the box is
// checked, and closes unless that save does not go through.
frmMask::frmMask(VediState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmMask");
    setWindowTitle("Manual Sample Site Selection");
    Label1 = place(new QLabel("Please Enter Survey Site #"), "Label1", 240, 240, 2520, 255);
    Text1 = place(new forms::TextBox, "Text1", 2880, 210, 1080, 315);
    Text1->setMaxLength(5);
    Text1->setToolTip(" enter survey site number here ");
    // Label1 has to be placed first, because its text becomes the accessible name of the box.
    Text1->setAccessibleName(Label1->text());
    Text1->makeCountBox([this] { st_.dialogs().beep(); });
    Command1 = place(new QPushButton("Select Site"), "Command1", 240, 720, 2400, 375);
    Command1->setToolTip(" add site to design ");
    Command2 = place(new QPushButton("Unselect Site"), "Command2", 2880, 720, 2400, 375);
    Command2->setToolTip(" remove site from design ");
    Label2 = place(new QLabel(" Action:"), "Label2", 240, 1260, 5040, 255);
    // Label2 and Text2 occupy the same spot, so one is hidden whenever the other is shown.
    Label2->setVisible(false);
    forms::setForeColour(Label2, forms::qbColor(9));
    Text2 = place(new QPlainTextEdit("Selected Sites: (none)"), "Text2", 240, 1260, 5040, 1020);
    Text2->setReadOnly(true);
    Text2->setToolTip(" to add or remove a site, use the Select / Unselect buttons... ");
    Text2->setAccessibleName("Selected Sites");
    Command4 = place(new QPushButton("Show List of Currently Selected Sites"), "Command4", 240,
                     2400, 5040, 375);
    Command4->setToolTip(" display all currently selected sites ");
    Check1 = place(new forms::CheckBox("Save current set of selected sites to Output file"),
                   "Check1", 240, 2940, 5040, 300);
    Check1->setToolTip(
        " check here to save the current set of selected sites to the [ugsd] output file ");
    Command3 = place(new QPushButton("Done"), "Command3", 1800, 3480, 1560, 420);
    Command3->setToolTip(" return to main program menu ");
    CHelp = place(new QPushButton("H"), "CHelp", 4860, 3480, 420, 420);
    CHelp->setToolTip(" OnLine Help... ");

    connect(Command1, &QPushButton::clicked, this, &frmMask::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmMask::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmMask::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmMask::Command4_Click);
    connect(Check1, &forms::CheckBox::Click, this, &frmMask::Check1_Click);
    connect(CHelp, &QPushButton::clicked, this, &frmMask::CHelp_Click);
    setClientSizeTwips(5520, 4050);
    // Selecting by hand ends once a design is saved: it would move sites out of that design.
    holdData(kind::Survey | kind::Sites | kind::Designs);
}

void frmMask::formLoad() {
    placeFrom(main_.openerWidget(), 1000, 750);
    copyBackColour(main_.openerWidget());
}

// Besides the lookup, this swaps the list for the message label, so the caller can write its
// result straight into Label2. Without the return to colour 9, the colour of an earlier warning
// would stay on the next message.
int frmMask::findTypedSite(int& number) {
    Text2->setVisible(false);
    Label2->setVisible(true);
    forms::setForeColour(Label2, forms::qbColor(9));
    // Five digits can exceed any site number: such a number simply matches no site.
    const auto n = rt::toInt32(rt::leadingValue(Text1->text().toStdString()));
    // An empty n means the text gave no 32-bit integer: number becomes -1, the loop does not run
    // and the result is -1 too.
    number = n.value_or(-1);
    int found = -1;
    const SurveyData& s = st_.survey;
    // The first match in storage order wins: if positions 16 and 30 both hold number 17, the
    // result is 16.
    for (int i = 0; n && i < s.NumSites; ++i)
        if (s.SiteID[i] == *n) {
            found = i;
            break;
        }
    return found;
}

void frmMask::Command1_Click() {
    selectTyped(true);
}

void frmMask::Command2_Click() {
    selectTyped(false);
}

// Select and Unselect differ only in the status they give and the words they report.
void frmMask::selectTyped(bool select) {
    int n = 0;
    const int i = findTypedSite(n);
    // Read before the box is cleared, and from the text, so that a number matching no site can
    // still be quoted.
    const std::string shown = rt::displayNumber(rt::leadingValue(Text1->text().toStdString()));
    if (i < 0) {
        forms::setForeColour(Label2, forms::qbColor(12));
        Label2->setText(QString::fromStdString(" Warning! Site " + shown + " does not exist."));
    } else if (select ? st_.survey.SiteStatus[i] != StatusUserDesign
                      : st_.survey.SiteStatus[i] != StatusActive) {
        // Selecting accepts any status but StatusUserDesign and unselecting any but StatusActive,
        // so a masked site can be selected directly, and unselecting it makes it active.
        st_.survey.SiteStatus[i] = select ? StatusUserDesign : StatusActive;
        Label2->setText(QString::fromStdString(" Action: Site " + shown + " successfully " +
                                               (select ? "selected." : "unselected.")));
        // This window does not hold Statuses, so it stays open for the next number.
        st_.dataChanged(kind::Statuses, this);
    } else {
        Label2->setText(select ? " Attention: This site is already selected!"
                               : " Attention: This site is not currently selected!");
    }
    Text1->clear();
    forms::focusNextStep(Text1);
}

// Rebuilds the list from the statuses on each click, in storage order: picking 17, 40 and then 12
// lists 12, 17, 40 when sites are stored by number. The next Select or Unselect hides it again.
void frmMask::Command4_Click() {
    std::string s = " Selected Sites: ";
    bool any = false;
    const SurveyData& d = st_.survey;
    for (int i = 0; i < d.NumSites; ++i)
        if (d.SiteStatus[i] == StatusUserDesign) {
            s += " " + rt::displayNumber(d.SiteID[i]);
            any = true;
        }
    if (!any)
        s += " none";
    Label2->setVisible(false);
    Text2->setPlainText(QString::fromStdString(s));
    Text2->setVisible(true);
    forms::focusNextStep(Text1);
}

// Nothing is saved here; Done reads the box when it is clicked.
void frmMask::Check1_Click() {
    forms::markChosen(Check1, Check1->isChecked());
}

void frmMask::Command3_Click() {
    if (Check1->isChecked()) {
        const SurveyData& d = st_.survey;
        // Only the first NumSites entries count, so SiteStatus must hold at least that many.
        const int count =
            static_cast<int>(std::count(d.SiteStatus.begin(), d.SiteStatus.begin() + d.NumSites,
                                        static_cast<int>(StatusUserDesign)));
        if (count > 0) {
            // Returning here keeps the window and the selection, so Done can be clicked again.
            if (!SaveUDSamInfo(count))
                return;
            main_.EnableEntries({Entry::ManualDesign}, false);
            st_.dataChanged(kind::Designs, this);
        } else {
            st_.dialogs().msgBox("Sample count = 0, hence no output file was created...",
                                 forms::Buttons::OK, "TAVO-VEDI");
        }
    }
    close();
}

bool frmMask::SaveUDSamInfo(int count) {
    const std::string& fid = st_.header.fieldId;
    const std::string name = userDesignFileName(fid);
    const rt::Path folder = rt::joinPath(st_.appDir, "\\data\\" + st_.header.project);
    const rt::Path path = folder / name;
    UserDesignInput in(st_.survey);
    in.fid = fid;
    in.project = st_.header.project;
    in.projectFolder = folder.string();
    in.fieldDescription = st_.header.fieldDescription;
    in.dateTime = rt::generalDate(st_.platform.clock);
    const forms::Saved saved =
        forms::saveFile(st_.dialogs(), path, userDesignText(in), {"TAVO-VEDI", {}});
    if (!saved) {
        // A save can end unsaved without having failed, and then false is returned with no error
        // message.
        if (saved.failed()) {
            st_.dialogs().beep();
            st_.dialogs().msgBox("Error!  The user design file could not be written:\n" +
                                     path.string() + "\n" + rt::sysErrorText(saved.error()),
                                 forms::Buttons::OK, "TAVO-VEDI");
        }
        return false;
    }
    // Reached only once the file is written; an unsuccessful save leaves the count, the flag and
    // the menu entries alone.
    st_.manualDesignSites = count;
    main_.ShowDesignInfo();
    st_.dialogs().msgBox("User generated sampling design information has been saved to " + name,
                         forms::Buttons::OK, "TAVO-VEDI");
    st_.ManualDesign = 1;
    main_.EnableEntries({Entry::SiteMap}, true);
    return true;
}

void frmMask::CHelp_Click() {
    common::ShowHelpDoc(st_, "06");
}

} // namespace design
