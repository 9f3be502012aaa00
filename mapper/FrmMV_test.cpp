// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/FrmMV.h"

#include "common/survey_file.h"
#include "forms/controls.h"
#include "forms/picturebox.h"
#include "forms/testing/accessibility.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/tabwalk.h"
#include "forms/testing/textfit.h"
#include "mapper/FrmGraph.h"
#include "mapper/FrmPictMap.h"
#include "mapper/testfixture.h"
#include "runtime/files.h"

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gmock/gmock.h>

namespace {

using mapper::FrmGraph;
using mapper::FrmMV;

struct MapVariable : mapper::testing::RasterProgram {
    // Sites 1..4 carry the manual design (code 6), 5 and 6 design 1; the score column holds
    // 2, 3, 4 at sites 1..3 and 3 elsewhere.
    void loadSurvey() {
        loadGrid([](int id) {
            return std::array<double, 2>{id <= 4   ? 6.0
                                         : id <= 6 ? 1.0
                                                   : 0.0,
                                         id == 1   ? 2.0
                                         : id == 3 ? 4.0
                                                   : 3.0};
        });
    }

    void accept(bool clipCorner = false) {
        g->Command1_Click();
        g->Command3_Click();
        if (clipCorner)
            g->CVLocs(-0.05, 0.7, 0.3, 1.05); // south-west corner of the picture
        g->Command5_Click();
        g->HScroll1->setValue(2);
        g->HScroll2->setValue(2);
        g->Command8_Click();
        g->Command4_Click();
        g->Option1->select();
        g->Command9_Click();
        tp.dialogs.clear();
    }

    FrmMV* openMV() {
        g->mnuSpecs_Click();
        FrmMV* mv = st.windows.find<FrmMV>();
        EXPECT_NE(mv, nullptr);
        return mv;
    }

    // The survey's map, drawn with the window's defaults.
    void createMap() {
        loadSurvey();
        accept();
        FrmMV* mv = openMV();
        mv->Text4->setText("EM survey, field 7");
        mv->Text5->setText("mS/m");
        mv->Command1_Click();
        g->mnuCreate_Click();
    }

