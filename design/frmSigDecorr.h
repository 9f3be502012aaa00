// SPDX-License-Identifier: GPL-3.0-or-later
// Signal decorrelation: masking and outlier levels, the run, and its results.
#pragma once
#include "forms/window.h"
#include "state.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class ScrollBar;
class TextBox;
class FlexGrid;
} // namespace forms

namespace design {

class MainView;

class frmSigDecorr : public forms::FormWindow {
    Q_OBJECT
public:
    frmSigDecorr(VediState& state, MainView& main);
    void formLoad() override;

    void HScroll1_Change();
    void HScroll2_Change();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void CHelp_Click();
    // Masked and outlier counts of the last run in this window.
    void RetrieveCounts(int& masked, int& outliers) const;

    QGroupBox *Frame1, *Frame2;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label11;
    forms::TextBox *Text1, *Text2;
    forms::ScrollBar *HScroll1, *HScroll2;
    QPushButton *Command1, *Command2, *Command3, *CHelp;

private:
    VediState& st_;
    MainView& main_;
    int masked_ = 0, outliers_ = 0;
};

// The outlier sites of the last decorrelation, in survey order.
class frmList : public forms::FormWindow {
    Q_OBJECT
public:
    frmList(VediState& state, QWidget* opener);
    void formLoad() override;
    void mnuDone_Click();
    void mnuPrint_Click() {}

    forms::FlexGrid* OutGrid;
    QMenu *mnuP, *mnuD;
    QAction *mnuPrint, *mnuDone;

private:
    VediState& st_;
    QWidget* opener_;
};

} // namespace design
