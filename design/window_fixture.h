// SPDX-License-Identifier: GPL-3.0-or-later
// For tests: the design program's main window, started as the program starts it, in a
// temporary program folder with recording services.
#pragma once
#include "common/settings.h"
#include "design/frmMain.h"
#include "forms/testing/scripted.h"
#include "testing/tempdir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace design::testing {

// The settings file in folder: the editor "ed ", the folder itself as the raw survey path and
// the second printer resolution.
inline void writeSettings(const std::filesystem::path& folder) {
    EXPECT_EQ(common::writeStartupInfo(folder, {"ed ", folder.string(), 2}), rt::SysError::None);
}

// The main window on st, loaded, and known to the state as its main window.
inline std::unique_ptr<frmMain> startMain(VediState& st) {
    auto main = std::make_unique<frmMain>(st);
    st.mainWindow = main.get();
    main->Form_Load();
    return main;
}

} // namespace design::testing