    QColor cell(int i, int j) const {
        const QPointF p = g->PictGW->toPixel(0.01 * i, 1 - 0.01 * j);
        return g->PictGW->image().pixelColor(int(p.x()), int(p.y()));
    }
};

TEST_F(MapVariable, LoadDefaultsAndValidation) {
    loadSurvey();
    accept();
    FrmMV* mv = openMV();
    EXPECT_EQ(mv->windowTitle(), "Map Variable Specification");
    EXPECT_EQ(mv->Combo1->count(), 2);
    EXPECT_EQ(mv->SelVarNum, 1);
    EXPECT_TRUE(mv->Option[4]->isChecked());
    EXPECT_TRUE(mv->optDD0->isChecked());
    EXPECT_EQ(mv->txtCSys->text(), "UTM (m)");
    EXPECT_EQ(mv->txtYname->text(), "Northing");
    EXPECT_TRUE(mv->chkOSS->isVisibleTo(mv));
    EXPECT_FALSE(mv->frmOSS_rsd->isVisibleTo(mv));
    EXPECT_EQ(forms::foreColour(mv->Label3), forms::qbColor(0));
    EXPECT_EQ(mv->tc[1][2]->palette().color(QPalette::Base), QColor(255, 192, 0));

    // Column 2 holds mostly 3, with one 2 and one 4: the defaults come from its mean and SD
    // (mean 3, SD sqrt(2/99) = 0.142134), three decimals.
    mv->Combo1->setListIndex(1);
    EXPECT_EQ(mv->Text1->text(), " 2.903");
    EXPECT_EQ(mv->Text2->text(), " 3");
    EXPECT_EQ(mv->Text3->text(), " 3.097");
    mv->Text2->setText("3.01");
    EXPECT_EQ(forms::foreColour(mv->Label4), forms::qbColor(9));

    struct Case {
        const char *a, *b, *c;
    };
    for (const Case& c :
         {Case{"5", "5", "8"}, Case{"3", "2", "1"}, Case{"1", "abc", "3"}, Case{"1", "", "3"}}) {
        tp.dialogs.clear();
        mv->Text1->setText(c.a);
        mv->Text2->setText(c.b);
        mv->Text3->setText(c.c);
        mv->Command1_Click();
        ASSERT_EQ(tp.dialogs.messages().size(), 1u) << c.a << c.b << c.c;
        EXPECT_EQ(tp.dialogs.last().text,
                  "Error: Your specified raster cut-off levels are invalid.");
        EXPECT_EQ(tp.dialogs.last().title, "default");
        EXPECT_EQ(st.windows.find<FrmMV>(), mv);
        EXPECT_FALSE(g->mnuCreate->isEnabled());
    }

    // Palettes recolour the overlay swatch; a cancelled custom colour stores white.
    mv->Option[2]->select();
    EXPECT_EQ(mv->OverlaySwatch, QColor(255, 0, 0));
    tp.dialogs.answerColour(QColor(10, 20, 30));
    mv->tcc_Click(2);
    EXPECT_TRUE(mv->Option[5]->isChecked());
    EXPECT_EQ(mv->OverlaySwatch, QColor(255, 255, 255));
    EXPECT_EQ(g->RetrieveCPCode5(2), QColor(10, 20, 30));
    g->SetCPCode5(3, QColor(1, 2, 3));
    mv->tcc_Click(3); // no scripted answer: the dialog answers with white, as on cancel
    EXPECT_EQ(g->RetrieveCPCode5(3), QColor(255, 255, 255));

    mv->Text1->setText("1");
    mv->Text2->setText("2.5");
    mv->Text3->setText("3");
    mv->Text4->setText("Salinity");
    mv->Text5->setText("dS/m");
    mv->optDD5->select();
    mv->Command1_Click();
    EXPECT_EQ(st.windows.find<FrmMV>(), nullptr);
    EXPECT_TRUE(g->mnuCreate->isEnabled());
    EXPECT_EQ(g->MapVarCol, 2);
    EXPECT_EQ(g->MapVarName, "1st-PCS");
    EXPECT_EQ(g->ClassLabel[1], " 1 -  2.5");
    EXPECT_EQ(g->XAxisLabel, "X: Easting");
    EXPECT_EQ(g->MapUnits, "dS/m");
    EXPECT_FALSE(g->WholeTicks);
    EXPECT_EQ(g->PaletteNum, 5);
    EXPECT_FALSE(g->OverlayOn);

    // Reopened: defaults again, but the custom colours stay.
    mv = openMV();
    EXPECT_TRUE(mv->Option[4]->isChecked());
    EXPECT_EQ(mv->Text4->text(), "");
    EXPECT_EQ(mv->tcc[2]->palette().color(QPalette::Base), QColor(10, 20, 30));
    // A new table closes the window.
    st.dataChanged(mapper::kind::All);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(st.windows.find<FrmMV>(), nullptr);
}

TEST_F(MapVariable, ClassMapClippingAndOverlay) {
    loadSurvey();
    accept(true);
    FrmMV* mv = openMV();
    mv->Option[1]->select();
    mv->chkOSS->setChecked(true);
    EXPECT_TRUE(mv->frmOSS_rsd->isVisibleTo(mv));
    mv->optRSD[6]->select();
    tp.dialogs.answerColour(QColor(255, 0, 255));
    mv->txtSSC_Click();
    mv->Command1_Click();
    ASSERT_TRUE(g->OverlayOn);
    EXPECT_EQ(g->OverlayDesign, 6);
    g->mnuCreate_Click();
    EXPECT_TRUE(g->mnuEnlarge->menuAction()->isEnabled());

    // Clipped cells stay white; a value equal to level 2 takes class 2, just above class 3.
    EXPECT_EQ(cell(5, 5), QColor(Qt::white));
    int ci = 0, cj = 0;
    for (int i = 60; i <= 99 && !ci; ++i)
        for (int j = 60; j <= 99; ++j)
            if (g->Raster.valid(i, j) == 1) {
                ci = i, cj = j;
                break;
            }
    ASSERT_GT(ci, 0);
    const double v = g->Raster.at(ci, cj);
    // The next value above it anywhere on the map.
    int ai = 0, aj = 0;
    for (int i = 1; i <= 99; ++i)
        for (int j = 1; j <= 99; ++j)
            if (g->Raster.valid(i, j) == 1 && g->Raster.at(i, j) > v &&
                (!ai || g->Raster.at(i, j) < g->Raster.at(ai, aj)))
                ai = i, aj = j;
    ASSERT_GT(ai, 0);
    ASSERT_LT(g->Raster.at(ai, aj), v + 100);
    g->CutOff = {v - 100, v, v + 100};
    g->OverlayOn = false;
    g->mnuCreate_Click();
    EXPECT_EQ(cell(ci, cj), QColor(255, 192, 0));
    EXPECT_EQ(cell(ai, aj), QColor(192, 128, 64));

    // The overlay marks sites 1..4 (code 6) only: X 0, Y 0..33 in a window -0.99..99.99.
    g->OverlayOn = true;
    g->mnuCreate_Click();
    // Magenta pixels in a square a little wider than a mark around a site.
    auto marks = [&](double x, double y) {
        const double u = (x + 0.99) / 100.98, v = 1 - (y + 0.99) / 100.98;
        const QPointF a = g->PictGW->toPixel(u - 0.012, v - 0.012);
        const QPointF b = g->PictGW->toPixel(u + 0.012, v + 0.012);
        int n = 0;
        for (int px = int(a.x()); px <= int(b.x()); ++px)
            for (int py = int(a.y()); py <= int(b.y()); ++py)
                n += g->PictGW->image().pixelColor(px, py) == QColor(255, 0, 255);
        return n;
    };
    EXPECT_GT(marks(0, 33), 0);
    EXPECT_GT(marks(0, 0), 0);
    EXPECT_EQ(marks(0, 55), 0); // design 1 and active sites stay unmarked
    EXPECT_EQ(marks(55, 55), 0);
}

// The map window opens up and left of the initialisation window: from one in the top-left
// corner of a laptop's screen, or at the right edge of a desktop's, its menus stay in reach.
TEST_F(MapVariable, MapWindowOpensWhollyOnTheScreen) {
    createMap();
    const struct {
        QRect area;
        bool atRight;
    } cases[] = {{QRect(0, 0, 1366, 728), false}, {QRect(0, 0, 1920, 1040), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area.width());
        forms::ScreenArea screen(c.area);
        g->show();
        g->move(c.atRight ? c.area.right() + 1 - g->frameGeometry().width() : c.area.left(),
                c.area.top());
        g->mnuRMW_Click(1);
        auto* w = st.windows.find<mapper::FrmPictMap>();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(c.area.contains(w->frameGeometry()));
        w->closeWithoutAsking();
    }
}

TEST_F(MapVariable, OutputWindowsPrintAndSave) {
    createMap();
    EXPECT_FALSE(g->mnuViewRMW1->isEnabled());
    g->mnuRMW_Click(1);
    auto* w1 = st.windows.find<mapper::FrmPictMap>();
    ASSERT_NE(w1, nullptr);
    EXPECT_EQ(w1->windowTitle(), "Raster Map Output Window 1");
    // The map picture is painted from (2000, 620), 6700 twips square over 1.1 map units:
    // the top edge of the map frame lies at 620 + 6700 * 0.05 / 1.1 = 924.5 twips.
    const QImage& img = w1->Picture->image();
    EXPECT_EQ(img.size(), QSize(forms::px(10125), forms::px(7860)));
    const QPointF edge = w1->Picture->toPixel(5350, 924.5);
    EXPECT_LT(img.pixelColor(int(edge.x()), int(edge.y())).lightness(), 128);
    const QPointF above = w1->Picture->toPixel(5350, 860);
    EXPECT_EQ(img.pixelColor(int(above.x()), int(above.y())), QColor(Qt::white));
    w1->mnuExit_Click();
    EXPECT_TRUE(g->Map1Ready);
    EXPECT_TRUE(g->mnuViewRMW1->isEnabled());
    EXPECT_FALSE(g->mnuP2on1->isEnabled());
    g->mnuRMW_Click(2);
    auto* w2 = st.windows.find<mapper::frmPictMap2>();
    ASSERT_NE(w2, nullptr);
    w2->mnuExit_Click();
    EXPECT_TRUE(g->mnuP2on1->isEnabled());

    g->mnuP2on1_Click();
    ASSERT_EQ(tp.printer.layouts.size(), 1u);
    const auto& items = tp.printer.layouts[0].page.items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].rect.topLeft(), QPointF(800, -100));
    EXPECT_EQ(items[1].rect.topLeft(), QPointF(800, 7500));
    EXPECT_EQ(items[1].rect.size(), QSizeF(10125, 7860));
    // A page of 12000 twips: both shrink by 12000 / 15360.
    tp.printer.pageHeight = 12000;
    g->mnuP2on1_Click();
    ASSERT_EQ(tp.printer.layouts.size(), 2u);
    const auto& small = tp.printer.layouts[1].page.items;
    EXPECT_DOUBLE_EQ(small[1].rect.top(), 5859.375);
    EXPECT_DOUBLE_EQ(small[1].rect.height(), 6140.625);
    EXPECT_DOUBLE_EQ(small[0].rect.width(), 7910.15625);
    w1->mnuPrint_Click();
    ASSERT_EQ(tp.printer.pages.size(), 1u);
    EXPECT_EQ(tp.printer.pages[0].left, 1000);
    EXPECT_EQ(tp.printer.pages[0].top, 1000);

    // Bitmaps: cancel is silent, a failed write names the file. The dialog opens in the program
    // folder's bitmap/ folder, made for it when missing.
    ASSERT_FALSE(std::filesystem::exists(dir.path() / "bitmap"));
    tp.dialogs.answerFile(std::nullopt);
    w1->mnuSaveB_Click();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "bitmap"));
    EXPECT_TRUE(
        std::filesystem::equivalent(tp.dialogs.shown.back().file.folder, dir.path() / "bitmap"));
    const rt::Path good = dir.path() / "map1.bmp";
    tp.dialogs.answerFile(good);
    w1->mnuSaveB_Click();
    EXPECT_TRUE(std::filesystem::exists(good));
    const rt::Path bad = dir.path() / "no such folder" / "map.bmp";
    tp.dialogs.answerFile(bad);
    w2->mnuSaveB_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text.rfind("Error!  The bitmap file " + bad.string(), 0), 0u);
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-Lorvane");

    // After returning, the next send gives a fresh window.
    g->mnuRMW_Click(1);
    auto* fresh = st.windows.find<mapper::FrmPictMap>();
    ASSERT_NE(fresh, nullptr);
    // Leaving the raster window unloads the output windows the user returned from.
    g->mnuReturn_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(st.windows.find<mapper::FrmPictMap>(), nullptr);
    EXPECT_EQ(st.windows.find<mapper::frmPictMap2>(), nullptr);
}

