// SPDX-License-Identifier: GPL-3.0-or-later
// The colour rule: what a window asks of a control's colours, drawn so that its text reads on what
// lies behind it under any desktop palette.
#include "colours.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace forms {

QColor qbColor(int n) {
    static const QRgb table[16] = {
        qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
        qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255)};
    return QColor(table[n & 15]);
}

namespace {

// The colours a window asked of a control, kept beside the ones drawn.
constexpr const char* AskedFore = "tavoForeColour";
constexpr const char* AskedBack = "tavoBackColour";

// Contrast as readers judge it: relative luminances, (lighter + 0.05) / (darker + 0.05).
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
           0.0722 * channel(c.blueF());
}

// What a control's text is drawn on: a box's own field, a button's face, else the window's.
QPalette::ColorRole behindText(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
        qobject_cast<const QAbstractSpinBox*>(w) ||
        (qobject_cast<const QComboBox*>(w) && static_cast<const QComboBox*>(w)->isEditable()))
        return QPalette::Base;
    if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w))
        return QPalette::Button;
    return QPalette::Window;
}

// The colour nearest the one asked, in its own hue, that reads on what lies behind: the forms
// chose navy, maroon and light blue for a light window, and a dark desktop keeps their meaning,
// lightened as far as it needs.
QColor readableOn(const QColor& asked, const QColor& behind) {
    const QColor toward = luminance(behind) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    for (int step = 0; step <= 20; ++step) {
        const double t = step / 20.0;
        const QColor c = QColor::fromRgbF(asked.redF() + (toward.redF() - asked.redF()) * t,
                                          asked.greenF() + (toward.greenF() - asked.greenF()) * t,
                                          asked.blueF() + (toward.blueF() - asked.blueF()) * t);
        if (contrastRatio(c, behind) >= ReadableContrast)
            return c;
    }
    return toward;
}

// Draws a control's text in a colour that reads on its background: the one the window asked,
// or, where only a background was asked, the desktop's own text colour where it reads, else
// black or white. Again whenever its palette changes (its window's background set after, a
// desktop's palette changed).
void keepReadable(QWidget* w);

class Readable : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::PaletteChange && !busy_) {
            busy_ = true;
            keepReadable(static_cast<QWidget*>(o));
            busy_ = false;
        }
        return false;
    }

  private:
    bool busy_ = false;
};

void keepReadable(QWidget* w) {
    static Readable* const watch = new Readable;
    if (!w->property("tavoReadable").toBool()) {
        w->setProperty("tavoReadable", true);
        w->installEventFilter(watch);
    }
    const QVariant fore = w->property(AskedFore), back = w->property(AskedBack);
    QPalette p = w->palette();
    if (back.isValid()) {
        const QColor b = back.value<QColor>();
        p.setColor(QPalette::Window, b);
        p.setColor(QPalette::Base, b);
        p.setColor(QPalette::Button, b);
    }
    const QColor behind = p.color(behindText(w));
    const QColor drawn =
        fore.isValid() ? readableOn(fore.value<QColor>(), behind) : textOn(behind);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Active, role, drawn), p.setColor(QPalette::Inactive, role, drawn);
    if (p != w->palette())
        w->setPalette(p);
}

} // namespace

QColor textOn(const QColor& background) {
    const QColor desktop = QApplication::palette().color(QPalette::WindowText);
    return contrastRatio(desktop, background) >= ReadableContrast ? desktop
                                                                 : readableOn(Qt::black, background);
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

void setForeColour(QWidget* w, const QColor& c) {
    w->setProperty(AskedFore, c);
    keepReadable(w);
}

QColor foreColour(const QWidget* w) {
    const QVariant asked = w->property(AskedFore);
    return asked.isValid() ? asked.value<QColor>() : w->palette().color(QPalette::WindowText);
}

void setBackColour(QWidget* w, const QColor& c) {
    w->setProperty(AskedBack, c);
    w->setAutoFillBackground(true);
    keepReadable(w);
}

void markChosen(QWidget* w, bool chosen) {
    setForeColour(w, qbColor(chosen ? 9 : 0));
}

} // namespace forms
