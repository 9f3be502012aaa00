// SPDX-License-Identifier: GPL-3.0-or-later
// The report viewer: shows one temporary text report in the text editor and saves a copy of
// it under a name the user picks. The window that opens it names the report, and the viewer
// shows and saves that one for as long as it is open, whatever other windows ask for later.
#pragma once
#include "forms/window.h"
#include "runtime/files.h"
#include "doreridoz/app/regression_reports.h"
#include "doreridoz/app/state.h"

#include <QString>

class QGroupBox;
class QPushButton;

namespace forms {
class OptionButton;
}

namespace doreridoz {

class MainView;

class frmMLRShow : public forms::FormWindow {
    Q_OBJECT
  public:
    using Kind = ReportKind;
    // The regression kinds need the hub whose reports they are.
    frmMLRShow(CalState& state, MainView& main, Kind kind, QWidget& opener,
               RegressionReports* hub = nullptr);
    void formLoad() override;
    Kind kind() const { return kind_; }

    // Shows the viewer of this kind: one already open on it comes forward as it is, one open
    // on another report closes first.
    static frmMLRShow* showKind(CalState& state, MainView& main, Kind kind);

    void Option1_Click();
    void Option2_Click();
    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    void Command5_Click();
    void CHelp_Click();

    // The name chosen with Specify Output File Name; empty until one is chosen.
    const rt::Path& outFileName() const { return OutFileName; }

    QGroupBox* Frame1;
    forms::OptionButton *Option1, *Option2;
    QPushButton *Command1, *Command2, *Command4, *Command5, *CHelp;

  private:
    bool profileKind() const { return kind_ == Kind::ProfileStats || kind_ == Kind::Correlation; }
    rt::Path projectFolder() const;
    rt::Path reportFile(Kind k) const;
    // The file handling warning, with the system's reason on a line of its own when there is one.
    void warnFileHandling(rt::SysError cause = rt::SysError::None);
    bool reportExists(const rt::Path& p);

    CalState& st_;
    MainView& main_;
    const Kind kind_;
    RegressionReports* hub_;
    rt::Path OutFileName;
    // Set when this opening's report could not be written: whatever file is left from an
    // earlier opening belongs to another estimation and is neither shown nor copied.
    bool reportFailed_ = false;
};

} // namespace doreridoz