// The map variable window and an output window left open when their raster window closed
// work for the raster window opened next.
TEST_F(MapVariable, WindowsLeftOpenWorkForTheNextRasterWindow) {
    createMap();
    g->mnuRMW_Click(1);
    auto* out = st.windows.find<mapper::FrmPictMap>();
    ASSERT_NE(out, nullptr);
    FrmMV* mv = openMV();
    mv->Text4->setText("Field 8");
    g->mnuReturn_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(st.windows.find<FrmGraph>(), nullptr);
    ASSERT_EQ(st.windows.find<mapper::FrmPictMap>(), out);
    ASSERT_EQ(st.windows.find<FrmMV>(), mv);

    main->mnu3D_Click();
    g = st.windows.find<FrmGraph>();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->mnuCreate->isEnabled());
    mv->Command1_Click();
    EXPECT_TRUE(g->mnuCreate->isEnabled());
    EXPECT_EQ(g->MapTitle, "Field 8");
    out->mnuExit_Click();
    EXPECT_TRUE(g->Map1Ready);
    EXPECT_TRUE(g->mnuViewRMW1->isEnabled());
}

// With its raster window closed and none open since, OK tells the user that the map window the
// settings were for has closed and keeps the window open with every choice, and the swatches
// keep the colours the window holds. OK once closed the window silently, dropping the choices,
// and the swatches of a window with no raster window behind it showed white. The raster window
// opened next maps the choices, custom colours included.
TEST_F(MapVariable, WithoutItsRasterWindowOKSaysSoAndKeepsTheChoices) {
    loadSurvey();
    accept();
    FrmMV* mv = openMV();
    const QColor shade = g->paletteColour(1, 2);
    mv->Combo1->setListIndex(1);
    mv->Text4->setText("Field 9");
    tp.dialogs.answerColour(QColor(10, 20, 30));
    mv->tcc_Click(2);
    g->mnuReturn_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(st.windows.find<FrmGraph>(), nullptr);

    tp.dialogs.clear();
    mv->Command1_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text,
              "The raster map window these settings were for has been closed.\n"
              "Open the 2-D Raster Image Map again, then press OK to map them.");
    EXPECT_EQ(tp.dialogs.last().title, "default");
    ASSERT_EQ(st.windows.find<FrmMV>(), mv);
    EXPECT_EQ(mv->SelVarNum, 2);
    EXPECT_EQ(mv->Text4->text(), "Field 9");
    EXPECT_TRUE(mv->Option[5]->isChecked());
    mv->ShowPaletteColors();
    EXPECT_EQ(mv->tc[1][2]->palette().color(QPalette::Base), shade);
    EXPECT_EQ(mv->tcc[2]->palette().color(QPalette::Base), QColor(10, 20, 30));
    tp.dialogs.answerColour(QColor(40, 50, 60));
    mv->tcc_Click(3);
    EXPECT_EQ(mv->tcc[3]->palette().color(QPalette::Base), QColor(40, 50, 60));

    main->mnu3D_Click();
    g = st.windows.find<FrmGraph>();
    ASSERT_NE(g, nullptr);
    tp.dialogs.clear();
    mv->Command1_Click();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    EXPECT_EQ(st.windows.find<FrmMV>(), nullptr);
    EXPECT_EQ(g->MapTitle, "Field 9");
    EXPECT_EQ(g->MapVarCol, 2);
    EXPECT_EQ(g->PaletteNum, 5);
    EXPECT_EQ(g->RetrieveCPCode5(2), QColor(10, 20, 30));
    EXPECT_EQ(g->RetrieveCPCode5(3), QColor(40, 50, 60));
}

