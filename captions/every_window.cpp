// SPDX-License-Identifier: GPL-3.0-or-later
#include "every_window.h"

#include "calculator/frmAboutVUZE.h"
#include "calculator/frmEccupmth.h"
#include "calculator/frmPara.h"
#include "common/aboutbox.h"
#include "common/helpwindow.h"
#include "common/sitemap.h"
#include "design/frmBasicStats.h"
#include "design/frmFileIO.h"
#include "design/frmIGC.h"
#include "design/frmLegend.h"
#include "design/frmMain.h"
#include "design/frmMask.h"
#include "design/frmPCT.h"
#include "design/frmParse.h"
#include "design/frmProject.h"
#include "design/frmSRS.h"
#include "design/frmSigDecorr.h"
#include "design/frmSigVal.h"
#include "design/frmStructure.h"
#include "design/frmSvyGraph.h"
#include "doreridoz/app/applications/frmConvertMain.h"
#include "doreridoz/app/applications/frmMeanShift.h"
#include "doreridoz/app/applications/frmNetFlux.h"
#include "doreridoz/app/applications/frmSaltTol.h"
#include "doreridoz/app/applications/frmSetConduct.h"
#include "doreridoz/app/applications/frmSetSoil.h"
#include "doreridoz/app/applications/frmWHC.h"
#include "doreridoz/app/applications/frmYieldLoss.h"
#include "doreridoz/app/diagnostics/frm2dScatter.h"
#include "doreridoz/app/diagnostics/frmResPlot.h"
#include "doreridoz/app/diagnostics/frmScatterMain.h"
#include "doreridoz/app/exploration/frm1dMain.h"
#include "doreridoz/app/exploration/frm1dPro.h"
#include "doreridoz/app/exploration/frmCoordStats.h"
#include "doreridoz/app/exploration/frmReCalc.h"
#include "doreridoz/app/exploration/frmSCA.h"
#include "doreridoz/app/exploration/frmSigStats.h"
#include "doreridoz/app/exploration/survey_plots.h"
#include "doreridoz/app/frmAboutCal.h"
#include "doreridoz/app/frmMLRShow.h"
#include "doreridoz/app/frmMain2.h"
#include "doreridoz/app/frmSvyFile.h"
#include "doreridoz/app/profiles/frmColFormat.h"
#include "doreridoz/app/profiles/frmCompressPro.h"
#include "doreridoz/app/profiles/frmDataEdit.h"
#include "doreridoz/app/profiles/frmGenInput.h"
#include "doreridoz/app/profiles/frmProCompFile.h"
#include "doreridoz/app/profiles/frmRemoveSite.h"
#include "doreridoz/app/profiles/frmSummarize.h"
#include "doreridoz/app/profiles/frmVUZEInput.h"
#include "doreridoz/app/regression/frmMLR1.h"
#include "doreridoz/app/regression/frmMLREst.h"
#include "doreridoz/app/regression/frmMLRFSS.h"
#include "doreridoz/app/regression/frmMLRMerge.h"
#include "doreridoz/app/regression/frmMLRMergeSubD.h"
#include "doreridoz/app/regression/frmMLRPara.h"
#include "doreridoz/app/regression/frmRegYPlot.h"
#include "doreridoz/app/vuze/frmDPPCGOpts.h"
#include "doreridoz/app/vuze/frmVUZE.h"
#include "doreridoz/app/vuze/frmVUZEAnalysis.h"
#include "doreridoz/app/vuze/frmVUZEGraphs.h"
#include "doreridoz/app/vuze/frmVUZELog.h"
#include "doreridoz/app/vuze/frmVUZEOptGraph.h"
#include "doreridoz/app/vuze/frmVUZEPara.h"
#include "forms/testing/scripted.h"
#include "launcher/TAVO211splash.h"
#include "mapper/FrmGraph.h"
#include "mapper/FrmMV.h"
#include "mapper/FrmPictMap.h"
#include "mapper/columns/frmAdjXY.h"
#include "mapper/columns/frmCreateColumn.h"
#include "mapper/columns/frmLabel.h"
#include "mapper/columns/frmOutput.h"
#include "mapper/columns/frmShowStat.h"
#include "mapper/frm2dLine.h"
#include "mapper/frm2dMain.h"
#include "mapper/frmDDSettings.h"
#include "mapper/frmMain.h"
#include "mapper/frmProject.h"
#include "mapper/frmSiteMap.h"
#include "mapper/frmSmoothEM.h"
#include "signal/frmAdjustData.h"
#include "signal/frmClip.h"
#include "signal/frmDataControl.h"
#include "signal/frmDataEdit.h"
#include "signal/frmGeneric.h"
#include "signal/frmIniDisplay.h"
#include "signal/frmMain.h"
#include "signal/frmOutput.h"
#include "signal/frmStat.h"

