// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the examples' README walked in the map program: examples/NF01ece.prd, the
// predictions TAVO-Doreridoz saves for the example field, imported with the back-transform,
// interpolated into the raster, mapped into four salinity classes with a legend, saved as a
// bitmap, and written out as the ASCII file ece_out.txt. The road is driven window after
// window as a user goes, through the menu entries, so an entry that is off stops it.
#include "forms/controls.h"
#include "forms/testing/screenshot.h"
#include "forms/window.h"
#include "mapper/FrmGraph.h"
#include "mapper/FrmMV.h"
#include "mapper/FrmPictMap.h"
#include "mapper/columns/frmOutput.h"
#include "mapper/testfixture.h"
#include "runtime/files.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

using namespace mapper;

const rt::Path examples = TAVO_EXAMPLES_DIR;

// The frame around a saved map: the outermost rows and columns that a dark line crosses for
// more than half the picture's width or height.
QRect mapFrame(const QImage& image) {
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 64; };
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = 0; y < image.height(); ++y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            n += dark(x, y);
        if (2 * n > image.width()) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    for (int x = 0; x < image.width(); ++x) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            n += dark(x, y);
        if (2 * n > image.height()) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

struct ExamplesRoad : mapper::testing::Program {
    // A menu entry clicked: nothing happens while it is off.
    static void choose(QAction* entry) {
        EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
        entry->trigger();
    }

    // Nodes of the grid inside the field (the box of the cells holding sites) that the
    // interpolation left without a value.
    static int holesInTheField(const FrmGraph* g) {
        int iLo = raster::GridN, iHi = 1, jLo = raster::GridN, jHi = 1;
        for (int i = 1; i <= raster::GridN; ++i)
            for (int j = 1; j <= raster::GridN; ++j)
                if (g->Grid.count(i, j) > 0) {
                    iLo = std::min(iLo, i), iHi = std::max(iHi, i);
                    jLo = std::min(jLo, j), jHi = std::max(jHi, j);
                }
        int holes = 0;
        for (int i = iLo; i <= iHi; ++i)
            for (int j = jLo; j <= jHi; ++j)
                holes += g->Grid.flag(i, j) != 1;
        return holes;
    }

    void interpolate(FrmGraph* g, int kernelY) {
        g->Command1->click(); // Initialize Raster Window
        ASSERT_TRUE(g->Command3->isEnabled());
        g->Command3->click(); // Show I-Grid / Survey Sites
        ASSERT_TRUE(g->Command5->isEnabled());
        g->Command5->click(); // Set Kernal Size
        EXPECT_EQ(g->Label1->text().toStdString(), "2%");
        EXPECT_EQ(g->Label2->text().toStdString(), "2%");
        g->HScroll2->setValue(kernelY);
        g->Command8->click(); // Done
        ASSERT_TRUE(g->Command4->isEnabled());
        g->Command4->click(); // Perform  Interpolation
        ASSERT_TRUE(g->Frame1->isVisibleTo(g));
    }

    // The windows shown as they stand on a 1366 x 768 screen (its lowest 40 pixels kept for
    // the task bar), each drawn where it was placed, later ones over earlier ones.
    void screen(const std::vector<QWidget*>& windows, const char* name) {
        QImage desk(1366, 768, QImage::Format_RGB32);
        desk.fill(QColor(0, 128, 128));
        QPainter p(&desk);
        for (QWidget* w : windows) {
            w->show();
            QApplication::processEvents();
            p.fillRect(QRect(w->frameGeometry().topLeft(), w->frameGeometry().size()),
                       Qt::darkBlue);
            p.drawImage(w->geometry().topLeft(), w->grab().toImage());
        }
        p.end();
        forms::testing::saveScreenshot(desk, name, dir.path());
    }
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        out.push_back(text.substr(at, end - at));
    return out;
}

