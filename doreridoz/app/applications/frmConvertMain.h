// SPDX-License-Identifier: GPL-3.0-or-later
// The deterministic conductivity to salinity conversion window: the two parameter dialogs
// fill its summary frames and enable its entries; a conversion estimates ECe at every survey
// site, shows their statistics and can write them as a prediction file for the map program.
#pragma once
#include "forms/window.h"
#include "runtime/files.h"
#include "doreridoz/app/state.h"

#include <array>
#include <chrono>
#include <optional>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace doreridoz {

class MainView;

class frmConvertMain : public forms::FormWindow {
    Q_OBJECT
  public:
    frmConvertMain(CalState& state, MainView& main);
    void formLoad() override;

    void mnuSetConduct_Click();
    void mnuSetSoil_Click();
    void mnuConvert_Click();
    void mnuDPrint_Click();
    void mnuDHow_Click();
    void mnuDNav_Click();
    void mnuReturn_Click();
    void Command1_Click();
    void Command2_Click();

    // Set by the conductivity dialog: the stored signals are in mS/m.
    bool q_ChangeScale = false;
    rt::Path PrdFileName;

    QMenu *mnuParameters, *mnuCalculate, *mnuPD, *mnuDHelp, *mnuExit;
    QAction *mnuSetConduct, *mnuSetSoil, *mnuConvert, *mnuDPrint, *mnuDHow, *mnuDNav, *mnuReturn;

    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4, *Frame5;
    // Conductivity parameters: captions and the values the conductivity dialog writes.
    QLabel *Label1, *Label2, *Label3, *Label4, *Label20, *Label5, *Label6, *Label7, *Label8,
        *Label9, *Label10, *Label11, *Label13, *Label14, *Label21, *Label17, *Label18, *Label19,
        *Label32, *Label24, *Label34, *Label25, *LblVantry;
    std::array<QLabel*, 3> Label22;
    // Soil parameters.
    QLabel *Label26, *Label27, *Label28, *Label29, *Label35, *Label30, *Label31, *Label36, *Label33;
    // Results.
    QLabel *LblMsg, *LblSCR, *Label12, *Label37, *Label38, *Label39, *Label40;
    std::array<QLabel*, 4> Lblss;
    std::array<QLabel*, 3> Lblvv, Lblpp;
    QPushButton *Command1, *Command2;


  private:
    std::optional<applications::SurveyColumns> MakeRCIvec();
    void ComputeStats();
    void MakePrdFile();
    // Shows a progress count: at most one repaint each 30 ms, the final count always.
    void showCount(int count, bool final);

    CalState& st_;
    MainView& main_;
    std::optional<applications::SurveyColumns> RCIvec;
    std::chrono::steady_clock::time_point lastRepaint_{};
    // The depth of the estimates in ECeVec, for the label of the file that holds them.
    double convertedMidpoint_ = 0;
};

} // namespace doreridoz
