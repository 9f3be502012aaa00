// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/frmAboutCal.h"
#include "forms/controls.h"
#include "doreridoz/app/testfixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using namespace doreridoz;

using AboutBox = doreridoz::testing::Program;

// Opens the about box from the main menu and checks its texts, colours and size, then closes it
// once through the OK handler and once with Esc. A closed window can no longer be found in the
// program's window list, which is how both ways of closing are verified.
TEST_F(AboutBox, ShowsTheProgramInTheMainWindowsColourAndCloses) {
    start();
    // Set before the box is opened, because the box copies the colour while it loads.
    main->setBackColour(QColor(200, 210, 220));
    main->mnuAbout_Click();
    auto* w = st.windows.find<frmAboutCal>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "TAVO-Doreridoz Software:   Version  2.35R");
    EXPECT_EQ(w->backColour(), QColor(200, 210, 220));
    // A text box draws its background from the Base role of its palette, so that role is checked
    // apart from the window's own colour.
    EXPECT_EQ(w->Text1->palette().color(QPalette::Base), QColor(200, 210, 220));
    EXPECT_EQ(forms::foreColour(w->Text1), QColor(0, 0, 128));
    EXPECT_EQ(forms::foreColour(w->Label1), QColor(0, 128, 0));
    // The version line is a text of its own, not derived from the caption.
    EXPECT_EQ(w->Label1->text(), "TAVO-Doreridoz  Ver 2.30 R");
    EXPECT_FALSE(w->Picture1->pixmap().isNull());
    EXPECT_EQ(w->Command1->toolTip(), " return to main program menu ");
    EXPECT_EQ(w->client()->minimumSize(), QSize(forms::px(6255), forms::px(5235)));
    w->Command1_Click();
    EXPECT_EQ(st.windows.find<frmAboutCal>(), nullptr);
    EXPECT_TRUE(tp.dialogs.shown.empty());

    // Esc closes it as OK does.
    main->mnuAbout_Click();
    // The first box is gone from the list, so the pointer has to be fetched again.
    w = st.windows.find<frmAboutCal>();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(st.windows.find<frmAboutCal>(), nullptr);
}