// The class texts stand whole beside the map on the screen, in the saved bitmap and on the
// printed page: painted over by the map's white margin, " 126.7 -  167.4" would read
// "126.7 -  167." and the limit 6.057 "6.05".
TEST_F(MapVariable, ClassTextsStandWholeBesideTheMap) {
    loadSurvey();
    accept();
    const std::array<const char*, 3> levelSets[] = {{"6.057", "7.974", "126.7"},
                                                    {"100", "126.7", "167.4"}};
    for (const auto& levels : levelSets) {
        FrmMV* mv = openMV();
        mv->Text1->setText(levels[0]);
        mv->Text2->setText(levels[1]);
        mv->Text3->setText(levels[2]);
        mv->Command1_Click();
        g->mnuCreate_Click();
        g->mnuRMW_Click(1);
        auto* w = st.windows.find<mapper::FrmPictMap>();
        ASSERT_NE(w, nullptr);
        const rt::Path bmp = dir.path() / "classes.bmp";
        tp.dialogs.answerFile(bmp);
        w->mnuSaveB_Click();
        w->mnuPrint_Click();
        ASSERT_FALSE(tp.printer.pages.empty());
        const QImage shown = w->Picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage saved =
            QImage(QString::fromStdString(bmp.string())).convertToFormat(QImage::Format_RGB32);
        const QImage printed = tp.printer.pages.back().image.convertToFormat(QImage::Format_RGB32);

        // Each text drawn alone, in the window's bold face at the size that reproduces it,
        // must be found in all three pictures, and end clear of the map's frame (whose
        // smoothed edge reaches a pixel or two into the margin).
        const int frame = int(w->Picture->toPixel(2000 + 6700 * 0.05 / 1.1, 0).x()) - 3;
        for (int k = 1; k <= 4; ++k) {
            const QString text = QString::fromStdString(g->ClassLabel[std::size_t(k - 1)]);
            const QPointF at = w->Picture->toPixel(600, 1500 + 400 * k);
            const QRect band(int(at.x()), int(at.y()), frame - int(at.x()), 24);
            const auto sameIn = [&band](const QImage& a, const QImage& b) {
                for (int y = band.top(); y <= band.bottom(); ++y)
                    for (int x = band.left(); x <= band.right(); ++x)
                        if (a.pixel(x, y) != b.pixel(x, y))
                            return false;
                return true;
            };
            bool found = false;
            for (int points = 10; points >= 6 && !found; --points) {
                forms::PictureBox alone;
                alone.resize(w->Picture->size());
                alone.setScale(0, 0, mapper::RasterMapWindow::Width,
                               mapper::RasterMapWindow::Height);
                alone.cls();
                QFont font("MS Sans Serif", points);
                font.setBold(true);
                alone.setTextFont(font);
                alone.setCurrent(600, 1500 + 400 * k);
                alone.printText(text);
                const QImage mine = alone.image().convertToFormat(QImage::Format_RGB32);
                if (!sameIn(mine, saved))
                    continue;
                found = true;
                EXPECT_TRUE(sameIn(mine, shown)) << text.toStdString();
                EXPECT_TRUE(sameIn(mine, printed)) << text.toStdString();
                for (int y = band.top(); y <= band.bottom(); ++y)
                    for (int x = frame; x < mine.width(); ++x)
                        ASSERT_EQ(mine.pixel(x, y), qRgb(255, 255, 255)) << text.toStdString();
            }
            EXPECT_TRUE(found) << text.toStdString();
        }
        w->mnuExit_Click();
    }
}

