// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_waits.h"

#include "controls.h"
#include "dialogs.h"
#include "dialogs_detail.h"
#include "lifetime.h"
#include "overwrite.h"
#include "screen_reader.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

namespace forms {

namespace {

constexpr int TryMs = 20;
// Another program's save of a few files lets go within a few tries: only a wait a user would
// notice (a fifth of a second and on) is shown and told.
constexpr int QuietTries = 10;

// The window the user works in, else the first one shown: where the wait is shown and told.
QWidget* workingWindow() {
    if (QWidget* w = dialogOwner())
        return w->window();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            return w;
    return nullptr;
}

// The widget window a window system's event reaches first.
QWidget* widgetOf(QObject* o) {
    if (o->isWidgetType())
        return static_cast<QWidget*>(o)->window();
    if (o->isWindowType())
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == o)
                return w;
    return nullptr;
}

// A question to the waits, each kind an event type of its own.
template <typename Kind> class WaitQuestion : public QEvent {
  public:
    WaitQuestion() : QEvent(type()) {}
    static QEvent::Type type() {
        static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
        return t;
    }
};

// Sent to the application by a window whose close would end the program. The application's
// event filters are consulted the latest installed first, so the innermost wait answers it.
class EndAsked : public WaitQuestion<EndAsked> {
  public:
    std::optional<EndDuringWait> answer;
};

// Asked of the application: whether a save waits now (any wait answers).
class WaitAsked : public WaitQuestion<WaitAsked> {
  public:
    bool waits = false;
};

// A save's wait for another program, as the user meets it, and what the user decides meanwhile.
// It belongs to the wait: made when the save finds the folder held and gone when the save
// returns, it is one of the application's event filters for that time, so that waits nested in
// one another's event loops stand in the order they began and a window's close reaches the
// innermost (EndAsked), with nothing kept beside them. Once the wait has lasted, the window the
// user works in says so in its caption and to a screen reader, and its end is told. What the
// user gives meanwhile (a key, a click, the wheel) is refused at once with a beep and told: left
// queued, it would act after the save on windows that the save's outcome has changed since (an
// error box up, a window closed), on the word of a user who saw none of it.
class SaveWait : public QObject {
  public:
    explicit SaveWait(QString folder)
        : folder_(std::move(folder)), modal_(QApplication::activeModalWidget()) {
        qApp->installEventFilter(this);
    }
    SaveWait(const SaveWait&) = delete;
    SaveWait& operator=(const SaveWait&) = delete;
    ~SaveWait() override {
        // A caption the program has set meanwhile is the program's.
        if (window_ && window_->windowTitle() == shownTitle_)
            window_->setWindowTitle(title_);
    }

    // The user ended the program rather than wait, for this save or one it waits under.
    bool givenUp() const { return givenUp_ || endingAtOnce(); }
    // The user chose to wait since last asked: the wait starts anew.
    bool waitAgain() { return std::exchange(again_, false); }

    void show() {
        if (shown_)
            return;
        shown_ = true;
        window_ = workingWindow();
        if (!window_)
            return;
        title_ = window_->windowTitle();
        shownTitle_ = title_.isEmpty() ? QStringLiteral("Waiting for another program")
                                       : title_ + QStringLiteral(" - waiting for another program");
        window_->setWindowTitle(shownTitle_);
        announce(window_, QStringLiteral("Waiting for another program to finish its work in ") +
                              folder_ + QStringLiteral("…"));
    }

