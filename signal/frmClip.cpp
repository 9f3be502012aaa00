// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmClip.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "forms/picturebox.h"
#include "main_view.h"
#include "runtime/numtext.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace quendle {

namespace {

// Lets the user mask survey sites with rectangles on a map, then delete or unmask them. formLoad
// sizes SiteMask to the store, and its entries run parallel to SiteData from then on. A full-map
// view sets Map, which turns survey coordinates into fractions of the field; a zoom moves the
// picture box's window over those fractions and leaves Map alone. Mouse events arrive through
// eventFilter in the same fractions, and in clip mode two presses make a rectangle that MaskSites
// applies. Deleting sites, or losing the row numbering on closing, is announced to the other
// windows.
constexpr const char* Title = "TAVO-Quendle";

} // namespace

// Numbers given to place are left, top, width and height in twips, counted from the enclosing
// frame where one is named. The map, for instance, ends at 2760 + 6615 = 9375 of the client width
// of 9720.
frmClip::frmClip(QuendleState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmClip");
    setWindowTitle("Full Survey Grid Data Removal Window");
    buildMenus();

    frameClipC = place(new QGroupBox("Data Removal Controls:"), "frameClipC", 240, 360, 2295, 3015);
    cmdClipOn = place(new QPushButton("Clip Grid"), "cmdClipOn", 360, 360, 1575, 375, frameClipC);
    cmdClipOff = place(new QPushButton("Finished"), "cmdClipOff", 480, 960, 1335, 375, frameClipC);
    // Builds one caption and its coloured count; the last two arguments are references, so the
    // label members themselves receive the new widgets.
    auto count = [this](const char* capName, const char* caption, const char* valueName, int top,
                        int colour, QLabel*& cap, QLabel*& value) {
        cap = place(new QLabel(caption), capName, 120, top, 1335, 285, frameClipC);
        value = place(new QLabel, valueName, 1500, top, 675, 285, frameClipC);
        forms::setForeColour(value, forms::qbColor(colour));
    };
    count("Label5", "Masked Sites:", "lblMS", 1800, 2, Label5, lblMS);
    count("Label3", "Deleted Sites:", "lblDS", 2160, 12, Label3, lblDS);
    count("Label4", "Valid Sites:", "lblVS", 2520, 9, Label4, lblVS);

    frameLoc = place(new QGroupBox("Cursor Location: "), "frameLoc", 240, 3480, 2295, 1695);
    Label1 = place(new QLabel("X-loc:"), "Label1", 120, 390, 600, 285, frameLoc);
    txtXloc = place(new QLineEdit, "txtXloc", 720, 360, 1455, 345, frameLoc);
    txtXloc->setAccessibleName("X-loc:");
    Label2 = place(new QLabel("Y-loc:"), "Label2", 120, 830, 600, 285, frameLoc);
    txtYloc = place(new QLineEdit, "txtYloc", 720, 800, 1455, 345, frameLoc);
    txtYloc->setAccessibleName("Y-loc:");
    optUTM = place(new forms::OptionButton("1 ddp"), "optUTM", 360, 1200, 840, 300, frameLoc);
    optLL = place(new forms::OptionButton("5 ddp"), "optLL", 1200, 1200, 900, 300, frameLoc);

    frameHLR = place(new QGroupBox("High-light Row: "), "frameHLR", 240, 5280, 2295, 855);
    comboRow = place(new forms::ComboBox, "comboRow", 480, 340, 1335, 345, frameHLR);
    comboRow->setPlaceholderText("none");
    comboRow->setAccessibleName("High-light Row: ");

    cmdDelete =
        place(new QPushButton("Delete all Masked Sites"), "cmdDelete", 360, 6360, 2055, 375);

    picMapZoom = place(new forms::PictureBox, "picMapZoom", 2760, 360, 6615, 6400);
    // Without tracking, Qt reports moves only while a button is held, and neither the read-out nor
    // a rectangle stretched between two separate presses would follow the mouse.
    picMapZoom->setMouseTracking(true);
    picMapZoom->installEventFilter(this);
    picMapZoom->setCursor(Qt::CrossCursor);
    picMapZoom->setScale(-0.05, -0.05, 1.1, 1.1);
    // Until a map is drawn the map is all the window shows: the focus rests on it, from where
    // the menus are a key away, rather than nowhere.
    picMapZoom->setFocusPolicy(Qt::StrongFocus);
    picMapZoom->setAccessibleName("Survey map");
    setClientSizeTwips(9720, 7080);

    connect(cmdClipOn, &QPushButton::clicked, this, &frmClip::cmdClipOn_Click);
    connect(cmdClipOff, &QPushButton::clicked, this, &frmClip::cmdClipOff_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmClip::cmdDelete_Click);
    connect(optUTM, &forms::OptionButton::Click, this, &frmClip::optUTM_Click);
    connect(optLL, &forms::OptionButton::Click, this, &frmClip::optLL_Click);
    connect(comboRow, &forms::ComboBox::Click, this, &frmClip::comboRow_Click);

    // Masks and counts describe the sites as they were: an import, an adjustment or a row
    // edit elsewhere closes the window rather than mask or delete the wrong sites.
    holdData(kind::All);
}

