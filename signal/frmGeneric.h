// SPDX-License-Identifier: GPL-3.0-or-later
// The import of a delimited sensor file in one of eight item layouts: file, reading cut-off
// and layout chosen here; the read replaces the loaded sites only when it succeeds.
#pragma once
#include "forms/window.h"
#include "state.h"

#include <array>

class QGroupBox;
class QLabel;
class QMenu;
class QAction;
class QPushButton;

namespace forms {
class OptionButton;
class TextBox;
} // namespace forms

namespace quendle {

class MainView;

class frmGeneric : public forms::FormWindow {
    Q_OBJECT
  public:
    frmGeneric(QuendleState& state, MainView& main);
    void formLoad() override;

    void optCF_Click(int index);
    void HighlightFormat(int index);
    void cmdBrowse_Click();
    void cmdImport_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();
    void mnuFormat_Click();
    void CheckInputs(bool& DataOK);
    void GetInputData(bool& AllDataOK);

    static std::string FormatInfoText();

    // Layout 1 to 8: the chosen button's index + 1.
    int ColumnFormat = 7;

    QLabel *Label1, *Label2;
    forms::TextBox *txtGFile, *txtminEC;
    QGroupBox* Frame1;
    std::array<forms::OptionButton*, 8> optCF{};
    QPushButton *cmdBrowse, *cmdImport, *cmdCancel, *cmdHelp;
    QMenu* mnuI;
    QAction *mnuGSFIhelp, *mnuFormat;

  private:
    QuendleState& st_;
    MainView& main_;
};

} // namespace quendle
