// SPDX-License-Identifier: GPL-3.0-or-later
// The help window every program shares: one window per program, a help request loads its
// document into it, and its print button hands a copy to the text editor.
#pragma once
#include "forms/window.h"
#include "program.h"

#include <QByteArray>
#include <optional>

class QPushButton;
class QTextBrowser;

namespace common {

class frmHelp : public forms::FormWindow {
    Q_OBJECT
  public:
    frmHelp(ProgramContext& ctx, QWidget& opener);
    void formLoad() override;
    // Shows a document already read; the bytes are kept for printing.
    void showDocument(const QByteArray& rtf);
    const QByteArray& documentBytes() const { return bytes_; }

    void Command1_Click();
    void Command2_Click();

    QTextBrowser* RTB1;
    QPushButton* Command1;
    QPushButton* Command2;

  private:
    ProgramContext& ctx_;
    QByteArray bytes_;
};

// The help document of a number ("14", "11b"): <program folder>/helpdocs/hdoc<NN>.rtf.
rt::Path helpDocPath(const rt::Path& appDir, const std::string& nn);

// The largest help document read. The documents are a few hundred kB of text with their
// pictures; the limit is far beyond any of them and keeps a wrong file from being taken in.
inline constexpr std::size_t MaxHelpDocumentBytes = std::size_t{16} << 20;

// Reads a help document after the existence test; a missing or unreadable one beeps and
// names its full path in a message titled as given, and gives nothing.
std::optional<QByteArray> readHelpDocument(ProgramContext& ctx, const rt::Path& path,
                                           const std::string& title);

// Opens help document NN in the program's help window, which works for the program's main window
// whichever window asked (one help window serves them all). A missing or unreadable document
// beeps and names the full path; the help window is then left as it was.
void ShowHelpDoc(ProgramContext& ctx, const std::string& nn);

} // namespace common