// The actions must exist before zooms_ is filled, since the table copies their pointers. Tops are
// counted from the north: the northern edge shows -0.05 to 0.15, the southern edge 0.85 to 1.05.
void frmClip::buildMenus() {
    mnuV = addMenu("mnuV", "View");
    mnuFullMapTrue = addItem(mnuV, "mnuFullMapTrue", "display full map (using true resolution)");
    mnuFullMapMax = addItem(mnuV, "mnuFullMapMax", "display full map (using max resolution)");
    connect(mnuFullMapTrue, &QAction::triggered, this, &frmClip::mnuFullMapTrue_Click);
    connect(mnuFullMapMax, &QAction::triggered, this, &frmClip::mnuFullMapMax_Click);

    mnuZ = addMenu("mnuZ", "Zoom");
    auto zoom = [this](const char* name, const char* caption) {
        return addItem(mnuZ, name, caption);
    };
    auto separator = [this](const char* name) {
        QAction* s = mnuZ->addSeparator();
        s->setObjectName(name);
        return s;
    };
    mnuZnorth = zoom("mnuZnorth", "northern edge of field");
    mnuZsouth = zoom("mnuZsouth", "southern edge of field");
    mnuZwest = zoom("mnuZwest", "western edge of field");
    mnuZeast = zoom("mnuZeast", "eastern edge of field");
    mnuZspace8 = separator("mnuZspace8");
    mnuZnw = zoom("mnuZnw", "north-west quadrant");
    mnuZne = zoom("mnuZne", "north-east quadrant");
    mnuZsw = zoom("mnuZsw", "south-west quadrant");
    mnuZse = zoom("mnuZse", "south-east quadrant");
    mnuspace7 = separator("mnuspace7");
    mnuZw13 = zoom("mnuZw13", "western 1/3 of field");
    mnuZc13v = zoom("mnuZc13v", "center 1/3 of field (vertical)");
    mnuZe13 = zoom("mnuZe13", "eastern 1/3 of field");
    mnuZn13 = zoom("mnuZn13", "northern 1/3 of field");
    mnuZc13h = zoom("mnuZc13h", "center 1/3 of field (horizontal)");
    mnuZs13 = zoom("mnuZs13", "southern 1/3 of field");
    // The field spans 0 .. 1 both ways; every view keeps a 5 % margin beyond the field's edge.
    zooms_ = {{{mnuZnorth, -0.05, -0.05, 1.1, 0.2},
               {mnuZsouth, -0.05, 0.85, 1.1, 0.2},
               {mnuZwest, -0.05, -0.05, 0.2, 1.1},
               {mnuZeast, 0.85, -0.05, 0.2, 1.1},
               {mnuZnw, -0.05, -0.05, 0.55, 0.55},
               {mnuZne, 0.5, -0.05, 0.55, 0.55},
               {mnuZsw, -0.05, 0.5, 0.55, 0.55},
               {mnuZse, 0.5, 0.5, 0.55, 0.55},
               {mnuZw13, -0.05, -0.05, 0.35, 1.1},
               {mnuZc13v, 0.3, -0.05, 0.4, 1.1},
               {mnuZe13, 0.7, -0.05, 0.35, 1.1},
               {mnuZn13, -0.05, -0.05, 1.1, 0.35},
               {mnuZc13h, -0.05, 0.3, 1.1, 0.4},
               {mnuZs13, -0.05, 0.7, 1.1, 0.35}}};
    // The index is captured by value, as the loop variable is gone by the time an item is
    // triggered. It is also the position in zooms_, so 7 stands for the south-east quadrant; table
    // order and index must stay in step.
    for (int i = 0; i < static_cast<int>(zooms_.size()); ++i)
        connect(zooms_[static_cast<std::size_t>(i)].item, &QAction::triggered, this,
                [this, i] { zoom_Click(i); });

    mnuR = addMenu("mnuR", "Restore");
    mnuRecover = addItem(mnuR, "mnuRecover", "Recover (unmask) all masked sites");
    connect(mnuRecover, &QAction::triggered, this, &frmClip::mnuRecover_Click);

    mnuGDRH = addMenu("mnuGDRH", "Help");
    mnuGDRH1 = addItem(mnuGDRH, "mnuGDRH1", "How to use the GDR window");
    mnuGDRH2 = addItem(mnuGDRH, "mnuGDRH2", "Navigating the GDR menu bar");
    mnuGDRH3 = addItem(mnuGDRH, "mnuGDRH3", "Using the on-screen GDR controls");
    connect(mnuGDRH1, &QAction::triggered, this, [this] { common::ShowHelpDoc(st_, "108"); });
    connect(mnuGDRH2, &QAction::triggered, this, [this] { common::ShowHelpDoc(st_, "109"); });
    connect(mnuGDRH3, &QAction::triggered, this, [this] { common::ShowHelpDoc(st_, "110"); });

    mnuExit = addMenu("mnuExit", "Exit");
    mnuDone = addItem(mnuExit, "mnuDone", "Return to main program window");
    connect(mnuDone, &QAction::triggered, this, &frmClip::mnuDone_Click);
}

