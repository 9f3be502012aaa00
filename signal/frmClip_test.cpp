// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/picturebox.h"
#include "forms/testing/screenshot.h"
#include "forms/testing/textfit.h"
#include "signal/frmClip.h"
#include "window_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <filesystem>
#include <gmock/gmock.h>

using namespace quendle;
using quendle::testing::Program;

namespace {

constexpr const char* Title = "TAVO-Quendle";

// East-west rows (ten of 50 sites unless told): row r at Y = 10 r, site j of a row at X = 2 j,
// numbered from 1 in site order. With "max resolution" the map spans X 0 .. 98 and Y 10 .. 100.
struct ClipWindow : Program {
    int changes = 0;
    double spanX = 98, spanY = 90;

    frmClip* open(int rows = 10, int perRow = 50) {
        start();
        SignalStore& s = st.store;
        for (int r = 1; r <= rows; ++r)
            for (int j = 0; j < perRow; ++j) {
                s.SiteData.push_back({2.0 * j, 10.0 * r, 40, 30, double(r)});
                s.SiteNum.push_back(s.SiteCount());
            }
        s.HasSiteNum = true;
        s.NumRows = rows;
        spanX = 2.0 * (perRow - 1), spanY = 10.0 * (rows - 1);
        s.OutputSaved = true;
        main->SetMenuStates();
        countChanges(changes);
        main->mnuIDEW->trigger();
        return st.windows.find<frmClip>();
    }
    double u(double x) const { return x / spanX; }
    double v(double y) const { return 1 - (y - 10) / spanY; }

    // A rectangle over the survey coordinates as the mouse spans it: press, move, press.
    void drag(frmClip* w, double x1, double y1, double x2, double y2) {
        w->picMapZoom_MouseDown(u(x1), v(y1));
        w->picMapZoom_MouseMove(u(x2), v(y2));
        w->picMapZoom_MouseDown(0.5, 0.5); // the corner is where the last move left it
    }

    // The colour drawn at a survey position: the mean of the four pixels around the dot's
    // centre (a dot two pixels wide covers each of them in part).
    QColor at(const frmClip* w, double x, double y) {
        const QPointF c = w->picMapZoom->toPixel(u(x), v(y));
        const int px = static_cast<int>(std::round(c.x())),
                  py = static_cast<int>(std::round(c.y()));
        int r = 0, g = 0, b = 0;
        for (int dy = -1; dy <= 0; ++dy)
            for (int dx = -1; dx <= 0; ++dx) {
                const QRgb p = w->picMapZoom->image().pixel(px + dx, py + dy);
                r += qRed(p), g += qGreen(p), b += qBlue(p);
            }
        return QColor(r / 4, g / 4, b / 4);
    }
    static bool white(const QColor& c) { return c == QColor(Qt::white); }
    static bool navy(const QColor& c) { return c.blue() > std::max(c.red(), c.green()) + 60; }
    static bool maroon(const QColor& c) { return c.red() > std::max(c.green(), c.blue()) + 60; }
    static bool yellow(const QColor& c) { return c == QColor(255, 255, 0); }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : tp.dialogs.messages())
            out.push_back(m.text);
        return out;
    }
};

using Strings = std::vector<std::string>;

