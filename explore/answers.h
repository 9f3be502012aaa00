// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's services as a run gives them to the program: the dialogs answered at random (or
// as the opening scripts them), programs and pages that start or fail, a printer that now and
// then fails.
#pragma once
#include "forms/testing/scripted.h"
#include "session.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace explore {

// The answers a user might give, put to the program through the scripted dialogs one at a time,
// so that each dialog takes the answer chosen for it.
class RandomDialogs : public forms::testing::ScriptedDialogs {
  public:
    explicit RandomDialogs(Session& s) : s_(s) {}

    // What the user does, now and then, while a message, an input box or a file dialog is up
    // before answering it (the explorer's): nothing when it gives none.
    std::function<std::function<void()>(const std::string& dialog)> actionWhileUp;
    // Every message's text as it comes up, for the run's counts of what it met; every other
    // dialog's kind and title as it comes up.
    std::function<void(const std::string& text)> messageUp;
    std::function<void(const std::string& dialog)> dialogUp;
    // Every question's text and the answer it was given, once it is down.
    std::function<void(const std::string& text, forms::Answer given)> questionAnswered;

    forms::Answer msgBox(const std::string& text, forms::Buttons buttons,
                         const std::string& title) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override;
    std::optional<rt::Path> openFile(const forms::FileDialogOptions& opts) override;
    std::optional<rt::Path> saveFile(const forms::FileDialogOptions& opts) override;
    QColor colourDialog(const QColor& initial) override;

  private:
    // Gives the dialog about to show its answer, unless the user acts while it is up (never
    // under a scripted answer) and the window it belongs to closes meanwhile: the dialog then
    // goes with it, answered as cancelled, as the real one is. The action runs inside the
    // dialog, whose own event loop deletes nothing the handler that asked may still read.
    void whileShowing(const std::optional<std::string>& scripted, const std::string& dialog,
                      std::function<void()> give);

    Session& s_;
};

// Programs and pages that start, fail to start, or start and then fail.
class RandomProcesses : public forms::Processes {
  public:
    explicit RandomProcesses(Session& s) : s_(s) {}
    bool start(const std::string& program, const std::vector<std::string>& args, std::string* error,
               forms::FailureHandler onFailure) override;
    bool openUrl(const std::string& url, std::string* error,
                 forms::FailureHandler onFailure) override;
    // The program has ended (or was killed): what it started can no longer tell it anything,
    // for a real one's process is gone.
    void forgetProgram() { program_ = std::make_unique<QObject>(); }

  private:
    bool outcome(const std::string& line, std::string* error, forms::FailureHandler onFailure);
    Session& s_;
    // What a failure is told through: deleted with the program, its failures not yet told go.
    std::unique_ptr<QObject> program_ = std::make_unique<QObject>();
};

// Draws every page as the recording printer does, keeps none, and now and then fails.
class ExplorePrinter : public forms::testing::RecordingPrinter {
  public:
    explicit ExplorePrinter(Session& s) : s_(s) {}
    std::string printImage(const QImage& image, int left, int top, const rt::Path& folder,
                           const std::string& name) override;
    std::string printTitledImage(const std::string& title, const QImage& image,
                                 const rt::Path& folder, const std::string& name,
                                 const forms::MapLegend* legend) override;
    std::string printPage(const forms::PrintPage& page, const rt::Path& folder,
                          const std::string& name) override;

  private:
    template <class F> std::string printed(const std::string& name, F print);
    Session& s_;
};

} // namespace explore