void frmClip::formLoad() {
    const SignalStore& s = st_.store;
    // Without a site there is nothing to map or mask (every site may have gone through the
    // row plot's deletion, which leaves the menu entry on).
    if (s.SiteCount() == 0) {
        st_.dialogs().beep();
        st_.dialogs().msgBox("Error!  There are no survey sites to edit.", forms::Buttons::OK,
                             Title);
        // The load is given up here, before the mask is sized or a control is set up.
        unloadDuringLoad();
        return;
    }
    // One entry per site, at the same index as in SiteData; 0 means the site is valid and drawn.
    SiteMask.assign(static_cast<std::size_t>(s.SiteCount()), 0);
    mnuZ->menuAction()->setEnabled(false);
    mnuR->menuAction()->setEnabled(false);
    // 1 means that the next press in clip mode sets the anchor, -1 that it completes the
    // rectangle.
    CornerState = 1;
    ClipMode = false;
    frameClipC->setVisible(false);
    lblMS->setText("0");
    lblDS->setText("0");
    lblVS->setText(QString::number(s.SiteCount()));
    txtXloc->clear();
    txtYloc->clear();
    optUTM->setChecked(true);
    forms::markChosen(optUTM, true);
    forms::markChosen(optLL, false);
    cmdClipOn->setEnabled(true);
    cmdClipOff->setEnabled(false);
    frameLoc->setVisible(false);
    frameHLR->setVisible(false);
    {
        // Filling the list is no choice of a row.
        const QSignalBlocker quiet(comboRow);
        comboRow->clear();
        // "none" takes index 0 so that the index of each later item equals its row number;
        // DisplayMap compares the two directly.
        comboRow->addItem("none");
        for (int r = 1; r <= s.NumRows; ++r)
            comboRow->addItem(" " + QString::number(r));
        // With -1 the placeholder shows; like index 0, it highlights no row.
        comboRow->setCurrentIndex(-1);
    }
    cmdDelete->setVisible(false);
    // The window opens on its map, which takes its own keys: no step was taken.
    picMapZoom->setFocus();
}