    void over(rt::SysError e) {
        if (!shown_ || !window_)
            return;
        // A wait that ran out is told by the box that names the holder, a No by the box that
        // tells the user's choice, and a save the user gave up is no news to them: heard here
        // too, each would be told twice.
        if (e == rt::SysError::FolderBusy || e == rt::SysError::KeptOthersFile ||
            e == rt::SysError::SaveGivenUp)
            return;
        announce(window_,
                 e == rt::SysError::None
                     ? QStringLiteral("Saved in ") + folder_ +
                           QStringLiteral(": the other program has finished.")
                     : QStringLiteral("The wait for the other program is over; the save in ") +
                           folder_ + QStringLiteral(" failed."));
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == EndAsked::type()) {
            static_cast<EndAsked*>(e)->answer = askEnd();
            return true;
        }
        if (e->type() == WaitAsked::type()) {
            static_cast<WaitAsked*>(e)->waits = true;
            return true;
        }
        // A box the program brought up meanwhile (a timer's) is answered as always.
        if (QApplication::activeModalWidget() != modal_)
            return false;
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            // Claimed here, a shortcut's key comes on as a key press and is refused with the
            // others, instead of running its menu entry inside the save.
            e->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TabletPress:
        case QEvent::TouchBegin:
            // The program's own doing (a timer sending keys) goes on. A close is not refused:
            // the program's own closes reach a window as the close box's do.
            if (!e->spontaneous())
                return false;
            refuse(o);
            return true;
        default:
            // A release goes through: its press may have come before the wait, and one whose
            // press was refused finds no control pressed.
            return false;
        }
    }

  private:
    EndDuringWait askEnd() {
        if (givenUp())
            return EndDuringWait::EndAnyway;
        const std::optional<Answer> answer = FileNotices::askInstalled(
            "A save is waiting for another program to finish its work in " + folder_.toStdString() +
            ".\nDo you still wish to exit? The save will be given up and its data not saved.\n"
            "Choose No to wait for the save.");
        if (!answer)
            return EndDuringWait::EndAnyway;
        if (*answer != Answer::Yes) {
            again_ = true;
            return EndDuringWait::Wait;
        }
        // The program ends at once: every save waiting is given up, this one's outer ones too,
        // and nothing more is told of them.
        givenUp_ = true;
        markEndingAtOnce();
        return EndDuringWait::EndAnyway;
    }

    void refuse(QObject* o) {
        QApplication::beep();
        show();
        if (told_)
            return;
        told_ = true;
        QWidget* w = widgetOf(o);
        if (!w)
            w = window_;
        if (w)
            announce(w, QStringLiteral("Not taken: waiting for another program to finish its "
                                       "work in ") +
                            folder_ + QStringLiteral("."));
    }

    QString folder_;
    QPointer<QWidget> modal_;
    QPointer<QWidget> window_;
    QString title_, shownTitle_;
    bool shown_ = false;
    bool told_ = false;    // a refusal has been told: one is enough for a wait
    bool givenUp_ = false; // the user ended the program rather than wait
    bool again_ = false;   // the user chose to wait: the wait starts anew
};

QString folderOf(const std::vector<std::pair<rt::Path, std::string>>& files) {
    std::error_code ec;
    const rt::Path name = std::filesystem::absolute(files.front().first, ec).lexically_normal();
    return QString::fromStdString(name.parent_path().filename().string());
}

// The one box of a save whose wait for another program ran out: what holds the folder and what
// clears it, then what is left unsaved, in the words of the step.
std::string refusalText(const rt::Path& folder, const std::string& unsaved) {
    return rt::waitOverText(folder) + "\nNothing was saved." +
           (unsaved.empty() ? "" : " " + unsaved);
}

} // namespace

