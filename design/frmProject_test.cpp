// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/settings.h"
#include "design/frmProject.h"
#include "design/window_fixture.h"
#include "forms/controls.h"
#include "forms/screen_reader.h"
#include "forms/testing/scripted.h"
#include "testing/tempdir.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace design;
using design::testing::startMain;
using design::testing::writeSettings;
using forms::Answer;

namespace {
struct Project : ::testing::Test {
    tavotest::TempDir dir;
    forms::testing::TestPlatform tp;
    VediState st{tp.platform};
    std::unique_ptr<frmMain> main;
    frmProject* w = nullptr;

    void open() {
        if (!main) {
            writeSettings(dir.path());
            main = startMain(st);
        }
        main->mnuProject_Click();
        w = st.windows.find<frmProject>();
        ASSERT_NE(w, nullptr);
    }
    // Typed where the user is: the focus is in the box, and Enter answers for its frame.
    void type(QWidget* box, const QString& keys) {
        box->setFocus();
        for (QChar k : keys) {
            QKeyEvent e(QEvent::KeyPress, k == '\b' ? Qt::Key_Backspace : 0, Qt::NoModifier,
                        k == '\b' ? QString() : QString(k));
            QApplication::sendEvent(box, &e);
        }
    }
    void chooseProject(const QString& name) {
        auto items = w->List1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        w->List1->setCurrentItem(items[0]);
        w->List1_Click();
    }
};
} // namespace

// The project window stays above the main window it works for: a click on an empty part of the
// main window must not hide it behind.
TEST_F(Project, StaysAboveTheMainWindow) {
    writeSettings(dir.path());
    main = startMain(st);
    main->show();
    open();
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), main->windowHandle());
}

TEST_F(Project, ListsTheProjectsOrWarnsWithoutADataFolder) {
    open();
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    EXPECT_EQ(tp.dialogs.last().text,
              "Warning: The TAVO-VEDI program can not locate the tavo2\\data subdirectory!");
    EXPECT_EQ(w->List1->count(), 0);
    w->Command2_Click();

    std::filesystem::create_directories(dir / "data" / "farm");
    std::filesystem::create_directories(dir / "data" / "Alpha");
    tp.dialogs.clear();
    open();
    EXPECT_TRUE(tp.dialogs.shown.empty());
    ASSERT_EQ(w->List1->count(), 2);
    EXPECT_EQ(w->List1->item(0)->text(), "Alpha");
    EXPECT_EQ(w->List1->item(1)->text(), "farm");
    EXPECT_EQ(w->windowTitle(), "Create / Set Project and Define Field ID Code");
}

TEST_F(Project, OkShowsExactlyWhenTheFourthCharacterIsTypedWithAProject) {
    std::filesystem::create_directories(dir / "data" / "farm");
    open();
    // Without a project the code never shows OK, and choosing one afterwards does not either.
    type(w->Text3, "ab1C");
    EXPECT_TRUE(w->Command1->isHidden());
    chooseProject("farm");
    EXPECT_TRUE(w->Command1->isHidden());
    type(w->Text3, "\b");
    type(w->Text3, "C");
    EXPECT_FALSE(w->Command1->isHidden());
    EXPECT_EQ(w->LblFID->text(), "ab1C");
    // A fifth key, even one the full box ignores, hides OK again; so does a refused key.
    type(w->Text3, "x");
    EXPECT_TRUE(w->Command1->isHidden());
    EXPECT_EQ(w->Text3->text(), "ab1C");
    type(w->Text3, "\b");
    type(w->Text3, "D");
    EXPECT_FALSE(w->Command1->isHidden());
    const int beeps = tp.dialogs.beeps;
    type(w->Text3, "-");
    EXPECT_EQ(tp.dialogs.beeps, beeps + 1);
    EXPECT_TRUE(w->Command1->isHidden());
}

TEST_F(Project, CreatingAProjectKeepsItsNameInsideData) {
    std::filesystem::create_directories(dir / "data");
    open();
    w->Command5_Click();
    EXPECT_FALSE(w->Text1->isHidden());
    const int beeps = tp.dialogs.beeps;
    type(w->Text1, "my field-1/x.y");
    EXPECT_EQ(w->Text1->text(), "myfield1x.y");
    EXPECT_EQ(tp.dialogs.beeps, beeps + 3);

    // Empty and dots-only names are refused; nothing is created.
    w->Text1->clear();
    w->Command3_Click();
    EXPECT_EQ(tp.dialogs.last().text, "Invalid Project Name!  Please try again...");
    EXPECT_TRUE(tp.dialogs.last().beepBefore);
    w->Text1->setText("..");
    w->Command3_Click();
    EXPECT_EQ(tp.dialogs.last().text.rfind("Error!", 0), 0u);
    w->Text1->setText("a/../../b");
    w->Command3_Click();
    EXPECT_EQ(tp.dialogs.last().text.rfind("Error!", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "data"));
    EXPECT_EQ(forms::lastAnnouncement(w), "");

    // With a full code shown, a new project makes OK visible at once.
    w->Command4_Click();
    std::filesystem::create_directories(dir / "data" / "old");
    w->List1->addItem("old");
    chooseProject("old");
    type(w->Text3, "F001");
    w->Command5_Click();
    EXPECT_TRUE(w->Command1->isHidden());
    w->Text1->setText("new_1.a");
    w->Command3_Click();
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / "new_1.a"));
    EXPECT_EQ(w->LblPrj->text(), "new_1.a");
    EXPECT_FALSE(w->Command1->isHidden());
    EXPECT_TRUE(w->Text1->isHidden());
    // The focus goes on to the field description; a screen reader hears which project is now set.
    EXPECT_EQ(forms::lastAnnouncement(w), "Project: new_1.a");

    // The same name again: the system's error, nothing else changes.
    w->Command5_Click();
    w->Text1->setText("new_1.a");
    tp.dialogs.clear();
    w->Command3_Click();
    ASSERT_EQ(tp.dialogs.messages().size(), 1u);
    EXPECT_EQ(tp.dialogs.last().title, "default");
}