// With equalScale both axes cover the same length: X 0 to 98 and Y 10 to 100 give Y 6 to 104,
// widened around its centre 55. Otherwise each axis keeps its own range. The range is worked out
// here and not on a redraw, so after a deletion the remaining sites stay where they were until the
// next full-map view.
void frmClip::SetMapScale(bool equalScale) {
    Map = mapScale(st_.store, equalScale);
    scaled_ = true;
}

void frmClip::DisplayMap() {
    // The mouse handlers leave the width at 1, so the dots need it set again on each redraw.
    picMapZoom->setDrawWidth(2);
    picMapZoom->cls();
    // Before the first full-map view there is no map range to draw in.
    if (!scaled_)
        return;
    // -1 (nothing chosen) and 0 ("none") both mean no highlight; a larger index is the row number.
    const int highlight = comboRow->currentIndex();
    const QColor navy = forms::qbColor(1), maroon = forms::qbColor(4);
    const auto& sites = st_.store.SiteData;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        if (SiteMask[i] == 0) {
            // v runs from north to south, against Y: with Y from 10 to 100, a site at Y 30 lies at
            // v = 1 - 20 / 90, about 0.78.
            const double u = Map.u(sites[i][ColX]), v = Map.v(sites[i][ColY]);
            picMapZoom->setForeColour(navy);
            picMapZoom->pset(u, v);
            // The row number is stored as a floating-point value in the site record, hence the
            // rounding before it is compared with the list index.
            if (highlight > 0 && std::nearbyint(sites[i][ColRow]) == highlight) {
                picMapZoom->setForeColour(maroon);
                picMapZoom->pset(u, v);
            }
        }
        // Large surveys appear as they are drawn; the picture box paces the repaints.
        if (i % 100 == 0)
            picMapZoom->refresh();
    }
    // Shows the dots drawn since the last refresh in the loop: with 250 sites that one comes at
    // index 200, and the rest would still be waiting.
    picMapZoom->refreshNow();
}

// Goes back to the whole field before drawing, so that a zoom chosen earlier does not carry over
// to the new map.
void frmClip::fullMap(bool equalScale) {
    picMapZoom->setScale(-0.05, -0.05, 1.1, 1.1);
    SetMapScale(equalScale);
    DisplayMap();
    mnuZ->menuAction()->setEnabled(true);
    // The controls come with the first map: the next step is theirs.
    if (!frameClipC->isVisibleTo(this) && cmdClipOn->isEnabled())
        forms::focusNextStep(cmdClipOn);
    // Must follow the test above, which takes a hidden frame as the sign of the first map; shown
    // any earlier, the focus would never move to the button.
    frameClipC->setVisible(true);
    frameLoc->setVisible(true);
    frameHLR->setVisible(true);
}

void frmClip::mnuFullMapTrue_Click() {
    fullMap(true);
}

void frmClip::mnuFullMapMax_Click() {
    fullMap(false);
}

// The index must lie in 0 to 13; at() throws for anything else. Map is not touched, so a zoom
// shows part of the last full map, at that map's resolution.
void frmClip::zoom_Click(int item) {
    const ZoomView& z = zooms_.at(static_cast<std::size_t>(item));
    picMapZoom->setScale(z.left, z.top, z.width, z.height);
    DisplayMap();
}

void frmClip::outline(const QColor& colour) {
    picMapZoom->setForeColour(colour);
    picMapZoom->box(AnchorX, AnchorY, CornerX, CornerY, false);
    picMapZoom->refreshNow();
}

void frmClip::picMapZoom_MouseMove(double x, double y) {
    picMapZoom->setCursor(Qt::CrossCursor);
    // The option changes the number of decimals and not the coordinates: -4.9 becomes -4.90000.
    const char* pattern = optUTM->isChecked() ? "0.0" : "0.00000";
    txtXloc->setText(QString::fromStdString(rt::format(Map.x(x), pattern)));
    txtYloc->setText(QString::fromStdString(rt::format(Map.y(y), pattern)));
    forms::repaintNow(txtXloc);
    forms::repaintNow(txtYloc);
    picMapZoom->setDrawWidth(1);
    if (ClipMode && CornerState == -1) {
        // The old rectangle is painted over in white while its corner is still known; once CornerX
        // and CornerY have moved on, it could not be found again. The new one then follows in
        // green.
        outline(forms::qbColor(15));
        CornerX = x;
        CornerY = y;
        outline(forms::qbColor(2));
    }
}

