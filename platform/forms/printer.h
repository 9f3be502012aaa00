// SPDX-License-Identifier: GPL-3.0-or-later
// Printing through the default printer without a dialog, as the suite always printed.
#pragma once
#include "runtime/files.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <string>
#include <vector>

class QPainter;

namespace forms {

// Something that draws itself into a rectangle of a page (a chart).
class PageDrawing {
  public:
    virtual ~PageDrawing() = default;
    // The target is in the painter's units, unitsPerInch of them to the inch.
    virtual void drawInto(QPainter& painter, const QRectF& target, double unitsPerInch) const = 0;
};

// One printed page of texts, pictures and charts. Texts and pictures are placed in twips;
// charts in device units of 1/(300 x dpiFactor) inch, so a chart of 2000 x dpiFactor units
// has the same size on printers of 300, 600 and 1200 dots per inch.
struct PrintPage {
    enum class Kind { Text, Image, Drawing };
    struct Item {
        Kind kind;
        QRectF rect; // text: its position only
        std::string text;
        std::string fontFamily;
        int pointSize = 10;
        bool bold = false;
        QImage image;
        const PageDrawing* drawing = nullptr;
    };
    explicit PrintPage(double dpiFactor = 1) : dpiFactor(dpiFactor) {}
    void setFont(int pointSize, bool bold, const std::string& family = {}) {
        pointSize_ = pointSize, bold_ = bold, family_ = family;
    }
    void text(double leftTwips, double topTwips, const std::string& s) {
        items.push_back({Kind::Text,
                         QRectF(leftTwips, topTwips, 0, 0),
                         s,
                         family_,
                         pointSize_,
                         bold_,
                         {},
                         nullptr});
    }
    void image(const QImage& img, const QRectF& twips) {
        items.push_back({Kind::Image, twips, {}, {}, 0, false, img, nullptr});
    }
    void drawing(const PageDrawing& d, const QRectF& deviceUnits) {
        items.push_back({Kind::Drawing, deviceUnits, {}, {}, 0, false, {}, &d});
    }

    double dpiFactor;
    std::vector<Item> items;

  private:
    int pointSize_ = 10;
    bool bold_ = false;
    std::string family_;
};

// The class legend of a titled map: its picture and the lines of text beside it.
struct MapLegend {
    QImage picture;
    std::vector<std::string> lines;
};

// Where the titled-map page puts its parts, in the page's own units. The layout unit u is the
// page width W; with a legend on a page shorter than 1.2 W it shrinks to a sixth less than the
// page height, so that the last legend line stays on the page.
struct TitledPageLayout {
    double unit;
    QPointF title;                    // 16 point bold
    QRectF map;                       // 0.8 u square at (0.05 u, 0.1 u)
    QRectF legendPicture;             // 0.2 u square at (0.05 u, 0.95 u)
    std::vector<QPointF> legendLines; // 10 point bold, 0.04 u apart from (0.28 u, 0.96 u)
};
TitledPageLayout titledPageLayout(double pageWidth, double pageHeight, std::size_t legendLines);

// Where printImage puts a window's picture, in twips from the page's top left: at the offset,
// at the size the window has in the font the forms were drawn for (15 twips to each of its
// pixels there). A window laid out larger for a larger desktop font (layout_scale.h) prints at
// that size all the same, and so does a picture grabbed on a screen with a scale factor, which
// holds that factor's device pixels to each of the window's (its device pixel ratio): a page
// looks the same at every desktop font and scale factor.
QRectF windowPictureTwips(const QImage& picture, int leftTwips, int topTwips);

class Printer {
  public:
    virtual ~Printer() = default;
    // Prints a window's picture at its physical size (windowPictureTwips). Where the system has
    // no printer the page is written as a PDF into pdfFolder; the result then names the file.
    // An empty result means printed.
    virtual std::string printImage(const QImage& image, int leftTwips, int topTwips,
                                   const rt::Path& pdfFolder, const std::string& name) = 0;
    // A page with a 16 point bold title at (0.05 W, 0.05 W) and the picture at (0.05 W, 0.1 W)
    // sized 0.8 W square, W being the page width; a legend, when given, below the picture
    // (titledPageLayout).
    virtual std::string printTitledImage(const std::string& title, const QImage& image,
                                         const rt::Path& pdfFolder, const std::string& name,
                                         const MapLegend* legend = nullptr) = 0;
    // Prints one page as it was put together; the result as for printImage.
    virtual std::string printPage(const PrintPage& page, const rt::Path& pdfFolder,
                                  const std::string& name) = 0;
    // The width W of the printable page in twips.
    virtual double pageWidthTwips() = 0;
    // The height of the printable page in twips.
    virtual double pageHeightTwips() = 0;
};

class QtPrinter : public Printer {
  public:
    std::string printImage(const QImage& image, int leftTwips, int topTwips,
                           const rt::Path& pdfFolder, const std::string& name) override;
    std::string printTitledImage(const std::string& title, const QImage& image,
                                 const rt::Path& pdfFolder, const std::string& name,
                                 const MapLegend* legend = nullptr) override;
    std::string printPage(const PrintPage& page, const rt::Path& pdfFolder,
                          const std::string& name) override;
    double pageWidthTwips() override;
    double pageHeightTwips() override;
};

} // namespace forms
