// SPDX-License-Identifier: GPL-3.0-or-later
// The colours windows give their controls: the classic palette, and text that reads on whatever
// the desktop's palette draws behind it.
#pragma once
#include <QColor>

class QWidget;

namespace forms {

// The 16 colours of the classic palette, 0 black ... 9 light blue ... 15 white.
QColor qbColor(int n);
constexpr QRgb LightBlue = 0xFF0000FF;
constexpr QRgb DarkBlue = 0xFF000080;
constexpr QRgb DarkRed = 0xFF800000;

// The colours a window gives a control. Whatever palette the desktop has, its text reads on what
// is drawn behind it (ReadableContrast or more): a colour given to the text is drawn in its own
// hue lightened or darkened as far as it must, and a background given alone brings the desktop's
// text colour where that reads on it, else black. foreColour is the colour given.
void setForeColour(QWidget* w, const QColor& c);
QColor foreColour(const QWidget* w);
void setBackColour(QWidget* w, const QColor& c);
// Contrast of two colours as readers judge it (1 to 21), and what text needs.
double contrastRatio(const QColor& a, const QColor& b);
constexpr double ReadableContrast = 4.5;
// The text colour for a background a window gives: the desktop's where it reads, else black or
// white.
QColor textOn(const QColor& background);
// A chosen option's or ticked box's caption is light blue, the others black.
void markChosen(QWidget* w, bool chosen);

} // namespace forms
