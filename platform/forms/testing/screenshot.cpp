// SPDX-License-Identifier: GPL-3.0-or-later
#include "screenshot.h"

#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace forms::testing {

rt::Path screenshotFolder(const rt::Path& testFolder) {
    const char* asked = std::getenv("TAVO_SCREENSHOT_DUMP");
    const rt::Path folder = asked && *asked ? rt::Path(asked) : testFolder / "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

void saveScreenshot(const QImage& image, const std::string& name, const rt::Path& testFolder) {
    const rt::Path file = screenshotFolder(testFolder) / (name + ".png");
    EXPECT_TRUE(image.save(QString::fromStdString(file.string()))) << file;
}

void saveScreenshot(QWidget* window, const std::string& name, const rt::Path& testFolder) {
    saveScreenshot(window->grab().toImage(), name, testFolder);
}

int distinctColours(const QImage& image, const QRect& region, int cap) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect r = region.isEmpty() ? rgb.rect() : region.intersected(rgb.rect());
    std::set<QRgb> seen;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            seen.insert(line[x]);
            if (static_cast<int>(seen.size()) >= cap)
                return cap;
        }
    }
    return static_cast<int>(seen.size());
}

int colouredPixels(const QImage& image, const QRect& region) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect r = region.isEmpty() ? rgb.rect() : region.intersected(rgb.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const int c[] = {qRed(line[x]), qGreen(line[x]), qBlue(line[x])};
            if (*std::max_element(c, c + 3) - *std::min_element(c, c + 3) > 40)
                ++n;
        }
    }
    return n;
}

} // namespace forms::testing
