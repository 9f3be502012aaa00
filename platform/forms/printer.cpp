// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace forms {

std::string QtPrinter::printImage(const QImage& image, int leftTwips, int topTwips,
                                  const rt::Path& pdfFolder, const std::string& name) {
    QPrinter printer(QPrinter::HighResolution);
    std::string pdf;
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        std::error_code ec;
        std::filesystem::create_directories(pdfFolder, ec);
        pdf = (pdfFolder / (name + ".pdf")).string();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
    }
    QPainter p;
    if (!p.begin(&printer))
        return "Error!  The printer could not be started.";
    // 1440 twips an inch.
    const double dots = printer.resolution() / 1440.0;
    const QRectF target(leftTwips * dots, topTwips * dots, image.width() * 15 * dots,
                        image.height() * 15 * dots);
    p.drawImage(target, image);
    p.end();
    return pdf.empty() ? std::string() : "No printer is installed: the page was saved as " + pdf;
}

} // namespace forms
