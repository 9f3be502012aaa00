// SPDX-License-Identifier: GPL-3.0-or-later
// Copies of one small picture at many whole-pixel places, as a chart of a whole survey stamps
// its markers.
#pragma once
#include <QImage>
#include <QRect>
#include <vector>

class QPainter;

namespace forms {

// Stamps a premultiplied picture, made at the scale of the painter's device, in that device's
// pixels, with the painter as it stands (its clip already set to clip). Where the painter
// draws into a 32-bit image at a whole-pixel offset and at the image's own pixel ratio (a
// screen at any scale), source over and fully opaque, a copy that lies wholly inside the clip
// is blended here, pixel for pixel as QPainter::drawImage blends it: drawImage spends far
// longer per call on its checks than on a few pixels, and a survey's chart stamps thousands.
// Every other copy QPainter draws.
class Stamper {
  public:
    // clip in the painter's units.
    Stamper(QPainter& painter, const QImage& picture, const QRectF& clip);
    // The device's pixels per unit of the painter where they are whole-pixel copies of it
    // (1 for a painter only moved), or 0.
    static double screenRatio(const QPainter& painter);
    // topLeft in the device's pixels.
    void stamp(QPoint topLeft) {
        if (bits_ && topLeft.x() >= cornerX0_ && topLeft.x() <= cornerX1_ &&
            topLeft.y() >= cornerY0_ && topLeft.y() <= cornerY1_)
            blend(bits_ + topLeft.y() * stride_ + topLeft.x());
        else
            draw(topLeft);
    }

  private:
    // A copy whose top-left pixel is at.
    void blend(QRgb* at) const;
    void draw(QPoint topLeft);

    // The picture's pixels that change what they cover, by their place in the image drawn
    // into: runs of opaque ones along a line, which replace what they cover and are copied
    // whole, and the soft ones, which blend with it.
    struct Run {
        qsizetype offset; // of its first pixel
        int first;        // its first pixel in runPixels_
        int length;
    };
    struct Pixel {
        qsizetype offset;
        QRgb colour;
    };
    QPainter& painter_;
    QImage picture_;           // at the device's pixel ratio
    double ratio_ = 0;         // device pixels per painter unit; 0 where there is no such
    QPointF offset_;           // where the painter's origin lies in device pixels
    std::vector<Run> runs_;
    std::vector<QRgb> runPixels_;
    std::vector<Pixel> soft_;
    QRgb* bits_ = nullptr;     // the image drawn into; null where QPainter draws every copy
    qsizetype stride_ = 0;     // its pixels per line
    // The top-left corners of copies wholly inside the clip and image, inclusive.
    int cornerX0_ = 0, cornerX1_ = -1, cornerY0_ = 0, cornerY1_ = -1;
};

} // namespace forms
