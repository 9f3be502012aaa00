// SPDX-License-Identifier: GPL-3.0-or-later
#include "pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace launcher {

// Paints two square pictures at whatever pixel size the caller asks for. Both functions fill an
// image, draw over it with positions and pen widths taken as fractions of the size, add a black
// frame last and return a pixmap.
QPixmap fieldMapPicture(int size) {
    QImage img(size, size, QImage::Format_RGB32);
    // Salinity classes from low (green) to high (red) over a smooth field.
    const QColor classes[5] = {QColor(46, 139, 87), QColor(154, 205, 50), QColor(255, 215, 0),
                               QColor(255, 140, 0), QColor(205, 38, 38)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double u = double(x) / size, v = double(y) / size;
            double s = 0.5 + 0.3 * std::sin(4.2 * u + 0.5) * std::cos(3.3 * v - 0.3) +
                       0.35 * (u - 0.5) + 0.25 * (v - 0.5);
            // The terms of s bound it to -0.1 to 1.1, and 1.1 * 5 would give index 5, one past the
            // table; the clamp keeps it at 4. An s of 0.5 gives class 2.
            int k = std::clamp(int(s * 5), 0, 4);
            img.setPixel(x, y, classes[k].rgb());
        }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), std::max(1, size / 160)));
    const int rows = 7;
    for (int r = 0; r < rows; ++r) {
        int x = size * (r + 1) / (rows + 1);
        // Below size 30 the division gives 0 and the loop would not advance, hence the floor of 3.
        for (int y = size / 20; y < size - size / 20; y += std::max(3, size / 30))
            p.drawPoint(x + ((y / 7) % 2), y);
    }
    p.setPen(QPen(Qt::black, std::max(2, size / 80)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(1, 1, size - 3, size - 3);
    return QPixmap::fromImage(img);
}

QPixmap soilCorePicture(int size) {
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(QColor(235, 230, 215));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Sky and surface.
    p.fillRect(0, 0, size, size / 6, QColor(190, 220, 245));
    p.fillRect(0, size / 6, size, size / 40, QColor(90, 140, 60));
    // Horizons getting saltier (lighter crust at the top, darker wet soil below).
    const QColor horizons[4] = {QColor(150, 110, 70), QColor(130, 95, 60), QColor(115, 85, 55),
                                QColor(100, 75, 50)};
    int top = size / 6 + size / 40;
    // Rounded down, so four bands can end up to 3 rows short; the extra row in the fill takes up
    // one of them.
    int h = (size - top) / 4;
    for (int i = 0; i < 4; ++i)
        p.fillRect(0, top + i * h, size, h + 1, horizons[i]);
    // The core.
    int cw = size / 6, cx = size / 2 - cw / 2;
    p.setPen(QPen(Qt::black, std::max(1, size / 120)));
    p.setBrush(QColor(170, 130, 90));
    p.drawRect(cx, top - size / 20, cw, size - top);
    // Sampling depths.
    p.setPen(QPen(Qt::white, std::max(1, size / 100)));
    for (int i = 1; i <= 4; ++i) {
        // The middle of band i: at size 240, top is 46 and h is 48, so the first line lies at 70.
        int y = top + i * h - h / 2;
        p.drawLine(cx - size / 10, y, cx + cw + size / 10, y);
    }
    p.setPen(QPen(Qt::black, std::max(2, size / 80)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(1, 1, size - 3, size - 3);
    return QPixmap::fromImage(img);
}

} // namespace launcher
