// SPDX-License-Identifier: GPL-3.0-or-later
// The map program's main window: what is loaded (file information and column labels), the
// typed banner, and the menus that open every other window once data are in.
#pragma once
#include "forms/window.h"
#include "mapper/main_view.h"
#include "mapper/state.h"

#include <array>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;

namespace common {
class TitleBanner;
}

namespace mapper {

class frmMain : public forms::FormWindow, public MainView {
    Q_OBJECT
  public:
    QWidget* openerWidget() override { return this; }
    explicit frmMain(MapState& state);

    void Form_Load();
    // The exit question; true keeps the window open.
    bool formUnload() override;
    void Timer1_Timer();

    void mnuProject_Click();
    void mnuChange_Click();
    void mnuCreateColumn_Click();
    void mnuSmoothEM_Click();
    void mnuAdjustXY_Click();
    void mnuShowStat_Click();
    void mnuOutput_Click();
    void mnuExit_Click();
    void mnu2DLine_Click();
    void mnu3D_Click();
    void mnuTile_Click();
    void mnuAbout_Click();
    void mnuResetTextEditor_Click();
    void mnuDPI300_Click();
    void mnuDPI600_Click();
    void mnu1200DPI_Click();
    void mnuMH1_Click();
    void mnuMH2_Click();
    void mnuMH3_Click();

    // Column i's caption: its number, ". " and the label; the file frame counts the columns.
    void showColumnLabels() override;
    // Both frames show, with the imported file, its counts and its columns.
    void showImportInfo() override;
    void enableEntry(Entry entry, bool on) override;

    common::TitleBanner* banner() const { return banner_; }

    QGroupBox *Frame1, *Frame2;
    QLabel *Label8, *Label9, *Label10, *Label11, *Label12, *Label13;
    QLabel *Label17, *Label18, *Label19, *Label21, *Label24, *Label25;
    std::array<QLabel*, 10> Label7{};
    QLabel *Label20, *Label22, *Label23;

    QMenu *mnuFile, *mnuColumnManip, *mnuGraphics, *mnuHelp, *mnuEIC, *mnuResetDPI, *mnuMHelp;
    QAction *mnuProject, *mnuChange, *mnuCreateColumn, *mnuSmoothEM, *mnuAdjustXY, *mnuShowStat,
        *mnuOutput, *mnuExit, *mnu2DLine, *mnu3D, *mnuTile, *mnuAbout, *mnuResetTextEditor,
        *mnuDPI300, *mnuDPI600, *mnu1200DPI, *mnuMH1, *mnuMH2, *mnuMH3;

  private:
    void buildMenus();
    void buildFrames();
    MapState& st_;
    common::TitleBanner* banner_;
};

} // namespace mapper
