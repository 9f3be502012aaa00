// SPDX-License-Identifier: GPL-3.0-or-later
// One window for two jobs, named by the main window when it opens it: importing a survey
// data file of a project, or showing a project's output file in the text editor.
#pragma once
#include "forms/window.h"
#include "doreridoz/app/state.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace forms {
class FolderList;
class TextBox;
} // namespace forms

namespace doreridoz {

class MainView;

class frmSvyFile : public forms::FormWindow {
    Q_OBJECT
public:
    enum class Job { ImportSurvey, ViewOutput };
    frmSvyFile(CalState& state, MainView& main, Job job);
    void formLoad() override;
    Job job() const { return job_; }
    bool importing() const { return job_ == Job::ImportSurvey; }

    void List1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void CHelp_Click();

    enum Status { Loaded = 0, TypeRefused = 1, NotLoaded = 2 };
    // Reads the file named in Text1. Only a complete, valid file replaces the survey and the
    // main window's survey labels; on any refusal the survey loaded before stays as it was.
    Status LoadSurveyFile();
    // Clears the main window's record of a loaded survey.
    void ResetSurveyInfo();

    QGroupBox* Frame1;
    forms::FolderList* Dir1;
    QListWidget* List1;
    QLabel *Label1, *Label2, *Label3, *Label4, *LblAP;
    forms::TextBox* Text1;
    QPushButton *Command1, *Command2, *Command3, *CHelp;

private:
    CalState& st_;
    MainView& main_;
    const Job job_;
    // The active project as chosen from the list; empty until one is chosen.
    std::string project_;
    bool fileExists_ = false;
};

} // namespace doreridoz
