// SPDX-License-Identifier: GPL-3.0-or-later
// The "TAVO Interface Controls" entries of the main windows: the text editor and the printer
// factor for the current run. The settings file stays the design program's to write.
#pragma once
#include "common/program.h"

#include <optional>
#include <string>

namespace common {

// The wording that differs between the programs.
struct InterfaceTexts {
    std::string title;            // message-box title: the program's name
    std::string dpiEnding = "."; // after "... redefined to be 600 DPI"
};

enum class EditorChange { Kept, Default, Chosen };

// The one rule for the editor dialog's answer: Cancel keeps the editor in use; a choice that
// names no program the system can run (an empty name, a file that is gone or cannot run) goes
// back to the platform's default opener.
EditorChange editorChange(const std::optional<rt::Path>& chosen);

// Asks first, then lets the user pick the editor program, and says what it became.
void resetTextEditor(ProgramContext& ctx, const InterfaceTexts& texts);

// dpi 300, 600 or 1200: factor 1, 2 or 4, confirmed in a message.
void setPrinterDPI(ProgramContext& ctx, int dpi, const InterfaceTexts& texts);

// Takes the printer factor read from the settings file at start-up for the run. One at which
// no page holds a print (dpiFactorFits) is refused: the user is told in one message, under the
// program's title, and the default factor is taken.
void takePrinterFactor(ProgramContext& ctx, double fromFile);

} // namespace common