TEST_F(ClipWindow, OpensFromTheMenuWithOnlyTheViewsToChoose) {
    frmClip* w = open(3, 4);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Full Survey Grid Data Removal Window");
    EXPECT_EQ(w->lblMS->text(), "0");
    EXPECT_EQ(w->lblDS->text(), "0");
    EXPECT_EQ(w->lblVS->text(), "12");
    EXPECT_EQ(w->SiteMask, std::vector<int>(12, 0));
    ASSERT_EQ(w->comboRow->count(), 4);
    EXPECT_EQ(w->comboRow->itemText(0), "none");
    EXPECT_EQ(w->comboRow->itemText(3), " 3");
    EXPECT_EQ(w->comboRow->currentIndex(), -1);
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{w->frameClipC, w->frameLoc, w->frameHLR, w->cmdDelete})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_FALSE(w->mnuZ->menuAction()->isEnabled());
    EXPECT_FALSE(w->mnuR->menuAction()->isEnabled());
    EXPECT_TRUE(w->mnuV->menuAction()->isEnabled());
    EXPECT_TRUE(w->optUTM->isChecked());
    EXPECT_EQ(forms::foreColour(w->optUTM), QColor(forms::LightBlue));
    EXPECT_FALSE(w->cmdClipOff->isEnabled());
    EXPECT_TRUE(tp.dialogs.messages().empty());
    // It opened with no control focused: the map holds the focus until a map brings controls.
    EXPECT_EQ(w->focusWidget(), w->picMapZoom);

    // Mouse events on the map reach the read-out in map units: the top-left pixel is the
    // corner of the view, 5 % of the field beyond its west and north edges.
    w->mnuFullMapMax->trigger();
    EXPECT_EQ(w->focusWidget(), w->cmdClipOn);
    QMouseEvent move(QEvent::MouseMove, QPointF(0, 0), QPointF(0, 0), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w->picMapZoom, &move);
    EXPECT_EQ(w->txtXloc->text(), "-0.3"); // X 0 .. 6
    EXPECT_EQ(w->txtYloc->text(), "31.0"); // Y 10 .. 30
}

// Every site may have gone through the row plot's deletion, which leaves the entry on.
TEST_F(ClipWindow, NeverOpensOnAnEmptyStore) {
    start();
    main->mnuIDEW_Click();
    EXPECT_EQ(st.windows.find<frmClip>(), nullptr);
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text, "Error!  There are no survey sites to edit.");
    EXPECT_EQ(tp.dialogs.last().title, Title);
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
}

TEST_F(ClipWindow, FullMapsScaleTheFieldAndZoomsShowPartsOfTheLastOne) {
    frmClip* w = open();
    ASSERT_NE(w, nullptr);
    // X spans 98, Y 90: true resolution widens Y to 98 around its centre 55.
    w->mnuFullMapTrue->trigger();
    EXPECT_DOUBLE_EQ(w->Map.MapMinX, 0);
    EXPECT_DOUBLE_EQ(w->Map.MapMaxX, 98);
    EXPECT_DOUBLE_EQ(w->Map.MapMinY, 6);
    EXPECT_DOUBLE_EQ(w->Map.MapMaxY, 104);
    for (QWidget* shown : std::initializer_list<QWidget*>{w->frameClipC, w->frameLoc, w->frameHLR})
        EXPECT_FALSE(shown->isHidden()) << shown->objectName().toStdString();
    EXPECT_TRUE(w->mnuZ->menuAction()->isEnabled());

    w->mnuFullMapMax->trigger();
    EXPECT_DOUBLE_EQ(w->Map.MapMinY, 10);
    EXPECT_DOUBLE_EQ(w->Map.MapMaxY, 100);
    EXPECT_TRUE(navy(at(w, 0, 10)));
    EXPECT_TRUE(navy(at(w, 98, 100)));

    // The left edge of the full map lies 5 % of the X range west of the smallest X.
    w->picMapZoom_MouseMove(-0.05, 1.05);
    EXPECT_EQ(w->txtXloc->text(), "-4.9");
    EXPECT_EQ(w->txtYloc->text(), "5.5");
    w->optLL->select();
    EXPECT_EQ(forms::foreColour(w->optLL), QColor(forms::LightBlue));
    EXPECT_EQ(forms::foreColour(w->optUTM), QColor(Qt::black));
    w->picMapZoom_MouseMove(-0.05, 1.05);
    EXPECT_EQ(w->txtXloc->text(), "-4.90000");

    // The south-east quadrant: u 0.5 .. 1.05, v 0.5 .. 1.05 of the stretched map.
    w->mnuZse->trigger();
    const QPointF topLeft = w->picMapZoom->toUser(QPointF(0, 0));
    EXPECT_DOUBLE_EQ(topLeft.x(), 0.5);
    EXPECT_DOUBLE_EQ(topLeft.y(), 0.5);
    EXPECT_DOUBLE_EQ(w->Map.MapMinY, 10); // zooms keep the last full map's range
    const QPointF se = w->picMapZoom->toPixel(1.05, 1.05);
    EXPECT_NEAR(se.x(), w->picMapZoom->image().width(), 1e-9);
    EXPECT_NEAR(se.y(), w->picMapZoom->image().height(), 1e-9);
    EXPECT_TRUE(navy(at(w, 98, 10)));
    w->mnuZc13v->trigger();
    EXPECT_DOUBLE_EQ(w->picMapZoom->toUser(QPointF(0, 0)).x(), 0.3);
    EXPECT_DOUBLE_EQ(w->picMapZoom->toUser(QPointF(0, 0)).y(), -0.05);
}

