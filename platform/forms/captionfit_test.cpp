// SPDX-License-Identifier: GPL-3.0-or-later
// The width a window needs for its title on a title bar the toolkit draws itself: the title
// measured in the bar's font of 14 pixels, the desktop's title font and the window's own.
#include "forms/captionfit.h"
#include "forms/screen_area.h"
#include "forms/testing/textfit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QRawFont>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

int fontLookUps = 0;

} // namespace

// Every look-up in the system's font configuration passes here on its way (the toolkit's own
// calls find this definition first): each font of a size not yet in use costs some.
extern "C" void* FcFontMatch(void* config, void* pattern, void* result) {
    using Match = void* (*)(void*, void*, void*);
    static const auto next = reinterpret_cast<Match>(dlsym(RTLD_NEXT, "FcFontMatch"));
    ++fontLookUps;
    return next(config, pattern, result);
}

namespace {

// What a window titled so needs, measured in a font of 14 pixels of its own.
int neededInTheBarsOwnFont(const QWidget& window) {
    const QString title = window.windowTitle();
    QFont barFont = QApplication::font();
    barFont.setPixelSize(14);
    const QFontMetrics bar(barFont), desktop(QApplication::font("QMdiSubWindowTitleBar")),
        own(window.font());
    const int width = std::max({bar.horizontalAdvance(title), desktop.horizontalAdvance(title),
                                own.horizontalAdvance(title)});
    const int height = std::max({bar.height(), desktop.height(), own.height()});
    const int screen = forms::availableScreenArea(&window).width();
    return std::min(width + 2 * (80 * height / bar.height()), screen);
}

} // namespace

// The bar's font was asked of the font database, a font of a new size: two look-ups in the
// system's font configuration made the program's first box twice as dear as it was without the
// title's measure. The width the application's font gives scales to the bar's instead, to a pixel
// of what the bar's own font gives: kerning, ligatures, a title drawn partly in another typeface,
// at each size a desktop gives and with a window's own larger font.
TEST(TitleWidth, TheBarsFontsMeasureWithoutAFontOfItsOwn) {
    struct Case {
        int points;
        QString title;
        bool ownFont = false;
        int pixels = 0, lookUps = 0;
    };
    std::vector<Case> cases;
    for (const int points : {9, 10, 11, 12})
        for (const char* title :
             {"TAVO-VEDI", "TAVO-Doreridoz", "Norvik", "Tavo-Lorvane Map Printing Routine",
              "AVAWAY To Ty Yo.", "office fit fl ffi", "Wave AV LT", "WWWWMMMM iiii", ""})
            cases.push_back({points, title});
    cases.push_back({9, "TAVO-Lorvane", true});
    cases.push_back({9, QString::fromUtf8("Сводка данных")});
    // Last: measured in the bar's font itself, which then stands.
    for (const int points : {9, 12})
        cases.push_back({points, QString::fromUtf8("日本語のタイトル")});

    // Measured before any font of 14 pixels is in use: the toolkit keeps the fonts it made.
    for (Case& c : cases) {
        const forms::testing::FontSize size(c.points);
        QWidget window;
        window.setWindowTitle(c.title);
        if (c.ownFont)
            window.setFont(QFont(QApplication::font().family(), 20, QFont::Bold));
        // The window's fonts are in use, as a program's are by the time it asks.
        (void)QFontMetrics(window.font()).horizontalAdvance(c.title);
        (void)QFontMetrics(QApplication::font()).horizontalAdvance(c.title);
        fontLookUps = 0;
        c.pixels = forms::wholeTitleWidth(&window);
        c.lookUps = fontLookUps;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString() + " at " + std::to_string(c.points) + " points" +
                     (c.ownFont ? " in a font of its own" : ""));
        const forms::testing::FontSize size(c.points);
        QWidget window;
        window.setWindowTitle(c.title);
        if (c.ownFont)
            window.setFont(QFont(QApplication::font().family(), 20, QFont::Bold));
        const int needed = neededInTheBarsOwnFont(window);
        EXPECT_GE(c.pixels, needed);
        EXPECT_LE(c.pixels, needed + 1);
        // A character the application's typeface lacks is looked for in others.
        if (!QRawFont::fromFont(QApplication::font()).glyphIndexesForString(c.title).contains(0u))
            EXPECT_EQ(c.lookUps, 0);
    }
}