// Tab goes from the palette options straight on, past the sixteen colour samples of the fixed
// palettes, which take nothing, and stops at the four custom colours, which are picked there.
// A click still picks a colour.
TEST_F(MapVariable, TabPassesTheColourSamplesAndAClickStillPicksOne) {
    loadSurvey();
    accept();
    FrmMV* mv = openMV();
    const std::vector<std::string> walk = forms::testing::tabWalk(mv);
    for (const std::string& name : walk) {
        if (name.substr(0, 2) == "tc") {
            EXPECT_EQ(name.substr(0, 3), "tcc") << name;
        }
    }
    for (const char* custom : {"tcc1", "tcc2", "tcc3", "tcc4"})
        EXPECT_NE(std::find(walk.begin(), walk.end(), custom), walk.end()) << custom;
    EXPECT_NE(std::find(walk.begin(), walk.end(), "Option4"), walk.end());
    EXPECT_NE(std::find(walk.begin(), walk.end(), "Command2"), walk.end());
    tp.dialogs.answerColour(QColor(10, 20, 30));
    QTest::mouseClick(mv->tcc[1], Qt::LeftButton);
    EXPECT_EQ(g->RetrieveCPCode5(1), QColor(10, 20, 30));
    EXPECT_TRUE(mv->Option[5]->isChecked());
}