TEST_F(ClipWindow, ARowIsHighlightedUntilNoneIsChosen) {
    frmClip* w = open();
    ASSERT_NE(w, nullptr);
    w->mnuFullMapMax->trigger();
    w->comboRow->setListIndex(3);
    EXPECT_TRUE(maroon(at(w, 20, 30)));
    EXPECT_TRUE(navy(at(w, 20, 20)));
    EXPECT_TRUE(navy(at(w, 20, 40)));
    w->comboRow->setListIndex(0);
    EXPECT_TRUE(navy(at(w, 20, 30)));
}

// Deleting 10 of 500 sites that leave every row: counts, the change signal, the export mark,
// and a silent close with the rows as they were.
TEST_F(ClipWindow, DeletingSitesThatLeaveEveryRowClosesSilently) {
    frmClip* w = open();
    ASSERT_NE(w, nullptr);
    w->mnuFullMapMax->trigger();
    w->comboRow->setListIndex(5);
    w->cmdClipOn->click();
    EXPECT_FALSE(w->cmdClipOn->isEnabled());
    EXPECT_TRUE(w->cmdClipOff->isEnabled());
    for (QMenu* m : {w->mnuV, w->mnuZ, w->mnuR})
        EXPECT_FALSE(m->menuAction()->isEnabled()) << m->objectName().toStdString();
    EXPECT_TRUE(w->frameHLR->isHidden());

    // Row 5, X 20 .. 38 (j = 10 .. 19): strictly inside X 19 .. 39, Y 45 .. 55.
    w->picMapZoom_MouseDown(u(39), v(55));
    EXPECT_FALSE(w->cmdClipOff->isEnabled()); // no leaving with half a rectangle
    w->picMapZoom_MouseMove(u(19), v(45));
    w->picMapZoom_MouseDown(u(80), v(80));
    EXPECT_TRUE(w->cmdClipOff->isEnabled());
    EXPECT_EQ(w->lblMS->text(), "10");
    EXPECT_EQ(w->lblVS->text(), "490");
    EXPECT_TRUE(yellow(at(w, 30, 50)));
    EXPECT_TRUE(maroon(at(w, 40, 50))); // just outside: still the highlighted row
    EXPECT_EQ(changes, 0);

    w->cmdClipOff->click();
    EXPECT_TRUE(w->mnuR->menuAction()->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isHidden());
    EXPECT_FALSE(w->frameHLR->isHidden());

    tp.dialogs.answer(forms::Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(texts(), (Strings{"This action will permanently delete all currently masked site.\n"
                                "Are you sure you wish to delete these sites?",
                                "All masked sites have been deleted."}));
    EXPECT_EQ(tp.dialogs.messages()[0].buttons, forms::Buttons::YesNo);
    EXPECT_EQ(tp.dialogs.last().title, Title);
    EXPECT_EQ(st.store.SiteCount(), 490);
    EXPECT_EQ(st.store.SiteNum.size(), 490u);
    EXPECT_EQ(st.store.SiteNum[210], 221); // the first kept site after the gap (from 1)
    EXPECT_EQ(w->lblDS->text(), "10");
    EXPECT_EQ(w->lblMS->text(), "0");
    EXPECT_EQ(w->lblVS->text(), "490");
    EXPECT_FALSE(w->mnuR->menuAction()->isEnabled());
    EXPECT_TRUE(w->cmdDelete->isHidden());
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(st.store.OutputSaved);
    EXPECT_TRUE(white(at(w, 30, 50))); // gone from the redrawn map
    EXPECT_TRUE(maroon(at(w, 40, 50)));

    // A second deletion adds to the deleted count.
    w->cmdClipOn->click();
    drag(w, 59, 75, 69, 65); // row 7, X 60 .. 68
    w->cmdClipOff->click();
    tp.dialogs.answer(forms::Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(w->lblDS->text(), "15");
    EXPECT_EQ(st.store.SiteCount(), 485);

    tp.dialogs.clear();
    w->mnuDone->trigger();
    EXPECT_TRUE(tp.dialogs.messages().empty());
    EXPECT_EQ(st.windows.find<frmClip>(), nullptr);
    EXPECT_EQ(st.store.NumRows, 10);
    EXPECT_EQ(st.store.SiteData.back()[ColRow], 10);
}

// A vanished row drops the numbering when the window closes; the close warning about masks
// left comes first, and the row check runs even when the close is cancelled.
TEST_F(ClipWindow, RemovingAWholeRowDropsTheRowNumbersOnClosing) {
    frmClip* w = open();
    ASSERT_NE(w, nullptr);
    w->mnuFullMapMax->trigger();
    w->cmdClipOn->click();
    drag(w, -1, 5, 99, 15); // all of row 1
    w->cmdClipOff->click();
    tp.dialogs.answer(forms::Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(st.store.SiteCount(), 450);
    EXPECT_EQ(st.store.SiteData.front()[ColRow], 2);

    w->cmdClipOn->click();
    drag(w, -1, 15, 3, 25); // two sites of row 2, kept at the close
    w->cmdClipOff->click();
    tp.dialogs.clear();
    tp.dialogs.answer(forms::Answer::No);
    w->close();
    ASSERT_NE(st.windows.find<frmClip>(), nullptr);
    const auto msgs = tp.dialogs.messages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].text,
              "Warning! You have not deleted all of the currently masked sites.\n"
              "Are you sure you wish to exit (and hence avoid deleting these sites)?");
    EXPECT_EQ(msgs[1].text,
              "Warning!  The sites which you have deleted have resulted in the complete\n"
              "annihilation of 1 or more rows.  Due to this, all row information has been lost.\n"
              "\n"
              "In order to fix this problem, you will need to recalculate the row numbering\n"
              "information.  This can be done using the Delete / Join / Recalculate Rows menu\n"
              "option (by choosing the recalculate row numbering sub-option procedure).\n"
              "\n"
              "To avoid this problem in the future, you should avoid deleted entire rows\n"
              "when clipping a survey grid.");
    EXPECT_TRUE(msgs[1].beepBefore);
    EXPECT_EQ(msgs[1].title, Title);
    EXPECT_EQ(st.store.NumRows, 1);
    for (const SiteRecord& r : st.store.SiteData)
        ASSERT_EQ(r[ColRow], 1);
    EXPECT_EQ(changes, 2);                   // the deletion and the dropped numbering
    EXPECT_TRUE(main->mnuGrid->isEnabled()); // one row again: the row views are usable

    // Now the numbering holds: leaving the masks closes without another row message.
    tp.dialogs.clear();
    tp.dialogs.answer(forms::Answer::Yes);
    w->mnuDone->trigger();
    EXPECT_EQ(st.windows.find<frmClip>(), nullptr);
    EXPECT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(st.store.SiteCount(), 450);
}

// Deleting with every site masked would empty the store; it is refused.
TEST_F(ClipWindow, EverySiteMaskedIsRefusedAndRecoveryUnmasks) {
    frmClip* w = open(2, 5);
    ASSERT_NE(w, nullptr);
    w->mnuFullMapMax->trigger();
    w->cmdClipOn->click();
    w->cmdClipOff->click(); // nothing masked: nothing to restore or delete
    EXPECT_FALSE(w->mnuR->menuAction()->isEnabled());
    EXPECT_TRUE(w->cmdDelete->isHidden());

    w->cmdClipOn->click();
    drag(w, -1, 5, 9, 15);
    drag(w, -1, 15, 9, 25);
    w->cmdClipOff->click();
    EXPECT_EQ(w->lblMS->text(), "10");
    EXPECT_EQ(w->lblVS->text(), "0");
    w->cmdDelete->click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().text,
              "Error!  Every site is masked: deleting them would leave no survey data.\n"
              "Recover (unmask) the sites that you wish to keep, then delete again.");
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    EXPECT_EQ(st.store.SiteCount(), 10);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(st.store.OutputSaved);

    tp.dialogs.clear();
    tp.dialogs.answer(forms::Answer::Yes);
    w->mnuRecover->trigger();
    EXPECT_EQ(texts(), (Strings{"This action will restore (i.e., unmask) all currently masked "
                                "site.\nAre you sure you wish to restore these sites?",
                                "All masked sites have been recovered."}));
    EXPECT_EQ(w->SiteMask, std::vector<int>(10, 0));
    EXPECT_EQ(w->lblMS->text(), "0");
    EXPECT_EQ(w->lblVS->text(), "10");
    EXPECT_TRUE(w->cmdDelete->isHidden());
    EXPECT_TRUE(w->mnuR->menuAction()->isEnabled());
    EXPECT_TRUE(navy(at(w, 0, 10))); // the sites are back on the map

    tp.dialogs.clear();
    w->mnuDone->trigger();
    EXPECT_TRUE(tp.dialogs.messages().empty()); // nothing masked, nothing deleted
}