void frmClip::picMapZoom_MouseDown(double x, double y) {
    picMapZoom->setDrawWidth(1);
    if (!ClipMode)
        return;
    if (CornerState == 1) {
        // The corner starts on the anchor, so the first move wipes an empty rectangle and not one
        // left from the previous round.
        AnchorX = CornerX = x;
        AnchorY = CornerY = y;
        // Clip mode is not left with half a rectangle.
        cmdClipOff->setEnabled(false);
    } else {
        // The second press completes the rectangle at the corner left by the last move; its own x
        // and y are not used. The filled yellow box covers the area until the next redraw.
        picMapZoom->setForeColour(forms::qbColor(14));
        picMapZoom->box(AnchorX, AnchorY, CornerX, CornerY, true);
        picMapZoom->refreshNow();
        MaskSites(AnchorX, AnchorY, CornerX, CornerY);
        cmdClipOff->setEnabled(true);
    }
    // Flips between 1 and -1, so presses alternate between anchoring and completing.
    CornerState = -CornerState;
}

// Only the marking changes here; the decimals follow at the next mouse move, which reads the
// checked option.
void frmClip::optUTM_Click() {
    forms::markChosen(optUTM, true);
    forms::markChosen(optLL, false);
}

void frmClip::optLL_Click() {
    forms::markChosen(optLL, true);
    forms::markChosen(optUTM, false);
}

void frmClip::comboRow_Click() {
    DisplayMap();
}

// With the View and Zoom menus off, neither Map nor the visible window can be changed from them
// between the two presses. The row list is hidden as well, since choosing a row redraws the map
// and would wipe the rectangles.
void frmClip::cmdClipOn_Click() {
    ClipMode = true;
    cmdClipOn->setEnabled(false);
    cmdClipOff->setEnabled(true);
    for (QMenu* m : {mnuV, mnuZ, mnuR})
        m->menuAction()->setEnabled(false);
    cmdDelete->setVisible(false);
    frameHLR->setVisible(false);
}

// Restores what cmdClipOn_Click took away, but offers recovery and deletion just when something is
// masked. The map is not redrawn, so the yellow rectangles remain visible.
void frmClip::cmdClipOff_Click() {
    ClipMode = false;
    cmdClipOn->setEnabled(true);
    cmdClipOff->setEnabled(false);
    mnuV->menuAction()->setEnabled(true);
    mnuZ->menuAction()->setEnabled(true);
    frameHLR->setVisible(true);
    if (maskedCount(SiteMask) > 0) {
        mnuR->menuAction()->setEnabled(true);
        cmdDelete->setVisible(true);
    }
}

// The corners may come in either order. Masks from successive rectangles add up, and the count
// shown is the total, not the share of the latest rectangle.
void frmClip::MaskSites(double x1, double y1, double x2, double y2) {
    forms::WaitCursor busy(*this);
    // The qualification is needed: inside the class, the plain name finds this method and hides
    // the free function.
    const int masked = quendle::MaskSites(st_.store, Map, x1, y1, x2, y2, SiteMask);
    busy.restore();
    lblMS->setText(QString::number(masked));
    lblVS->setText(QString::number(st_.store.SiteCount() - masked));
    forms::repaintNow(lblMS);
    forms::repaintNow(lblVS);
}

// Passing this exempts the window from its own holdData(kind::All), which would otherwise close
// it. The menus are set afterwards because they depend on the changed store.
void frmClip::announceChange() {
    st_.dataChanged(kind::Sites | kind::Rows, this);
    main_.SetMenuStates();
}

