// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/exploration/survey_plots.h"

#include "common/statistics.h"
#include "forms/dialogs.h"

namespace doreridoz {

// Feeds the suite's shared histogram and correlation windows from the columns of the loaded
// survey. Both ask exploration::signalColumns where the signals and scores lie, then hand the
// shared window a callback that copies those columns out of st.SvyData when a plot is drawn. The
// histogram setup fixes its site count and columns when it is built, while the correlation chart
// takes them in formLoad, which must run before its callback has a column to read. The state is
// held by reference and has to outlive both windows.
common::HistFormSetup surveyHistogramSetup(CalState& st) {
    common::HistFormSetup s;
    s.dxTwips = 1000;
    s.dyTwips = 500;
    s.plotCaption = "Plot signal histogram(s)";
    s.scoresItem = true;
    s.helpItem = "mnusubHistHelp";
    s.helpCaption = "Navigating the histogram plotting menu";
    s.helpDoc = "86";
    s.retitle = true;
    const int sites = st.surveyInfo.sites;
    const exploration::SignalColumns cols =
        exploration::signalColumns(st.surveyInfo.type, st.surveyInfo.signalCount);
    s.columns = [&st, sites, cols](bool scores) {
        std::vector<common::HistColumn> out;
        const int first = scores ? cols.z1 : cols.s1;
        const int second = scores ? cols.z2 : cols.s2;
        for (int c : {first, second}) {
            // Column 0 stands for a signal the survey does not have, so a survey with one signal
            // yields a single histogram column.
            if (c == 0)
                continue;
            common::HistColumn h;
            h.values = exploration::surveyColumn(st.SvyData, sites, c);
            h.stats = common::CalcStats(h.values);
            out.push_back(std::move(h));
        }
        return out;
    };
    return s;
}

frmCalSigCorrStruct::frmCalSigCorrStruct(CalState& st, QWidget& opener)
    : common::frmSigCorrStruct(st, {700, 500, true, "85", {}}, opener), st_(st) {
    setup_.points = [this]() -> std::optional<common::CorrelationPoints> {
        // An empty result tells the shared window that there is nothing to draw. The columns are
        // looked up at plot time, as formLoad sets them only after this callback is stored.
        if (cols_.s2 == 0)
            return std::nullopt;
        common::CorrelationPoints p;
        p.x = exploration::surveyColumn(st_.SvyData, SvySiteCount, cols_.s1);
        p.y = exploration::surveyColumn(st_.SvyData, SvySiteCount, cols_.s2);
        const common::MinMax mx = common::VectorMinMax(p.x);
        const common::MinMax my = common::VectorMinMax(p.y);
        p.xmin = mx.min, p.xmax = mx.max, p.ymin = my.min, p.ymax = my.max;
        // Widens each axis by a tenth of its range at both ends: x values from 10 to 30 give an
        // axis from 8 to 32.
        common::AddTenthMargins(p);
        return p;
    };
}

void frmCalSigCorrStruct::formLoad() {
    common::frmSigCorrStruct::formLoad();
    SvySiteCount = st_.surveyInfo.sites;
    cols_ = exploration::signalColumns(st_.surveyInfo.type,
                                       st_.surveyInfo.signalCount);
    if (cols_.s2 == 0)
        st_.dialogs().msgBox("Error!  Only 1 signal column detected!  Plotting routine aborted!",
                             forms::Buttons::OK, "TAVO-Doreridoz");
}

} // namespace doreridoz
