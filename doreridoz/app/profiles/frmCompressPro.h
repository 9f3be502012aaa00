// SPDX-License-Identifier: GPL-3.0-or-later
// The depth compression window: replaces the depth rows of every site of the loaded profile
// data by one weighted bulk average or by an upper and a lower root-zone average, with
// equal, linear or typed weights, and can save the result as a new profile data file.
#pragma once
#include "forms/window.h"
#include "runtime/files.h"
#include "doreridoz/app/state.h"

#include <array>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class OptionButton;
class TextBox;
} // namespace forms

namespace doreridoz {

class MainView;

class frmCompressPro : public forms::FormWindow {
    Q_OBJECT
  public:
    frmCompressPro(CalState& state, MainView& main);
    void formLoad() override;

    void Option1_Click();
    void Option2_Click();
    void optD1equal_Click();
    void optD1linear_Click();
    void optD1custom_Click();
    void optD2equal_Click();
    void optD2custom_Click();
    void cmdCompress_Click();
    void cmdSpecName_Click();
    void cmdFSave_Click();
    void cmdDone_Click();
    void cmdHelp_Click();

    // Weight mode: 1 equal, 2 linear, 3 custom.
    void Compress_1(int n, int mode);
    void Compress_2(int n, int mode);
    void CheckMidpoints(bool& dataOK);
    void AssignDWghts(int n, bool& dataOK);
    bool CompressProData();

    int depthCount() const { return NumDepths; }
    // The weights last taken from the boxes: zone 1 bulk or upper, zone 2 lower.
    const std::vector<std::vector<double>>& weights() const { return DWght; }
    const rt::Path& outputPath() const { return OutPath; }

    QGroupBox *Frame1, *frameD1, *frameD2, *frameFS;
    forms::OptionButton *Option1, *Option2;
    forms::OptionButton *optD1equal, *optD1linear, *optD1custom, *optD2equal, *optD2custom;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;
    std::array<QLabel*, 6> lblAveD{}, lbl2D{};
    std::array<forms::TextBox*, 6> txtAveD{}, txtUD{}, txtLD{};
    forms::TextBox *txtMP1, *txtMP2a, *txtMP2b;
    QPushButton *cmdCompress, *cmdDone, *cmdSpecName, *cmdFSave, *cmdHelp;

  private:
    void chooseOnly(forms::OptionButton* chosen, std::initializer_list<forms::OptionButton*> group);
    bool refuse(const char* message);

    CalState& st_;
    MainView& main_;
    int NumDepths = 0;
    std::vector<std::vector<double>> DWght;
    rt::Path OutPath;
};

} // namespace doreridoz
