// SPDX-License-Identifier: GPL-3.0-or-later
// The tile line finder: every row as a dot on a square map with the draw-down points marked,
// display filters to thin them, threading of tile lines through picked points, assignment of
// the points to the lines, and the least-squares fit of the lines. Its data live in MapState.
#pragma once
#include "forms/dialogs.h"
#include "forms/window.h"
#include "mapper/state.h"
#include "mapper/tile_finder_view.h"
#include "runtime/files.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace forms {
class OptionButton;
class PictureBox;
class ScrollBar;
class TextBox;
} // namespace forms

namespace mapper {

class MainView;

class frmSiteMap : public forms::FormWindow, public TileFinderView {
    Q_OBJECT
  public:
    QWidget* openerWidget() override { return this; }
    frmSiteMap(MapState& state, MainView& main);
    void formLoad() override;

    // Window operations.
    void LoadDDPoints();
    void FindXYMinMax();
    void DrawSurveyGrid();
    void RedisplayDDPoints(int level, double threshold);
    void ShowCursorControls(bool show);
    int FindNearestDDPoint();
    void MarkDDPoint(int row, bool picked);
    void AssignDDPoints();
    void DrawAssignedPoints();
    void DrawThreadLines();
    void DrawOptTileLineMap();

    // The draw-down map, started from its settings window.
    void SetCutOffs(double c) override;
    void DrawFinalDDMap() override;
    void FindAllOptDDL();
    void ComputeOptLineEndPoints();
    void DrawOptDDLs();
    // The tile line report (false when it was not written, which it says) and the dump of the
    // assigned draw-down points (the failure for saveThrough to show; None where it was saved or
    // where the user chose to keep another program's file, which the save has told).
    bool MakeTLInfoFile();
    rt::SysError DumpRawTLData(const rt::Path& path);
    rt::Path tlInfoPath() const;

    // Handlers.
    void mnusubGrid_Click();
    void mnusubView_Click();
    void mnusubCFM_Click();
    void mnusubOTLI_Click();
    void mnusubOTLP_Click();
    void mnusubGTLHelp_Click();
    void mnusubSSMapHelp_Click();
    void mnusubOSHelp_Click();
    void mnusubRx_Click();
    void mnusubPrintD_Click();
    void mnusubSaveAsBit_Click();
    void mnusubSaveRawTLD_Click();
    void optLD_Click(int index);
    void VSD_Change();
    void HSP_Change();
    void opt1ddp_Click();
    void opt5ddp_Click();
    void cmdDefine_Click();
    void cmdThread_Click();
    void cmdUndo_Click();
    void cmdDone_Click();
    // Mouse on the map, in map coordinates (0..1, y down).
    void MGrid_MouseMove(double u, double v);
    void MGrid_MouseDown(double u, double v);

    forms::PictureBox* MGrid;
    QLabel* lblSMT;
    QGroupBox *frameThread, *frameReDisplay;
    QPushButton *cmdDefine, *cmdThread, *cmdUndo, *cmdDone;
    QLabel *lblT, *lblD, *Label5;
    forms::TextBox *txtThreads, *txtDDPs, *txtP;
    forms::ScrollBar* HSP;
    QLabel *LblDDS, *Label2, *Label3, *Label4;
    std::array<forms::OptionButton*, 5> optLD{};
    forms::ScrollBar* VSD;
    forms::TextBox* txtSSD;
    QLabel *lblCursor, *lblXloc, *lblYloc;
    forms::TextBox *txtXloc, *txtYloc;
    forms::OptionButton *opt1ddp, *opt5ddp;

    QMenu *mnusubD, *mnusubOpts, *mnusubOTL, *mnusubP, *mnusubH, *mnusubR;
    QAction *mnusubGrid, *mnusubView, *mnusubCFM, *mnusubOTLP, *mnusubOTLI, *mnusubPrintD,
        *mnusubSaveAsBit, *mnusubSaveRawTLD, *mnusubGTLHelp, *mnusubSSMapHelp, *mnusubOSHelp,
        *mnusubRx;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void buildMenus();
    // The frame and every row as a dot: white at or above the trend, `other` below it.
    void drawFrameAndSites(int other);
    // The five class lines of the printed legend, from the class limits.
    std::vector<std::string> legendLines() const;
    // A save dialog; a cancel writes nothing and says nothing, a failed write shows the
    // system's text.
    void saveThrough(const forms::FileDialogOptions& opts,
                     const std::function<rt::SysError(const rt::Path&)>& write);
    void dot(int row);
    // The optimisation items: their minimum counts, shortage message and note line.
    void optimize(bool parallel);
    MapState& st_;
    MainView& main_;
    tiles::FinderData& f_;
};

} // namespace mapper
