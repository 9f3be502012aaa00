// SPDX-License-Identifier: GPL-3.0-or-later
// Copies of one small picture at many whole-pixel places, as a chart of a whole survey stamps
// its markers.
#pragma once
#include <QImage>
#include <QRect>
#include <vector>

class QPainter;

namespace forms {

// Stamps a premultiplied picture with the painter as it stands (its clip already set to clip).
// Where the painter draws into a 32-bit image at a whole-pixel offset, source over and fully
// opaque, a copy that lies wholly inside the clip is blended here, pixel for pixel as
// QPainter::drawImage blends it: drawImage spends far longer per call on its checks than on a
// few pixels, and a survey's chart stamps thousands. Every other copy, and every copy on a
// page or a scaled painter, QPainter draws.
class Stamper {
  public:
    Stamper(QPainter& painter, const QImage& picture, const QRectF& clip);
    // topLeft in the painter's units.
    void stamp(QPoint topLeft) {
        if (bits_ && corners_.contains(topLeft))
            blend(bits_ + (topLeft.y() + offset_.y()) * stride_ + topLeft.x() + offset_.x());
        else
            draw(topLeft);
    }

  private:
    // A copy whose top-left pixel is at.
    void blend(QRgb* at) const {
        for (const Pixel& p : opaque_)
            at[p.offset] = p.colour;
        for (const Pixel& p : soft_)
            at[p.offset] = p.colour + byteMul(at[p.offset], 255 - qAlpha(p.colour));
    }
    void draw(QPoint topLeft);

    // x * a / 255 per channel, rounded as the raster engine rounds it.
    static QRgb byteMul(QRgb x, unsigned a) {
        quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
        t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
        t &= 0x00ff00ff00ff00ffULL;
        return QRgb(t) | QRgb(t >> 24);
    }

    // The picture's pixels that change what they cover, by their place in the image drawn
    // into: the opaque ones replace it, the soft ones blend with it.
    struct Pixel {
        qsizetype offset;
        QRgb colour;
    };
    QPainter& painter_;
    QImage picture_;
    std::vector<Pixel> opaque_, soft_;
    QRgb* bits_ = nullptr;     // the image drawn into; null where QPainter draws every copy
    qsizetype stride_ = 0;     // its pixels per line
    QPoint offset_;            // painter units to its pixels
    QRect corners_;            // top-left corners of copies wholly inside the clip and image
};

} // namespace forms
