// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/sitemap.h"
#include "forms/picturebox.h"
#include "forms/testing/scripted.h"
#include "testing/tempdir.h"

#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

using namespace common;

// Checks the map geometry on plain numbers first, then the map window on a scripted platform that
// records dialogs and printed pages instead of showing them. The SiteMap fixture supplies the
// context, an opener and a grid of 600 sites. A window test shows the form, triggers a design, and
// then looks at the picture, the recorded page or the files in the temporary folder. Answers to
// file dialogs are given before the click that asks for them.
TEST(SiteMapGeometry, TheMapIsASquareWithAMargin) {
    const MapBox b = squareMapExtent({0, 1000, 0, 200});
    EXPECT_DOUBLE_EQ(b.xmin, -100);
    EXPECT_DOUBLE_EQ(b.xmax, 1100);
    // The longer span is 1000, so y is widened about its centre 100 to -400 and 600, and the
    // margin of 0.1 x 1000 takes it to -500 and 700.
    EXPECT_DOUBLE_EQ(b.ymin, 100 - 600);
    EXPECT_DOUBLE_EQ(b.ymax, 100 + 600);
    // The sites span the middle five sixths of the width and the middle sixth of the height.
    EXPECT_NEAR(mapXFraction(b, 0), 1.0 / 12, 1e-12);
    EXPECT_NEAR(mapXFraction(b, 1000), 11.0 / 12, 1e-12);
    // 200 of the 1200 units is a sixth, negative because the fraction falls towards the north.
    EXPECT_NEAR(mapYFraction(b, 200) - mapYFraction(b, 0), -1.0 / 6, 1e-12);
    // North is up.
    EXPECT_LT(mapYFraction(b, 200), mapYFraction(b, 0));
    // A single point still gives a drawable square.
    const MapBox p = squareMapExtent({5, 5, 7, 7});
    // The span of 1 and its margins give 4.4 to 5.6 in x and 6.4 to 7.6 in y, with the point in
    // the middle.
    EXPECT_GT(p.xmax - p.xmin, 0);
    EXPECT_NEAR(p.xmax - p.xmin, p.ymax - p.ymin, 1e-12);
    EXPECT_NEAR(mapXFraction(p, 5), 0.5, 1e-12);
    EXPECT_NEAR(mapYFraction(p, 7), 0.5, 1e-12);
}

namespace {
// tp is declared before ctx because members are built in that order and ctx takes its platform.
struct SiteMap : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    ProgramContext ctx{tp.platform};
    forms::FormWindow opener{forms::programWindow};
    SiteMap() {
        ctx.appDir = dir.path();
        ctx.title = "TAVO-VEDI";
    }
    SiteMapSites sites() {
        SiteMapSites s;
        // Lays out 20 rows of 30 sites over 1000 by 200 units; i / 30 is a whole-number division
        // that gives the row. Every 97th site from the first has code 2, which makes seven: i = 0,
        // 97 and so on to 582.
        for (int i = 0; i < 600; ++i) {
            s.x.push_back(1000.0 * (i % 30) / 29);
            s.y.push_back(200.0 * (i / 30) / 19);
            s.id.push_back(i + 1);
            s.code.push_back(i % 97 == 0 ? 2 : 0);
        }
        // Set by hand, as the window does not work it out from the codes. No site has code 1, yet
        // design 1 is offered.
        s.highestDesign = 2;
        return s;
    }
};
} // namespace

TEST_F(SiteMap, MenusOfferTheSavedDesignsAndTheTitleNamesTheChoice) {
    auto* w =
        ctx.windows.show<frmSiteMap>([&] { return new frmSiteMap(ctx, sites(), false, opener); });
    EXPECT_EQ(w->windowTitle(), " Sample Site Map Display");
    EXPECT_TRUE(w->lblSMT->text().isEmpty());
    // The index is one below the design number, so this is design 2, the highest present.
    EXPECT_TRUE(w->mnusubRS[1]->isEnabled());
    EXPECT_FALSE(w->mnusubRS[2]->isEnabled());
    EXPECT_FALSE(w->mnusubUGD->isEnabled());
    w->mnusubRS[1]->trigger();
    EXPECT_EQ(w->lblSMT->text(), "TAVO SRS Sample Design #2");
    // A design site is drawn in light blue; the frame in black.
    const QImage& img = w->MGrid->image();
    // Site 1 lies at (0, 0) and belongs to design 2; its dot falls at 1/12 across and 7/12 down.
    // SiteMapBox is filled in by drawing, so it can be used here only after the trigger above.
    const QPointF p = w->MGrid->toPixel(mapXFraction(w->SiteMapBox, 0), mapYFraction(w->SiteMapBox, 0));
    EXPECT_EQ(QColor(img.pixel(p.toPoint())), QColor(0, 0, 255));
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(0, 0, 0));
}

