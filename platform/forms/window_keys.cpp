// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_keys.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace forms {

void WindowKeys::setEscapeButton(QAbstractButton* b) {
    escape_ = b;
}

static bool usable(const QWidget* w) {
    return w && w->isVisible() && w->isEnabled();
}

// The button Esc answers as when none was set: the first Cancel the user can press now (a window
// may show a Cancel of its own only for a step under way, creating a project, before its own
// Cancel), else the first Finished (a window whose work is done, its Cancel become Finished).
static QPushButton* usableCancel(const QWidget* client) {
    const QList<QPushButton*> buttons = client->findChildren<QPushButton*>();
    for (const char* caption : {"Cancel", "Finished"})
        for (QPushButton* b : buttons)
            if (usable(b) &&
                b->text().remove('&').trimmed().compare(caption, Qt::CaseInsensitive) == 0)
                return b;
    return nullptr;
}

constexpr const char* FrameStepProperty = "tavoFrameStep";

void setFrameStep(QAbstractButton* step) {
    step->setProperty(FrameStepProperty, true);
}

static bool isCancel(const QPushButton* b) {
    const QString caption = b->text().remove('&').trimmed();
    return caption.compare("Cancel", Qt::CaseInsensitive) == 0 ||
           caption.compare("Finished", Qt::CaseInsensitive) == 0;
}

// A frame with a step of its own (naming a new project, with Create and Cancel) is finished by
// its own button: the window's default would act on what the frame has not yet made. The frame
// around the focus that holds buttons the user can press decides: its default button, else its
// one button that goes ahead (a Cancel or Finished leaves the step) where the window named that
// button the frame's step; otherwise the window's rule. A button is no step by standing alone:
// Enter pressed a frame's help button, a listing, and a Save File left standing after the user
// had declined the save. A result label only shows what a step found: Enter there presses none
// of its frame's buttons.
static QPushButton* frameButton(QWidget* focus, const QWidget* client) {
    if (qobject_cast<QLabel*>(focus))
        return nullptr;
    for (QWidget* w = focus; w && w != client; w = w->parentWidget()) {
        auto* frame = qobject_cast<QGroupBox*>(w);
        if (!frame)
            continue;
        QList<QPushButton*> buttons = frame->findChildren<QPushButton*>();
        buttons.removeIf([](const QPushButton* b) { return !usable(b); });
        if (buttons.isEmpty())
            continue;
        for (QPushButton* b : buttons)
            if (b->isDefault())
                return b;
        buttons.removeIf(isCancel);
        return buttons.size() == 1 && buttons.front()->property(FrameStepProperty).toBool()
                   ? buttons.front()
                   : nullptr;
    }
    return nullptr;
}

bool WindowKeys::pressed(const QKeyEvent* e, QWidget& window, const QWidget* client) const {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (usable(escape_)) {
            escape_->click();
            return true;
        }
        if (QPushButton* cancel = escape_ ? nullptr : usableCancel(client)) {
            cancel->click();
            return true;
        }
        if (escapeCloses_) {
            window.close();
            return true;
        }
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* focused = qobject_cast<QPushButton*>(window.focusWidget());
        if (usable(focused)) {
            focused->click();
            return true;
        }
        if (QPushButton* own = frameButton(window.focusWidget(), client)) {
            own->click();
            return true;
        }
        for (QPushButton* b : client->findChildren<QPushButton*>()) {
            if (b->isDefault() && usable(b)) {
                b->click();
                return true;
            }
        }
    }
    return false;
}

} // namespace forms
