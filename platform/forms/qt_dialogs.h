// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialogs, on the desktop.
#pragma once
#include "dialogs.h"

namespace forms {

// Shows each message, prompt, file or colour request as a modal Qt dialog and returns the answer
// as a plain value; cancelling gives an empty string, no path or the initial colour.
class QtDialogs : public Dialogs {
  public:
    Answer msgBox(const std::string& text, Buttons buttons, const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override;
    void beep() override;
    std::optional<rt::Path> openFile(const FileDialogOptions& opts) override;
    std::optional<rt::Path> saveFile(const FileDialogOptions& opts) override;
    QColor colourDialog(const QColor& initial) override;
};

} // namespace forms
