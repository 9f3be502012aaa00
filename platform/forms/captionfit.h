// SPDX-License-Identifier: GPL-3.0-or-later
// Captions that do not fit their control in the font of the desktop: the control grows into
// free room beside it where there is some; a label still too narrow draws its text elided in
// the middle (a path keeps its file name) and shows the whole text as its tooltip.
#pragma once
#include <QString>

class QAbstractButton;
class QFontMetrics;
class QLabel;
class QWidget;

namespace forms {

// Run once on a window's first show, over its client area.
void fitCaptions(QWidget* root);

// Keeps a label's caption readable whatever text it is given later.
void elideWhenNarrow(QLabel* label);
bool elidesWhenNarrow(const QLabel* label);

// The caption as drawn in `width` pixels: whole when it fits, else elided in the middle; a
// path keeps its file name whole while there is room for it.
QString elidedCaption(const QString& text, const QFontMetrics& fm, int width);

// The room a label's text has: its contents rectangle less margin and indent.
int labelTextWidth(const QLabel* label);

// The room a button's or option's caption has beside its box, and the width it needs.
struct CaptionRoom {
    int room = 0;
    int needed = 0;
};
CaptionRoom buttonCaptionRoom(const QAbstractButton* button);

} // namespace forms