// The custom colours and the overlay colour are set from the keyboard: Space or Enter on a
// swatch opens the colour dialog a click opens. They could be set with the mouse only.
TEST_F(MapVariable, SpaceOrEnterOnASwatchPicksItsColour) {
    loadSurvey();
    accept();
    FrmMV* mv = openMV();
    mv->chkOSS->setChecked(true);
    mv->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mv));
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int custom; // 1..4, 0 for the overlay colour
        QColor picked;
    };
    const Case cases[] = {
        {Qt::Key_Space, Qt::NoModifier, 1, QColor(10, 20, 30)},
        {Qt::Key_Return, Qt::NoModifier, 4, QColor(200, 0, 0)},
        {Qt::Key_Enter, Qt::KeypadModifier, 0, QColor(0, 0, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.custom);
        forms::TextBox* swatch =
            c.custom ? mv->tcc[static_cast<std::size_t>(c.custom)] : mv->txtSSC;
        swatch->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), swatch);
        tp.dialogs.clear();
        tp.dialogs.answerColour(c.picked);
        QTest::keyClick(swatch, c.key, c.modifiers);
        ASSERT_EQ(tp.dialogs.shown.size(), 1u);
        EXPECT_EQ(tp.dialogs.shown[0].kind, "colour");
        if (c.custom) {
            EXPECT_EQ(g->RetrieveCPCode5(c.custom), c.picked);
            EXPECT_TRUE(mv->Option[5]->isChecked());
        } else {
            EXPECT_EQ(mv->OverlaySwatch, c.picked);
        }
        EXPECT_EQ(swatch->palette().color(QPalette::Base), c.picked);
        EXPECT_EQ(st.windows.find<FrmMV>(), mv) << "Enter on a swatch is no OK";
    }
    EXPECT_TRUE(tp.dialogs.scriptUsedUp());
}

