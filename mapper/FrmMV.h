// SPDX-License-Identifier: GPL-3.0-or-later
// The map variable window: which column to map, its three cut-off levels, the map texts,
// the palette and the optional sample-site overlay, handed to the raster window on OK.
#pragma once
#include "forms/opener_link.h"
#include "forms/window.h"
#include "mapper/data/ranges.h"
#include "mapper/state.h"

#include <QColor>
#include <array>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class ComboBox;
class OptionButton;
class TextBox;
} // namespace forms

namespace mapper {

class MainView;
class RasterView;

class FrmMV : public forms::FormWindow {
    Q_OBJECT
  public:
    FrmMV(MapState& state, MainView& main, RasterView& raster);
    void formLoad() override;
    // The raster window the map chosen goes to: the one that opened this window, or the one
    // opened next once that has closed.
    void setRaster(RasterView& raster);

    void Combo1_Click();
    void Command1_Click(); // OK
    void Command2_Click(); // Cancel
    void CHelp_Click();
    void Option_Click(int palette); // 1..5
    void optRSD_Click(int design);  // 1..6
    void chkOSS_Click();
    void tcc_Click(int k); // custom colour of class 1..4
    void txtSSC_Click();
    void ShowPaletteColors();

    int SelVarNum = 0;
    std::vector<std::string> VarLabel; // 1..ColCount
    std::vector<ColumnStats> ColStats; // [c - 1] for column c
    int SamDesign = 1;
    int RowCount = 0, ColCount = 0;
    QColor OverlaySwatch = Qt::white;
    // The colours the swatches show: the raster window's palettes as it had them when this
    // window loaded, with the custom colours (palette 5) chosen here since. [palette][class],
    // both from 1.
    std::array<std::array<QColor, 5>, 6> SwatchColour;

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9,
        *Label10, *Label11, *Label12, *Label13;
    forms::ComboBox* Combo1;
    forms::TextBox *Text1, *Text2, *Text3, *Text4, *Text5, *txtCSys, *txtXname, *txtYname;
    forms::OptionButton *optDD0, *optDD5;
    std::array<forms::OptionButton*, 6> Option{};       // 1..5
    std::array<std::array<forms::TextBox*, 5>, 5> tc{}; // palette 1..4, class 1..4
    std::array<forms::TextBox*, 5> tcc{};               // class 1..4
    forms::CheckBox* chkOSS;
    QGroupBox *Frame1, *Frame2, *Frame3, *frmOSS_rsd;
    std::array<forms::OptionButton*, 7> optRSD{}; // 1..5, 6 = ugsd
    forms::TextBox* txtSSC;
    QPushButton *Command1, *Command2, *CHelp;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void fillDefaultLevels(int column);
    void nameSwatches();
    void levelChanged(int k);
    MapState& st_;
    MainView& main_;
    forms::OpenerLink<RasterView> raster_;
};

} // namespace mapper
