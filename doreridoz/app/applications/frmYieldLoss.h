// SPDX-License-Identifier: GPL-3.0-or-later
// Crop yield loss from the regression's salinity predictions: up to six crops, each defined
// in the salt tolerance dialog, turned into a loss per survey site (a prediction file for the
// map program) and a field summary report, both in the regression's output folder.
#pragma once
#include "doreridoz/applications/yield_loss.h"
#include "forms/window.h"
#include "runtime/files.h"
#include "doreridoz/app/state.h"

#include <array>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class ComboBox;
class OptionButton;
} // namespace forms

namespace doreridoz {

class MainView;
class RegressionHub;

class frmYieldLoss : public forms::FormWindow {
    Q_OBJECT
  public:
    frmYieldLoss(CalState& state, MainView& main, RegressionHub& hub);
    void formLoad() override;

    // Stores crop k (1..6) and shows its line; called by the salt tolerance dialog.
    void RetrieveCropInfo(int k, bool defined, const std::string& name, double threshold,
                          double slope, const std::vector<double>& weights,
                          const std::string& weighting);
    // The salt tolerance dialog went without defining a crop.
    void saltTolClosed();

    void Combo1_Click();
    void optdSm_Click();
    void optmSm_Click();
    void cmdCrop_Click(int index);
    void cmdCalculate_Click();
    void cmdView_Click();
    void cmdDone_Click();
    void cmdHelp_Click();
    void optY1_Click();
    void optN1_Click();
    void optY2_Click();
    void optN2_Click();
    void cmdSpec1_Click();
    void cmdSpec2_Click();
    void cmdSave1_Click();
    void cmdSave2_Click();

    void SetCropButtons(int n);

    // Read by the salt tolerance dialog when it loads.
    bool Ece_is_dsm = true;
    int CC_num = 1;

    int NumCrops = 0;
    std::array<applications::CropDefinition, 6> Crops;
    std::array<bool, 6> CropDefined{};
    rt::Path YLStatsFile, YLPrdFile;

    QGroupBox *Frame1, *Frame2, *frameSaveStats, *frameSaveData;
    QLabel *Label1, *Label2, *lblCalc;
    forms::OptionButton *optdSm, *optmSm;
    forms::ComboBox* Combo1;
    std::array<QPushButton*, 6> cmdCrop;
    std::array<QLabel*, 6> lblCInfo;
    QPushButton *cmdCalculate, *cmdView, *cmdDone, *cmdHelp;
    forms::OptionButton *optY1, *optN1, *optY2, *optN2;
    QPushButton *cmdSpec1, *cmdSave1, *cmdSpec2, *cmdSave2;


  private:
    void message(const std::string& text);
    void lockUnits();
    void chooseSaveName(const char* filter, rt::Path& name, QPushButton* save);
    void saveCopy(const char* tmpName, const rt::Path& name, int row, QGroupBox* frame);
    void markYesNo(forms::OptionButton* yes, forms::OptionButton* no);

    CalState& st_;
    MainView& main_;
    RegressionHub& hub_;
    int depths_ = 1;
};

} // namespace doreridoz
