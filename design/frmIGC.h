// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics options dialog: line plots with their transect direction, the colour-scale
// palette and dot size, coordinate label decimals and the highlights, all handed to the
// graphics window only when the user initialises them.
#pragma once
#include "forms/window.h"
#include "state.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class OptionButton;
class ScrollBar;
class TextBox;
} // namespace forms

namespace design {

class MainView;
class SurveyGraphView;

class frmIGC : public forms::FormWindow {
    Q_OBJECT
  public:
    frmIGC(VediState& state, SurveyGraphView& graph, MainView& main);
    void formLoad() override;

    void Command1_Click();
    void Command2_Click();

    forms::CheckBox *Check1, *Check2, *Check3, *Check4, *Check5;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    forms::OptionButton *Option1, *Option2;
    QGroupBox *fraCSC, *fraDP;
    forms::OptionButton *optColor1, *optColor2, *optColor3, *optGray;
    forms::TextBox* Swatch[16]; // Text2 .. Text17, four per palette
    forms::ScrollBar* HScroll1;
    forms::TextBox* Text1;
    forms::OptionButton *optDP2, *optDP3, *optDP4, *optDP5;
    QPushButton *Command1, *Command2, *CHelp;

    int NewPalette = 1, NewDecimals = 2, NewDotSize = 4;

  private:
    VediState& st_;
    SurveyGraphView& graph_;
    MainView& main_;
};

} // namespace design
