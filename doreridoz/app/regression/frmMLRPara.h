// SPDX-License-Identifier: GPL-3.0-or-later
// The model identification window: the user fixes the calibration model as one of the
// standard forms or as a custom signal set plus trend set, or lets the automatic search rank
// the catalogue by PRESS and accept its best form. OK writes the term switches and the model
// matrix and shows the model form in the hub; Cancel, and the search itself, write nothing.
#pragma once
#include "doreridoz/regression/model_search.h"
#include "forms/window.h"
#include "doreridoz/app/state.h"

#include <QString>
#include <cstdint>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class OptionButton;
} // namespace forms

namespace doreridoz {

class MainView;
class RegressionHub;

class frmMLRPara : public forms::FormWindow {
    Q_OBJECT
  public:
    frmMLRPara(CalState& state, MainView& main, RegressionHub& hub);
    void formLoad() override;

    void Option1_Click(int k);
    void Option2_Click(int k);
    void Option3_Click(int k);
    void Option4_Click();
    void Option5_Click();
    void Option6_Click();
    void Command3_Click();
    void Command2_Click();
    void CHelp_Click();

    // The automatic search's panel.
    void AutoModel();
    void OptionID_Click(int k);
    void Command1_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void SetValidModel(int num);
    // Ranks the searched models and writes their report; false when it could not be written.
    bool ChooseVM();
    void warn(const std::string& text);
    // press.tmp of the search, in the hub's output folder.
    rt::Path pressFile() const;

    void IDStandardModel();
    void IDCustomModel();
    void SetStructureForm(std::int16_t m1);
    void RestrictSMbySS(int n);
    void RestrictMbySig();

    std::int16_t CurModelNum = 0;
    std::string TermCode = "00000000";
    std::string ModelFormText;

    QGroupBox *Frame5, *Frame1, *Frame2, *Frame3, *Frame4, *Frame6;
    forms::OptionButton *Option4, *Option5, *Option6;
    forms::OptionButton* Option1[12];
    forms::OptionButton* Option2[4];
    forms::OptionButton* Option3[9];
    QLabel* Label1;
    QPushButton *Command3, *Command2, *CHelp;

    QLabel *Label2, *Label3, *LblAM;
    forms::OptionButton* OptionID[6];
    QPushButton *Command1, *Command4, *Command5, *Command6;
    QGroupBox* Frame7;
    regression::ValidModelTable ValidModelTab;

  private:
    // The method's panel shown (Frame1 standard, Frame2 custom, Frame6 automatic), the others
    // hidden, and the method group repainted.
    void showMode(QGroupBox* panel);

    CalState& st_;
    MainView& main_;
    RegressionHub& hub_;
};

} // namespace doreridoz
