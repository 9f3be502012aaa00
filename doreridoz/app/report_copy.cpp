// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/report_copy.h"

#include "doreridoz/app/regression/regression_hub.h"
#include "forms/dialogs.h"
#include "forms/file_waits.h"
#include "forms/processes.h"
#include "runtime/syserror.h"

namespace doreridoz {

namespace {
// Asks for the name of a report copy, makes the copy, and writes reports and opens them in the
// text editor. Messages go through the dialogs of the state under this one title. Each step
// reports its own failure, so a caller needs only the returned value.
constexpr const char* Title = "TAVO-Doreridoz";
}

std::optional<rt::Path> pickCopyName(CalState& st, const rt::Path& folder,
                                     const std::string& filter, const std::string& proposedName) {
    forms::FileDialogOptions opts;
    opts.filter = filter;
    opts.proposedName = proposedName;
    opts.folder = folder;
    // The name may be that of a file still to be created.
    opts.mustExist = false;
    std::optional<rt::Path> chosen = st.dialogs().saveFile(opts);
    // An empty path is turned into the same result as a cancelled dialog, so callers test one
    // case.
    if (chosen && chosen->empty())
        return std::nullopt;
    return chosen;
}

bool saveCopy(CalState& st, RegressionHub& hub, int row, const rt::Path& from, const rt::Path& to) {
    auto& d = st.dialogs();
    // Three outcomes: no value means no copy and nothing more to say here, None means copied, and
    // any other error is shown below.
    const std::optional<rt::SysError> e =
        to.empty() ? rt::SysError::BadFileName : forms::copyOwnReport(d, from, to, Title);
    if (!e)
        return false;
    if (*e != rt::SysError::None) {
        d.beep();
        d.msgBox(rt::sysErrorText(*e), forms::Buttons::OK, Title);
        return false;
    }
    hub.markSaved(row);
    d.beep();
    d.msgBox(to.string() + " output file saved.", forms::Buttons::OK, Title);
    return true;
}

bool writeReport(CalState& st, const rt::Path& file, const std::string& text,
                 const std::string& what) {
    const forms::Saved saved = forms::saveFile(st.dialogs(), file, text, {Title, {}});
    if (saved)
        return true;
    // A save can end neither written nor failed; that returns false without an error message from
    // here.
    if (saved.failed()) {
        st.dialogs().beep();
        st.dialogs().msgBox("Error!  The " + what + " file could not be written:\n" +
                                file.string() + "\n" + rt::sysErrorText(saved.error()),
                            forms::Buttons::OK, Title);
    }
    return false;
}

void showReport(CalState& st, const rt::Path& file, const std::string& text,
                const std::string& what) {
    // The report the user has in the editor is the user's: changed there, it is written anew
    // over the change only when the user says so.
    if (forms::takeChangedAsItStands(
            st.dialogs(), file,
            "Show it as it stands? (No: it is written anew from this run, and the change is "
            "lost.)",
            Title) ||
        writeReport(st, file, text, what))
        forms::startEditorOnOwnFile(st.platform.processes, st.dialogs(), st.textEditor, file,
                                    Title);
}

} // namespace doreridoz
