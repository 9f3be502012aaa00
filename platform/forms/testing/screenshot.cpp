// SPDX-License-Identifier: GPL-3.0-or-later
#include "screenshot.h"

#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace forms::testing {

// Saves pictures of windows and gives two rough measures of whether anything was drawn in one.
// Saving a widget grabs it and hands the image to the other overload, which asks for the folder at
// each save. The measures keep no state between calls: one gathers distinct colours up to a limit,
// the other takes the majority colour as background, sets aside the lines that cross the area and
// counts what is left.
rt::Path screenshotFolder(const rt::Path& testFolder) {
    const char* asked = std::getenv("TAVO_SCREENSHOT_DUMP");
    const rt::Path folder = asked && *asked ? rt::Path(asked) : testFolder / "screenshots";
    // A failure to create the folder goes no further than ec; it shows when the picture cannot be
    // written and the expectation in saveScreenshot fails.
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
    // A region partly outside the picture is clipped; one wholly outside leaves an empty
    // rectangle, so the loops do not run and the count is 0.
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

int plottedPixels(const QImage& image, const QRect& region) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRect r = region.isEmpty() ? rgb.rect() : region.intersected(rgb.rect());
    // Without pixels counts would stay empty and max_element would return end(), which must not be
    // dereferenced.
    if (r.isEmpty())
        return 0;
    const auto at = [&](int x, int y) {
        return reinterpret_cast<const QRgb*>(rgb.constScanLine(y))[x];
    };
    // The background is the colour most pixels have.
    std::map<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[at(x, y)];
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    // A grid line or the frame crosses the whole area: a row or column that is mostly not
    // background is one of them, with its smoothed edges.
    std::vector<char> lineRow(r.height()), lineColumn(r.width());
    std::vector<int> rowInk(r.height()), columnInk(r.width());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (at(x, y) != background) {
                ++rowInk[y - r.top()];
                ++columnInk[x - r.left()];
            }
    // More than three fifths, in whole numbers: in an area 200 wide, 121 inked pixels make a row a
    // line (605 > 600) and 120 do not.
    for (int i = 0; i < r.height(); ++i)
        lineRow[i] = rowInk[i] * 5 > r.width() * 3;
    for (int i = 0; i < r.width(); ++i)
        lineColumn[i] = columnInk[i] * 5 > r.height() * 3;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        if (lineRow[y - r.top()])
            continue;
        for (int x = r.left(); x <= r.right(); ++x)
            if (!lineColumn[x - r.left()] && at(x, y) != background)
                ++n;
    }
    return n;
}

} // namespace forms::testing
