// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace forms {

namespace {
// The default printer, or a PDF file in pdfFolder where the system has none.
std::string choosePrinter(QPrinter& printer, const rt::Path& pdfFolder, const std::string& name) {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        return {};
    std::error_code ec;
    std::filesystem::create_directories(pdfFolder, ec);
    std::string pdf = (pdfFolder / (name + ".pdf")).string();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    return pdf;
}
} // namespace

std::string QtPrinter::printTitledImage(const std::string& title, const QImage& image,
                                        const rt::Path& pdfFolder, const std::string& name) {
    QPrinter printer(QPrinter::HighResolution);
    const std::string pdf = choosePrinter(printer, pdfFolder, name);
    QPainter p;
    if (!p.begin(&printer))
        return "Error!  The printer could not be started.";
    const double w = printer.pageLayout().paintRectPixels(printer.resolution()).width();
    QFont f("sans");
    f.setPointSize(16);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QPointF(0.05 * w, 0.05 * w + QFontMetricsF(f, &printer).ascent()),
               QString::fromStdString(title));
    p.drawImage(QRectF(0.05 * w, 0.1 * w, 0.8 * w, 0.8 * w), image);
    p.end();
    return pdf.empty() ? std::string() : "No printer is installed: the page was saved as " + pdf;
}

std::string QtPrinter::printImage(const QImage& image, int leftTwips, int topTwips,
                                  const rt::Path& pdfFolder, const std::string& name) {
    QPrinter printer(QPrinter::HighResolution);
    const std::string pdf = choosePrinter(printer, pdfFolder, name);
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

std::string QtPrinter::printPage(const PrintPage& page, const rt::Path& pdfFolder,
                                 const std::string& name) {
    QPrinter printer(QPrinter::HighResolution);
    const std::string pdf = choosePrinter(printer, pdfFolder, name);
    QPainter p;
    if (!p.begin(&printer))
        return "Error!  The printer could not be started.";
    const double dotsPerInch = printer.resolution();
    const double twip = dotsPerInch / 1440.0;
    const double unit = dotsPerInch / (300.0 * page.dpiFactor);
    for (const PrintPage::Item& item : page.items) {
        switch (item.kind) {
        case PrintPage::Kind::Text: {
            QFont f(item.fontFamily.empty() ? QString("sans")
                                            : QString::fromStdString(item.fontFamily));
            f.setPointSize(item.pointSize);
            f.setBold(item.bold);
            p.setFont(f);
            p.drawText(QPointF(item.rect.left() * twip,
                               item.rect.top() * twip + QFontMetricsF(f, &printer).ascent()),
                       QString::fromStdString(item.text));
            break;
        }
        case PrintPage::Kind::Image:
            p.drawImage(QRectF(item.rect.left() * twip, item.rect.top() * twip,
                               item.rect.width() * twip, item.rect.height() * twip),
                        item.image);
            break;
        case PrintPage::Kind::Drawing:
            p.save();
            item.drawing->drawInto(p,
                                   QRectF(item.rect.left() * unit, item.rect.top() * unit,
                                          item.rect.width() * unit, item.rect.height() * unit),
                                   dotsPerInch);
            p.restore();
            break;
        }
    }
    p.end();
    return pdf.empty() ? std::string() : "No printer is installed: the page was saved as " + pdf;
}

double QtPrinter::pageWidthTwips() {
    QPrinter printer(QPrinter::HighResolution);
    // 20 twips a point.
    return printer.pageLayout().paintRect(QPageLayout::Point).width() * 20.0;
}

} // namespace forms
