// SPDX-License-Identifier: GPL-3.0-or-later
#include "every_window.h"

#include "forms/testing/scripted.h"
#include "window_classes.h"

#include <memory>

namespace every_window {

namespace {

QWidget* visitedOpener = nullptr;

// Hands each window to the visitor while it stands, with the window it was built to work for,
// then deletes it unless later windows need it as their opener.
struct Walk {
    // A reference, not a copy, so the caller's function object must live until the walk returns. A
    // lambda passed straight to a walk does: the temporary Visit made from it lasts to the end of
    // the full expression.
    const Visit& visit;
    // Takes ownership of w before the visit, so the window is deleted on return and also when the
    // visit throws. The result is null in every case, and the pointer passed in must not be used
    // afterwards.
    template <class W> W* check(W* w, QWidget& opener) {
        std::unique_ptr<W> owned(w);
        checkKept(w, &opener);
        return nullptr;
    }
    // Leaves ownership with the caller. The opener is a pointer here, where check takes a
    // reference, because a program's first window passes null.
    void checkKept(QWidget* w, QWidget* opener) {
        visitedOpener = opener;
        visit(w);
        visitedOpener = nullptr;
    }
};

// An opener not visited itself has its native window, as one shown before it opens others has.
void standing(QWidget& opener) {
    // Called for its side effect: Qt creates the native window if there is none yet.
    // openers_test.cpp compares a window's transient parent with its opener's windowHandle(),
    // which stays null until then.
    opener.winId();
}

// A program as it starts: its state on a test platform and its main window standing, with a
// walk that has not yet visited the main window, which some programs fill first.
template <class State, class MainWindow> struct Program {
    // The members are built in this order because st needs tp.platform and main needs st.
    // Destruction runs backwards, so the main window goes before its state. The walks unpack the
    // four by position with a structured binding, so adding or moving a member affects each of
    // them.
    forms::testing::TestPlatform tp;
    State st{tp.platform};
    MainWindow main{st};
    Walk walk;
    // The state can learn of the main window only here, once main exists; main's own constructor
    // has already run by then.
    explicit Program(const Visit& visit) : walk{visit} { st.mainWindow = &main; }
};

// Two outliers of a two-signal field survey, their coordinates in UTM metres to the millimetre
// as a survey-grade receiver gives them, their signals to the thousandth.
design::SurveyData twoOutliers() {
    design::SurveyData s;
    // The vectors run in parallel, one entry a site, so each needs as many entries as NumSites
    // says. Index 2 is site 2918: removed, with signals 1030.874 and 1033.937. Site 2 stays
    // active, which leaves the removed sites 1 and 2918 as the two outliers.
    s.NumSites = 3;
    s.NumSignals = 2;
    s.SiteID = {1, 2, 2918};
    s.SiteStatus = {design::StatusRemoved, design::StatusActive, design::StatusRemoved};
    s.XCoord = {634002.612, 634006.22, 634999.998};
    s.YCoord = {4078005.943, 4078006.17, 4078999.129};
    s.Sig1 = {231.548, 32.74, 1030.874};
    s.Sig2 = {32.041, 32.99, 1033.937};
    s.Z1 = {3.512, 0.1, 12.875};
    s.Z2 = {0.411, 0.2, 1.052};
    return s;
}

const common::AboutText About{"About", "Program", "Release Version 2.35R", "Credits"};

} // namespace

void everyVediWindow(const Visit& visit) {
    Program<design::VediState, design::frmMain> program(visit);
    auto& [tp, st, main, walk] = program;
    // The status panel as an import of the example transect survey leaves it.
    main.LblFD->setText("Example field, transect survey of the north block");
    main.LblPS->setText("FLD1");
    main.LblID->setText("FLD1");
    main.LblIF->setText("/home/soils/tavo/examples/raw surveys/transect_survey.txt");
    main.LblFT->setText("Transect");
    main.LblSS->setText("2918");
    // The labels are filled before this line because the main window gets this one visit and no
    // other.
    walk.checkKept(&main, nullptr);
    walk.check(new design::frmFileIO(st, main), main);
    walk.check(new design::frmProject(st, main), main);
    walk.check(new design::frmStructure(st, main), main);
    walk.check(new design::frmBasicStats(st, main), main);
    walk.check(new design::frmSigDecorr(st, main), main);
    // Must be in the state before frmList is built and loaded below. That is the one window whose
    // load step the walk runs itself.
    st.survey = twoOutliers();
    auto* outliers = new design::frmList(st, &main);
    outliers->formLoad();
    walk.check(outliers, main);
    // Empties the survey again, so the outliers reach no later window.
    st.survey = {};
    walk.check(new design::frmSigVal(st, main), main);
    walk.check(new design::frmMask(st, main), main);
    walk.check(new design::frmOutFD(st, main), main);
    // Kept past its own visit because frmParse, frmDList and frmSRSOpt name it as their opener.
    auto srs = std::make_unique<design::frmSRS>(st, main);
    walk.checkKept(srs.get(), &main);
    walk.check(new design::frmParse(st, *srs), *srs);
    walk.check(new design::frmDList(st, *srs), *srs);
    walk.check(new design::frmSRSOpt(st, srs.get(), design::AutoGrid{}, 4, false), *srs);
    walk.check(new common::frmAbout(st, About, main), main);
    walk.check(new common::frmHelp(st, main), main);
    walk.check(new common::frmSiteMap(st, common::SiteMapSites{}, false, main), main);
    walk.check(new design::frmSiteMap(st, main), main);
    srs.reset();
    auto graph = std::make_unique<design::frmSvyGraph>(st, main);
    walk.checkKept(graph.get(), &main);
    // The constructor takes both graph and main. The opener given to check must be the window this
    // one really works for, or the transient parent check in openers_test.cpp fails.
    walk.check(new design::frmPCT(st, *graph, main), *graph);
    walk.check(new design::frmIGC(st, *graph, main), *graph);
    // Set after the two windows above, so of the three opened from the graph only the legend is
    // built with this tag.
    graph->Command8Tag = "TA";
    walk.check(new design::frmLegend(st, *graph), *graph);
    graph.reset();
}

void everyDoreridozWindow(const Visit& visit) {
    Program<doreridoz::CalState, doreridoz::frmMain2> program(visit);
    auto& [tp, st, main, walk] = program;
    walk.checkKept(&main, nullptr);
    walk.check(new doreridoz::frmSvyFile(st, main, doreridoz::frmSvyFile::Job::ImportSurvey), main);
    walk.check(new doreridoz::frmAboutCal(st, main), main);
    // Opener of the next two windows only, yet it stands until the last line of the walk, so the
    // later windows are visited with it still there.
    auto importer = std::make_unique<doreridoz::frmProCompFile>(st, main);
    walk.checkKept(importer.get(), &main);
    walk.check(new doreridoz::frmVUZEInput(st, main, *importer), *importer);
    walk.check(new doreridoz::frmGenInput(st, main, *importer), *importer);
    walk.check(new doreridoz::frmColFormat(st, main, main, "m-pro"), main);
    // frmMLRShow comes twice in this walk: here as ProfileStats opened from main, later as
    // Regression opened from hub. The table in keys_test.cpp therefore holds two rows for its
    // Frame1, in these places.
    walk.check(new doreridoz::frmMLRShow(st, main, doreridoz::frmMLRShow::Kind::ProfileStats, main),
               main);
    auto summarize = std::make_unique<doreridoz::frmSummarize>(st, main);
    walk.checkKept(summarize.get(), &main);
    walk.check(new doreridoz::frmDataEdit(st, main, *summarize), *summarize);
    summarize.reset();
    walk.check(new doreridoz::frmRemoveSite(st, main), main);
    walk.check(new doreridoz::frmCompressPro(st, main), main);
    auto hub = std::make_unique<doreridoz::frmMLR1>(st, main);
    walk.checkKept(hub.get(), &main);
    // Openers nest here: main opens hub, hub opens merge, and merge opens the next two. Each must
    // outlive the windows opened from it, so merge is reset before hub.
    auto merge = std::make_unique<doreridoz::frmMLRMerge>(st, main, *hub);
    walk.checkKept(merge.get(), hub.get());
    walk.check(new doreridoz::frmMLRMergeSubD(st, main, *merge), *merge);
    walk.check(new doreridoz::frmRegYPlot(st, main, *merge), *merge);
    merge.reset();
    walk.check(new doreridoz::frmMLRPara(st, main, *hub), *hub);
    walk.check(new doreridoz::frmMLREst(st, main, *hub), *hub);
    walk.check(new doreridoz::frmMLRFSS(st, main, *hub), *hub);
    walk.check(new doreridoz::frmNetFlux(st, main, *hub), *hub);
    auto yieldLoss = std::make_unique<doreridoz::frmYieldLoss>(st, main, *hub);
    walk.checkKept(yieldLoss.get(), hub.get());
    walk.check(new doreridoz::frmSaltTol(st, main, *hub, *yieldLoss), *yieldLoss);
    yieldLoss.reset();
    walk.check(new doreridoz::frmWHC(st, main, *hub), *hub);
    walk.check(new doreridoz::frmMeanShift(st, main, *hub), *hub);
    walk.check(new doreridoz::frmResPlot(st, main, *hub, {}), *hub);
    auto scatter =
        std::make_unique<doreridoz::frmScatterMain>(st, main, *hub, doreridoz::ScatterFeed{});
    walk.checkKept(scatter.get(), hub.get());
    walk.check(new doreridoz::frm2dScatter(st, main, *scatter), *scatter);
    scatter.reset();
    walk.check(new doreridoz::frmMLRShow(st, main, doreridoz::frmMLRShow::Kind::Regression, *hub,
                                         hub.get()),
               *hub);
    hub.reset();
    auto plot = std::make_unique<doreridoz::frm1dMain>(st, main);
    walk.checkKept(plot.get(), &main);
    walk.check(new doreridoz::frm1dPro(st, main, *plot), *plot);
    plot.reset();
    walk.check(new doreridoz::frmReCalc(st, main), main);
    walk.check(new common::frmHistForm(st, doreridoz::surveyHistogramSetup(st), main), main);
    walk.check(new doreridoz::frmCalSigCorrStruct(st, main), main);
    walk.check(new doreridoz::frmSigStats(st, main), main);
    walk.check(new doreridoz::frmCoordStats(st, main), main);
    walk.check(new doreridoz::frmSCA(st, main), main);
    auto vuze = std::make_unique<doreridoz::frmVUZEAnalysis>(st, main);
    walk.checkKept(vuze.get(), &main);
    walk.check(new doreridoz::frmVUZELog(st, main, *vuze), *vuze);
    auto options = std::make_unique<doreridoz::frmDPPCGOpts>(st, main, *vuze);
    walk.checkKept(options.get(), vuze.get());
    walk.check(new doreridoz::frmVUZEGraphs(st, main, *options), *options);
    // Gone before its sibling opt is built. Both work for vuze, which is reset only after them.
    options.reset();
    auto opt = std::make_unique<doreridoz::frmVUZE>(st, main, *vuze);
    walk.checkKept(opt.get(), vuze.get());
    walk.check(new doreridoz::frmVUZEOptGraph(st, main, *opt), *opt);
    walk.check(new doreridoz::frmVUZEPara(st, *vuze), *vuze);
    opt.reset();
    vuze.reset();
    auto conversion = std::make_unique<doreridoz::frmConvertMain>(st, main);
    walk.checkKept(conversion.get(), &main);
    walk.check(new doreridoz::frmSetConduct(st, main, *conversion), *conversion);
    walk.check(new doreridoz::frmSetSoil(st, main, *conversion), *conversion);
    conversion.reset();
    importer.reset();
}

void everyQuendleWindow(const Visit& visit) {
    Program<quendle::QuendleState, quendle::frmMain> program(visit);
    auto& [tp, st, main, walk] = program;
    // Every later window here has main as its opener, so check can delete each one at once and
    // none is kept.
    walk.checkKept(&main, nullptr);
    walk.check(new quendle::frmDataControl(st, main), main);
    walk.check(new quendle::frmIniDisplay(st, main), main);
    walk.check(new quendle::frmOutput(st, main), main);
    walk.check(new quendle::frmGeneric(st, main), main);
    walk.check(new quendle::frmAdjustData(st, main), main);
    walk.check(new quendle::frmStat(st, main), main);
    walk.check(new quendle::frmDataEdit(st, main), main);
    walk.check(new quendle::frmClip(st, main), main);
}

void everyLorvaneWindow(const Visit& visit) {
    Program<mapper::MapState, mapper::frmMain> program(visit);
    auto& [tp, st, main, walk] = program;
    walk.checkKept(&main, nullptr);
    walk.check(new mapper::frmProject(st, main), main);
    walk.check(new mapper::FrmGraph(st, main), main);
    walk.check(new mapper::frmLabel(st, main), main);
    walk.check(new mapper::frmShowStat(st, main), main);
    walk.check(new mapper::frmCreateColumn(st, main), main);
    walk.check(new mapper::frmAdjXY(st, main), main);
    walk.check(new mapper::frmOutput(st, main), main);
    walk.check(new mapper::frmSmoothEM(st, main), main);
    walk.check(new mapper::frmSiteMap(st, main), main);
    // A second FrmGraph, there only as an opener: the class was visited above, and another visit
    // would give the Enter test an extra row. As locals, raster, plot and finder stand to the end
    // of the function and are destroyed in reverse order, before program.
    mapper::FrmGraph raster(st, main);
    standing(raster);
    walk.check(new mapper::FrmMV(st, main, raster), raster);
    walk.check(new mapper::FrmPictMap(st, raster), raster);
    walk.check(new mapper::frmPictMap2(st, raster), raster);
    walk.check(new mapper::frm2dMain(st, main), main);
    mapper::frm2dMain plot(st, main);
    standing(plot);
    walk.check(new mapper::frm2dLine(st, plot), plot);
    mapper::frmSiteMap finder(st, main);
    standing(finder);
    walk.check(new mapper::frmDDSettings(st, finder), finder);
}

void everyNorvikAndLauncherWindow(const Visit& visit) {
    Program<calculator::CalcState, calculator::frmEccupmth> program(visit);
    auto& [tp, st, main, walk] = program;
    // Puts the main window in its interactive mode first, so the visitor meets it in that mode.
    main.mnuInteractive_Field_Click();
    walk.checkKept(&main, nullptr);
    walk.check(new calculator::frmPara(st, main), main);
    walk.check(new calculator::frmAboutVUZE(st, main), main);

    // The launcher is a program of its own, built by hand on the same test platform. The steps
    // follow Program: context, window, then mainWindow.
    common::ProgramContext ctx{tp.platform};
    launcher::TAVO211splash splash(ctx);
    ctx.mainWindow = &splash;
    // A null opener although Norvik's main window still stands: the splash is a first window and
    // must have no transient parent.
    walk.checkKept(&splash, nullptr);
    walk.check(new launcher::frm211Help(splash), splash);
    walk.check(new launcher::frm211About(splash), splash);
}

// Null also outside a visit, so the result means something only while the visitor runs.
QWidget* openerOfVisited() {
    return visitedOpener;
}

} // namespace every_window
