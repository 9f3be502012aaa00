// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagefile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace forms {

// Encodes the whole picture before the file is touched, so a failed encoding never reaches
// rt::replaceFile.
rt::SysError saveBmpFile(const QImage& image, const rt::Path& file) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // RGB888 holds three bytes a pixel and no alpha; a null image stays null, so its save fails
    // here.
    if (!image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
        return rt::SysError::DeviceUnavailable;
    return rt::replaceFile(file, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

} // namespace forms
