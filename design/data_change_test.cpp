// SPDX-License-Identifier: GPL-3.0-or-later
// Windows left open while a step changes the survey under them: each closes, follows the new
// data or refuses, and a window working for another closes with it.
#include "common/settings.h"
#include "common/survey_file.h"
#include "design/frmBasicStats.h"
#include "design/frmIGC.h"
#include "design/frmLegend.h"
#include "design/frmMask.h"
#include "design/frmPCT.h"
#include "design/frmParse.h"
#include "design/frmSRS.h"
#include "design/frmSigDecorr.h"
#include "design/frmSigVal.h"
#include "design/frmSiteMap.h"
#include "design/frmSvyGraph.h"
#include "design/window_fixture.h"
#include "forms/controls.h"
#include "forms/screen_reader.h"
#include "forms/testing/scripted.h"
#include "forms/testing/tabwalk.h"
#include "runtime/numtext.h"
#include "testing/tempdir.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

using namespace design;
using design::testing::startMain;
using design::testing::writeSettings;
using forms::Answer;

namespace {

// n sites on a 10 m grid, 25 to a row, both signals spread evenly and positive.
SurveyData gridSurvey(int n) {
    SurveyData s;
    s.NumSites = n;
    s.NumSignals = 2;
    s.SigLabel[0] = "EMv";
    s.SigLabel[1] = "EMh";
    for (int i = 0; i < n; ++i) {
        s.SiteID.push_back(i + 1);
        s.XCoord.push_back(1000 + 10.0 * (i % 25));
        s.YCoord.push_back(20 + 10.0 * (i / 25));
        s.Sig1.push_back(20 + 100 * std::fmod(0.6180339887 * i, 1.0));
        s.Sig2.push_back(10 + 80 * std::fmod(0.7548776662 * i + 0.3, 1.0));
        s.SiteStatus.push_back(StatusActive);
    }
    return s;
}

int countStatus(const SurveyData& s, int code) {
    return static_cast<int>(std::count(s.SiteStatus.begin(), s.SiteStatus.end(), code));
}

using Positions = std::map<int, std::pair<double, double>>;

// Site ID to X and Y of the design report's target table (the last two numbers of a row).
Positions reportTargets(const std::string& report) {
    Positions out;
    std::istringstream in(report);
    std::string line;
    bool table = false;
    while (std::getline(in, line)) {
        if (line.rfind("  Site ID     Design Level", 0) == 0) {
            table = true;
            continue;
        }
        if (line.rfind("Ordered Listing", 0) == 0)
            break;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string t; words >> t;)
            w.push_back(t);
        if (!table || w.size() < 3)
            continue;
        out[std::stoi(w[0])] = {std::stod(w[w.size() - 2]), std::stod(w[w.size() - 1])};
    }
    return out;
}

// Site ID to X and Y of the coordinate list (" X, Y, ID").
Positions coordinateList(const std::string& text) {
    Positions out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        double x = 0, y = 0;
        int id = 0;
        char c1 = 0, c2 = 0;
        std::istringstream fields(line);
        if (fields >> x >> c1 >> y >> c2 >> id)
            out[id] = {x, y};
    }
    return out;
}

