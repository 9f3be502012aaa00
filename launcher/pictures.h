// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's two pictures, drawn rather than stored: a salinity map of a field with its
// survey transects, and a soil core with its sampling depths.
#pragma once
#include <QPixmap>

namespace launcher {
QPixmap fieldMapPicture(int size);
QPixmap soilCorePicture(int size);
} // namespace launcher
