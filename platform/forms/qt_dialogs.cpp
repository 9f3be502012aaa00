// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_dialogs.h"

#include "captionfit.h"
#include "dialogs_detail.h"
#include "screen_area.h"

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace forms {

static void backInWindow(QWidget* window);

Answer QtDialogs::msgBox(const std::string& text, Buttons buttons, const std::string& title) {
    const DialogRun running;
    const OwnedDialog<QMessageBox> box(new QMessageBox(dialogOwner()));
    box->setWindowTitle(title.empty() ? QApplication::applicationDisplayName()
                                      : QString::fromStdString(title));
    box->setText(QString::fromStdString(text));
    box->setIcon(QMessageBox::NoIcon);
    if (isQuestion(buttons)) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(buttons == Buttons::YesNo ? QMessageBox::Yes : QMessageBox::No);
        box->setEscapeButton(QMessageBox::No);
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    keepTitleWhole(box.get());
    const QPointer<QWidget> askedFrom = box->parentWidget();
    const int pressed = box->exec();
    // Over a window that was not the active one, the user is back in that window after it.
    if (askingWindow() && askedFrom == askingWindow())
        backInWindow(askedFrom);
    // A box gone with its window was answered as by Esc.
    return buttons == Buttons::OK               ? Answer::OK
           : box && pressed == QMessageBox::Yes ? Answer::Yes
                                                : Answer::No;
}

std::string QtDialogs::inputBox(const std::string& prompt, const std::string& title,
                                const std::string& defaultText) {
    const DialogRun running;
    const OwnedDialog<QInputDialog> box(new QInputDialog(dialogOwner()));
    box->setWindowTitle(title.empty() ? QApplication::applicationDisplayName()
                                      : QString::fromStdString(title));
    box->setInputMode(QInputDialog::TextInput);
    box->setLabelText(QString::fromStdString(prompt));
    box->setTextValue(QString::fromStdString(defaultText));
    keepTitleWhole(box.get());
    // A box gone with its window was cancelled.
    if (box->exec() != QDialog::Accepted || !box)
        return {};
    return box->textValue().toStdString();
}

void QtDialogs::beep() {
    QApplication::beep();
}

// The user is back in the window a file dialog was asked from once it closes. The window manager
// gives that window the focus again, yet the toolkit, told the window was left when the dialog
// came up, may never hear that it is back while the X server already has it focused: it then
// counts no window active, tells a screen reader nothing and keeps every move of the focus from
// it, Tab included. So the toolkit is told the window is active and the screen reader which
// window and control the user is in.
static void backInWindow(QWidget* window) {
    if (!window || !window->isVisible() || window->isMinimized())
        return;
    // A dialog asked from another dialog leaves the user in that one.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        return;
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QAccessible::State active;
        active.active = true;
        QAccessibleStateChangeEvent activated(window, active);
        QAccessible::updateAccessibility(&activated);
    }
    QWidget* focused = window->focusWidget();
    QAccessibleEvent e(focused ? focused : window, QAccessible::Focus);
    QAccessible::updateAccessibility(&e);
}

static std::optional<rt::Path> runFileDialog(const FileDialogOptions& opts, bool save) {
    const DialogRun running;
    const OwnedDialog<QFileDialog> dlg = makeFileDialog(opts, save);
    const QPointer<QWidget> askedFrom = dlg->parentWidget();
    const int answer = dlg->exec();
    backInWindow(askedFrom);
    // A dialog gone with its window was cancelled.
    if (answer != QDialog::Accepted || !dlg || dlg->selectedFiles().isEmpty())
        return std::nullopt;
    const rt::Path chosen(dlg->selectedFiles().first().toStdString());
    // Not every platform's own dialog applies the default suffix.
    return save ? savedFileName(
                      chosen, opts.filter,
                      static_cast<int>(dlg->nameFilters().indexOf(dlg->selectedNameFilter())))
                : chosen;
}

std::optional<rt::Path> QtDialogs::openFile(const FileDialogOptions& opts) {
    return runFileDialog(opts, false);
}

std::optional<rt::Path> QtDialogs::saveFile(const FileDialogOptions& opts) {
    return runFileDialog(opts, true);
}

QColor QtDialogs::colourDialog(const QColor& initial) {
    const DialogRun running;
    const OwnedDialog<QColorDialog> dlg(new QColorDialog(initial, dialogOwner()));
    fitWhenShown(*dlg.get());
    // A dialog gone with its window was cancelled.
    if (dlg->exec() != QDialog::Accepted || !dlg)
        return initial;
    const QColor c = dlg->selectedColor();
    return c.isValid() ? c : initial;
}

} // namespace forms