struct Changes : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    VediState st{tp.platform};
    std::unique_ptr<frmMain> main;

    // The program as an import of the survey leaves it.
    void start(SurveyData s) {
        writeSettings(dir.path());
        std::filesystem::create_directories(dir / "data" / "farm");
        st.title = "TAVO-VEDI";
        main = startMain(st);
        st.header = {"farm", "AB12", "test field", "svy.txt", false};
        st.survey = std::move(s);
        main->ComputeSignalStats();
        for (QAction* a : {main->mnuSG, main->mnuStats, main->mnuSigD})
            a->setEnabled(true);
    }
    template <class W> W* find() const { return st.windows.find<W>(); }
    frmSigDecorr* decorrelate() {
        main->mnuSigD_Click();
        auto* d = find<frmSigDecorr>();
        d->Command1_Click();
        return d;
    }
    // Decorrelated and accepted: the design menus are on.
    void toDesign(SurveyData s) {
        start(std::move(s));
        decorrelate();
        main->mnuSigV_Click();
        find<frmSigVal>()->Command2_Click();
        ASSERT_TRUE(main->mnuSRS->isEnabled()) << tp.dialogs.last().text;
    }
    frmSRS* searched() {
        main->mnuSRS_Click();
        frmSRS* w = find<frmSRS>();
        w->Command2_Click();
        EXPECT_FALSE(w->Command4->isHidden()) << tp.dialogs.last().text;
        return w;
    }
    frmSvyGraph* graph() {
        main->mnuSG_Click();
        return find<frmSvyGraph>();
    }
    void swapCoordinates(frmSvyGraph* g) {
        tp.dialogs.answer(Answer::Yes);
        g->mnuPCT_Click();
        frmPCT* t = find<frmPCT>();
        ASSERT_NE(t, nullptr);
        t->Option1->click();
        t->Command2_Click();
    }
    std::string file(const char* name) { return dir.read(std::string("data/farm/") + name); }
};

} // namespace

// The decorrelation turns "Basic Statistics" off so that the signals stay as the scores were made
// from, and ends an open transformation window: left open, it could still log-transform them.
TEST_F(Changes, TheDecorrelationEndsAnOpenTransformationWindow) {
    start(gridSurvey(100));
    main->mnuStats_Click();
    QPointer<frmBasicStats> b = find<frmBasicStats>();
    ASSERT_FALSE(b.isNull());
    decorrelate();
    EXPECT_FALSE(main->mnuStats->isEnabled());
    EXPECT_EQ(find<frmBasicStats>(), nullptr);
    const std::vector<double> decorrelated = st.survey.Sig1;
    if (b && !b->isUnloaded()) {
        b->Check1->click();
        b->Command1_Click();
    }
    EXPECT_EQ(st.survey.Sig1, decorrelated);
    EXPECT_EQ(st.LogTrans, 0);
}

// Saving an SRS design turns "Manual Sample Site Selection" off and ends an open selection window:
// left open, it could still unselect sites of the saved design, and design 1 would hold fewer
// sites in memory than its files list.
TEST_F(Changes, ASavedDesignEndsAnOpenManualSelection) {
    toDesign(gridSurvey(200));
    main->mnuMask_Click();
    QPointer<frmMask> m = find<frmMask>();
    ASSERT_FALSE(m.isNull());
    frmSRS* w = searched();
    w->Command4_Click();
    EXPECT_FALSE(main->mnuMask->isEnabled());
    EXPECT_EQ(find<frmMask>(), nullptr);
    if (m && !m->isUnloaded()) {
        // Every design site typed and unselected.
        for (int i = 0; i < st.survey.NumSites; ++i)
            if (st.survey.SiteStatus[i] == 1) {
                m->Text1->setText(QString::number(st.survey.SiteID[i]));
                m->Command2_Click();
            }
    }
    EXPECT_EQ(countStatus(st.survey, 1), 12);
    EXPECT_EQ(coordinateList(file("AB12gps1.txt")).size(), 12u);
}

// A coordinate translation ends a search made before it: kept, its design would be saved with
// the search's copies of the coordinates in the report while the coordinate list gives the
// new ones (site 3 at 1000, 20 in one file and at 20, 1000 in the other).
TEST_F(Changes, ATranslationEndsTheSearchMadeOnTheOldCoordinates) {
    toDesign(gridSurvey(200));
    frmSvyGraph* g = graph();
    searched();
    ASSERT_GT(countStatus(st.survey, StatusTarget), 0);
    swapCoordinates(g);
    EXPECT_EQ(find<frmSRS>(), nullptr);
    EXPECT_EQ(countStatus(st.survey, StatusTarget), 0) << "the candidates are released";
    EXPECT_EQ(st.NumDesigns, 0);

    // A search on the new coordinates saves them in every file.
    searched()->Command4_Click();
    const Positions report = reportTargets(file("AB12rsd1.txt"));
    EXPECT_EQ(report.size(), 12u);
    EXPECT_EQ(report, coordinateList(file("AB12gps1.txt")));
    for (const auto& [id, xy] : report)
        EXPECT_EQ(xy, std::make_pair(st.survey.XCoord[id - 1], st.survey.YCoord[id - 1])) << id;
    EXPECT_EQ(st.survey.XCoord[2], 20);
    EXPECT_EQ(st.survey.YCoord[2], 1020);
}