Saved saveFiles(Dialogs& dialogs, const std::vector<std::pair<rt::Path, std::string>>& files,
                const SaveStep& step, std::size_t* failed) {
    std::vector<rt::Path> targets;
    for (const auto& f : files)
        targets.push_back(f.first);
    // A second save of the folder meanwhile (from a timer during this one's wait) is refused
    // by replaceFiles, which knows this mark from any other.
    rt::SaveMark mark(files);
    std::vector<rt::Path> kept;
    // Asked outside the save, never while the folder's lock is held; again before each try, for
    // a program that held the folder up may have written these very files meanwhile, and again
    // where one wrote them between the answer and the lock (the save looks under it).
    const auto askAndSave = [&] {
        rt::SysError e = rt::SysError::OthersFileMeanwhile;
        for (int asked = 0; asked < 3 && e == rt::SysError::OthersFileMeanwhile; ++asked) {
            e = askBeforeReplacing(dialogs, targets, failed, &kept, &mark);
            if (e == rt::SysError::None)
                e = rt::replaceFiles(files, failed, &mark);
        }
        return e;
    };
    rt::SysError e = askAndSave();
    std::error_code ec;
    const rt::Path where = std::filesystem::absolute(files.front().first, ec).parent_path();
    // What no wait can end (what can never be a lock under the lock's name, a lock or break file
    // of a program gone that this user may not remove) is told at once: waited on, it would hold
    // the program for the whole wait captioned as waiting for another program's work.
    if (e == rt::SysError::FolderBusy && !rt::folderHeldForGood(where)) {
        mark.hold();
        auto began = std::chrono::steady_clock::now();
        const DialogRun running;
        const WaitCursor cursor;
        const QString folder = folderOf(files);
        SaveWait wait(folder);
        // The wait's length is read at each try: a test may end the wait it serves in its
        // own time.
        for (int tries = 1; e == rt::SysError::FolderBusy && !wait.givenUp() &&
                            std::chrono::steady_clock::now() - began <
                                std::chrono::milliseconds(rt::busyWaitMilliseconds());
             ++tries) {
            if (tries == QuietTries)
                wait.show();
            // The time between two tries, spent answering the window system: the user's
            // input comes in and is refused (SaveWait), never left queued. Once the
            // program's end has been asked, nothing of the program runs any more, and the
            // pause that the end cut short (its exit ends every event loop at once, this
            // one too) is slept out: a wait never tries again before its time.
            const auto pauseBegan = std::chrono::steady_clock::now();
            if (!programEnding()) {
                QEventLoop pause;
                QTimer::singleShot(TryMs, &pause, &QEventLoop::quit);
                pause.exec();
            }
            const auto paused = std::chrono::steady_clock::now() - pauseBegan;
            if (paused < std::chrono::milliseconds(TryMs))
                std::this_thread::sleep_for(std::chrono::milliseconds(TryMs) - paused);
            if (wait.givenUp())
                break;
            // The time the user took to decide is no part of the wait they chose.
            if (wait.waitAgain())
                began = std::chrono::steady_clock::now();
            e = askAndSave();
        }
        if (e == rt::SysError::FolderBusy && wait.givenUp())
            e = rt::SysError::SaveGivenUp;
        wait.over(e);
    }
    FileNotices::showInstalled();
    // The user's own No is told as their choice, never as a failure of the step; a wait that
    // ran out is told once, here, naming what holds the folder; a save given up as the program
    // ended tells nothing more.
    if (e == rt::SysError::KeptOthersFile) {
        dialogs.msgBox(keptText(kept, step.unsaved), Buttons::OK, step.title);
    } else if (e == rt::SysError::FolderBusy && !programEnding()) {
        // Once the program's end has been asked, no box is seen as it should be (a logout takes
        // it down unread, a box after the last window is a program that will not end): what
        // holds the folder is for the next save there to find.
        dialogs.beep();
        dialogs.msgBox(refusalText(where, step.unsaved), Buttons::OK, step.title);
    }
    return Saved(e);
}

Saved saveFile(Dialogs& dialogs, const rt::Path& p, std::string_view bytes, const SaveStep& step) {
    return saveFiles(dialogs, {{p, std::string(bytes)}}, step);
}

bool saveWaits() {
    WaitAsked asked;
    QCoreApplication::sendEvent(qApp, &asked);
    return asked.waits;
}

EndDuringWait askEndDuringWait() {
    EndAsked asked;
    QCoreApplication::sendEvent(qApp, &asked);
    return asked.answer.value_or(EndDuringWait::NoSaveWaits);
}

} // namespace forms
