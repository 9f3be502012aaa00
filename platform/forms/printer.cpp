// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer.h"

#include "layout_scale.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <functional>

namespace forms {

namespace {
// Draws one page on a device whose printable width in device pixels is pageWidth and whose
// resolution is dpi; true when anything it drew shows on the page.
using PageDrawer = std::function<bool(QPainter&, QPaintDevice& device, double pageWidth, int dpi)>;

const char* const kNotStarted = "Error!  The printer could not be started.";
const char* const kNothingShown =
    "Error!  Nothing of the page would show on the paper, so it has not been printed.";

// The printable part of the device's page, in its device pixels.
QRectF pageOf(const QPaintDevice& device) {
    return QRectF(0, 0, device.width(), device.height());
}

// Whether a picture or chart drawn into r shows on the page: a rectangle of numbers that
// covers at least one device pixel of it. A rectangle past the page, of no size or beyond the
// number range prints a blank page.
bool shows(const QRectF& r, const QRectF& page) {
    if (!std::isfinite(r.left()) || !std::isfinite(r.top()) || !std::isfinite(r.width()) ||
        !std::isfinite(r.height()))
        return false;
    const QRectF on = r.normalized() & page;
    return on.width() >= 1 && on.height() >= 1;
}

// Whether a text placed at this point shows on the page.
bool shows(const QPointF& at, const QString& text, const QRectF& page) {
    return !text.isEmpty() && std::isfinite(at.x()) && std::isfinite(at.y()) && page.contains(at);
}

// Prints the page on the default printer, or, where the system has none, writes it as a PDF
// into pdfFolder. The PDF is made in memory and written through rt::replaceFile, so a full disk
// leaves an earlier PDF of that name whole and is reported as the failure it is.
std::string printOnePage(const rt::Path& pdfFolder, const std::string& name,
                         const PageDrawer& draw) {
    QPrinter printer(QPrinter::HighResolution);
    QPainter p;
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        if (!p.begin(&printer))
            return kNotStarted;
        if (!draw(p, printer, printer.pageLayout().paintRectPixels(printer.resolution()).width(),
                  printer.resolution())) {
            printer.abort();
            p.end();
            return kNothingShown;
        }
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
    const bool shown =
        draw(p, writer, writer.pageLayout().paintRectPixels(writer.resolution()).width(),
             writer.resolution());
    if (!p.end())
        return kNotStarted;
    if (!shown)
        return kNothingShown;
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

TitledPageLayout titledPageLayout(double pageWidth, double pageHeight, std::size_t legendLines) {
    const double u = legendLines > 0 && pageHeight < 1.2 * pageWidth ? pageHeight / 1.2 : pageWidth;
    TitledPageLayout l{u,
                       QPointF(0.05 * u, 0.05 * u),
                       QRectF(0.05 * u, 0.1 * u, 0.8 * u, 0.8 * u),
                       QRectF(0.05 * u, 0.95 * u, 0.2 * u, 0.2 * u),
                       {}};
    for (std::size_t k = 0; k < legendLines; ++k)
        l.legendLines.emplace_back(0.28 * u, (0.96 + 0.04 * static_cast<double>(k)) * u);
    return l;
}

std::string QtPrinter::printTitledImage(const std::string& title, const QImage& image,
                                        const rt::Path& pdfFolder, const std::string& name,
                                        const MapLegend* legend) {
    return printOnePage(pdfFolder, name, [&](QPainter& p, QPaintDevice& device, double w, int) {
        const TitledPageLayout l =
            titledPageLayout(w, device.height(), legend ? legend->lines.size() : 0);
        const QRectF page = pageOf(device);
        bool shown = false;
        auto text = [&](const QPointF& at, int size, const std::string& s) {
            QFont f("sans");
            f.setPointSize(size);
            f.setBold(true);
            p.setFont(f);
            const QString t = QString::fromStdString(s);
            shown |= shows(at, t, page);
            p.drawText(at + QPointF(0, QFontMetricsF(f, &device).ascent()), t);
        };
        auto picture = [&](const QRectF& r, const QImage& img) {
            shown |= !img.isNull() && shows(r, page);
            p.drawImage(r, img);
        };
        text(l.title, 16, title);
        picture(l.map, image);
        if (legend) {
            picture(l.legendPicture, legend->picture);
            for (std::size_t k = 0; k < legend->lines.size(); ++k)
                text(l.legendLines[k], 10, legend->lines[k]);
        }
        return shown;
    });
}

QRectF windowPictureTwips(const QImage& picture, int leftTwips, int topTwips) {
    double ratio = picture.devicePixelRatio();
    if (!(ratio > 0) || !std::isfinite(ratio))
        ratio = 1;
    // A grab at a fractional ratio rounds its device pixels: the nearest whole number of window
    // pixels is the window's size again (the rounding is less than half a window pixel).
    const double width = std::round(picture.width() / ratio);
    const double height = std::round(picture.height() / ratio);
    // A window laid out larger for a larger desktop font is the same form in twips.
    return QRectF(leftTwips, topTwips, twipsOf(width), twipsOf(height));
}

std::string QtPrinter::printImage(const QImage& image, int leftTwips, int topTwips,
                                  const rt::Path& pdfFolder, const std::string& name) {
    return printOnePage(pdfFolder, name, [&](QPainter& p, QPaintDevice& device, double, int dpi) {
        // 1440 twips an inch.
        const double dots = dpi / 1440.0;
        const QRectF twips = windowPictureTwips(image, leftTwips, topTwips);
        const QRectF target(twips.left() * dots, twips.top() * dots, twips.width() * dots,
                            twips.height() * dots);
        p.drawImage(target, image);
        // An empty picture has no size: its target covers no pixel.
        return shows(target, pageOf(device));
    });
}

std::string QtPrinter::printPage(const PrintPage& page, const rt::Path& pdfFolder,
                                 const std::string& name) {
    return printOnePage(pdfFolder, name, [&](QPainter& p, QPaintDevice& device, double, int dpi) {
        const double dotsPerInch = dpi;
        const double twip = dotsPerInch / 1440.0;
        const double unit = dotsPerInch / (300.0 * page.dpiFactor);
        const QRectF paper = pageOf(device);
        bool shown = false;
        for (const PrintPage::Item& item : page.items) {
            switch (item.kind) {
            case PrintPage::Kind::Text: {
                QFont f(item.fontFamily.empty() ? QString("sans")
                                                : QString::fromStdString(item.fontFamily));
                f.setPointSize(item.pointSize);
                f.setBold(item.bold);
                p.setFont(f);
                const QPointF at(item.rect.left() * twip, item.rect.top() * twip);
                const QString text = QString::fromStdString(item.text);
                shown |= shows(at, text, paper);
                p.drawText(at + QPointF(0, QFontMetricsF(f, &device).ascent()), text);
                break;
            }
            case PrintPage::Kind::Image: {
                const QRectF target(item.rect.left() * twip, item.rect.top() * twip,
                                    item.rect.width() * twip, item.rect.height() * twip);
                shown |= !item.image.isNull() && shows(target, paper);
                p.drawImage(target, item.image);
                break;
            }
            case PrintPage::Kind::Drawing: {
                const QRectF target(item.rect.left() * unit, item.rect.top() * unit,
                                    item.rect.width() * unit, item.rect.height() * unit);
                // A chart that cannot show is not drawn: a rectangle of no number has no
                // scale to draw it at.
                if (!shows(target, paper))
                    break;
                shown = true;
                p.save();
                item.drawing->drawInto(p, target, dotsPerInch);
                p.restore();
                break;
            }
            }
        }
        return shown;
    });
}

double QtPrinter::pageWidthTwips() {
    QPrinter printer(QPrinter::HighResolution);
    // 20 twips a point.
    return printer.pageLayout().paintRect(QPageLayout::Point).width() * 20.0;
}

double QtPrinter::pageHeightTwips() {
    QPrinter printer(QPrinter::HighResolution);
    return printer.pageLayout().paintRect(QPageLayout::Point).height() * 20.0;
}

} // namespace forms