TEST_F(ExamplesRoad, PredictionFileToTheClassMapAndTheAsciiFile) {
    const forms::ScreenArea screenArea(QRect(0, 0, 1366, 728));
    main->show();
    dir.write("data/north/NF01ece.prd",
              rt::readFile(examples / "NF01ece.prd", tavotest::AnyTestFile).value_or(""));
    const rt::Path north = dir.path() / "data" / "north";

    // File > Specify Project / Input File Info: project north, the prediction file, logs
    // back-transformed.
    choose(main->mnuProject);
    frmProject* w = st.windows.find<frmProject>();
    ASSERT_NE(w, nullptr);
    const auto found = w->List1->findItems("north", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    w->List1->setCurrentItem(found[0]);
    w->List1_Click();
    w->Option2->click();
    w->Check1->click();
    ASSERT_TRUE(w->Command3->isEnabled());
    tp.dialogs.answerFile(north / "NF01ece.prd");
    w->Command3->click(); // Browse
    ASSERT_TRUE(w->Command1->isEnabled());
    forms::testing::saveScreenshot(w, "examples_lorvane_import", dir.path());
    w->Command1->click(); // OK
    EXPECT_TRUE(tp.dialogs.messages().empty()) << tp.dialogs.last().text;
    EXPECT_EQ(st.windows.find<frmProject>(), nullptr);
    ASSERT_EQ(st.data.RowCount, 2918);
    ASSERT_EQ(st.data.ColCount, 5);
    // The labels lose their "ln(...)" with the back-transform.
    const char* labels[5] = {"ECe(15)", "ECe(45)", "ECe(75)", "ECe(105)", "ECe(ave)"};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(st.data.ColLabel[std::size_t(c)], labels[c]);
        EXPECT_EQ(main->Label7[std::size_t(c)]->text().toStdString(),
                  std::to_string(c + 1) + ". " + labels[c]);
    }
    EXPECT_EQ(main->Label24->text().toStdString(), "2918");
    forms::testing::saveScreenshot(main.get(), "examples_lorvane_main", dir.path());

    // Graphics > 2-D Raster Image Map, with the default kernel first: the field's passes are
    // 12 m apart and a node 8 m, so bands of nodes between the passes hold no site and stay
    // empty. No throws that set-up away.
    choose(main->mnu3D);
    FrmGraph* g = st.windows.find<FrmGraph>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->windowTitle().toStdString(), "Raster Map Initialization");
    interpolate(g, 0);
    ASSERT_FALSE(HasFatalFailure());
    // 543 of the 1800 nodes of the field's 50 by 36: the README quotes it.
    EXPECT_EQ(holesInTheField(g), 543);
    forms::testing::saveScreenshot(g, "examples_lorvane_raster_2pct", dir.path());
    g->Option2->click(); // No
    tp.dialogs.clear();
    g->Command9->click(); // OK
    EXPECT_EQ(tp.dialogs.last().text, "Please re-initialize the grid and begin again.");
    EXPECT_FALSE(g->Command3->isEnabled());
    EXPECT_FALSE(g->Command5->isEnabled());
    EXPECT_FALSE(g->Command4->isEnabled());

    // About 6 % in Y reaches the next pass on either side and fills the bands.
    interpolate(g, 1);
    ASSERT_FALSE(HasFatalFailure());
    // Number texts carry a blank where a minus sign would go.
    EXPECT_EQ(g->Label2->text().toStdString(), " 6%");
    EXPECT_EQ(holesInTheField(g), 0);
    forms::testing::saveScreenshot(g, "examples_lorvane_raster_6pct", dir.path());
    g->Option1->click(); // Yes
    tp.dialogs.clear();
    g->Command9->click(); // OK
    EXPECT_EQ(tp.dialogs.last().text,
              "       Grid Interpolations Accepted\nYou may now specify a variable to Map");
    EXPECT_EQ(g->windowTitle().toStdString(), "Raster Map Display");

    // Plot > Specify Map Variable: the bulk average, the salinity classes of 4, 8 and 16 dS/m.
    choose(g->mnuSpecs);
    FrmMV* mv = st.windows.find<FrmMV>();
    ASSERT_NE(mv, nullptr);
    mv->Combo1->setListIndex(4);
    EXPECT_EQ(mv->Combo1->currentText().toStdString(), "ECe(ave)");
    // The levels proposed from the column's mean and spread.
    EXPECT_EQ(mv->Text1->text().toStdString() + " " + mv->Text2->text().toStdString() + " " +
                  mv->Text3->text().toStdString(),
              " 5.47  7.77  10.07");
    mv->Text1->setText("4");
    mv->Text2->setText("8");
    mv->Text3->setText("16");
    mv->Text5->setText("dS/m");
    mv->Text4->setText("Field NF01: root zone salinity");
    forms::testing::saveScreenshot(mv, "examples_lorvane_map_variable", dir.path());
    mv->Command1->click(); // OK
    EXPECT_EQ(st.windows.find<FrmMV>(), nullptr);
    EXPECT_EQ(g->CutOff, (raster::CutOffs{4, 8, 16}));
    EXPECT_EQ(g->ClassLabel,
              (std::array<std::string, 4>{"<  4", " 4 -  8", " 8 -  16", ">  16"}));

    // Plot > Create Map, then Enlarge Map for Output > Send to Raster Map Window 1: the map
    // with its legend.
    choose(g->mnuCreate);
    int classes[5] = {};
    for (int i = 1; i <= raster::RasterN; ++i)
        for (int j = 1; j <= raster::RasterN; ++j)
            if (g->Raster.valid(i, j) == 1)
                ++classes[raster::classOf(g->Raster.at(i, j), g->CutOff)];
    for (int c = 1; c <= 4; ++c)
        EXPECT_GT(classes[c], 0) << "class " << c;
    choose(g->mnuRMW1);
    FrmPictMap* out = st.windows.find<FrmPictMap>();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->windowTitle().toStdString(), "Raster Map Output Window 1");
    screen({main.get(), g, out}, "examples_lorvane_output_1366x768");
    forms::testing::saveScreenshot(out, "examples_lorvane_output", dir.path());
    EXPECT_TRUE(forms::availableScreenArea(out).contains(out->frameGeometry()));

    // Output > Save As Bitmap.
    const rt::Path bitmap = dir.path() / "bitmap" / "NF01ece.bmp";
    std::filesystem::create_directories(bitmap.parent_path());
    tp.dialogs.clear();
    tp.dialogs.answerFile(bitmap);
    choose(out->mnuSaveB);
    EXPECT_TRUE(tp.dialogs.messages().empty()) << tp.dialogs.last().text;
    const std::string bmp = rt::readFile(bitmap, tavotest::AnyTestFile).value_or("");
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // The map inside its frame as the copy in examples/ shows it, pixel for pixel; the
    // lettering around it follows the fonts of the machine.
    {
        const QImage saved(QString::fromStdString(bitmap.string()));
        const QImage shipped(QString::fromStdString((examples / "NF01ece.bmp").string()));
        ASSERT_EQ(saved.size(), shipped.size());
        const QRect frame = mapFrame(saved);
        ASSERT_EQ(frame, mapFrame(shipped));
        ASSERT_GT(frame.width(), 100);
        int differ = 0;
        for (int y = frame.top() + 1; y < frame.bottom(); ++y)
            for (int x = frame.left() + 1; x < frame.right(); ++x)
                differ += saved.pixel(x, y) != shipped.pixel(x, y);
        EXPECT_EQ(differ, 0) << "pixels of the map differ from examples/NF01ece.bmp";
    }
    choose(out->mnuExit); // Return to Raster Map Initialization Window
    choose(g->mnuReturn); // Return to Main Menu
    EXPECT_EQ(st.windows.find<FrmGraph>(), nullptr);

    // File > Create Output Data File: site, row, X, Y and the bulk average, 2 decimals.
    choose(main->mnuOutput);
    frmOutput* o = st.windows.find<frmOutput>();
    ASSERT_NE(o, nullptr);
    o->chkOCd[4]->click();
    ASSERT_TRUE(o->chkOCd[4]->isChecked());
    EXPECT_TRUE(o->Option[1]->isChecked());
    const rt::Path ascii = north / "ece_out.txt";
    tp.dialogs.clear();
    tp.dialogs.answerFile(ascii);
    o->Command1->click(); // Specify Output File Name
    forms::testing::saveScreenshot(o, "examples_lorvane_ascii", dir.path());
    o->Command2->click(); // Save File
    EXPECT_EQ(tp.dialogs.last().text, "Output ASCII file saved to " + ascii.string());
    EXPECT_EQ(st.windows.find<frmOutput>(), nullptr);
    const std::vector<std::string> rows =
        lines(rt::readFile(ascii, tavotest::AnyTestFile).value_or(""));
    // No header: one line a site, in the file's order.
    ASSERT_EQ(rows.size(), 2918u);
    // The bulk average back-transformed: exp(0.6502) and exp(2.0225) of the prediction file.
    EXPECT_EQ(rows.front(), "1, 1, 634002.61, 4078006.23, 1.92  ");
    EXPECT_EQ(rows.back(), "2939, 25, 634396.31, 4078294.58, 7.56  ");
    // The copy in examples/ that the README lists, byte for byte.
    EXPECT_TRUE(rt::readFile(ascii, tavotest::AnyTestFile) ==
                rt::readFile(examples / "ece_out.txt", tavotest::AnyTestFile))
        << "examples/ece_out.txt differs from the file written";
}

} // namespace
