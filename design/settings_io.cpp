// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_io.h"

#include "common/interface_controls.h"
#include "common/settings.h"

namespace design {

// The text editor, input path and printer factor come from a single record, either the file's or
// the defaults, and the printer factor goes through takePrinterFactor rather than being assigned
// here.
void ReadTEandFIOinfo(VediState& st) {
    auto info = common::readStartupInfo(st.appDir);
    if (!info) {
        st.dialogs().msgBox("Warning! TE_FIO read error! Standard default settings employed...",
                            forms::Buttons::OK, "TAVO-VEDI");
        // Replaces the whole record, so file values and defaults never mix, and the lines below
        // always have one to dereference.
        info = common::defaultStartupInfo(st.appDir);
    }
    st.textEditor = info->textEditor;
    st.inputPath = info->inputPath;
    common::takePrinterFactor(st, info->dpiFactor);
}

bool SaveTEandFIOinfo(VediState& st) {
    const common::StartupInfo info{st.textEditor, st.inputPath, st.dpiFactor};
    // Checked before the write, so a value the file cannot hold stops the save with the file
    // untouched.
    if (const auto bad = common::unsavableSetting(info)) {
        st.dialogs().beep();
        st.dialogs().msgBox("Error!  The " + bad->name + " \"" + bad->value +
                                "\" cannot be kept in the settings file: " + bad->reason +
                                ".\nThe settings have not been saved.",
                            forms::Buttons::OK, "TAVO-VEDI");
        return false;
    }
    const rt::SysError e = common::writeStartupInfo(st.appDir, info);
    // The state keeps its values when the write fails; only the false return tells the caller they
    // were not stored.
    if (e != rt::SysError::None) {
        st.dialogs().beep();
        st.dialogs().msgBox(rt::sysErrorText(e), forms::Buttons::OK, "TAVO-VEDI");
        return false;
    }
    st.dialogs().msgBox("Your new TAVO start-up information has been updated and saved.",
                        forms::Buttons::OK, "TAVO-VEDI");
    return true;
}

} // namespace design
