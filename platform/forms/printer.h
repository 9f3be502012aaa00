// SPDX-License-Identifier: GPL-3.0-or-later
// Printing through the default printer without a dialog, as the suite always printed.
#pragma once
#include "runtime/files.h"

#include <QImage>
#include <string>
#include <vector>

namespace forms {

class Printer {
public:
    virtual ~Printer() = default;
    // Prints a window's picture at its physical size (15 twips a pixel) from the page's top
    // left plus the offset in twips. Where the system has no printer the page is written as a
    // PDF into pdfFolder; the result then names the file. An empty result means printed.
    virtual std::string printImage(const QImage& image, int leftTwips, int topTwips,
                                   const rt::Path& pdfFolder, const std::string& name) = 0;
    // A page with a 16 point bold title at (0.05 W, 0.05 W) and the picture at (0.05 W, 0.1 W)
    // sized 0.8 W square, W being the page width.
    virtual std::string printTitledImage(const std::string& title, const QImage& image,
                                         const rt::Path& pdfFolder, const std::string& name) = 0;
};

class QtPrinter : public Printer {
public:
    std::string printImage(const QImage& image, int leftTwips, int topTwips,
                           const rt::Path& pdfFolder, const std::string& name) override;
    std::string printTitledImage(const std::string& title, const QImage& image,
                                 const rt::Path& pdfFolder, const std::string& name) override;
};

} // namespace forms
