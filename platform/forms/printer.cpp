// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <functional>

namespace forms {

namespace {
// Draws one page on a device whose printable width in device pixels is pageWidth and whose
// resolution is dpi.
using PageDrawer = std::function<void(QPainter&, QPaintDevice& device, double pageWidth, int dpi)>;

const char* const kNotStarted = "Error!  The printer could not be started.";

// Prints the page on the default printer, or, where the system has none, writes it as a PDF
// into pdfFolder. The PDF is made in memory and written through rt::replaceFile, so a full disk
// leaves an earlier PDF of that name whole and is reported as the failure it is.
std::string printPage(const rt::Path& pdfFolder, const std::string& name, const PageDrawer& draw) {
    QPrinter printer(QPrinter::HighResolution);
    QPainter p;
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        if (!p.begin(&printer))
            return kNotStarted;
        draw(p, printer, printer.pageLayout().paintRectPixels(printer.resolution()).width(),
             printer.resolution());
        return p.end() ? std::string() : kNotStarted;
    }
    // The page keeps the layout and resolution a PDF printer would give it.
    printer.setOutputFormat(QPrinter::PdfFormat);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(printer.resolution());
    writer.setPageLayout(printer.pageLayout());
    if (!p.begin(&writer))
        return kNotStarted;
    draw(p, writer, writer.pageLayout().paintRectPixels(writer.resolution()).width(),
         writer.resolution());
    if (!p.end())
        return kNotStarted;
    std::error_code ec;
    std::filesystem::create_directories(pdfFolder, ec);
    const rt::Path pdf = pdfFolder / (name + ".pdf");
    const rt::SysError e = rt::replaceFile(
        pdf, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (e != rt::SysError::None)
        return "No printer is installed, and the page could not be saved as " + pdf.string() +
               ": " + rt::sysErrorText(e);
    return "No printer is installed: the page was saved as " + pdf.string();
}
} // namespace

std::string QtPrinter::printTitledImage(const std::string& title, const QImage& image,
                                        const rt::Path& pdfFolder, const std::string& name) {
    return printPage(pdfFolder, name, [&](QPainter& p, QPaintDevice& device, double w, int) {
        QFont f("sans");
        f.setPointSize(16);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QPointF(0.05 * w, 0.05 * w + QFontMetricsF(f, &device).ascent()),
                   QString::fromStdString(title));
        p.drawImage(QRectF(0.05 * w, 0.1 * w, 0.8 * w, 0.8 * w), image);
    });
}

std::string QtPrinter::printImage(const QImage& image, int leftTwips, int topTwips,
                                  const rt::Path& pdfFolder, const std::string& name) {
    return printPage(pdfFolder, name, [&](QPainter& p, QPaintDevice&, double, int dpi) {
        // 1440 twips an inch.
        const double dots = dpi / 1440.0;
        const QRectF target(leftTwips * dots, topTwips * dots, image.width() * 15 * dots,
                            image.height() * 15 * dots);
        p.drawImage(target, image);
    });
}

} // namespace forms
