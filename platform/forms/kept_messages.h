// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs a program's windows ask through. Once the program's end has been asked, no box can
// come up (the event loops return at once), yet a save held up by another program goes on until
// it is done or its wait is over, and only then tells how it went: such a message, a failure
// above all, is kept and shown as the program's last act, once its event loop has returned. A
// question asked then is answered as by Esc, as a box gone with its window is; an input box, a
// file dialog or the colour dialog as cancelled, as the desktop's return at once then.
#pragma once
#include "dialogs.h"

namespace forms {

class KeptAtEnd : public Dialogs {
  public:
    explicit KeptAtEnd(Dialogs& dialogs) : d_(dialogs) {}
    Answer msgBox(const std::string& text, Buttons buttons, const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override;
    void beep() override { d_.beep(); }
    std::optional<rt::Path> openFile(const FileDialogOptions& opts) override;
    std::optional<rt::Path> saveFile(const FileDialogOptions& opts) override;
    QColor colourDialog(const QColor& initial) override;

  private:
    Dialogs& d_;
};

// Shows, through `dialogs`, the messages kept since the program's end was asked, in the order
// they were told, and forgets them; the caller's event loop has returned.
void showKeptMessages(Dialogs& dialogs);

} // namespace forms
