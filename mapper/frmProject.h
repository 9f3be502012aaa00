// SPDX-License-Identifier: GPL-3.0-or-later
// The import window: a project, the kind of file, the file and the back-transform choice;
// OK reads the file into the data table and fills the main window.
#pragma once
#include "forms/window.h"
#include "mapper/state.h"

#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace forms {
class CheckBox;
class WaitCursor;
class FolderList;
class OptionButton;
class TextBox;
} // namespace forms

namespace mapper {

class MainView;

class frmProject : public forms::FormWindow {
    Q_OBJECT
  public:
    frmProject(MapState& state, MainView& main);
    void formLoad() override;

    void List1_Click();
    void Option1_Click();
    void Option2_Click();
    void Check1_Click();
    void Text1_Change();
    void Command3_Click(); // Browse
    void Command1_Click(); // OK: the import
    void Command2_Click(); // Cancel
    void CHelp_Click();

    std::string ImportPath;
    bool BackTransform = false;
    bool ProjectChosen = false;
    std::string Project; // the project folder chosen in the list

    QGroupBox *Frame1, *Frame2, *Frame3;
    QListWidget* List1;
    forms::FolderList* Dir1;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    forms::OptionButton *Option1, *Option2;
    forms::CheckBox* Check1;
    forms::TextBox* Text1;
    QPushButton *Command1, *Command2, *Command3, *CHelp;

  private:
    // The kind chosen in this window; the shared input type follows on a successful import.
    InputKind chosenKind() const;
    // Beeps and shows the messages, the window left open for another path.
    void importFailed(forms::WaitCursor& busy, const std::vector<std::string>& messages);
    MapState& st_;
    MainView& main_;
};

} // namespace mapper