TEST_F(Project, ACodeInUseAsksBeforeItIsPublished) {
    tavotest::TempDir* d = &dir;
    d->write("data/farm/AB12info.txt", "x");
    open();
    chooseProject("farm");
    w->Text2->setText("North field");
    type(w->Text3, "AB12");
    tp.dialogs.answer(Answer::No);
    w->Command1_Click();
    auto msgs = tp.dialogs.messages();
    EXPECT_EQ(msgs[msgs.size() - 2].text,
              "Warning!  The 4-character Field ID code you have specified is already in use\n"
              "in the current data Project.  If you keep this code, you will automatically\n"
              "overwrite one or more existing TAVO-VEDI output data and/or text files.\n\n"
              "Are you sure that you want to still use this code and overwrite these files?");
    EXPECT_TRUE(msgs[msgs.size() - 2].beepBefore);
    EXPECT_EQ(tp.dialogs.last().text, "Please enter a new Field ID code now.");
    EXPECT_TRUE(w->Text3->text().isEmpty());
    EXPECT_TRUE(w->Command1->isHidden());
    EXPECT_FALSE(main->mnuImport->menuAction()->isEnabled());
    EXPECT_NE(st.windows.find<frmProject>(), nullptr);

    type(w->Text3, "AB12");
    tp.dialogs.answer(Answer::Yes);
    w->Command1_Click();
    EXPECT_EQ(main->LblPS->text(), "farm");
    EXPECT_EQ(main->LblID->text(), "AB12");
    EXPECT_EQ(main->LblFD->text(), "North field");
    EXPECT_TRUE(main->mnuImport->menuAction()->isEnabled());
    EXPECT_FALSE(main->PSFrame->isHidden());
    EXPECT_EQ(st.windows.find<frmProject>(), nullptr);
}

TEST_F(Project, CancelPublishesNothing) {
    std::filesystem::create_directories(dir / "data" / "farm");
    open();
    chooseProject("farm");
    type(w->Text3, "ZZ99");
    w->Command2_Click();
    EXPECT_TRUE(main->LblPS->text().isEmpty());
    EXPECT_FALSE(main->mnuImport->menuAction()->isEnabled());
    EXPECT_TRUE(main->PSFrame->isHidden());
}

// Enter accepts (or creates, while a project is named), and Esc cancels the step under way.
// Without a default button the key handlers would take Enter for a refused character (a beep that
// also hides OK), and Esc, looking for the first Cancel, would find the hidden one of the creation
// step.
TEST_F(Project, EnterAcceptsOrCreatesAndEscCancelsTheStepUnderWay) {
    std::filesystem::create_directories(dir / "data" / "farm");
    open();
    w->Command5_Click();
    type(w->Text1, "north");
    QTest::keyClick(w->Text1, Qt::Key_Return);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / "north"));
    EXPECT_TRUE(w->Text1->isHidden());
    w->Command5_Click();
    QTest::keyClick(w->Text1, Qt::Key_Escape);
    EXPECT_TRUE(w->Text1->isHidden());
    ASSERT_EQ(st.windows.find<frmProject>(), w);

    chooseProject("farm");
    type(w->Text3, "AB12");
    ASSERT_FALSE(w->Command1->isHidden());
    const int beeps = tp.dialogs.beeps;
    QTest::keyClick(w->Text3, Qt::Key_Return);
    EXPECT_EQ(tp.dialogs.beeps, beeps);
    EXPECT_EQ(main->LblPS->text(), "farm");
    EXPECT_EQ(main->LblID->text(), "AB12");
    EXPECT_EQ(st.windows.find<frmProject>(), nullptr);

    open();
    type(w->Text3, "CD34");
    QTest::keyClick(w->Text3, Qt::Key_Escape);
    EXPECT_EQ(st.windows.find<frmProject>(), nullptr);
    EXPECT_EQ(main->LblID->text(), "AB12");
}
