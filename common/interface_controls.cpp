// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface_controls.h"

#include "common/settings.h"
#include "forms/dialogs.h"
#include "runtime/numtext.h"

namespace common {

// Sets the text editor and the printer factor in the ProgramContext and reports the outcome in
// message boxes. resetTextEditor hands the file dialog's answer to editorChange, which only
// classifies it, and then acts on the result by writing ctx.textEditor or leaving it alone.
// setPrinterDPI and takePrinterFactor both write ctx.dpiFactor, in which 1 stands for 300 DPI; the
// second first puts the value through dpiFactorFits.
EditorChange editorChange(const std::optional<rt::Path>& chosen) {
    if (!chosen)
        return EditorChange::Kept;
    if (chosen->empty() || !forms::isProgramFile(*chosen))
        return EditorChange::Default;
    return EditorChange::Chosen;
}

void resetTextEditor(ProgramContext& ctx, const InterfaceTexts& texts) {
    forms::Dialogs& d = ctx.dialogs();
    if (d.msgBox("Note: you should use the VEDI program if you wish to perminantly\n"
                 "change the default text editor used by all TAVO programs.\n"
                 "\n"
                 "However, you can temporarily reset the text editor now (for this session "
                 "only).\n"
                 "\n"
                 "Would you like to temporarily reset the current, default text editor?",
                 forms::Buttons::YesNo, texts.title) != forms::Answer::Yes)
        return;
    const std::optional<rt::Path> chosen = d.openFile(editorProgramDialog());
    switch (editorChange(chosen)) {
    case EditorChange::Kept:
        return;
    case EditorChange::Default:
        ctx.textEditor = DefaultTextEditor;
        d.msgBox("Note: the text editor has been reset to the default program " + ctx.textEditor,
                 forms::Buttons::OK, texts.title);
        return;
    case EditorChange::Chosen:
        // Chosen is returned only when the optional holds a path, so the dereference is valid. The
        // trailing blank is part of the stored value.
        ctx.textEditor = chosen->string() + " ";
        d.msgBox("Note: the new selected text editor is " + ctx.textEditor, forms::Buttons::OK,
                 texts.title);
        return;
    }
}

void setPrinterDPI(ProgramContext& ctx, int dpi, const InterfaceTexts& texts) {
    // The divisor is a double, so 450 would give 1.5; an integer division would cut it to 1.
    ctx.dpiFactor = dpi / 300.0;
    ctx.dialogs().msgBox("The printer resolution has been temporarily redefined to be " +
                             std::to_string(dpi) + " DPI" + texts.dpiEnding,
                         forms::Buttons::OK, texts.title);
}

void takePrinterFactor(ProgramContext& ctx, double fromFile) {
    if (dpiFactorFits(fromFile)) {
        ctx.dpiFactor = fromFile;
        return;
    }
    ctx.dpiFactor = DefaultDPIFactor;
    // The inverse of the division in setPrinterDPI: factor 2 is shown as 600. The message gives
    // the refused code as a factor and the limits as DPI.
    const auto dpi = [](double factor) { return rt::shortNumber(300 * factor); };
    ctx.dialogs().msgBox("Warning!  The printer DPI code " + rt::shortNumber(fromFile) + " in " +
                             SettingsFileName +
                             " would not fit the charts on a printed page (the codes of " +
                             dpi(MinDPIFactor) + " to " + dpi(MaxDPIFactor) +
                             " DPI do).  The default code " + rt::shortNumber(DefaultDPIFactor) +
                             " (" + dpi(DefaultDPIFactor) + " DPI) is used instead.",
                         forms::Buttons::OK, ctx.title);
}

} // namespace common
