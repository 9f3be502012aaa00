// SPDX-License-Identifier: GPL-3.0-or-later
// The transect plot set-up: up to four series (a data column along one transect line), the
// abscissa and the line, colour and symbol options that the plot window reads afterwards.
#pragma once
#include "forms/window.h"
#include "forms/opener_link.h"
#include "mapper/state.h"

#include <array>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class ComboBox;
class OptionButton;
class TextBox;
} // namespace forms

namespace mapper {

class TransectPlotView;

class frm2dLine : public forms::FormWindow {
    Q_OBJECT
  public:
    frm2dLine(MapState& state, TransectPlotView& plot);
    void formLoad() override;
    // The plot window told how the set-up ended.
    void setPlot(TransectPlotView& plot);

    void Combo1_Click(int index);
    // Row index's "<<" (0) or ">>" (1).
    void Command_Click(int row, int index);
    void Text1_Change(int index);
    void Command5_Click(); // Initialize Plot
    void Command6_Click(); // Cancel
    void CHelp_Click();
    void Option_Click(int n); // 1..10

    std::array<std::string, 4> ComboChoice;
    int LastComboIndex = 0;

    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4, *Frame5, *Frame6;
    QLabel *Label1, *Label2;
    std::array<forms::ComboBox*, 4> Combo1{};
    std::array<forms::TextBox*, 4> Text1{};
    // Row i's buttons: [i][0] "<<", [i][1] ">>" (Command1 .. Command4 of the rows).
    std::array<std::array<QPushButton*, 2>, 4> RowButton{};
    std::array<forms::OptionButton*, 11> Option{}; // 1..10
    QPushButton *Command5, *Command6, *CHelp;

  private:
    void buildControls();
    void setRowText(int index, const QString& text);
    void updateInitialize();
    MapState& st_;
    forms::OpenerLink<TransectPlotView> plot_;
};

} // namespace mapper
