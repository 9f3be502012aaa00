// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears of the suite's controls beyond their names, as Orca hears it through
// Qt 6.4's accessibility bridge. That bridge offers no selection of a combo box and no value as
// text, and sends the changed object, not the new text, when a name or description changes: Orca
// would speak neither a combo's value nor its changes, a bar's position only, and no result that
// appears in a label. The suite's controls tell it through what it does speak: a value exposed as
// the control's text, inserted when it changes; a label the control is labelled by; a
// notification shown.
#pragma once
#include <QString>
#include <vector>

class QAbstractButton;
class QAbstractSlider;
class QLabel;
class QWidget;

namespace forms {

// Says `text` to a screen reader at once, as a result that has just appeared in `window` (a
// count, a computed value): what a sighted user sees change without moving the focus.
void announce(QWidget* window, const QString& text);

// `result` (a label) shows what a step has just found. Tab reaches it from then on, so that a
// keyboard user hears it again, by `name` (what the result is with its value; the label's own
// text, following it, when empty), as a read-only result box is reached and heard.
void showResult(QLabel* result, const QString& name = {});
// The same, heard with the caption before it on its row ("# of Sample Sites: 5"); by its own
// text alone where there is no caption.
void showResult(QLabel* result, const QLabel* caption);

// `readOut` (a label or a locked box) shows the value `bar` sets: a screen reader hears the bar by
// its caption and that text, as a sighted user reads them, and each change as the new text; never
// by the bar's position.
void setReadOut(QAbstractSlider* bar, QWidget* readOut);

// The caption that asks what `option` and the other options of its group answer: a screen reader
// hears it with the option. Set by nameControlsByLabels.
void setQuestion(QAbstractButton* option, QWidget* question);

// The labels that stand before a row of check boxes (the column or item the row describes): a
// screen reader hears them before each box's own caption. Set by nameControlsByLabels.
void setRowCaption(QAbstractButton* box, const std::vector<QLabel*>& captions);

// What the toolkit gives a screen reader to speak as the control's value (a combo's current
// text, a bar's read-out), empty for none; the caption a screen reader hears an option's group
// asked by. For checks of every window.
QString spokenValue(QWidget* control);
QString spokenQuestion(QWidget* option);
// The last text `window` announced, empty for none.
QString lastAnnouncement(QWidget* window);
// What `window` announced, as far as it keeps its announcements (the latest few), oldest first.
// Its turns count up with each announcement of the window: what came after a moment is told by
// a turn past the last one then.
struct Announced {
    int turn = 0;
    QString text;
};
std::vector<Announced> announcementsIn(const QWidget* window);

} // namespace forms
