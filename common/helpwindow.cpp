// SPDX-License-Identifier: GPL-3.0-or-later
#include "helpwindow.h"

#include "forms/processes.h"
#include "forms/rtfreader.h"
#include "runtime/files.h"

#include <QPushButton>
#include <QTextBrowser>

namespace common {

// Shows RTF help documents in a text browser and prints them by handing a copy to the external
// editor. ShowHelpDoc reads the document first, then finds or creates the window and passes the
// bytes to showDocument. bytes_ holds the source of what is on screen, and the print button writes
// that, not the browser's rendering.
frmHelp::frmHelp(ProgramContext& ctx, QWidget& opener) : forms::FormWindow(opener), ctx_(ctx) {
    setObjectName("frmHelp");
    setWindowTitle(ctx.helpCaption);
    RTB1 = place(new QTextBrowser, "RTB1", 120, 120, 10230, 3840);
    RTB1->setAccessibleName("Help document");
    // A clicked link must not load another page into the browser, or the text shown would no
    // longer match bytes_.
    RTB1->setOpenLinks(false);
    const HelpWindowText& text = ctx.helpText;
    if (!text.emptyText.isEmpty()) {
        RTB1->setPlainText(text.emptyText);
        // The placeholder text is wrapped as a small RTF document, so the print button has
        // something valid to write before a document is loaded.
        bytes_ = "{\\rtf1 " + text.emptyText.toUtf8() + "\\par}";
    }
    Command1 = place(new QPushButton("Print this Help File"), "Command1", 2400, 4080, 2400, 450);
    Command1->setToolTip(text.printTip);
    Command2 = place(new QPushButton(text.closeCaption), "Command2", 5670, 4080, 2400, 450);
    Command2->setToolTip(text.closeTip);
    connect(Command1, &QPushButton::clicked, this, &frmHelp::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmHelp::Command2_Click);
    setClientSizeTwips(10470, 4680);
}

void frmHelp::formLoad() {
    copyBackColour(ctx_.mainWindow);
    if (ctx_.mainWindow)
        placeFrom(ctx_.mainWindow, 300, 300);
}

void frmHelp::showDocument(const QByteArray& rtf) {
    bytes_ = rtf;
    QTextDocument* doc = RTB1->document();
    doc->clear();
    forms::loadRtf(*doc, rtf);
}

// The copy in the program folder is replaced at each print. If it cannot be written, the error is
// shown and the editor is not started, as it could open an older copy.
void frmHelp::Command1_Click() {
    rt::Path copy = rt::joinPath(ctx_.appDir, ctx_.helpText.copyName);
    rt::SysError e = rt::replaceFile(copy, std::string_view(bytes_.constData(), bytes_.size()));
    if (e != rt::SysError::None) {
        ctx_.dialogs().msgBox(rt::sysErrorText(e));
        return;
    }
    forms::startEditorOnOwnFile(ctx_.platform.processes, ctx_.dialogs(), ctx_.textEditor, copy);
}

void frmHelp::Command2_Click() {
    close();
}

// For "11b" this gives helpdocs/hdoc11b.rtf below the program folder.
rt::Path helpDocPath(const rt::Path& appDir, const std::string& nn) {
    return rt::joinPath(appDir, "\\helpdocs\\hdoc" + nn + ".rtf");
}

std::optional<QByteArray> readHelpDocument(ProgramContext& ctx, const rt::Path& path,
                                           const std::string& title) {
    // An absent file, a failed read and a file above the size limit all end as an empty optional
    // and share the one warning.
    auto bytes = rt::fileExists(path) ? rt::readFile(path, MaxHelpDocumentBytes) : std::nullopt;
    if (!bytes) {
        ctx.dialogs().beep();
        ctx.dialogs().msgBox(
            "Warning!  File resource error.  TAVO can not find the following file:\n" +
                path.string(),
            forms::Buttons::OK, title);
        return std::nullopt;
    }
    // This constructor copies the data, so the result outlives the buffer it was read into.
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

void ShowHelpDoc(ProgramContext& ctx, const std::string& nn) {
    auto doc = readHelpDocument(ctx, helpDocPath(ctx.appDir, nn), ctx.title);
    if (!doc)
        return;
    forms::FormWindow* main = ctx.mainWindow;
    if (!main) // nothing of a program asks for help before its main window stands
        return;
    // The factory runs when no help window is open yet; otherwise the open one is reused and its
    // document replaced.
    if (frmHelp* w = ctx.windows.show<frmHelp>([&] { return new frmHelp(ctx, *main); }))
        w->showDocument(*doc);
}

} // namespace common
