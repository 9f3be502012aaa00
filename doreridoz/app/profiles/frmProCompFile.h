// SPDX-License-Identifier: GPL-3.0-or-later
// The profile import window: a saved profile data file (.pro) of a project, or a new raw
// VUZE or Generic file whose layout a format sheet defines first. The layout a sheet hands
// over stays pending here; the program state changes only when an import succeeds.
#pragma once
#include "doreridoz/app/state.h"
#include "doreridoz/data/profile_files.h"
#include "forms/window.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace forms {
class FolderList;
class OptionButton;
class TextBox;
} // namespace forms

namespace doreridoz {

class MainView;

class frmProCompFile : public forms::FormWindow {
    Q_OBJECT
  public:
    frmProCompFile(CalState& state, MainView& main);
    void formLoad() override;
    // The format sheets and their display belong to this window and close with it.
    bool formUnload() override;

    // A format sheet's OK: keeps its layout pending until the import. False (after its
    // message) when the layout has more columns than a raw file may hold.
    bool ReceiveFormatInfo(const RawProfileFormat& format);

    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void List1_Click();
    void Command1_Click();
    void Command2_Click();
    void ComBrowse_Click();
    void ComVUZE_Click();
    void ComGeneric_Click();
    void Command6_Click();
    void Command7_Click();
    void CHelp_Click();

    bool projectChosen() const { return !project_.empty(); }
    bool formatDefined() const { return formatDefined_; }
    const RawProfileFormat& pendingFormat() const { return pending_; }

    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4, *Frame5, *Frame6;
    forms::OptionButton *Option1, *Option2, *Option3, *Option4;
    QLabel *Label1, *Label2, *LblPrj, *Label4, *Label5, *Label6, *Label7, *Label8;
    forms::TextBox *Text1, *Text2;
    QListWidget* List1;
    forms::FolderList* Dir1;
    QPushButton *Command1, *Command2, *ComVUZE, *ComGeneric, *ComBrowse, *Command6, *Command7,
        *CHelp;

  private:
    // Each imports the file named in Text2 and is true when it was loaded and the window is
    // still there to close.
    bool LoadPGInputFile();
    bool ImportRawFile();
    void publishCounts(int sites, int depths, int columns);
    void refuse(const std::string& text, bool beep = true);
    CalState& st_;
    MainView& main_;
    // The active project as chosen or created; empty until one is.
    std::string project_;
    bool formatDefined_ = false;
    RawProfileFormat pending_;
};

} // namespace doreridoz
