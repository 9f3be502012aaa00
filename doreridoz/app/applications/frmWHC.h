// SPDX-License-Identifier: GPL-3.0-or-later
// The water holding capacity window: turns the calibration's survey-site predictions of
// saturation percentage or clay into total or available water holding capacity per zone,
// writes them as a prediction file and a field summary with water loads, and saves copies.
#pragma once
#include "doreridoz/applications/whc.h"
#include "forms/window.h"
#include "runtime/files.h"
#include "doreridoz/app/state.h"

#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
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
class RegressionHub;

class frmWHC : public forms::FormWindow {
    Q_OBJECT
  public:
    frmWHC(CalState& state, MainView& main, RegressionHub& hub);
    void formLoad() override;

    void cmdCalculate_Click();
    void cmdDone_Click();
    void cmdHelp4_Click();
    void optTWHC_Click();
    void optAWHC_Click();
    void optHector_Click();
    void optAcre_Click();
    void optCM_Click();
    void optInch_Click();
    void cmdView_Click();
    void optY1_Click();
    void optN1_Click();
    void cmdSpec1_Click();
    void cmdSave1_Click();
    void optY2_Click();
    void optN2_Click();
    void cmdSpec2_Click();
    void cmdSave2_Click();

    void ValidateWHCInput(std::int16_t& status);
    // False (after its message) when the predictions could not be turned into the bytes of
    // whcprd.tmp; nothing is written.
    bool CalcWHCValues(applications::WHCStats& stats, std::string& sites);
    // Writes whcprd.tmp and whcstats.tmp as one group; false (after its message) when either
    // could not be written, and then both earlier files stay.
    bool WriteWHCStats(const applications::WHCStats& stats, const std::string& sites);
    void SetWCInputs(const QString& mode);

    double FCHead = -330;
    QString SoilVarType;
    std::vector<double> ZoneWidth;
    rt::Path StatsOutFile, PrdOutFile;

    QGroupBox *frameDpthInfo, *frameTA, *Frame1, *frameSaveStats, *frameSaveData;
    std::array<QLabel*, 6> lblD, lblTWd;
    std::array<forms::TextBox*, 6> txtD, txtTWd;
    QLabel *Label5, *lblTWa, *lblTWb, *lblSPstart, *lblSPcntr, *lblSPdone, *Label3, *Label4;
    forms::TextBox* txtArea;
    forms::OptionButton *optHector, *optAcre, *optCM, *optInch, *optTWHC, *optAWHC;
    forms::OptionButton *optY1, *optN1, *optY2, *optN2;
    QPushButton *cmdCalculate, *cmdView, *cmdDone, *cmdHelp4;
    QPushButton *cmdSpec1, *cmdSave1, *cmdSpec2, *cmdSave2;


  private:
    int depths() const;
    void paintOptions();
    void chooseSave(QWidget* yes, QWidget* no, QPushButton* pickName, QPushButton* save,
                    bool saving);
    void refuse(const std::string& text, std::int16_t& status);
    void showCount(int count, bool final);
    // The progress labels go when a run stops: nothing was calculated.
    void hideProgress();

    CalState& st_;
    MainView& main_;
    RegressionHub& hub_;
    std::chrono::steady_clock::time_point lastRepaint_{};
};

} // namespace doreridoz
