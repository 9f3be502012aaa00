// SPDX-License-Identifier: GPL-3.0-or-later
// Correcting the transect rows: join two consecutive rows, delete one row's sites, or number
// every row afresh from a new row-break distance (true, X or Y). Opened from the Edit menu
// and by a row assignment that passed the row limit.
#pragma once
#include "forms/window.h"
#include "state.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class OptionButton;
class TextBox;
} // namespace forms

namespace quendle {

class MainView;

class frmDataEdit : public forms::FormWindow {
    Q_OBJECT
  public:
    frmDataEdit(QuendleState& state, MainView& main);
    void formLoad() override;
    void heldDataChanged(unsigned kinds) override;

    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void Command1_Click();
    void Command2_Click();
    void cmdHelp_Click();

    void Joint_Row();
    void Delete_Row();

    int JoinRow1 = 0, JoinRow2 = 0, DeleteRowNum = 0;

    QGroupBox* Frame1;
    forms::OptionButton *Option1, *Option2, *Option3, *Option4, *Option5;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;
    forms::TextBox *Text1, *Text2, *Text3, *Text4, *Text5, *Text6;
    QPushButton *Command1, *Command2, *cmdHelp;

  private:
    // The opening state on the current rows: no option chosen, empty boxes.
    void startOver();
    void choose(forms::OptionButton* chosen, std::initializer_list<QWidget*> shown,
                forms::TextBox* first);
    void useModeFlag();
    // Shows the refusal and starts the window afresh, as a new opening would.
    void refuse(const char* text);
    void joinRows();
    void deleteRow();
    void newDistance(forms::TextBox* box, void (*lags)(SignalStore&));
    QuendleState& st_;
    MainView& main_;
};

} // namespace quendle
