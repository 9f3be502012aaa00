// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration program with a project folder, its profile import window open, and the
// format sheets reached through it.
#pragma once
#include "doreridoz/app/profiles/frmGenInput.h"
#include "doreridoz/app/profiles/frmProCompFile.h"
#include "doreridoz/app/profiles/frmVUZEInput.h"
#include "forms/controls.h"
#include "doreridoz/app/testfixture.h"

#include <QListWidget>

namespace doreridoz::testing {

struct ProfileImport : Program {
    frmProCompFile* w = nullptr;

    void SetUp() override {
        dir.write("data/Farm1/notes.txt", "notes");
        start();
    }
    void open() {
        main->mnuIProfile_Click();
        w = st.windows.find<frmProCompFile>();
        ASSERT_NE(w, nullptr);
    }
    void chooseProject(const QString& name = "Farm1") {
        const auto found = w->List1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        w->List1->setCurrentItem(found[0]);
    }
    frmVUZEInput* vuzeSheet() {
        w->Option2->select();
        w->ComVUZE_Click();
        return st.windows.find<frmVUZEInput>();
    }
    frmGenInput* genericSheet() {
        w->Option2->select();
        w->ComGeneric_Click();
        return st.windows.find<frmGenInput>();
    }
    // A Generic layout of `sites` sites, `depths` depths and `cols` columns named V3, V4...
    static void fillGeneric(frmGenInput* g, int sites, int depths, int cols) {
        g->Text1->setText(QString::number(sites));
        g->Combo1->setListIndex(depths - 1);
        g->Combo2->setListIndex(cols - 3);
        g->Text2->setText("cm");
        for (int c = 3; c <= cols; ++c)
            g->Text3[2 * (c - 3)]->setText(QString("V%1").arg(c));
    }
    // Names the file and presses OK, with the message list cleared first.
    void importPath(const rt::Path& p) {
        w->Text2->setText(QString::fromStdString(p.string()));
        tp.dialogs.clear();
        w->Command6_Click();
    }
    bool windowOpen() const { return st.windows.find<frmProCompFile>() != nullptr; }
};

} // namespace doreridoz::testing
