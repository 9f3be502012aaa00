// SPDX-License-Identifier: GPL-3.0-or-later
// Where the user is after a file dialog, as the toolkit and a screen reader see it: offscreen,
// and on a desktop of its own (the DialogDesktop suite runs under scripts/x11-session.sh).
#include "forms/controls.h"
#include "forms/qt_dialogs.h"
#include "forms/testing/modal.h"
#include "forms/testing/x11.h"
#include "forms/text_box_accessible.h"
#include "forms/window.h"
#include "testing/tempdir.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace forms;
namespace x11 = forms::testing::x11;

namespace {

// What a screen reader was told, in order: each focus given to a control or window, and each
// window said to be active.
struct Heard {
    enum What { Focus, Active };
    What what;
    const QObject* of;
    bool operator==(const Heard&) const = default;
};
std::vector<Heard> heard;

class Listening {
  public:
    Listening() {
        heard.clear();
        before_ = QAccessible::installUpdateHandler([](QAccessibleEvent* e) {
            if (e->type() == QAccessible::Focus)
                heard.push_back({Heard::Focus, e->object()});
            else if (e->type() == QAccessible::StateChanged &&
                     static_cast<QAccessibleStateChangeEvent*>(e)->changedStates().active &&
                     e->object() && e->object()->isWidgetType() &&
                     static_cast<QWidget*>(e->object())->isActiveWindow())
                heard.push_back({Heard::Active, e->object()});
        });
    }
    ~Listening() { QAccessible::installUpdateHandler(before_); }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

  private:
    QAccessible::UpdateHandler before_;
};

bool heardFocusOn(const QObject* o) {
    return std::find(heard.begin(), heard.end(), Heard{Heard::Focus, o}) != heard.end();
}

// A program window whose second button has the focus, as a user leaves it to open a dialog.
struct Window : FormWindow {
    QPushButton* first;
    QPushButton* second;
    Window() : FormWindow(programWindow) {
        setWindowTitle("main");
        setClientSizeTwips(6000, 4000);
        first = place(new QPushButton("One"), "Command1", 120, 120, 1500, 375);
        second = place(new QPushButton("Specify Input File"), "Command2", 120, 600, 2500, 375);
        move(20, 20);
    }
};

// The real file dialogs, each answered as a user answers it: cancelled, or a file chosen.
struct Answered {
    const char* how;
    std::function<void(QFileDialog&)> answer;
    std::function<void(Dialogs&, const FileDialogOptions&)> ask;
    // Asks, and answers the dialog as soon as it shows, with nothing heard before it.
    void run(Dialogs& d, const FileDialogOptions& o) const {
        forms::testing::whenModal([this](QWidget* w) {
            heard.clear();
            answer(*qobject_cast<QFileDialog*>(w));
        });
        ask(d, o);
    }
};
// A save given a new name, so that no question of replacing a file comes up.
std::vector<Answered> answers(const rt::Path& file) {
    auto open = [](Dialogs& d, const FileDialogOptions& o) { (void)d.openFile(o); };
    auto save = [](Dialogs& d, const FileDialogOptions& o) { (void)d.saveFile(o); };
    auto choose = [](const rt::Path& chosen) {
        return [chosen](QFileDialog& f) {
            f.selectFile(QString::fromStdString(chosen.string()));
            static_cast<QDialog&>(f).accept(); // as the Open or Save button does
        };
    };
    auto cancel = [](QFileDialog& f) { f.reject(); };
    return {{"open, cancelled", cancel, open},
            {"open, a file chosen", choose(file), open},
            {"save, cancelled", cancel, save},
            {"save, a name given", choose(file.parent_path() / "new.txt"), save}};
}

// The dialogs' options of both tests: text files in the folder, a new name allowed.
FileDialogOptions textFilesIn(const rt::Path& folder) {
    FileDialogOptions opts;
    opts.folder = folder;
    opts.filter = "Text Files (*.txt)|*.txt";
    opts.mustExist = false;
    return opts;
}

} // namespace

// After a file dialog the user is back in the window it was asked from: the toolkit counts that
// window active, with the focus where the user left it. The toolkit could be left counting no
// window active after the dialog closed (told the window was left, never that it was back), so
// that a screen reader said nothing and heard no Tab; what it hears is checked on the desktop.
TEST(Dialogs, AfterAFileDialogTheUserIsBackInTheWindow) {
    tavotest::TempDir dir;
    const rt::Path file = dir.path() / "a.txt";
    ASSERT_EQ(rt::replaceFile(file, "x"), rt::SysError::None);
    const FileDialogOptions opts = textFilesIn(dir.path());
    QtDialogs dialogs;
    for (const Answered& a : answers(file)) {
        SCOPED_TRACE(a.how);
        Window w;
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.second->setFocus();
        const Listening listening;
        a.run(dialogs, opts);
        EXPECT_EQ(QApplication::activeWindow(), &w);
        EXPECT_TRUE(w.second->hasFocus());
    }
}

