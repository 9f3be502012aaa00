// SPDX-License-Identifier: GPL-3.0-or-later
// The raster window: the survey framed in a square map window, averaged into a 50 by 50
// grid, optionally clipped by rectangles or a boundary file, interpolated with the
// inverse-distance kernel, and accepted as the base of the class maps.
#pragma once
#include "forms/controls.h"
#include "forms/window.h"
#include "mapper/raster/boundary.h"
#include "mapper/raster/classmap.h"
#include "mapper/raster/interpolation.h"
#include "mapper/raster_view.h"
#include "mapper/state.h"

#include <QColor>
#include <array>
#include <optional>
#include <string>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace forms {
class OptionButton;
class PictureBox;
class ScrollBar;
class TextBox;
} // namespace forms

namespace mapper {

class MainView;

class FrmGraph : public forms::FormWindow, public RasterView {
    Q_OBJECT
  public:
    QWidget* openerWidget() override { return this; }
    FrmGraph(MapState& state, MainView& main);
    ~FrmGraph() override;
    void formLoad() override;

    void Command1_Click(); // step 1: initialize
    void Command3_Click(); // step 2: grid and sites
    void Command2_Click(); // step 3: clip with the mouse
    void Command7_Click(); // clipping done
    void Command6_Click(); // step 3b: load a boundary file
    void Timer1_Timer();
    void Command5_Click(); // step 4: kernel size
    void HScroll_Change(bool first);
    void Command8_Click(); // kernel done
    void Command4_Click(); // step 5: interpolate
    void Option1_Click();
    void Option2_Click();
    void Command9_Click(); // step 6: accept or reject
    void mnuCBName_Click();
    void mnuSaveCBF_Click();
    void mnuInstruct_Click();
    void mnuOS_Click();
    void mnuNav_Click();
    void mnuReturn_Click();
    // Mouse on the picture, in picture coordinates.
    void PictGW_MouseMove(double x, double y);
    void PictGW_MouseDown(double x, double y);

    // Public routines of the window.
    void DrawLine(double x1, double y1, double x2, double y2, int colour);
    void CVLocs(double x1, double y1, double x2, double y2);
    void LoadBoundaryData();
    // The raster of the map column from the accepted grid.
    void ExpandRasterGrid();

    // The map settings chosen in the map variable window.
    void applyMapChoices(const MapChoices& choices) override;
    void SetSamOverlayInfo(bool on, const QColor& colour, int design);
    QColor paletteColour(int p, int k) const override;
    void SetCPCode5(int k, const QColor& colour) override;
    QColor RetrieveCPCode5(int k) const;
    void PlotSamSites();

    void mnuSpecs_Click();
    void mnuCreate_Click();
    void mnuRMW_Click(int window); // 1 or 2
    void mnuViewRMW_Click(int window);
    void mnuP2on1_Click();
    // An output window's return: its flag set, its View entry and, with both, Print both.
    void outputReturned(int window) override;

    bool Map1Ready = false, Map2Ready = false;

    // Window data.
    int ClipClickState = 1;
    bool ClipMode = false;
    double ClipX1 = 0, ClipY1 = 0, ClipX2 = 0, ClipY2 = 0;
    double KBoxLeft = 0, KBoxTop = 0, KBoxRight = 0, KBoxBottom = 0;
    int KernelX = 0, KernelY = 0;
    Range XRange, YRange;
    std::array<double, 6> XTick{}, YTick{}; // 1..5
    int DataRows = 0, DataCols = 0;
    raster::ClipMask ClipMask;
    raster::RasterGrid Grid;
    raster::Kernel Kernel;
    std::string ClipFileName;
    int TimerTicks = 0;
    int MapVarCol = 1;
    raster::CutOffs CutOff{};
    std::array<std::string, 4> ClassLabel; // classes 1..4 as [0..3]
    std::string MapVarName, MapUnits, MapTitle, CoordSysName, XAxisLabel, YAxisLabel;
    bool WholeTicks = true;
    int PaletteNum = 4;
    bool OverlayOn = false;
    QColor OverlayColor = Qt::white;
    int OverlayDesign = 1;
    std::array<std::array<QColor, 5>, 6> PaletteColor{}; // palette 1..5, class 1..4
    raster::Raster Raster;

    forms::PictureBox* PictGW;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7,
        *Command8, *Command9;
    forms::ScrollBar *HScroll1, *HScroll2;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    forms::TextBox *Text1, *Text2;
    QGroupBox* Frame1;
    forms::OptionButton *Option1, *Option2;
    QTimer* Timer1;

    QMenu *mnuP, *mnuSaveCB, *mnuEnlarge, *mnuHelp, *mnuR;
    QAction *mnuCBName, *mnuSaveCBF, *mnuSpecs, *mnuCreate, *mnuRMW1, *mnuViewRMW1, *mnuRMW2,
        *mnuViewRMW2, *mnuP2on1, *mnuInstruct, *mnuOS, *mnuNav, *mnuReturn;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void buildMenus();
    void drawFrame();
    void drawOutput(int window);
    void nodeSquare(int i, int j, const QColor& c);
    // The square map window of the loaded rows; false (with a message) when the sites
    // leave no span to map.
    bool frameSites();
    std::string projectFolder() const;
    MapState& st_;
    MainView& main_;
    // The hourglass from the choice of a boundary file until it is loaded, or the window goes.
    std::optional<forms::WaitCursor> loading_;
};

} // namespace mapper