TEST_F(ClipWindow, HelpEntriesOpenTheirDocuments) {
    frmClip* w = open(2, 5);
    ASSERT_NE(w, nullptr);
    const std::pair<QAction*, const char*> docs[] = {
        {w->mnuGDRH1, "108"}, {w->mnuGDRH2, "109"}, {w->mnuGDRH3, "110"}};
    for (const auto& [entry, nn] : docs) {
        tp.dialogs.clear();
        entry->trigger();
        ASSERT_EQ(tp.dialogs.messages().size(), 1u) << nn;
        EXPECT_EQ(tp.dialogs.last().text,
                  "Warning!  File resource error.  TAVO can not find the following file:\n" +
                      (dir / "helpdocs" / (std::string("hdoc") + nn + ".rtf")).string());
    }
}

// Masks stand for the sites as they were: a change elsewhere closes the window unasked.
TEST_F(ClipWindow, AChangeOfTheStoreElsewhereClosesTheWindow) {
    frmClip* w = open(2, 5);
    ASSERT_NE(w, nullptr);
    w->mnuFullMapMax->trigger();
    w->cmdClipOn->click();
    drag(w, -1, 5, 9, 15);
    st.store.SiteData.resize(3);
    st.dataChanged(quendle::kind::All);
    EXPECT_EQ(st.windows.find<frmClip>(), nullptr);
    EXPECT_TRUE(tp.dialogs.messages().empty());
}

