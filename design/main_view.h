// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows opened from the design program's main window may ask of it: to show again
// what the program state records of the project, the survey and the steps taken on it, to open
// or close its menu entries, and to be their opener. They change the state and then ask for it
// to be shown; the main window's frames and menus stay its own.
#pragma once
#include "forms/opener_view.h"

#include <initializer_list>

namespace design {

// The main window's menu entries that the steps open and close.
enum class Entry {
    Project,       // Set / Create Project and Field ID
    Import,        // Import Survey Data File
    ViewOutput,    // View / Print Output Files
    Graphics,      // Open Graphics Window
    Statistics,    // Basic Statistics
    Decorrelation, // Signal Decorrelation
    Validation,    // Signal Validation
    Design,        // Calculate SRS Sample Design
    ManualDesign,  // Manual Sample Site Selection
    SiteMap,       // Display Sample Site Map
};

class MainView : public forms::OpenerView {
  public:
    // The project frame, shown with the project and field the state records.
    virtual void ShowProjectInfo() = 0;
    // The survey rows of the project frame: the import file, type, signals and transformation,
    // shown once a survey was imported.
    virtual void ShowSurveyInfo() = 0;
    // The signal statistics, computed again into the state from the survey's signals, and shown.
    virtual void ComputeSignalStats() = 0;
    // The decorrelation frame as the state records it, shown once the signals were decorrelated.
    virtual void ShowDecorrelationInfo() = 0;
    // The edge buffering and transition analysis frame, shown once the signal data were accepted.
    virtual void ShowValidationInfo() = 0;
    // The sample design frame: each design saved and the manual design, once there is one.
    virtual void ShowDesignInfo() = 0;
    virtual void EnableEntries(std::initializer_list<Entry> entries, bool enabled) = 0;
    // Tells a screen reader what an import or a validation has just shown here: the window that
    // did it closes on this one, whose figures take no focus, so they would go unheard.
    virtual void AnnounceSurvey() = 0;
    virtual void AnnounceDecorrelation() = 0;
    virtual void AnnounceValidation() = 0;
};

} // namespace design
