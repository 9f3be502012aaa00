// SPDX-License-Identifier: GPL-3.0-or-later
// The profile summary window: checks the loaded profile (VUZE data against their bounds,
// with the conversions the user ticks), writes the summary report summary.tmp into the
// project folder, shows it in the text editor and saves the profile as a .pro file.
#pragma once
#include "forms/window.h"
#include "runtime/files.h"
#include "doreridoz/app/state.h"

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class OptionButton;
class TextBox;
} // namespace forms

namespace doreridoz {

class MainView;

class frmSummarize : public forms::FormWindow {
    Q_OBJECT
  public:
    frmSummarize(CalState& state, MainView& main);
    void formLoad() override;
    void heldDataChanged(unsigned kinds) override;

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void CHelp_Click();
    void Check_Click(forms::CheckBox* box);
    void chkTonsSalt_Click();
    void optTSdsm_Click();
    void optTSmsm_Click();

    // Checks the profile (converting a copy) and writes summary.tmp, then takes the converted
    // profile and sets the flags; false, with nothing changed, when the report could not be
    // written.
    bool SumProData();
    // Saves the profile under `name`; true once the file is written.
    bool SaveProData(const rt::Path& name);

    const rt::Path& outName() const { return ProOutName; }
    int tsColumn() const { return TSColumn; }
    rt::Path summaryFile() const;

    QGroupBox *Frame1, *Frame2, *Frame3, *frameTofS;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *CHelp;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;
    forms::CheckBox *Check1, *Check2, *Check3, *chkTonsSalt;
    QLabel *lblTSmeth1, *lblTSmeth2, *lblTSest1;
    forms::TextBox* txtTSF;
    forms::OptionButton *optTSdsm, *optTSmsm;
    std::array<forms::TextBox*, 6> txt_TSw{};
    std::array<QLabel*, 6> lbl_TSd{};

  private:
    // A summary was written: the exit button says "Finished".
    bool finished_ = false;
    // Unticks the conversion boxes and enables those the profile's flags still allow.
    void resetOptions(bool vuze);
    void SetDerivedColumnOptions();
    void SetTSMethodControls(int mode);
    bool checkSaltInputs();
    bool refuse(const char* message);
    rt::Path projectFolder() const;

    CalState& st_;
    MainView& main_;
    bool TSColumnMode = false;
    int TSColumn = 0;
    std::array<double, 6> SAFWeights{1, 1, 1, 1, 1, 1};
    rt::Path ProOutName;
    // The last summary written, written again whenever it is viewed: the merge logs use the
    // same file name.
    std::string summary_;
};

} // namespace doreridoz