// Writes an offscreen picture of the window on every run, for a look at its layout, and checks
// what it draws: the masked rectangle, the highlighted row, the counts and the captions' fit.
TEST_F(ClipWindow, SaveScreenshot) {
    frmClip* w = open();
    ASSERT_NE(w, nullptr);
    w->mnuFullMapTrue->trigger();
    w->comboRow->setListIndex(4);
    w->cmdClipOn->click();
    drag(w, 29, 75, 61, 35);
    w->cmdClipOff->click();
    w->picMapZoom_MouseMove(u(45), v(58));
    forms::testing::saveScreenshot(w, "quendle_frmClip", dir.path());
    // Rows 4 to 7 masked from X 30 to 60 under the yellow rectangle, row 4 highlighted outside
    // it, the other sites plain.
    EXPECT_EQ(w->lblMS->text(), "64");
    EXPECT_EQ(w->lblVS->text(), "436");
    EXPECT_TRUE(yellow(at(w, 40, 50)));
    EXPECT_TRUE(yellow(at(w, 58, 70)));
    int navyDots = 0, maroonDots = 0;
    const QImage& map = w->picMapZoom->image();
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x) {
            navyDots += navy(map.pixelColor(x, y));
            maroonDots += maroon(map.pixelColor(x, y));
        }
    EXPECT_GT(navyDots, 300);
    EXPECT_GT(maroonDots, 20);
    EXPECT_EQ(w->txtXloc->text(), "45.0");
    EXPECT_THAT(forms::testing::unfitCaptions(w), ::testing::IsEmpty());
}

} // namespace
