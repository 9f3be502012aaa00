// SPDX-License-Identifier: GPL-3.0-or-later
// The sample site map: every survey site as a dot, and the sites of one chosen design as
// large dots labelled with their numbers; printed or saved as a bitmap.
#pragma once
#include "forms/window.h"
#include "program.h"
#include "sitemap_geometry.h"

#include <vector>

class QLabel;

namespace forms {
class PictureBox;
}

namespace common {

struct SiteMapSites {
    std::vector<double> x, y;
    std::vector<int> id, code; // site number and design code of every site
    int highestDesign = 0;     // highest response-surface design code present (0 to 5)
    bool userDesign = false;   // the user generated design (code 6) is present
};

class frmSiteMap : public forms::FormWindow {
    Q_OBJECT
public:
    // placeFromMain: the calibration program opens the map beside its main window.
    frmSiteMap(ProgramContext& ctx, SiteMapSites sites, bool placeFromMain, QWidget& opener);
    void formLoad() override;

    // Draws design k (1 to 5, or 6 for the user generated design) with its title.
    void showDesign(int k);
    // The sites as they are now, for a map whose program changed them under it: the design on
    // show is drawn again from them. The menus keep the designs offered at opening.
    void replaceSites(SiteMapSites sites);
    void DrawSiteMapDesign(int k);
    void mnusubPrintD_Click();
    void mnusubSaveAsBit_Click();

    forms::PictureBox* MGrid;
    QLabel* lblSMT;
    QMenu *mnusubD, *mnusubSRS, *mnusubC, *mnusubP, *mnusubH, *mnusubR;
    QAction *mnusubRS[5], *mnusubUGD, *mnusubPrintD, *mnusubSaveAsBit, *mnusubSSMHelp, *mnusubRx;
    MapBox SiteMapBox;

private:
    ProgramContext& ctx_;
    SiteMapSites sites_;
    int shown_ = 0; // the design on show, 0 before one is chosen
    bool placeFromMain_;
    std::string lastBitmap_;
};

} // namespace common
