// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing surface with a persistent picture and a user coordinate scale: maps, design
// plots and listings draw on it, and it prints and saves as it stands.
#pragma once
#include "runtime/files.h"

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

namespace forms {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // User scale: left and top edge, width and height (y grows downward when height > 0).
    void setScale(double left, double top, double width, double height);
    QPointF toPixel(double x, double y) const;
    QPointF toUser(const QPointF& pixel) const;

    void setForeColour(const QColor& c) { fore_ = c; }
    QColor foreColourNow() const { return fore_; }
    void setBackColour(const QColor& c);
    // Width in pixels of points and lines.
    void setDrawWidth(int px) { drawWidth_ = px < 1 ? 1 : px; }
    int drawWidth() const { return drawWidth_; }

    // A round dot the draw width across (scaled to the screen's density).
    void pset(double x, double y);
    double dotScale() const;
    void line(double x1, double y1, double x2, double y2);
    void box(double x1, double y1, double x2, double y2, bool filled);
    void circle(double x, double y, double radius);
    // Another picture scaled into the box from (x, y), w wide and h high, in user units.
    void paintPicture(const QImage& picture, double x, double y, double w, double h);
    // Text at the current position (top-left); the position then moves one line down.
    void printText(const QString& text);
    void setCurrent(double x, double y) { curX_ = x, curY_ = y; }
    void setTextFont(const QFont& f) { font_ = f; }
    // Clears the picture to the back colour.
    void cls();

    // Shows the picture now, at most every 30 ms while a long handler draws.
    void refresh();
    // Shows the picture now, always (a handler's last drawing).
    void refreshNow();

    const QImage& image() const { return image_; }
    // Saves the picture as a 24-bit bitmap under exactly the given name; None or the cause.
    rt::SysError saveBmp(const rt::Path& file) const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void fitImage();
    QImage image_;
    QColor fore_ = Qt::black;
    QColor back_ = Qt::white;
    QFont font_;
    int drawWidth_ = 1;
    double left_ = 0, top_ = 0, width_ = 1, height_ = 1;
    double curX_ = 0, curY_ = 0;
    QElapsedTimer sinceRepaint_;
};

} // namespace forms