// The sample site map draws the sites as they stand after a translation, not the coordinates it
// copied when it opened.
TEST_F(Changes, TheSiteMapDrawsTheTranslatedSites) {
    toDesign(gridSurvey(200));
    frmSvyGraph* g = graph();
    searched()->Command4_Click();
    main->mnuSHowMap_Click();
    auto* map = find<frmSiteMap>();
    ASSERT_NE(map, nullptr);
    map->showDesign(1);
    const common::MapBox before = map->SiteMapBox;
    swapCoordinates(g);
    ASSERT_EQ(find<frmSiteMap>(), map);
    EXPECT_EQ(map->lblSMT->text(), "TAVO SRS Sample Design #1");
    EXPECT_DOUBLE_EQ(map->SiteMapBox.xmin, before.ymin);
    EXPECT_DOUBLE_EQ(map->SiteMapBox.xmax, before.ymax);
    EXPECT_DOUBLE_EQ(map->SiteMapBox.ymin, before.xmin);
    EXPECT_FALSE(map->mnusubRS[1]->isEnabled()) << "the designs offered stay as at opening";
}

// After a log transformation the graphics window takes the transformed signals' ranges: with the
// raw ranges kept, it would draw and print the logs against the raw axis labels.
TEST_F(Changes, TheGraphicsWindowTakesTheTransformedSignals) {
    start(gridSurvey(100));
    frmSvyGraph* g = graph();
    g->mnuSs1x_Click();
    ASSERT_NE(g->txtTitle->text(), "Please use the Menu Bar to Select a Graph");
    const double rawMax = g->S1Range.max;
    main->mnuStats_Click();
    auto* b = find<frmBasicStats>();
    b->Check1->click();
    b->Command1_Click();
    ASSERT_EQ(find<frmSvyGraph>(), g);
    EXPECT_DOUBLE_EQ(g->S1Range.max, std::log(rawMax));
    EXPECT_EQ(g->txtTitle->text(), "Please use the Menu Bar to Select a Graph");
    EXPECT_EQ(g->txtMaxY->text(), "");
    EXPECT_TRUE(g->Frame2->isHidden());
    // The decorrelation brings its plots in.
    EXPECT_FALSE(g->mnuSz1z2->isEnabled());
    decorrelate();
    EXPECT_TRUE(g->mnuSz1z2->isEnabled());
    EXPECT_TRUE(g->mnuHz1->isEnabled());
}

