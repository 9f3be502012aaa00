// SPDX-License-Identifier: GPL-3.0-or-later
#include "lifetime.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

namespace forms {

namespace {

bool ending = false;
bool atOnce = false;

bool isShownWindow(const QWidget* w) {
    const Qt::WindowType t = w->windowType();
    return w->isVisible() && !w->testAttribute(Qt::WA_DontShowOnScreen) && t != Qt::Popup &&
           t != Qt::ToolTip && t != Qt::Desktop;
}

// Hears every window that hides; once the step that hid it has finished and no window is shown,
// the program ends.
class LastWindowWatch : public QObject {
  public:
    explicit LastWindowWatch(std::function<void()> end) : end_(std::move(end)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Hide && !pending_ && o->isWidgetType() &&
            static_cast<QWidget*>(o)->isWindow()) {
            pending_ = true;
            QMetaObject::invokeMethod(this, &LastWindowWatch::check, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    void check() {
        pending_ = false;
        const QWidgetList all = QApplication::topLevelWidgets();
        if (std::none_of(all.begin(), all.end(), isShownWindow)) {
            markProgramEnding();
            end_();
        }
    }
    std::function<void()> end_;
    bool pending_ = false;
};

} // namespace

// The toolkit's own rule counts only windows without a transient parent, so that closing the main
// window ended the program under every child it had placed.
LastWindowRule::LastWindowRule(std::function<void()> end)
    : watch_(new LastWindowWatch(std::move(end))),
      qtRule_(QGuiApplication::quitOnLastWindowClosed()) {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(watch_);
}

LastWindowRule::~LastWindowRule() {
    delete watch_;
    QGuiApplication::setQuitOnLastWindowClosed(qtRule_);
    ending = false;
    atOnce = false;
}

bool windowShownBesides(const QWidget* besides) {
    const QWidgetList all = QApplication::topLevelWidgets();
    return std::any_of(all.begin(), all.end(),
                       [besides](const QWidget* w) { return w != besides && isShownWindow(w); });
}

bool programEnding() {
    return ending;
}

void markProgramEnding() {
    ending = true;
}

void markEndingAtOnce() {
    atOnce = true;
}

bool endingAtOnce() {
    return atOnce;
}

} // namespace forms
