// SPDX-License-Identifier: GPL-3.0-or-later
#include "sitemap.h"

#include "chartoutput.h"
#include "forms/controls.h"
#include "forms/picturebox.h"
#include "helpwindow.h"
#include "runtime/numtext.h"

#include <QLabel>
#include <QMenu>

namespace common {

// Shows the sites of a survey on a square picture and marks those of one design. The constructor
// builds the menus and the picture, formLoad enables the menus from the flags in sites_, and a
// menu choice runs showDesign, which clears, draws and titles the map. The design last shown is
// kept in shown_ so that replaceSites can draw it again from new sites. Printing and saving take
// the picture and title as they stand and draw nothing themselves. The x, y, id and code vectors
// are read by one index and must have the same length.
frmSiteMap::frmSiteMap(ProgramContext& ctx, SiteMapSites sites, bool placeFromMain, QWidget& opener)
    : forms::FormWindow(opener), ctx_(ctx), sites_(std::move(sites)),
      placeFromMain_(placeFromMain) {
    setObjectName("frmSiteMap");
    setWindowTitle(" Sample Site Map Display");
    mnusubD = addMenu("mnusubD", "Display");
    mnusubSRS = addMenu("mnusubSRS", "SRS Designs", mnusubD);
    for (int k = 0; k < 5; ++k) {
        const std::string name = "mnusubRS" + std::to_string(k + 1);
        mnusubRS[k] = addItem(mnusubSRS, name.c_str(), "SRS Design " + QString::number(k + 1));
        // k is captured by value because the action fires long after the loop has ended; index 0
        // shows design 1.
        connect(mnusubRS[k], &QAction::triggered, this, [this, k] { showDesign(k + 1); });
    }
    mnusubC = addMenu("mnusubC", "Custom Designs", mnusubD);
    mnusubUGD = addItem(mnusubC, "mnusubUGD", "User Generated Design");
    // 6 is the code that marks the user generated design in the sites and selects its title in
    // showDesign.
    connect(mnusubUGD, &QAction::triggered, this, [this] { showDesign(6); });
    mnusubP = addMenu("mnusubP", "Print");
    mnusubPrintD = addItem(mnusubP, "mnusubPrintD", "Print currently displayed Sample Design");
    mnusubSaveAsBit = addItem(mnusubP, "mnusubSaveAsBit", "Save as Bitmap");
    connect(mnusubPrintD, &QAction::triggered, this, &frmSiteMap::mnusubPrintD_Click);
    connect(mnusubSaveAsBit, &QAction::triggered, this, &frmSiteMap::mnusubSaveAsBit_Click);
    mnusubH = addMenu("mnusubH", "Help");
    mnusubSSMHelp = addItem(mnusubH, "mnusubSSMHelp", "Navigating the Map Display Menu");
    connect(mnusubSSMHelp, &QAction::triggered, this, [this] { ShowHelpDoc(ctx_, "18"); });
    mnusubR = addMenu("mnusubR", "Return");
    mnusubRx = addItem(mnusubR, "mnusubRx", "Close Map Display Window");
    connect(mnusubRx, &QAction::triggered, this, [this] { close(); });

    lblSMT = place(new QLabel("Sample Site Map Title"), "lblSMT", 120, 60, 6500, 330);
    lblSMT->setAlignment(Qt::AlignCenter);
    QFont bold = lblSMT->font();
    bold.setBold(true);
    bold.setPointSize(11);
    lblSMT->setFont(bold);
    MGrid = place(new forms::PictureBox, "MGrid", 120, 420, 6500, 6500);
    // The picture runs from 0 to 1 both ways, so the results of mapXFraction and mapYFraction can
    // be drawn without further scaling.
    MGrid->setScale(0, 0, 1, 1);
    MGrid->cls();
    // The client area leaves 120 twips right of and below the picture: 120 + 6500 + 120 = 6740 and
    // 420 + 6500 + 120 = 7040.
    setClientSizeTwips(6740, 7040);
}

void frmSiteMap::formLoad() {
    if (placeFromMain_ && ctx_.mainWindow) {
        placeFrom(ctx_.mainWindow, 700, 100);
        copyBackColour(ctx_.mainWindow);
    }
    // Removes the placeholder text, since no design is on show yet.
    lblSMT->clear();
    mnusubSRS->menuAction()->setEnabled(sites_.highestDesign > 0);
    // Design k + 1 is offered when highestDesign reaches it: with 2, designs 1 and 2 are enabled
    // and 3 to 5 are not. The first item stays enabled even at 0, where its parent menu is
    // disabled instead.
    for (int k = 0; k < 5; ++k)
        mnusubRS[k]->setEnabled(k == 0 || sites_.highestDesign > k);
    mnusubUGD->setEnabled(sites_.userDesign);
    mnusubC->menuAction()->setEnabled(true);
}

void frmSiteMap::showDesign(int k) {
    shown_ = k;
    // DrawSiteMapDesign adds to the picture without clearing it, so marks of the design shown
    // before would remain without this.
    MGrid->cls();
    DrawSiteMapDesign(k);
    lblSMT->setText(k == 6 ? "User Generated Sample Design"
                           : "TAVO SRS Sample Design #" + QString::number(k));
    forms::repaintNow(lblSMT);
}

void frmSiteMap::replaceSites(SiteMapSites sites) {
    // Both flags are saved before the move overwrites them, and the values that come with the new
    // sites are dropped; formLoad set the menus from the old ones.
    const int highest = sites_.highestDesign;
    const bool user = sites_.userDesign;
    sites_ = std::move(sites);
    sites_.highestDesign = highest;
    sites_.userDesign = user;
    // Before a first choice there is nothing to redraw, and the new sites wait for the next
    // showDesign.
    if (shown_ != 0)
        showDesign(shown_);
}

void frmSiteMap::DrawSiteMapDesign(int k) {
    MGrid->setForeColour(forms::qbColor(0));
    MGrid->setDrawWidth(2);
    MGrid->box(0, 0, 1, 1, false);
    MGrid->setDrawWidth(1);
    MGrid->setForeColour(forms::qbColor(1));
    // The window is taken from all sites, not those of design k, so a site keeps its place from
    // one design to the next. It is worked out anew at each drawing because replaceSites may have
    // changed the coordinates.
    SiteMapBox = squareMapExtent(siteBox(sites_.x, sites_.y));
    const std::size_t n = sites_.x.size();
    for (std::size_t i = 0; i < n; ++i) {
        MGrid->pset(mapXFraction(SiteMapBox, sites_.x[i]), mapYFraction(SiteMapBox, sites_.y[i]));
        // 600 sites refresh after the 250th and the 500th; the last 100 are left to refreshNow
        // below.
        if ((i + 1) % 250 == 0)
            MGrid->refresh();
    }
    MGrid->refreshNow();
    QFont f("sans");
    f.setPointSize(8);
    f.setBold(true);
    MGrid->setTextFont(f);
    MGrid->setDrawWidth(4);
    // This second pass comes after all the small dots, so that none of them is drawn over a marked
    // site or its number.
    for (std::size_t i = 0; i < n; ++i) {
        if (sites_.code[i] != k)
            continue;
        const double fx = mapXFraction(SiteMapBox, sites_.x[i]);
        const double fy = mapYFraction(SiteMapBox, sites_.y[i]);
        MGrid->setForeColour(forms::qbColor(9));
        MGrid->pset(fx, fy);
        MGrid->setForeColour(forms::qbColor(0));
        // The number starts a hundredth of the map's side to the right of the dot and below it, as
        // y grows downwards here. Black is set again first because the dot changed the colour.
        MGrid->setCurrent(fx + 0.01, fy + 0.01);
        MGrid->printText(QString::fromStdString(rt::displayNumber(sites_.id[i]) + " "));
    }
    MGrid->refreshNow();
}

void frmSiteMap::mnusubPrintD_Click() {
    // An empty result means the print went through; otherwise the result is itself the message to
    // show.
    const std::string result = ctx_.platform.printer.printTitledImage(
        lblSMT->text().toStdString(), MGrid->image(), rt::joinPath(ctx_.appDir, "print"), "sample-site-map");
    ctx_.dialogs().msgBox(result.empty()
                              ? "An image of the current sampling design has been spooled to your printer..."
                              : result,
                          forms::Buttons::OK, ctx_.title);
}

void frmSiteMap::mnusubSaveAsBit_Click() {
    forms::FileDialogOptions opts = bitmapSaveDialog(ctx_);
    opts.proposedName = lastBitmap_;
    auto chosen = ctx_.dialogs().saveFile(opts);
    // A cancelled dialog saves nothing, not even under the name chosen last time.
    if (!chosen)
        return;
    // The name is kept before the save is tried, so it is proposed again even after a failure. The
    // folder is not kept with it.
    lastBitmap_ = chosen->filename().string();
    if (const rt::SysError e = MGrid->saveBmp(*chosen); e != rt::SysError::None)
        ctx_.dialogs().msgBox(rt::sysErrorText(e), forms::Buttons::OK, ctx_.title);
}

} // namespace common
