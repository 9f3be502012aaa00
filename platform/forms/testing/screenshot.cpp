// SPDX-License-Identifier: GPL-3.0-or-later
#include "screenshot.h"

#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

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

} // namespace forms::testing
