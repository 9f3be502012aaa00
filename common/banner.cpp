// SPDX-License-Identifier: GPL-3.0-or-later
#include "banner.h"

#include "forms/controls.h"

#include <QLabel>
#include <QTimer>

namespace common {

// Types three label texts in one after another, driven by a repeating timer. The constructor keeps
// a copy of the texts, start() sets the timer going, and each tick works out from one running
// counter which label is growing. Clearing running_, by stop() or at the end of the third text,
// makes the next tick put back the full texts and stop the timer.
TitleBanner::TitleBanner(QLabel* l1, QLabel* l2, QLabel* l3, QObject* parent, bool allDarkBlue)
    : QObject(parent), labels_{l1, l2, l3}, timer_(new QTimer(this)), allDarkBlue_(allDarkBlue) {
    for (int i = 0; i < 3; ++i)
        texts_[i] = labels_[i]->text();
    timer_->setInterval(10);
    connect(timer_, &QTimer::timeout, this, &TitleBanner::Timer1_Timer);
}

void TitleBanner::start() {
    for (QLabel* l : labels_)
        forms::setForeColour(l, QColor(forms::DarkBlue));
    running_ = 1;
    timer_->start();
}

// Follows the timer, not running_: it is also true before start(), and stays false after stop()
// until the next tick.
bool TitleBanner::finished() const {
    return !timer_->isActive();
}

void TitleBanner::Timer1_Timer() {
    if (running_ != 1) {
        for (int i = 0; i < 3; ++i) {
            labels_[i]->setText(texts_[i]);
            labels_[i]->setVisible(true);
        }
        running_ = 0;
        timer_->stop();
        return;
    }
    ++counter_;
    forms::setForeColour(labels_[0], QColor(forms::DarkBlue));
    forms::setForeColour(labels_[1], QColor(forms::DarkBlue));
    forms::setForeColour(labels_[2], QColor(allDarkBlue_ ? forms::DarkBlue : forms::DarkRed));
    const int l1 = texts_[0].size(), l2 = texts_[1].size(), l3 = texts_[2].size();
    const int c = counter_;
    // With texts of 5, 3 and 4 characters, count 7 shows the first line whole and two characters
    // of the second. Count 12 completes the third, count 13 clears running_, and the tick after
    // that stops the timer.
    if (c <= l1) {
        labels_[0]->setText(texts_[0].left(c));
        labels_[0]->setVisible(true);
        labels_[1]->setVisible(false);
        labels_[2]->setVisible(false);
    } else if (c <= l1 + l2) {
        labels_[1]->setText(texts_[1].left(c - l1));
        labels_[0]->setVisible(true);
        labels_[1]->setVisible(true);
        labels_[2]->setVisible(false);
    } else if (c <= l1 + l2 + l3) {
        labels_[2]->setText(texts_[2].left(c - l1 - l2));
        for (QLabel* l : labels_)
            l->setVisible(true);
    } else {
        running_ = 0;
    }
}

} // namespace common
