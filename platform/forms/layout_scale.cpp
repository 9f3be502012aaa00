// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout_scale.h"

#include "application_filter.h"

#include <QEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace forms {

namespace {

// The scale as last worked out; 0 until worked out again. Every placed control asks for it
// several times, and asking the font and the screen costs thousands of instructions a time.
double known = 0;

// Forgets the scale when the desktop's font or the primary screen's resolution changes (a
// theme's change brings a new font without a font event of its own), and when the application
// goes: a later one works it out afresh.
class ScaleWatch : public QObject {
  public:
    ~ScaleWatch() override { forget(); }
    void forget() { known = 0; }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::ApplicationFontChange || e->type() == QEvent::ThemeChange)
            forget();
        return false;
    }
};

QPointer<ScaleWatch> watch;

void watchFontAndScreen(const QScreen* screen) {
    const bool fresh = !watch;
    filterApplicationOnce(watch);
    if (fresh)
        QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, watch,
                         &ScaleWatch::forget);
    if (screen)
        QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, watch, &ScaleWatch::forget,
                         Qt::UniqueConnection);
}

double workedOut() {
    constexpr double drawnForPixels = 12;
    const QFont font = QGuiApplication::font();
    const QScreen* screen = QGuiApplication::primaryScreen();
    watchFontAndScreen(screen);
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96;
    // A font drawn in whole pixels takes the nearest (11 points, 14.7 pixels, as 15), and its
    // captions grow with that.
    const double asked = font.pointSizeF() > 0 ? font.pointSizeF() * dpi / 72 : font.pixelSize();
    const double pixels = std::max<double>(asked, QFontInfo(font).pixelSize());
    return std::max(1.0, pixels / drawnForPixels);
}

} // namespace

double layoutScale() {
    if (!qGuiApp)
        return 1;
    if (known == 0)
        known = workedOut();
    return known;
}

int px(int twips) {
    return static_cast<int>(std::nearbyint(twips * layoutScale() / TwipsPerPixel));
}

double twipsOf(double pixels) {
    return pixels * TwipsPerPixel / layoutScale();
}

} // namespace forms
