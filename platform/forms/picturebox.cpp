// SPDX-License-Identifier: GPL-3.0-or-later
#include "picturebox.h"
#include "imagefile.h"

#include <QPainter>
#include <QResizeEvent>

namespace forms {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_ = QImage(1, 1, QImage::Format_RGB32);
    image_.fill(back_);
}

void PictureBox::resizeEvent(QResizeEvent* e) {
    QImage bigger(e->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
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
    QPainter p(&image_);
    QPointF c = toPixel(x, y);
    const int across = static_cast<int>(std::lround(drawWidth_ * dotScale()));
    if (across <= 1) {
        p.setPen(fore_);
        p.drawPoint(c);
        return;
    }
    // Centred on whole pixels, so that the dot is solid and round rather than a blur
    // spread over the pixels around a fractional centre.
    c = across % 2 ? QPointF(std::floor(c.x()) + 0.5, std::floor(c.y()) + 0.5)
                   : QPointF(std::round(c.x()), std::round(c.y()));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fore_);
    const double r = across / 2.0;
    p.drawEllipse(c, r, r);
}

void PictureBox::line(double x1, double y1, double x2, double y2) {
    QPainter p(&image_);
    p.setPen(QPen(fore_, drawWidth_));
    p.drawLine(toPixel(x1, y1), toPixel(x2, y2));
    curX_ = x2, curY_ = y2;
}

void PictureBox::box(double x1, double y1, double x2, double y2, bool filled) {
    QPainter p(&image_);
    QRectF r = QRectF(toPixel(x1, y1), toPixel(x2, y2)).normalized();
    if (filled) {
        // A filled box covers its outline too, so zero-width bars still show.
        p.fillRect(r.adjusted(0, 0, 1, 1), fore_);
    } else {
        p.setPen(QPen(fore_, drawWidth_));
        p.drawRect(r);
    }
}

void PictureBox::circle(double x, double y, double radius) {
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fore_, drawWidth_));
    const QPointF c = toPixel(x, y);
    const double rx = std::abs(radius / width_ * image_.width());
    p.drawEllipse(c, rx, rx);
}

void PictureBox::paintPicture(const QImage& picture, double x, double y, double w, double h) {
    QPainter p(&image_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(toPixel(x, y), toPixel(x + w, y + h)).normalized(), picture);
}

void PictureBox::printText(const QString& text) {
    QPainter p(&image_);
    p.setFont(font_);
    p.setPen(fore_);
    const QPointF at = toPixel(curX_, curY_);
    const QFontMetricsF fm(font_);
    p.drawText(QPointF(at.x(), at.y() + fm.ascent()), text);
    const QPointF down = toUser(QPointF(at.x(), at.y() + fm.height()));
    curX_ = left_;
    curY_ = down.y();
}

void PictureBox::cls() {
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
