// SPDX-License-Identifier: GPL-3.0-or-later
// Shifting or rescaling the readings of the loaded sites in place, beside summary statistics
// of both signals and the estimated shift of EM2 against EM1.
#pragma once
#include "forms/window.h"
#include "state.h"

#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace forms {
class OptionButton;
class TextBox;
} // namespace forms

namespace quendle {

class MainView;

class frmAdjustData : public forms::FormWindow {
    Q_OBJECT
  public:
    frmAdjustData(QuendleState& state, MainView& main);
    void formLoad() override;
    void heldDataChanged(unsigned kinds) override;

    void optAddEM1_Click();
    void optAddEM2_Click();
    void optScale_Click();
    void cmdCompute_Click();
    void cmdFinished_Click();
    void cmdHelp_Click();

    void DisplayEM1Stats();
    void DisplayEM2Stats();
    void DisplayShiftEstimate();
    void DisplayNoEM2();
    void AddConstant(double constant, int column);
    void ScaleEM1(double factor);
    void ScaleEM2(double factor);

    QLabel *Label6, *lblEC1, *lblEC2, *Label7, *Label1, *Label2, *Label3, *Label4, *Label5;
    QLabel *lble1n, *lble1u, *lble1s, *lble1m, *lble1x, *lble1z;
    QLabel *lble2n, *lble2u, *lble2s, *lble2m, *lble2x, *lble2z;
    std::array<QFrame*, 8> Lines{};
    QLabel *lblScap, *lblShift, *lblRcap, *lblRatio;
    forms::OptionButton *optAddEM1, *optAddEM2, *optScale;
    forms::TextBox *txtAdjEC1, *txtAdjEC2, *txtScale1, *txtScale2;
    QLabel *lblEM1, *lblEM2;
    QPushButton *cmdCompute, *cmdFinished, *cmdHelp;

  private:
    // The opening state on the current store: the first action, empty boxes, the statistics.
    void startOver();
    void displayStats(int column, const std::array<QLabel*, 6>& labels);
    void choose(forms::OptionButton* chosen);
    QuendleState& st_;
    MainView& main_;
};

} // namespace quendle
