// SPDX-License-Identifier: GPL-3.0-or-later
// The map program with a small table put straight into its state, as an import leaves it.
#pragma once
#include "forms/testing/screenshot.h"
#include "mapper/testfixture.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

namespace mapper::testing {

struct Columns : Program {
    // Rows of X, Y and the data columns; site IDs count from 1, every row on line 1.
    void table(const std::vector<std::vector<double>>& rows, const std::vector<std::string>& labels,
               const std::string& typeLetter = "T") {
        MapData& d = st.data;
        d.RowCount = static_cast<int>(rows.size());
        d.ColCount = static_cast<int>(labels.size());
        d.ColLabel = labels;
        d.DataMat.reset(d.RowCount, d.ColCount + 2);
        d.RowSiteID.clear();
        d.LineNum.assign(rows.size(), 1);
        for (int r = 0; r < d.RowCount; ++r) {
            d.RowSiteID.push_back(r + 1);
            for (int c = 0; c < d.ColCount + 2; ++c)
                d.DataMat(r, c) = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        }
        st.TypeLetter = typeLetter;
        st.imported.project = "proj";
        main->Label25->setText(QString::number(d.ColCount));
        main->showColumnLabels();
        main->Frame1->setVisible(true);
        main->Frame2->setVisible(true);
        for (QAction* a : {main->mnuColumnManip->menuAction(), main->mnuOutput,
                           main->mnuCreateColumn, main->mnuSmoothEM})
            a->setEnabled(true);
    }

    void shot(QWidget* w, const std::string& name) {
        forms::testing::saveScreenshot(w, "lorvane_" + name, dir.path());
    }
};

} // namespace mapper::testing