TEST_F(SiteMap, PrintAndSaveAsBitmap) {
    auto* w =
        ctx.windows.show<frmSiteMap>([&] { return new frmSiteMap(ctx, sites(), false, opener); });
    // Design 1 marks no site here, but it still draws the map and sets the title that the printed
    // page must carry.
    w->mnusubRS[0]->trigger();
    w->mnusubPrintD_Click();
    ASSERT_EQ(tp.printer.pages.size(), 1u);
    EXPECT_EQ(tp.printer.pages[0].title, "TAVO SRS Sample Design #1");
    EXPECT_EQ(tp.dialogs.last().text, "An image of the current sampling design has been spooled to your printer...");

    // The bitmap folder is made for the first picture.
    ASSERT_FALSE(std::filesystem::exists(dir / "bitmap"));
    tp.dialogs.answerFile(dir / "bitmap" / "map.bmp");
    w->mnusubSaveAsBit_Click();
    EXPECT_EQ(tp.dialogs.shown.back().file.filter, "Bitmap Files (*.bmp)|*.bmp");
    EXPECT_EQ(tp.dialogs.shown.back().file.folder, dir / "bitmap");
    // Reading the file back shows that it is a real picture; a failed load would have no size.
    QImage saved(QString::fromStdString((dir / "bitmap" / "map.bmp").string()));
    EXPECT_EQ(saved.size(), w->MGrid->image().size());
    // Taken away so that the check after the cancelled dialog can tell whether anything was
    // written.
    std::filesystem::remove(dir / "bitmap" / "map.bmp");

    tp.dialogs.answerFile(std::nullopt); // cancel saves nothing, not even under the last name
    w->mnusubSaveAsBit_Click();
    EXPECT_FALSE(std::filesystem::exists(dir / "bitmap" / "map.bmp"));

    // The bitmap folder is created on demand, but another missing folder is not, and the error is
    // told under the program's title.
    tp.dialogs.answerFile(dir / "nofolder" / "x.bmp");
    w->mnusubSaveAsBit_Click();
    EXPECT_EQ(tp.dialogs.last().title, "TAVO-VEDI");
    EXPECT_EQ(tp.dialogs.last().kind, "msg");
    EXPECT_EQ(tp.dialogs.last().text, "Path not found");
}

TEST_F(SiteMap, AFailedBitmapSaveKeepsTheOldPictureAndNamesTheCause) {
    auto* w =
        ctx.windows.show<frmSiteMap>([&] { return new frmSiteMap(ctx, sites(), false, opener); });
    w->mnusubRS[0]->trigger();
    // Plain text serves as the old picture, since the test compares bytes and never loads it.
    const std::string old = "an earlier picture the user keeps";
    dir.write("bitmap/map.bmp", old);
    rt::failWriteAfter(0, rt::SysError::DiskFull);
    tp.dialogs.answerFile(dir / "bitmap" / "map.bmp");
    w->mnusubSaveAsBit_Click();
    EXPECT_EQ(tp.dialogs.last().text, "Disk full");
    EXPECT_EQ(dir.read("bitmap/map.bmp"), old);
    // One entry means that the failed save left no partial file beside the old picture.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "bitmap"), {}), 1);

    // A picture the user made read-only is refused by name and stays as it was.
    std::filesystem::permissions(dir / "bitmap" / "map.bmp", std::filesystem::perms::owner_read);
    tp.dialogs.answerFile(dir / "bitmap" / "map.bmp");
    w->mnusubSaveAsBit_Click();
    EXPECT_EQ(tp.dialogs.last().text, "Permission denied");
    EXPECT_EQ(dir.read("bitmap/map.bmp"), old);
}
