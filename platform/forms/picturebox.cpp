// SPDX-License-Identifier: GPL-3.0-or-later
#include "picturebox.h"
#include "imagefile.h"

#include <QPainter>
#include <QResizeEvent>

#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace forms {

namespace {

// A round dot as a coverage mask, 8 x 8 samples a pixel, in a square with a pixel to spare on
// each side: a disc of even width is centred on the corner between the middle four pixels, one
// of odd width on the middle pixel, so that either is solid and round.
struct DotMask {
    int size = 0;
    std::vector<std::uint8_t> alpha;
};

const DotMask& dotMask(int width) {
    static std::map<int, DotMask> masks; // drawing happens on the GUI thread only
    DotMask& m = masks[width];
    if (m.size == 0) {
        m.size = width + 2;
        m.alpha.resize(static_cast<std::size_t>(m.size * m.size));
        const double centre = m.size / 2.0, r2 = width * width / 4.0;
        for (int row = 0; row < m.size; ++row)
            for (int col = 0; col < m.size; ++col) {
                int inside = 0;
                for (int sy = 0; sy < 8; ++sy)
                    for (int sx = 0; sx < 8; ++sx) {
                        const double dx = col + (sx + 0.5) / 8 - centre,
                                     dy = row + (sy + 0.5) / 8 - centre;
                        inside += dx * dx + dy * dy <= r2;
                    }
                m.alpha[static_cast<std::size_t>(row * m.size + col)] =
                    static_cast<std::uint8_t>((inside * 255 + 32) / 64);
            }
    }
    return m;
}

// Whether a point in pixels can be drawn: a NaN or an infinity (a map window without extent
// divides by zero) has no place, and a dot's corner must fit the int it is converted to.
// What cannot be placed is not drawn.
bool placeable(const QPointF& p) {
    constexpr double limit = 1e9;
    return std::fabs(p.x()) < limit && std::fabs(p.y()) < limit;
}

} // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_ = QImage(1, 1, QImage::Format_RGB32);
    image_.fill(back_);
}

void PictureBox::resizeEvent(QResizeEvent*) {
    fitImage();
}

void PictureBox::fitImage() {
    // A window draws in its load step, before it is shown and told its size.
    const QSize want = size().expandedTo(QSize(1, 1));
    if (image_.size() == want)
        return;
    QImage bigger(want, QImage::Format_RGB32);
    bigger.fill(back_);
    QPainter p(&bigger);
    p.drawImage(0, 0, image_);
    image_ = bigger;
}

void PictureBox::setScale(double left, double top, double width, double height) {
    left_ = left, top_ = top, width_ = width, height_ = height;
}

QPointF PictureBox::toPixel(double x, double y) const {
    return {(x - left_) / width_ * image_.width(), (y - top_) / height_ * image_.height()};
}

QPointF PictureBox::toUser(const QPointF& p) const {
    return {left_ + p.x() / image_.width() * width_, top_ + p.y() / image_.height() * height_};
}

void PictureBox::setBackColour(const QColor& c) {
    back_ = c;
    cls();
}

double PictureBox::dotScale() const {
    // Draw widths count pixels of a 96 dpi screen; a denser screen gets wider dots so that
    // marked sites stay as easy to see.
    return std::max(1.0, logicalDpiX() / 96.0);
}

void PictureBox::pset(double x, double y) {
    fitImage();
    const QPointF c = toPixel(x, y);
    if (!placeable(c))
        return;
    const int across = static_cast<int>(std::lround(drawWidth_ * dotScale()));
    if (across <= 1) {
        QPainter p(&image_);
        p.setPen(fore_);
        p.drawPoint(c);
        return;
    }
    // Plots set tens of thousands of dots: blend a ready mask rather than fill a path each.
    const DotMask& m = dotMask(across);
    auto corner = [across, &m](double at) {
        return static_cast<int>(across % 2 ? std::floor(at) : std::round(at)) - m.size / 2;
    };
    const int left = corner(c.x()), top = corner(c.y());
    const QRgb colour = fore_.rgb();
    const int cr = qRed(colour), cg = qGreen(colour), cb = qBlue(colour);
    for (int row = 0; row < m.size; ++row) {
        const int y = top + row;
        if (y < 0 || y >= image_.height())
            continue;
        QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int col = 0; col < m.size; ++col) {
            const int x = left + col;
            const int a = m.alpha[static_cast<std::size_t>(row * m.size + col)];
            if (a == 0 || x < 0 || x >= image_.width())
                continue;
            if (a == 255) {
                line[x] = colour;
                continue;
            }
            const QRgb d = line[x];
            auto mix = [a](int over, int under) {
                return (over * a + under * (255 - a) + 127) / 255;
            };
            line[x] = qRgb(mix(cr, qRed(d)), mix(cg, qGreen(d)), mix(cb, qBlue(d)));
        }
    }
}

void PictureBox::line(double x1, double y1, double x2, double y2) {
    fitImage();
    QPainter p(&image_);
    p.setPen(QPen(fore_, drawWidth_));
    const QPointF a = toPixel(x1, y1), b = toPixel(x2, y2);
    if (placeable(a) && placeable(b))
        p.drawLine(a, b);
    curX_ = x2, curY_ = y2;
}

void PictureBox::box(double x1, double y1, double x2, double y2, bool filled) {
    fitImage();
    const QPointF a = toPixel(x1, y1), b = toPixel(x2, y2);
    if (!placeable(a) || !placeable(b))
        return;
    QPainter p(&image_);
    QRectF r = QRectF(a, b).normalized();
    if (filled) {
        // A filled box covers its outline too, so zero-width bars still show.
        p.fillRect(r.adjusted(0, 0, 1, 1), fore_);
    } else {
        p.setPen(QPen(fore_, drawWidth_));
        p.drawRect(r);
    }
}

void PictureBox::circle(double x, double y, double radius) {
    fitImage();
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fore_, drawWidth_));
    const QPointF c = toPixel(x, y);
    const double rx = std::abs(radius / width_ * image_.width());
    if (placeable(c) && placeable(QPointF(rx, rx)))
        p.drawEllipse(c, rx, rx);
}

void PictureBox::paintPicture(const QImage& picture, double x, double y, double w, double h) {
    QPainter p(&image_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF a = toPixel(x, y), b = toPixel(x + w, y + h);
    if (placeable(a) && placeable(b))
        p.drawImage(QRectF(a, b).normalized(), picture);
}

void PictureBox::printText(const QString& text) {
    fitImage();
    QPainter p(&image_);
    p.setFont(font_);
    p.setPen(fore_);
    const QPointF at = toPixel(curX_, curY_);
    const QFontMetricsF fm(font_);
    if (placeable(at))
        p.drawText(QPointF(at.x(), at.y() + fm.ascent()), text);
    const QPointF down = toUser(QPointF(at.x(), at.y() + fm.height()));
    curX_ = left_;
    curY_ = down.y();
}

void PictureBox::cls() {
    fitImage();
    image_.fill(back_);
    curX_ = left_, curY_ = top_;
    update();
}

void PictureBox::refresh() {
    if (sinceRepaint_.isValid() && sinceRepaint_.elapsed() < 30)
        return;
    refreshNow();
}

void PictureBox::refreshNow() {
    repaint();
    sinceRepaint_.restart();
}

rt::SysError PictureBox::saveBmp(const rt::Path& file) const {
    return saveBmpFile(image_, file);
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

} // namespace forms
