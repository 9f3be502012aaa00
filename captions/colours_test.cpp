// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of every program, built offscreen under a dark desktop palette: every caption and
// every value stands readable on what is drawn behind it. A window that gave a control a white
// field kept the desktop's white text in it (Norvik's soil temperature typed invisibly), one
// that gave itself a white background kept its white captions (Doreridoz's conversion window, a
// blank rectangle), and navy, maroon and light-blue captions stood on the dark window at 1-2:1.
#include "every_window.h"
#include "forms/controls.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <gtest/gtest.h>
#include <string>

namespace {

// A desktop's dark scheme, as the common themes give it.
QPalette darkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), base(42, 42, 42), text(Qt::white);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

// The colour a control's text is drawn in, and what lies behind it.
std::pair<QColor, QColor> textAndGround(const QWidget* w) {
    const QPalette& p = w->palette();
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractScrollArea*>(w))
        return {p.color(QPalette::Active, QPalette::Text), p.color(QPalette::Active, QPalette::Base)};
    if (qobject_cast<const QPushButton*>(w))
        return {p.color(QPalette::Active, QPalette::ButtonText),
                p.color(QPalette::Active, QPalette::Button)};
    const QWidget* ground = w;
    while (!ground->autoFillBackground() && !ground->isWindow() && ground->parentWidget())
        ground = ground->parentWidget();
    return {p.color(QPalette::Active, QPalette::WindowText),
            ground->palette().color(QPalette::Active, ground->backgroundRole())};
}

std::string unreadable(QWidget* window) {
    std::string out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled())
            continue;
        QString shown;
        if (auto* l = qobject_cast<QLabel*>(w); l && l->pixmap().isNull())
            shown = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            shown = b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            shown = e->text().isEmpty() ? QStringLiteral("(a box)") : e->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            shown = g->title();
        if (shown.trimmed().isEmpty())
            continue;
        const auto [text, ground] = textAndGround(w);
        const double c = forms::contrastRatio(text, ground);
        if (c < forms::ReadableContrast - 1e-9)
            out += window->windowTitle().toStdString() + ": \"" + shown.left(40).toStdString() +
                   "\" (" + w->objectName().toStdString() + ") " + text.name().toStdString() +
                   " on " + ground.name().toStdString() + ", " + std::to_string(c) + ":1\n";
    }
    return out;
}

class Colours : public ::testing::TestWithParam<every_window::ProgramWalk> {};

} // namespace

TEST_P(Colours, EveryTextReadsOnADarkDesktop) {
    const QPalette desktop = QApplication::palette();
    QApplication::setPalette(darkPalette());
    std::string out;
    GetParam().walk([&out](QWidget* w) { out += unreadable(w); });
    QApplication::setPalette(desktop);
    EXPECT_TRUE(out.empty()) << out;
}

INSTANTIATE_TEST_SUITE_P(, Colours, ::testing::ValuesIn(every_window::EveryProgram));