// A screen reader hears each palette by its colours, low values first, as a sighted user sees
// them beside the option's bare number; it heard "1" to "4". A custom colour is heard as chosen.
TEST_F(MapVariable, PalettesAreHeardByTheirColours) {
    loadSurvey();
    accept();
    FrmMV* mv = openMV();
    auto heard = [](QWidget* w) {
        return forms::testing::announcedBy(w, forms::testing::toldOffscreen(w)).toStdString();
    };
    const std::pair<int, const char*> palettes[] = {
        {1, "Palette 1: yellow, amber, light brown, dark brown"},
        {2, "Palette 2: green, yellow-green, teal, mid blue"},
        {3, "Palette 3: dark brown, dark pink, magenta, crimson"},
        {4, "Palette 4: light grey, grey, dark grey, black"},
        {5, "Custom colors: white, white, white, white"},
    };
    for (const auto& [p, name] : palettes) {
        EXPECT_EQ(heard(mv->Option[static_cast<std::size_t>(p)]), name);
        if (p < 5) {
            EXPECT_EQ(mv->Option[static_cast<std::size_t>(p)]->text(), QString::number(p));
        }
    }
    EXPECT_EQ(heard(mv->tc[1][2]), "Palette 1, color 2 of 4: amber");
    EXPECT_EQ(heard(mv->tcc[3]), "Custom colors: med-high, white");

    tp.dialogs.answerColour(QColor(250, 5, 5));
    mv->tcc_Click(3);
    EXPECT_EQ(heard(mv->tcc[3]), "Custom colors: med-high, red");
    EXPECT_EQ(heard(mv->Option[5]), "Custom colors: white, white, red, white");
    mv->show();
    EXPECT_EQ(forms::testing::nameProblems(mv), std::vector<std::string>{});
}

// Tab enters the palette group at the chosen palette ("4" at first), not at its first option,
// and leaves it with the next Tab.
TEST_F(MapVariable, TabEntersThePaletteGroupAtTheChosenPalette) {
    loadSurvey();
    accept();
    FrmMV* mv = openMV();
    mv->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mv));
    // The group's stop is its chosen option, read where that option stands: the control before
    // it in the chain is looked up for each choice.
    auto tabIntoGroup = [&] {
        const std::vector<std::string> walk = forms::testing::tabWalk(mv);
        const auto first = std::find_if(walk.begin(), walk.end(), [](const std::string& n) {
            return n.rfind("Option", 0) == 0;
        });
        if (first == walk.end())
            return static_cast<QWidget*>(nullptr);
        const std::string before = first == walk.begin() ? walk.back() : *(first - 1);
        QWidget* from = mv->findChild<QWidget*>(QString::fromStdString(before));
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    EXPECT_EQ(tabIntoGroup(), mv->Option[4]);
    mv->Option[2]->click();
    EXPECT_EQ(tabIntoGroup(), mv->Option[2]);
    QTest::keyClick(mv->Option[2], Qt::Key_Tab);
    const QWidget* next = QApplication::focusWidget();
    for (int p = 1; p <= 5; ++p)
        EXPECT_NE(next, mv->Option[p]) << p;
}

// Writes pictures of the map variable window and of the maps it makes on every run, for a look,
// and checks that the captions fit and that each map is drawn in its colours.
TEST_F(MapVariable, Screenshots) {
    loadSurvey();
    accept(true);
    FrmMV* mv = openMV();
    mv->Option[1]->select();
    mv->chkOSS->setChecked(true);
    mv->optRSD[6]->select();
    mv->Text4->setText("EM survey, field 7");
    mv->Text5->setText("mS/m");
    forms::testing::saveScreenshot(mv, "lorvane_FrmMV", dir.path());
    EXPECT_THAT(forms::testing::unfitCaptions(mv), ::testing::IsEmpty());
    mv->Command1_Click();
    g->mnuCreate_Click();
    forms::testing::saveScreenshot(g, "lorvane_FrmGraph_map", dir.path());
    // A class map in its colour ramp, not an empty canvas with a frame.
    EXPECT_GE(forms::testing::distinctColours(g->PictGW->image()), 8);
    g->mnuRMW_Click(1);
    auto* pm = st.windows.find<mapper::FrmPictMap>();
    ASSERT_NE(pm, nullptr);
    forms::testing::saveScreenshot(pm, "lorvane_FrmPictMap", dir.path());
    EXPECT_GE(forms::testing::distinctColours(pm->Picture->image()), 8);
    g->mnuRMW_Click(2);
    auto* pm2 = st.windows.find<mapper::frmPictMap2>();
    ASSERT_NE(pm2, nullptr);
    forms::testing::saveScreenshot(pm2, "lorvane_frmPictMap2", dir.path());
    EXPECT_GE(forms::testing::distinctColours(pm2->Picture->image()), 8);
}

} // namespace
