// SPDX-License-Identifier: GPL-3.0-or-later
// Signal validation: delete the outliers and decorrelate again, or mask them and accept the
// signal data, with edge buffering and transition analysis for transect surveys.
#pragma once
#include "forms/window.h"
#include "state.h"
#include "validation.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class OptionButton;
} // namespace forms

namespace design {

class MainView;

class frmSigVal : public forms::FormWindow {
    Q_OBJECT
public:
    frmSigVal(VediState& state, MainView& main);
    void formLoad() override;

    void Option1_Click();
    void Option2_Click();
    void Command2_Click();
    void Command1_Click();
    void CHelp_Click();
    void ChkEB1_Click();
    void OptEB1_Click();
    void OptEB2_Click();
    void Check2_Click();

    void InitEBA();
    void DeActEBA();
    // The text of <FID>info.txt (at path) for the given survey state and validation run.
    std::string MakeInfoFile(const SurveyData& s, const rt::Path& path,
                             const ValidationInfo& run) const;

    QGroupBox *Frame1, *Frame2, *Frame3;
    forms::OptionButton *Option1, *Option2, *OptEB1, *OptEB2;
    forms::CheckBox *ChkEB1, *Check2;
    QLabel *Label1, *Label2, *LblRC;
    QPushButton *Command1, *Command2, *CHelp;
    RowTable rows;

private:
    bool transect() const;
    void acceptData();
    void deleteOutliersAndDecorrelate();
    VediState& st_;
    MainView& main_;
};

} // namespace design