// On the desktop, through the window manager, six times over (the fault showed one time in two):
// once the dialog has closed, the window is active to the toolkit and to the accessibility bus,
// its control with the focus is spoken, and so is the one Tab goes to.
TEST(DialogDesktop, AfterAFileDialogTabIsHeardInTheWindow) {
    if (!x11::running())
        GTEST_SKIP() << "runs on an X server: scripts/x11-session.sh";
    namespace atspi = forms::testing::atspi;
    tavotest::TempDir dir;
    const rt::Path file = dir.path() / "a.txt";
    ASSERT_EQ(rt::replaceFile(file, "x"), rt::SysError::None);
    const FileDialogOptions opts = textFilesIn(dir.path());
    QtDialogs dialogs;
    Window w;
    w.show();
    ASSERT_TRUE(x11::waitFor([&] { return x11::isActive(&w) && w.isActiveWindow(); }));
    for (int round = 0; round < 6; ++round) {
        for (const Answered& a : answers(file)) {
            SCOPED_TRACE(std::string(a.how) + ", round " + std::to_string(round + 1));
            w.second->setFocus();
            const Listening listening;
            a.run(dialogs, opts);
            EXPECT_TRUE(x11::waitFor([&] {
                return x11::isActive(&w) && QApplication::activeWindow() == &w &&
                       heardFocusOn(w.second);
            }));
            EXPECT_TRUE(atspi::has(&w, atspi::Active));
            x11::keys({x11::TabKey});
            EXPECT_TRUE(x11::waitFor([&] { return heardFocusOn(w.first); })) << "Tab is heard";
        }
    }
}

// The toolkit tells of a box's caret as the box takes the focus, before the focus itself, and a
// screen reader that hears of a caret first takes the box for where the focus is already: it then
// says nothing of the focus. The caret is told only after the focus. (Offscreen no screen reader
// listens, so the toolkit tells nothing: its two events are given here in its order.)
TEST(Dialogs, ABoxsCaretIsToldOnlyAfterItsFocus) {
    static std::vector<std::pair<QAccessible::Event, const QObject*>> told;
    told.clear();
    QAccessible::installUpdateHandler(
        [](QAccessibleEvent* e) { told.emplace_back(e->type(), e->object()); });
    // The chain of the program's rules, the one that holds a caret back among them, passes on
    // what it lets go to the handler it was put over; a window's own rules join it as it is built.
    forms::tellTextBoxCaretsAfterFocus();
    Window w;
    auto* box = w.place(new TextBox, "Text1", 120, 1200, 1500, 375);
    box->setText("-10");
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QAccessible::UpdateHandler tell = QAccessible::installUpdateHandler(nullptr);
    box->setFocus(Qt::TabFocusReason);
    QAccessibleTextCursorEvent caret(box, box->cursorPosition());
    QAccessibleEvent focus(box, QAccessible::Focus);
    tell(&caret);
    tell(&focus);
    QApplication::processEvents();
    // Back to the handlers as the program starts with them.
    QAccessible::installUpdateHandler(nullptr);
    forms::tellTextBoxCaretsAfterFocus();
    const auto heard = [](QAccessible::Event e, const QObject* o) { return std::pair{e, o}; };
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), heard(QAccessible::Focus, box)) << "a caret told before the focus";
    EXPECT_NE(std::find(told.begin(), told.end(), heard(QAccessible::TextCaretMoved, box)),
              told.end())
        << "the caret is told after the focus";
}

// A box that came up while the file dialog was (a timer's, the program's) is still up once the
// dialog closes: the user is in that box, not sent back to the window under it.
TEST(Dialogs, ABoxStillUpAfterTheFileDialogKeepsTheUser) {
    tavotest::TempDir dir;
    QtDialogs dialogs;
    Window w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QPointer<QDialog> box;
    forms::testing::whenModal([&](QWidget* fileDialog) {
        box = new QDialog(&w);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(true);
        box->show();
        static_cast<QDialog*>(fileDialog)->reject();
    });
    (void)dialogs.openFile(textFilesIn(dir.path()));
    ASSERT_TRUE(box);
    EXPECT_EQ(QApplication::activeModalWidget(), box.data());
    EXPECT_NE(QApplication::activeWindow(), &w);
    box->close();
}
