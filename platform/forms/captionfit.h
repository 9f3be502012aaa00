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

// The width a top-level window needs for its title to show whole on its title bar: where the
// toolkit draws the bar itself (Wayland) the title is centred between the window's edge and its
// three buttons and cut where it reaches them, so a title needs its own width and the buttons'
// room on either side. Measured in the larger of the bar's fonts (the toolkit's 14 pixels, the
// desktop's title font) and the window's own; no wider than its screen.
int wholeTitleWidth(const QWidget* window);
// A dialog box is kept at least that wide: its row of buttons, which spans the box, is given the
// width less the box's margins, so that the box's own sizing (a message box fixes its size to
// its text) keeps it. Run once its title, text and buttons are set.
void keepTitleWhole(QWidget* box);

} // namespace forms
