// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of windows for a person to look at; tests never compare them. They go to the folder
// that TAVO_SCREENSHOT_DUMP names, and otherwise into the test's own temporary folder, where
// they are thrown away with it but still show that the window draws and saves.
#pragma once
#include "runtime/files.h"

#include <QImage>
#include <string>

class QWidget;

namespace forms::testing {

// The folder the pictures of a test go to.
rt::Path screenshotFolder(const rt::Path& testFolder);
// Saves <name>.png; a picture that cannot be written fails the test.
void saveScreenshot(const QImage& image, const std::string& name, const rt::Path& testFolder);
void saveScreenshot(QWidget* window, const std::string& name, const rt::Path& testFolder);

// How many colours a part of a picture holds (the whole picture for an empty region), counted up
// to cap: a plot area or a map that drew its data holds more than its background and grid.
int distinctColours(const QImage& image, const QRect& region = {}, int cap = 64);
// How many pixels of a chart's plot area show something drawn, whatever its colour: pixels
// other than the area's background (its commonest colour) off the rows and columns that a grid
// line or the frame crosses. An empty plot area has none; a black or grey series counts.
int plottedPixels(const QImage& image, const QRect& plotArea);

} // namespace forms::testing
