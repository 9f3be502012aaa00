// SPDX-License-Identifier: GPL-3.0-or-later
// The title banner of the main windows: three title lines typed in one character per tick.
#pragma once
#include <QObject>
#include <QString>

class QLabel;
class QTimer;

namespace common {

class TitleBanner : public QObject {
    Q_OBJECT
  public:
    // The three labels hold their full texts when given; the timer ticks every 10 ms. The
    // third line is dark red unless the program asks for all three in dark blue.
    TitleBanner(QLabel* l1, QLabel* l2, QLabel* l3, QObject* parent = nullptr,
                bool allDarkBlue = false);
    void start();
    // The banner switch set to 0: the next tick shows the full texts and stops.
    void stop() { running_ = 0; }
    // One step of the animation (the timer's handler).
    void Timer1_Timer();
    bool finished() const;
    QTimer* timer() const { return timer_; }
    int counter() const { return counter_; }

  private:
    QLabel* labels_[3];
    QString texts_[3];
    QTimer* timer_;
    bool allDarkBlue_;
    int running_ = 1;
    int counter_ = 0;
};

} // namespace common
