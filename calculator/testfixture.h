// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator started in a temporary program folder with recording services, its input
// panel open.
#pragma once
#include "calculator/frmEccupmth.h"
#include "common/settings.h"
#include "forms/testing/scripted.h"
#include "testing/tempdir.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace calculator::testing {

struct Program : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    CalcState st{tp.platform};
    std::unique_ptr<frmEccupmth> main;

    // Starts the program; the settings file names the editor "ed".
    void start(bool withSettings = true) {
        if (withSettings) {
            ASSERT_EQ(common::writeStartupInfo(dir.path(), {"ed ", dir.path().string(), 1}),
                      rt::SysError::None);
        }
        st.title = "Norvik";
        st.helpCaption = "Norvik:  OnLine Help Documentation";
        main = std::make_unique<frmEccupmth>(st);
        st.mainWindow = main.get();
        main->Form_Load();
        main->mnuInteractive_Field_Click();
    }
    ~Program() override { st.windows.closeAll(); }

    // The texts of the messages shown since the last clear.
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : tp.dialogs.messages())
            out.push_back(m.text);
        return out;
    }

    // The worked example of the model: SP 40, bulk density 1.462, at field capacity,
    // ECa 2 dS/m read at 25 deg C, site 7 at depth 0.5.
    void workedExample() {
        main->txtID->setText("7");
        main->txtDpth->setText("0.5");
        main->txtECa->setText("2");
        main->chkTemp->setChecked(false);
        main->optSP->select();
        main->txtSP->setText("40");
        main->chkBD->setChecked(false);
        main->txtBD->setText("1.462");
        main->optWCFC->select();
        main->txtWCFC->setText("100");
    }

    std::string out(const QLineEdit* box) const { return box->text().toStdString(); }
};

} // namespace calculator::testing