// A new decorrelation ends an open validation window, and accepting the data ends an open
// decorrelation window: left open, the first would offer the choices of the old outlier count and
// the second could reclassify every site.
TEST_F(Changes, ValidationAndDecorrelationEndEachOther) {
    start(gridSurvey(100));
    decorrelate()->Command2_Click();
    main->mnuSigV_Click();
    ASSERT_NE(find<frmSigVal>(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmSigDecorr* d = decorrelate();
    EXPECT_EQ(find<frmSigVal>(), nullptr);
    ASSERT_EQ(find<frmSigDecorr>(), d);
    main->mnuSigV_Click();
    find<frmSigVal>()->Command2_Click();
    EXPECT_FALSE(main->mnuSigD->isEnabled());
    EXPECT_EQ(find<frmSigDecorr>(), nullptr);
}

// The parsing window closes with the design window: outliving it, its buttons would set the
// stratification of, and untick a box on, a deleted window after "Finished".
TEST_F(Changes, TheParsingWindowClosesWithTheDesignWindow) {
    toDesign(gridSurvey(400));
    main->mnuSRS_Click();
    frmSRS* w = find<frmSRS>();
    w->Check3->click();
    QPointer<frmParse> parse = find<frmParse>();
    ASSERT_FALSE(parse.isNull());
    w->Command3_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(parse.isNull() || parse->isUnloaded());
    if (parse) {
        parse->Command1->click();
        parse->Command2->click();
    }
}

// Every window that calls back into the window that opened it closes with that window, at
// once, before either is deleted.
TEST_F(Changes, WindowsWorkingForAnotherCloseWithIt) {
    struct Case {
        const char* name;
        std::function<forms::FormWindow*()> opener;
        std::function<forms::FormWindow*(forms::FormWindow*)> child;
    };
    const Case cases[] = {
        {"parsing",
         [this] {
             main->mnuSRS_Click();
             return find<frmSRS>();
         },
         [this](forms::FormWindow* o) {
             static_cast<frmSRS*>(o)->Check3->click();
             return find<frmParse>();
         }},
        {"translation", [this] { return graph(); },
         [this](forms::FormWindow* o) {
             tp.dialogs.answer(Answer::Yes);
             static_cast<frmSvyGraph*>(o)->mnuPCT_Click();
             return find<frmPCT>();
         }},
        {"options", [this] { return graph(); },
         [this](forms::FormWindow* o) {
             static_cast<frmSvyGraph*>(o)->mnuIGC_Click();
             return find<frmIGC>();
         }},
        {"legend", [this] { return graph(); },
         [this](forms::FormWindow* o) {
             auto* g = static_cast<frmSvyGraph*>(o);
             g->mnuVs1_Click();
             g->Command8_Click();
             return find<frmLegend>();
         }},
    };
    toDesign(gridSurvey(400));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::FormWindow* opener = c.opener();
        ASSERT_NE(opener, nullptr);
        QPointer<forms::FormWindow> child = c.child(opener);
        ASSERT_FALSE(child.isNull());
        opener->close();
        EXPECT_TRUE(child.isNull() || child->isUnloaded());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A site selected by hand while a design waits for "Save Current Design" ends that design: kept,
// the save would make the site one of the design (code 6 to 1), and the user's design would lose
// it without a word.
TEST_F(Changes, ASelectionEndsTheDesignWaitingToBeSaved) {
    toDesign(gridSurvey(200));
    main->mnuMask_Click();
    frmMask* m = find<frmMask>();
    main->mnuSRS_Click();
    frmSRS* w = find<frmSRS>();
    auto select = [&](int site, QPushButton* how) {
        m->Text1->setText(QString::number(st.survey.SiteID[site]));
        how->click();
    };
    // Without a waiting design, the window counts the sites left available.
    const int available = determineAvSites(st.survey);
    int first = 0;
    while (st.survey.SiteStatus[first] != StatusActive)
        ++first;
    select(first, m->Command1);
    EXPECT_EQ(w->LblMS->text(), "Total Survey size =  200  Active (available) Survey size = " +
                                    QString::fromStdString(rt::displayNumber(available - 1)));

    w->Command2_Click();
    ASSERT_FALSE(w->Command4->isHidden()) << tp.dialogs.last().text;
    const int site = w->CandidateSites.c[0][0].index;
    ASSERT_EQ(st.survey.SiteStatus[site], StatusTarget);
    select(site, m->Command1);
    EXPECT_EQ(st.survey.SiteStatus[site], StatusUserDesign);
    EXPECT_EQ(tp.dialogs.last().text,
              "Note: Survey site statuses were changed while the current SRS design waited to be "
              "saved.\nThe design has been discarded; please generate a new design.");
    EXPECT_TRUE(w->Command4->isHidden());
    EXPECT_FALSE(w->Command2->isHidden());
    EXPECT_EQ(countStatus(st.survey, StatusTarget), 0);
    if (!w->Command4->isHidden())
        w->Command4_Click();
    EXPECT_EQ(st.survey.SiteStatus[site], StatusUserDesign);
    EXPECT_EQ(st.NumDesigns, 0);

    // Unselecting a candidate ends the design just the same.
    w->Command2_Click();
    const int other = w->CandidateSites.c[0][0].index;
    select(other, m->Command2);
    EXPECT_TRUE(w->Command4->isHidden());

    // A design searched now leaves the user's sites alone.
    w->Command2_Click();
    w->Command4_Click();
    EXPECT_EQ(st.NumDesigns, 1);
    EXPECT_EQ(countStatus(st.survey, 1), 12);
    EXPECT_EQ(st.survey.SiteStatus[site], StatusUserDesign);
    EXPECT_EQ(st.survey.SiteStatus[first], StatusUserDesign);
}

// The survey file written at File > Exit holds the saved designs only: a search waiting for its
// save keeps its candidates out of it (written, they would carry the temporary code 9), and a
// design saved while the export window is open closes that window, whose file would end the
// program without that design.
TEST_F(Changes, TheSurveyFileAtExitHoldsTheSavedDesignsOnly) {
    toDesign(gridSurvey(200));
    frmSRS* w = searched();
    w->Command4_Click();
    w->Command2_Click();
    ASSERT_EQ(countStatus(st.survey, StatusTarget), 30);
    auto exportNow = [&] {
        main->mnuExit_Click();
        frmOutFD* out = find<frmOutFD>();
        EXPECT_NE(out, nullptr);
        if (out) {
            out->Timer1_Timer();
            out->Timer1_Timer();
        }
        return out;
    };
    auto statuses = [&] {
        const common::SvyReadResult r = common::readSvyText(file("AB12data.svy"));
        EXPECT_TRUE(r.ok) << r.message;
        std::map<int, int> count;
        for (const std::vector<double>& rec : r.file.records)
            ++count[static_cast<int>(rec[1])];
        return count;
    };
    QPointer<frmOutFD> out = exportNow();
    std::map<int, int> codes = statuses();
    EXPECT_EQ(codes.count(StatusTarget), 0u);
    EXPECT_EQ(codes[1], 12);
    EXPECT_EQ(codes[StatusActive], countStatus(st.survey, StatusActive) + 30);

    // The waiting design saved beside the open export window: its file is out of date.
    w->Command4_Click();
    ASSERT_EQ(st.NumDesigns, 2);
    EXPECT_TRUE(out.isNull() || out->isUnloaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    exportNow();
    codes = statuses();
    EXPECT_EQ(codes[1], 12);
    EXPECT_EQ(codes[2], 12);
    EXPECT_EQ(codes.count(StatusTarget), 0u);
}

// The decorrelation's counts appear while the focus stays where the user pressed: they were
// shown and never heard, and Tab passed them by. Each is told and reached, heard with its
// caption.
TEST_F(Changes, TheDecorrelationCountsAreHeardAndReachedByTab) {
    start(gridSurvey(100));
    frmSigDecorr* d = decorrelate();
    d->show();
    const QString masked = "Number of sites above masking STD level: " + d->Label3->text();
    const QString outliers = "Number of site above outlier STD level: " + d->Label4->text();
    const QString deleted = "Number of previously deleted outlier sites: " + d->Label5->text();
    EXPECT_EQ(forms::lastAnnouncement(d), "Results: " + masked + ", " + outliers + ", " + deleted);
    const std::vector<std::string> stops = forms::testing::tabWalk(d);
    for (auto [label, name] :
         {std::pair{d->Label3, masked}, {d->Label4, outliers}, {d->Label5, deleted}}) {
        EXPECT_EQ(label->accessibleName(), name);
        EXPECT_NE(std::find(stops.begin(), stops.end(), label->objectName().toStdString()),
                  stops.end())
            << label->objectName().toStdString();
    }
}
