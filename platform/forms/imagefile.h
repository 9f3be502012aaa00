// SPDX-License-Identifier: GPL-3.0-or-later
// Saving pictures (maps, plots, charts) as files the user keeps.
#pragma once
#include "runtime/files.h"

class QImage;

namespace forms {

// Writes the image as a 24-bit bitmap under exactly the given name. The picture is encoded in
// memory and written through rt::replaceFile, so a failed write (full disk, read-only folder)
// leaves an earlier file of that name whole and reports the real cause.
rt::SysError saveBmpFile(const QImage& image, const rt::Path& file);

} // namespace forms
