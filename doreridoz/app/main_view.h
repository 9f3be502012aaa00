// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows opened from the calibration program's main window may ask of it: to show
// again what the program state records of the loaded files, and to be their opener. They
// change the state and then ask for it to be shown; the main window's labels stay its own.
#pragma once
#include "forms/opener_view.h"

namespace doreridoz {

// How the main window's profile frames stand: the loaded profile's details, or none loaded.
enum class ProfilePanel { Shown, Hidden };

class MainView : public forms::OpenerView {
  public:
    // The survey and profile frames show what the state records of the loaded files.
    virtual void ShowSurveyInfo() = 0;
    virtual void ShowProfileInfo() = 0;
    // The survey frames with the survey just loaded, or emptied and hidden.
    virtual void ShowSurveyPanel(bool loaded) = 0;
    virtual void ShowProfilePanel(ProfilePanel panel) = 0;
    // Whether the profile data in memory are kept in a file, as the state records it.
    virtual void ShowProfileSaveStatus() = 0;
};

} // namespace doreridoz
