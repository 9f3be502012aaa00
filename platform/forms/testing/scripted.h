// SPDX-License-Identifier: GPL-3.0-or-later
// Recording stand-ins of the desktop services for window tests.
#pragma once
#include "forms/dialogs.h"
#include "forms/platform.h"
#include "forms/processes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace forms::testing {

struct Shown {
    std::string kind;  // "msg", "input", "open", "save", "colour"
    std::string text;  // message text, prompt, or dialog title
    std::string title; // "default" when the program's name is shown
    Buttons buttons = Buttons::OK;
    bool beepBefore = false; // a beep came right before it
    FileDialogOptions file;  // for file dialogs
};

// Answers from a script; OK boxes need no answer. A question or a file dialog without a
// scripted answer fails the test.
class ScriptedDialogs : public Dialogs {
  public:
    using Reply = std::variant<Answer, std::optional<rt::Path>, std::string, QColor>;
    void answer(Answer a) { script_.push_back(a); }
    // Out of line: GCC 12 wrongly reports a moved-from empty path as uninitialised when inlined.
    void answerFile(std::optional<rt::Path> p);
    void answerText(std::string t) { script_.push_back(std::move(t)); }
    void answerColour(const QColor& c) { script_.push_back(c); }

    Answer msgBox(const std::string& text, Buttons buttons, const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override;
    void beep() override;
    std::optional<rt::Path> openFile(const FileDialogOptions& opts) override;
    std::optional<rt::Path> saveFile(const FileDialogOptions& opts) override;
    QColor colourDialog(const QColor& initial) override;

    std::vector<Shown> shown;
    int beeps = 0;
    // Runs while each message box is up, before it is answered: what the user (or a screen
    // reader) does meanwhile, such as pressing another button of the window that asked. As the
    // real box does, a box whose window closes meanwhile goes with it and is answered as by Esc
    // (No), leaving the scripted answer for the next question. Its window is the one the real
    // box belongs to (dialogOwner), or the one pressWhileShown closes.
    std::function<void(const Shown&)> whileShown;
    // Runs act while the next box or dialog of any kind is up, before it is answered: what a
    // user, a screen reader or a timer does meanwhile (closing a window, pressing its buttons).
    // Acts queued one after another run in the dialogs that follow, one each. A dialog whose
    // window closes meanwhile is answered as cancelled, as the real one is.
    void whileNextShown(std::function<void()> act) { nextActs_.push_back(std::move(act)); }
    // While the message numbered at (from 0, counted from this call) is up, presses a button
    // of window if it is still open, as a user closing the window behind its own message does,
    // and runs the deletions that the box's own event loop would run (a window closed under the
    // box waits for it to return).
    template <class W> void pressWhileShown(QPointer<W> window, void (W::*button)(), int at = 0) {
        whileShown = [this, window, button, at, count = 0](const Shown&) mutable {
            if (count++ == at && window) {
                ownedBy(window.data());
                (window.data()->*button)();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        };
    }
    // Messages only, in order.
    std::vector<Shown> messages() const;
    const Shown& last() const;
    bool scriptUsedUp() const { return script_.empty(); }
    void clear() {
        shown.clear();
        beeps = 0;
        pendingBeep_ = false;
    }

  private:
    template <class T> std::optional<T> next(const char* what);
    // Runs what is to happen while the dialog just recorded is up; true when its window closed
    // meanwhile.
    bool closedWhileShown();
    std::deque<Reply> script_;
    std::deque<std::function<void()>> nextActs_;
    bool pendingBeep_ = false;
    // The window of the message now up, and whether it had one.
    void ownedBy(QObject* window) {
        boxOwner_ = window;
        boxOwned_ = window != nullptr;
    }
    QPointer<QObject> boxOwner_;
    bool boxOwned_ = false;
};

struct Started {
    std::string program;
    std::vector<std::string> args;
};

// Records programs started and pages opened; a program can be made to fail.
class RecordingProcesses : public Processes {
  public:
    bool start(const std::string& program, const std::vector<std::string>& args, std::string* error,
               FailureHandler onFailure = {}) override;
    bool openUrl(const std::string& url, std::string* error,
                 FailureHandler onFailure = {}) override;
    std::vector<Started> started;
    std::vector<std::string> urls;
    // When set, starting fails unless the program file exists (as a real start would).
    bool requireExisting = false;
    bool failUrls = false;
    // When set, a started program or opened page then ends with a failure status (its
    // failure handler runs at once).
    bool failAfterStart = false;
};

// Keeps every page printed.
class RecordingPrinter : public Printer {
  public:
    struct Page {
        QImage image;
        int left, top;
        std::string name;
        std::string title;
        std::optional<MapLegend> legend; // titled pages only
        QRectF twips;                    // where a window's picture lands (printImage only)
    };
    std::string printImage(const QImage& image, int leftTwips, int topTwips, const rt::Path&,
                           const std::string& name) override {
        pages.push_back({image,
                         leftTwips,
                         topTwips,
                         name,
                         {},
                         std::nullopt,
                         windowPictureTwips(image, leftTwips, topTwips)});
        return {};
    }
    std::string printTitledImage(const std::string& title, const QImage& image, const rt::Path&,
                                 const std::string& name,
                                 const MapLegend* legend = nullptr) override {
        if (!failure.empty())
            return failure;
        pages.push_back({image,
                         0,
                         0,
                         name,
                         title,
                         legend ? std::optional<MapLegend>(*legend) : std::nullopt,
                         {}});
        return {};
    }
    // Keeps the page with its rectangles; the drawings it names are drawn into a picture
    // of the page's first drawing rectangle, so a test can look at what would be printed.
    std::string printPage(const PrintPage& page, const rt::Path&, const std::string& name) override;
    double pageWidthTwips() override { return 11520; } // 8 inches
    double pageHeightTwips() override { return pageHeight; }
    double pageHeight = 15840; // 11 inches
    std::vector<Page> pages;
    struct Layout {
        PrintPage page;
        std::string name;
        QImage firstDrawing;
    };
    std::vector<Layout> layouts;
    // Runs while a page is printed (to see the window as it is meanwhile).
    std::function<void()> whilePrinting;
    // When not empty, printing a page fails with this message.
    std::string failure;
};

// A ready set of services for one test.
struct TestPlatform {
    ScriptedDialogs dialogs;
    RecordingProcesses processes;
    rt::FixedClock clock{std::tm{0, 30, 14, 12, 11, 126, 0, 0, 0, 0, nullptr}};
    RecordingPrinter printer;
    int ended = 0;
    Platform platform{dialogs, processes, clock, printer, [this] { ++ended; }};
};

} // namespace forms::testing
