// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_io.h"

#include "common/settings.h"

namespace design {

void ReadTEandFIOinfo(VediState& st) {
    auto info = common::readStartupInfo(st.appDir);
    if (!info) {
        st.dialogs().msgBox("Warning! TE_FIO read error! Standard default settings employed...",
                            forms::Buttons::OK, "TAVO-VEDI");
        info = common::defaultStartupInfo(st.appDir);
    }
    st.textEditor = info->textEditor;
    st.inputPath = info->inputPath;
    st.dpiFactor = info->dpiFactor;
}

bool SaveTEandFIOinfo(VediState& st) {
    rt::SysError e =
        common::writeStartupInfo(st.appDir, {st.textEditor, st.inputPath, st.dpiFactor});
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