#include <memory>

namespace every_window {

namespace {

// Hands each window to the visitor while it stands, then deletes it unless later windows need
// it as their opener.
struct Walk {
    const Visit& visit;
    template <class W> W* check(W* w) {
        std::unique_ptr<W> owned(w);
        checkKept(w);
        return nullptr;
    }
    void checkKept(QWidget* w) { visit(w); }
};

// A program as it starts: its state on a test platform and its main window standing, with a
// walk that has not yet visited the main window, which some programs fill first.
template <class State, class MainWindow> struct Program {
    forms::testing::TestPlatform tp;
    State st{tp.platform};
    MainWindow main{st};
    Walk walk;
    explicit Program(const Visit& visit) : walk{visit} { st.mainWindow = &main; }
};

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
    walk.checkKept(&main);
    walk.check(new design::frmFileIO(st));
    walk.check(new design::frmProject(st, main));
    walk.check(new design::frmStructure(st, main));
    walk.check(new design::frmBasicStats(st, main));
    walk.check(new design::frmSigDecorr(st, main));
    walk.check(new design::frmList(st, &main));
    walk.check(new design::frmSigVal(st, main));
    walk.check(new design::frmMask(st, main));
    walk.check(new design::frmOutFD(st, main));
    auto srs = std::make_unique<design::frmSRS>(st, main);
    walk.checkKept(srs.get());
    walk.check(new design::frmParse(st, *srs));
    walk.check(new design::frmDList(st, *srs));
    walk.check(new design::frmSRSOpt(st, &main, design::AutoGrid{}, 4, false));
    walk.check(new common::frmAbout(st, About));
    walk.check(new common::frmHelp(st));
    walk.check(new common::frmSiteMap(st, common::SiteMapSites{}, false));
    srs.reset();
    auto graph = std::make_unique<design::frmSvyGraph>(st, main);
    walk.checkKept(graph.get());
    walk.check(new design::frmPCT(st, *graph, main));
    walk.check(new design::frmIGC(st, *graph, main));
    graph->Command8Tag = "TA";
    walk.check(new design::frmLegend(st, *graph));
    graph.reset();
}

void everyDoreridozWindow(const Visit& visit) {
    Program<doreridoz::CalState, doreridoz::frmMain2> program(visit);
    auto& [tp, st, main, walk] = program;
    walk.checkKept(&main);
    walk.check(new doreridoz::frmSvyFile(st, main, doreridoz::frmSvyFile::Job::ImportSurvey));
    walk.check(new doreridoz::frmAboutCal(st));
    auto importer = std::make_unique<doreridoz::frmProCompFile>(st, main);
    walk.checkKept(importer.get());
    walk.check(new doreridoz::frmVUZEInput(st, main, *importer));
    walk.check(new doreridoz::frmGenInput(st, main, *importer));
    walk.check(new doreridoz::frmColFormat(st, main, "m-pro"));
    walk.check(new doreridoz::frmMLRShow(st, main, doreridoz::frmMLRShow::Kind::ProfileStats));
    walk.check(new doreridoz::frmSummarize(st, main));
    walk.check(new doreridoz::frmDataEdit(st, main));
    walk.check(new doreridoz::frmRemoveSite(st, main));
    walk.check(new doreridoz::frmCompressPro(st, main));
    auto hub = std::make_unique<doreridoz::frmMLR1>(st, main);
    walk.checkKept(hub.get());
    auto merge = std::make_unique<doreridoz::frmMLRMerge>(st, main, *hub);
    walk.checkKept(merge.get());
    walk.check(new doreridoz::frmMLRMergeSubD(st, main, *merge));
    walk.check(new doreridoz::frmRegYPlot(st, main, *merge));
    merge.reset();
    walk.check(new doreridoz::frmMLRPara(st, main, *hub));
    walk.check(new doreridoz::frmMLREst(st, main, *hub));
    walk.check(new doreridoz::frmMLRFSS(st, main, *hub));
    walk.check(new doreridoz::frmNetFlux(st, main, *hub));
    auto yieldLoss = std::make_unique<doreridoz::frmYieldLoss>(st, main, *hub);
    walk.checkKept(yieldLoss.get());
    walk.check(new doreridoz::frmSaltTol(st, main, *hub, *yieldLoss));
    yieldLoss.reset();
    walk.check(new doreridoz::frmWHC(st, main, *hub));
    walk.check(new doreridoz::frmMeanShift(st, main, *hub));
    hub.reset();
    auto plot = std::make_unique<doreridoz::frm1dMain>(st, main);
    walk.checkKept(plot.get());
    walk.check(new doreridoz::frm1dPro(st, main, *plot));
    plot.reset();
    walk.check(new doreridoz::frmResPlot(st, main, {}));
    auto scatter = std::make_unique<doreridoz::frmScatterMain>(st, main, doreridoz::ScatterFeed{});
    walk.checkKept(scatter.get());
    walk.check(new doreridoz::frm2dScatter(st, main, *scatter));
    scatter.reset();
    walk.check(new doreridoz::frmReCalc(st, main));
    walk.check(new common::frmHistForm(st, doreridoz::surveyHistogramSetup(st)));
    walk.check(new doreridoz::frmCalSigCorrStruct(st));
    walk.check(new doreridoz::frmSigStats(st, main));
    walk.check(new doreridoz::frmCoordStats(st, main));
    walk.check(new doreridoz::frmSCA(st, main));
    auto vuze = std::make_unique<doreridoz::frmVUZEAnalysis>(st, main);
    walk.checkKept(vuze.get());
    walk.check(new doreridoz::frmVUZELog(st, main, *vuze));
    walk.check(new doreridoz::frmDPPCGOpts(st, main, *vuze));
    auto opt = std::make_unique<doreridoz::frmVUZE>(st, main, *vuze);
    walk.checkKept(opt.get());
    walk.check(new doreridoz::frmVUZEOptGraph(st, main, *opt));
    walk.check(new doreridoz::frmVUZEPara(st, *vuze));
    walk.check(new doreridoz::frmVUZEGraphs(st, main));
    opt.reset();
    vuze.reset();
    auto conversion = std::make_unique<doreridoz::frmConvertMain>(st, main);
    walk.checkKept(conversion.get());
    walk.check(new doreridoz::frmSetConduct(st, main, *conversion));
    walk.check(new doreridoz::frmSetSoil(st, main, *conversion));
    conversion.reset();
    importer.reset();
}

void everyQuendleWindow(const Visit& visit) {
    Program<quendle::QuendleState, quendle::frmMain> program(visit);
    auto& [tp, st, main, walk] = program;
    walk.checkKept(&main);
    walk.check(new quendle::frmDataControl(st, main));
    walk.check(new quendle::frmIniDisplay(st, main));
    walk.check(new quendle::frmOutput(st, main));
    walk.check(new quendle::frmGeneric(st, main));
    walk.check(new quendle::frmAdjustData(st, main));
    walk.check(new quendle::frmStat(st, main));
    walk.check(new quendle::frmDataEdit(st, main));
    walk.check(new quendle::frmClip(st, main));
}

void everyLorvaneWindow(const Visit& visit) {
    Program<mapper::MapState, mapper::frmMain> program(visit);
    auto& [tp, st, main, walk] = program;
    walk.checkKept(&main);
    walk.check(new mapper::frmProject(st, main));
    walk.check(new mapper::FrmGraph(st, main));
    walk.check(new mapper::frmLabel(st, main));
    walk.check(new mapper::frmShowStat(st));
    walk.check(new mapper::frmCreateColumn(st, main));
    walk.check(new mapper::frmAdjXY(st, main));
    walk.check(new mapper::frmOutput(st, main));
    walk.check(new mapper::frmSmoothEM(st, main));
    walk.check(new mapper::frmSiteMap(st, main));
    mapper::FrmGraph raster(st, main);
    walk.check(new mapper::FrmMV(st, main, raster));
    walk.check(new mapper::FrmPictMap(st, raster));
    walk.check(new mapper::frmPictMap2(st, raster));
    walk.check(new mapper::frm2dMain(st));
    mapper::frm2dMain plot(st);
    walk.check(new mapper::frm2dLine(st, plot));
    mapper::frmSiteMap finder(st, main);
    walk.check(new mapper::frmDDSettings(st, finder));
}

void everyNorvikAndLauncherWindow(const Visit& visit) {
    Program<calculator::CalcState, calculator::frmEccupmth> program(visit);
    auto& [tp, st, main, walk] = program;
    main.mnuInteractive_Field_Click();
    walk.checkKept(&main);
    walk.check(new calculator::frmPara(st, main));
    walk.check(new calculator::frmAboutVUZE(st));

    common::ProgramContext ctx{tp.platform};
    launcher::TAVO211splash splash(ctx);
    ctx.mainWindow = &splash;
    walk.checkKept(&splash);
    walk.check(new launcher::frm211Help);
    walk.check(new launcher::frm211About);
}

} // namespace every_window
