// SPDX-License-Identifier: GPL-3.0-or-later
// The signal transform window: switches the survey's conductivity signals between raw and
// natural-log form (shifting raw readings to positive minima first where needed) and
// recomputes the standardised scores from them, once per opening.
#pragma once
#include "doreridoz/exploration/signal_transform.h"
#include "forms/window.h"
#include "doreridoz/app/state.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class TextBox;
} // namespace forms

namespace doreridoz {

class MainView;

class frmReCalc : public forms::FormWindow {
    Q_OBJECT
  public:
    frmReCalc(CalState& state, MainView& main);
    void formLoad() override;

    void chk_Newmin_Click();
    void cmdCalc_Click();
    void cmdDone_Click();
    void cmdHelp_Click();

    // The load state: 1 logged, 2 raw and positive, 3 raw with readings at or below 1e-9.
    int loadState() const { return state_; }

    QLabel* lblMssg;
    QGroupBox *frameReg, *frameShift, *frameSigLables;
    QLabel *lblb0, *lblb1, *lblCurrent, *lblNew, *lblminS1, *lblminS2, *lbls1, *lbls2;
    forms::TextBox *txtb0, *txtb1, *txtms1old, *txtms2old, *txtms1new, *txtms2new, *txts1, *txts2;
    forms::CheckBox* chk_Newmin;
    QPushButton *cmdCalc, *cmdDone, *cmdHelp;

  private:
    void ShowRegInfo();
    void ShowMinLevels();
    bool CheckNewMinima();
    bool refuse(const std::string& text);

    CalState& st_;
    MainView& main_;
    exploration::SignalSet signals_;
    int state_ = 0;
    std::array<QString, 3> status_;
};

} // namespace doreridoz