void frmClip::cmdDelete_Click() {
    auto& d = st_.dialogs();
    // Counted before the deletion, which leaves no masks to count, and added to the deleted total
    // further down.
    const int masked = maskedCount(SiteMask);
    // The store keeps at least one site: an empty survey has no map, rows or export.
    if (masked >= st_.store.SiteCount()) {
        d.beep();
        d.msgBox("Error!  Every site is masked: deleting them would leave no survey data.\n"
                 "Recover (unmask) the sites that you wish to keep, then delete again.",
                 forms::Buttons::OK, Title);
        return;
    }
    if (d.msgBox("This action will permanently delete all currently masked site.\n"
                 "Are you sure you wish to delete these sites?",
                 forms::Buttons::YesNo, Title) == forms::Answer::Yes) {
        // Takes the mask along with the store because both must have the same length afterwards:
        // DisplayMap reads SiteMask at each site's index.
        deleteMaskedSites(st_.store, SiteMask);
        st_.store.OutputSaved = false;
        // The label itself holds the running total: 10 deleted, then 5 more, gives 15. formUnload
        // reads it to learn whether anything was deleted.
        lblDS->setText(QString::number(lblDS->text().toInt() + masked));
        lblMS->setText("0");
        lblVS->setText(QString::number(st_.store.SiteCount()));
        mnuR->menuAction()->setEnabled(false);
        cmdDelete->setVisible(false);
        // The row plot and the other windows holding rows must not act on the old sites.
        announceChange();
        d.msgBox("All masked sites have been deleted.", forms::Buttons::OK, Title);
    }
    // Runs after a "No" too, and then clears the yellow rectangles while the masked sites stay
    // hidden.
    DisplayMap();
}

void frmClip::mnuRecover_Click() {
    auto& d = st_.dialogs();
    if (d.msgBox("This action will restore (i.e., unmask) all currently masked site.\n"
                 "Are you sure you wish to restore these sites?",
                 forms::Buttons::YesNo, Title) == forms::Answer::Yes) {
        // Sets each entry back to 0 and keeps the length, so the mask still matches the sites.
        SiteMask.assign(SiteMask.size(), 0);
        lblMS->setText("0");
        lblVS->setText(QString::number(st_.store.SiteCount()));
        forms::repaintNow(lblMS);
        forms::repaintNow(lblVS);
        cmdDelete->setVisible(false);
        d.msgBox("All masked sites have been recovered.", forms::Buttons::OK, Title);
    }
    DisplayMap();
}

void frmClip::mnuDone_Click() {
    close();
}

// The two checks are independent: the row check runs even if the user has just chosen to stay.
bool frmClip::formUnload() {
    auto& d = st_.dialogs();
    bool cancel = false;
    if (maskedCount(SiteMask) > 0)
        cancel = d.msgBox("Warning! You have not deleted all of the currently masked sites.\n"
                          "Are you sure you wish to exit (and hence avoid deleting these sites)?",
                          forms::Buttons::YesNo, Title) != forms::Answer::Yes;
    // Skipped when nothing was deleted. A failed check has also changed the store: where a whole
    // row is gone, each site ends up in row 1 and NumRows becomes 1. That is why the change is
    // announced, and why a second attempt to close brings no further row message.
    if (lblDS->text().toInt() > 0 && !ValidateRowInfo(st_.store)) {
        d.beep();
        RowInfoLossMsg();
        announceChange();
    }
    return cancel;
}

void frmClip::RowInfoLossMsg() {
    st_.dialogs().msgBox(
        "Warning!  The sites which you have deleted have resulted in the complete\n"
        "annihilation of 1 or more rows.  Due to this, all row information has been lost.\n"
        "\n"
        "In order to fix this problem, you will need to recalculate the row numbering\n"
        "information.  This can be done using the Delete / Join / Recalculate Rows menu\n"
        "option (by choosing the recalculate row numbering sub-option procedure).\n"
        "\n"
        "To avoid this problem in the future, you should avoid deleted entire rows\n"
        "when clipping a survey grid.",
        forms::Buttons::OK, Title);
}

bool frmClip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picMapZoom &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)) {
        // The cast holds because both event types admitted above are delivered as QMouseEvent.
        // toUser converts pixels by the current view, so the handlers get field fractions whatever
        // the zoom.
        const QPointF p = picMapZoom->toUser(static_cast<QMouseEvent*>(event)->position());
        if (event->type() == QEvent::MouseMove)
            picMapZoom_MouseMove(p.x(), p.y());
        else
            picMapZoom_MouseDown(p.x(), p.y());
    }
    // The event goes on to the base class in either case; the handlers above do not consume it.
    return FormWindow::eventFilter(watched, event);
}

} // namespace quendle
