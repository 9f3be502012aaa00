// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/dialogs_detail.h"
#include "forms/testing/scripted.h"
#include "runtime/files_testing.h"
#include "testing/tempdir.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A save kept waiting for another program's lock froze its window: no timer ran, no repaint, no
// wait cursor, for the ten seconds it waited. While the program's dialogs are installed, the
// wait answers the window system between two tries, under the wait cursor, and what the user
// types waits for it.
TEST(FileWaits, AWaitingSaveKeepsTheProgramAnswering) {
    tavotest::TempDir dir;
    dir.write("north.prd", "old");
    forms::testing::ScriptedDialogs d;
    const forms::FileNotices notices(d, "TAVO-VEDI");
    const int held = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0); // another program at work in the folder
    const long long wait = rt::testing::setLockWait(300);
    int ticks = 0, underWaitCursor = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        const QCursor* c = QApplication::overrideCursor();
        underWaitCursor += c && c->shape() == Qt::WaitCursor;
    });
    timer.start(10);
    EXPECT_EQ(rt::replaceFiles({{dir / "north.prd", "new"}}), rt::SysError::FolderBusy);
    timer.stop();
    rt::testing::setLockWait(wait);
    ::close(held);
    EXPECT_GT(ticks, 3);
    EXPECT_EQ(underWaitCursor, ticks);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dir.read("north.prd"), "old");
    EXPECT_TRUE(d.messages().empty());
}

} // namespace
